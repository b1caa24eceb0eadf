/*
 * Paints the group guest list by choosing, row by row, among drawing routines that exist
 * elsewhere. The row kind separates headings from sources, then the item type separates shared
 * files from the rest, which are drawn as picture and name. Headings borrow SourceGroupDelegate's
 * static painter, so both group lists look alike there.
 */
#include "SourceGroupGuestDelegate.h"

#include <QPainter>

#include "CommonApi.h"
#include "SourceGroupDelegate.h"
#include "SourceRoles.h"

namespace {
constexpr int kFileType = 7;
bool IsHeader(const QModelIndex& index) { return index.data(SourceRole::RowKind).toInt() == 0; }
}  // namespace

SourceGroupGuestDelegate::SourceGroupGuestDelegate(QObject* parent) : SourceDiskDelegate(parent) {}

QSize SourceGroupGuestDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (IsHeader(index)) return QSize(option.rect.width(), kHeaderHeight);
    return SourceDiskDelegate::sizeHint(option, index);
}

QRect SourceGroupGuestDelegate::PictureRect(const QRect& rect, const QModelIndex& index) const {
    // A heading has no picture of its own, so its whole rect is returned.
    return IsHeader(index) ? rect : SourceDiskDelegate::PictureRect(rect, index);
}

void SourceGroupGuestDelegate::PaintItem(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    const SurfaceItem item = index.data(SourceRole::Surface).value<SurfaceItem>();
    if (IsHeader(index)) {
        SourceGroupDelegate::PaintHeader(painter, option.rect, item.GetName());
    } else if (item.GetType() == kFileType) {
        // Read only for files, the rows on which SourceGroupGuestWidgetController sets the Photo
        // role.
        const PhotoModel photo = index.data(SourceRole::Photo).value<PhotoModel>();
        if (photo.GetIsDir()) {
            PaintFolder(painter, option, index, photo);
        } else {
            PaintThumbnail(painter, option, index, photo);
            PaintName(painter, option, index);
        }
    } else {
        PaintPicture(painter, option, index);
        PaintName(painter, option, index);
    }
}
