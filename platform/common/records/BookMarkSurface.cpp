/*
 * Turns web bookmarks into list items and back into positions, using a prefixed UUID that one
 * function writes and another reads.
 */
#include "BookMarkSurface.h"

#include "BookMarkDataModel.h"
#include "SurfaceItem.h"

namespace {
const QString kPositionPrefix = QStringLiteral("bookmark:");
}

SurfaceItem SurfaceItemFromBookMark(const BookMarkDataModel& bookmark, int position) {
    SurfaceItem item;
    // With a negative position no bookmark UUID is set.
    if (position >= 0) item.SetUUID(kPositionPrefix + QString::number(position));
    item.SetId(-1);
    item.SetType(kBookMarkSurfaceType);
    item.SetSubType(kBookMarkSubType);
    item.SetName(bookmark.GetName());
    item.SetFilePath(bookmark.GetUrl());
    return item;
}

int BookMarkPosition(const SurfaceItem& item) {
    const QString uuid = item.GetUUID();
    if (!uuid.startsWith(kPositionPrefix)) return -1;
    bool ok = false;
    // "bookmark:3" gives 3; "bookmark:x" does not parse and "bookmark:-2" is negative, so both
    // give -1.
    const int position = uuid.mid(kPositionPrefix.size()).toInt(&ok);
    return ok && position >= 0 ? position : -1;
}

bool IsSameBookMark(const SurfaceItem& a, const SurfaceItem& b) {
    return a.GetType() == b.GetType() && a.GetSubType() == b.GetSubType() && a.GetName() == b.GetName() &&
           a.GetFilePath() == b.GetFilePath();
}
