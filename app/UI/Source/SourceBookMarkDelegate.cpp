#include "SourceBookMarkDelegate.h"

#include <QPainter>

#include "SourceRoles.h"

SourceBookMarkDelegate::SourceBookMarkDelegate(QObject* parent) : SourceCastDelegate(parent) {}

void SourceBookMarkDelegate::PaintPicture(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const QPixmap picture = index.data(SourceRole::Thumbnail).value<QPixmap>();
    if (picture.isNull()) return;
    const QRect r = PictureRect(option.rect, index);
    // The globe is drawn larger than it is shown: scaled down smoothly, its curves stay round.
    const QPixmap scaled = picture.scaled(r.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter->drawPixmap(QRect(r.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled.size()), scaled);
}
