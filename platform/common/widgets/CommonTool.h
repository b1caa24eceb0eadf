#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QtGlobal>
#include <atomic>

#include "common_export.h"

class QPainter;

class COMMON_EXPORT CommonTool {
public:
    // The longest text a toast or a message box shows. A box's message can be megabytes long; laid
    // out whole it stalls the GUI for seconds.
    static constexpr int kMaxShownTextLength = 300;
    // The text cut to kMaxShownTextLength characters, ending in an ellipsis when it was cut.
    static QString readableText(const QString& text);

    // The picture cut to a circle (transparent outside) of the given diameter; 0 takes the
    // picture's shorter side. The picture is scaled to fill the circle and centred.
    static QPixmap roundAvatar(const QPixmap& picture, int diameter);
    // The picture averaged down (or up) to size at the screen's pixel ratio, ready to paint without
    // the painter's own sampling, which turns a large picture's detail into speckle. Kept in the
    // pixmap cache, so a repaint does not scale it again.
    static QPixmap smoothlyScaled(const QPixmap& picture, const QSize& size, qreal ratio);
    // The same at the pixel ratio of the device the painter paints on.
    static QPixmap smoothlyScaled(const QPixmap& picture, const QSize& size, const QPainter* painter);
    // A picture sent as Base64 text (an optional "data:image/...;base64," head is skipped); a null
    // picture when it is empty, too long or not a picture.
    static QPixmap base64Image(const QByteArray& base64);
    // The same as an image at most bound large, from at most maxLength characters; safe off the
    // GUI thread.
    static QImage base64Picture(const QByteArray& base64, const QSize& bound, int maxLength = kMaxBase64ImageLength);
    // Ours: a student's photo inside an answer is a small thumbnail.
    static constexpr int kMaxBase64ImageLength = 2 * 1024 * 1024;
    static constexpr int kMaxBase64ImageSide = 512;

    // Kinds of a cloud file (a record's file type).
    enum CloudFileType { kCloudFolder = 0, kCloudPicture = 1, kCloudVideo = 2, kCloudAudio = 3, kCloudDocument = 4,
                         kCloudOther = 5 };
    // A byte count in the one size form of KRUnitText ("512 B", "1.5 KB", "64 GB"). Negative reads as 0.
    static QString CalculateSize(qint64 bytes);
    // The picture of a cloud file type; an unknown type gets the picture of other files.
    static QPixmap GetCloudFileIconByType(int type);
    // The file's MD5 as 32 lower-case hex digits, read in pieces (never whole); empty when it cannot
    // be read or when stop turns true on the way.
    static QString GetFileMD5(const QString& filePath, const std::atomic<bool>* stop = nullptr);
};
