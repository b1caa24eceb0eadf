#pragma once

#include "common_export.h"

class BookMarkDataModel;
class SurfaceItem;

// A web bookmark as a source of the lists: a file-like item (type 7, sub type kBookMarkSubType)
// whose name is the bookmark's name and whose file path is its address; its UUID names its
// position in the box's list ("bookmark:<position>"), so that two bookmarks of one address stay
// apart. The box's id is not known here: the item carries -1 until the box shows the bookmark.
constexpr int kBookMarkSurfaceType = 7;
constexpr int kBookMarkSubType = 20;  // ours: past the office document sub types
COMMON_EXPORT SurfaceItem SurfaceItemFromBookMark(const BookMarkDataModel& bookmark, int position = -1);
// The position that SurfaceItemFromBookMark gave the item, or -1.
COMMON_EXPORT int BookMarkPosition(const SurfaceItem& item);
// The box's entry for a bookmark: same kind, name and address (ids and positions are not compared).
COMMON_EXPORT bool IsSameBookMark(const SurfaceItem& a, const SurfaceItem& b);
