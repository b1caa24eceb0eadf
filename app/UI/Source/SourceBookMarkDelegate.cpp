#include "SourceBookMarkDelegate.h"

#include <QPainter>

#include "SourceRoles.h"

SourceBookMarkDelegate::SourceBookMarkDelegate(QObject* parent) : SourceCastDelegate(parent) {}

void SourceBookMarkDelegate::PaintPicture(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const QPixmap picture = index.data(SourceRole::Thumbnail).value<QPixmap>();
    if (picture.isNull()) return;
    const QRect r = PictureRect(option.rect, index);
    const QPixmap scaled = picture.scaled(r.size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    painter->drawPixmap(QRect(r.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled.size()), scaled);
}
