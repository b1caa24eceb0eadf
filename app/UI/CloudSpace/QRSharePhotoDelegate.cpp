/*
 * Paints a cell in layers: the middle of the thumbnail, or a black rectangle while there is none,
 * then the play picture on top. The thumbnail comes from the decoration role and the kind from the
 * PhotoModel under PhotoRole, so a video is marked even before its thumbnail arrives.
 */
#include "QRSharePhotoDelegate.h"

#include <QPainter>

#include "FileInfo.h"
#include "PhotoModel.h"
#include "QRShareResultWidget.h"
#include "KRTheme.h"

void QRSharePhotoDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect rect = ItemRect(option.rect);
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    if (picture.isNull()) {
        painter->setBrush(QBrush(KRTheme::Color("black")));
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
    } else {
        // The tile is filled at the photo's own aspect: the middle of the photo, cut to the tile's shape.
        const QSize part = rect.size().scaled(picture.size(), Qt::KeepAspectRatio);
        // A 200 by 134 tile and a 300 by 300 photo give a part of 300 by 201, cut from (0, 49).
        const QRect source(QPoint((picture.width() - part.width()) / 2, (picture.height() - part.height()) / 2), part);
        painter->drawPixmap(rect, picture, source);
    }
    const PhotoModel photo = index.data(QRShareResultWidget::PhotoRole).value<PhotoModel>();
    const int kind = photo.GetFileType();
    if (kind == FileInfo::KindVideo || kind == FileInfo::KindAudio) {
        const QRect play(rect.left() + (rect.width() - kPlaySize) / 2, rect.top() + (rect.height() - kPlaySize) / 2,
                         kPlaySize, kPlaySize);
        painter->drawPixmap(play, QPixmap(QStringLiteral(":/photos_video_play_small.png")));
    }
    painter->restore();
}
