#include "SourceBookMarkDelegate.h"

#include <QPainter>

#include "SourceRoles.h"

namespace {
// Ours: the empty band above a bookmark's globe, inside its picture's rectangle.
constexpr int kGlobeRoomAbove = 20;
}  // namespace

SourceBookMarkDelegate::SourceBookMarkDelegate(QObject* parent) : SourceCastDelegate(parent) {}

void SourceBookMarkDelegate::PaintPicture(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const QPixmap picture = index.data(SourceRole::Thumbnail).value<QPixmap>();
    if (picture.isNull()) return;
    // The globe leaves room above it and stands on its own name below, so that each bookmark reads
    // as a cell of its own rather than as a name under the globe of the row before.
    const QRect r = PictureRect(option.rect, index).adjusted(0, kGlobeRoomAbove, 0, 0);
    // The globe is drawn larger than it is shown: scaled down smoothly, its curves stay round.
    const QPixmap scaled = picture.scaled(r.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter->drawPixmap(QRect(QPoint(r.center().x() - scaled.width() / 2, r.bottom() + 1 - scaled.height()),
                              scaled.size()),
                        scaled);
}
