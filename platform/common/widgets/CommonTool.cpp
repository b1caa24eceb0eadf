/*
 * Collects static helpers for showing text, pictures and file data. They keep no state of their
 * own; only the scaled pictures are shared, through Qt's pixmap cache. Pictures that arrive as
 * text are decoded to a QImage under limits on length and size, and base64Image turns that into a
 * pixmap for the GUI.
 */
#include "CommonTool.h"

#include "KRUnitText.h"
#include "PictureReader.h"
#include "TextBound.h"

#include <QCryptographicHash>
#include <QFile>

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

QString CommonTool::readableText(const QString& text)
{
    return text_bound::Cut(text, kMaxShownTextLength);
}

QPixmap CommonTool::smoothlyScaled(const QPixmap& picture, const QSize& size, qreal ratio)
{
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    if (picture.isNull() || pixels.isEmpty() || picture.size() == pixels)
        return picture;
    // The ratio is part of the key because the stored pixmap carries it. A size of 40x40 at 1.5
    // and one of 60x60 at 1.0 both need 60x60 pixels, yet they must be painted at different sizes.
    // The picture's cacheKey changes with its content, so an altered picture does not find the old
    // entry.
    const QString key = QStringLiteral("smooth:%1:%2x%3:%4")
                            .arg(picture.cacheKey())
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(ratio);
    QPixmap scaled;
    if (!QPixmapCache::find(key, &scaled)) {
        scaled = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        QPixmapCache::insert(key, scaled);
    }
    return scaled;
}

QPixmap CommonTool::smoothlyScaled(const QPixmap& picture, const QSize& size, const QPainter* painter)
{
    // Without a painter or a device the ratio is taken as 1.
    const QPaintDevice* device = painter ? painter->device() : nullptr;
    return smoothlyScaled(picture, size, device ? device->devicePixelRatioF() : 1.0);
}

QPixmap CommonTool::roundAvatar(const QPixmap& picture, int diameter)
{
    if (picture.isNull())
        return QPixmap();
    const int size = diameter > 0 ? diameter : qMin(picture.width(), picture.height());
    if (size <= 0)
        return QPixmap();
    // Expanding keeps the proportions and lets the longer side overflow. A 200x100 picture with
    // diameter 50 becomes 100x50 and is drawn at x = (50 - 100) / 2 = -25, so both ends are cut
    // evenly.
    const QPixmap scaled = picture.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap result(size, size);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, size, size));
    painter.setClipPath(circle);
    painter.drawPixmap((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return result;
}

QPixmap CommonTool::base64Image(const QByteArray& base64)
{
    return QPixmap::fromImage(base64Picture(base64, QSize(kMaxBase64ImageSide, kMaxBase64ImageSide)));
}

QImage CommonTool::base64Picture(const QByteArray& base64, const QSize& bound, int maxLength)
{
    QByteArray text = base64.trimmed();
    // The limit is checked before any decoding and counts a "data:" head as well.
    if (text.isEmpty() || text.size() > maxLength)
        return QImage();
    if (text.startsWith("data:")) {
        const int comma = text.indexOf(',');
        if (comma < 0)
            return QImage();
        text = text.mid(comma + 1);
    }
    // With the abort option a malformed text gives a null image instead of a picture made from
    // partly decoded bytes.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QImage();
    return PictureReader::Read(*decoded, bound, PictureReader::Shown::Small);
}

QString CommonTool::CalculateSize(qint64 bytes) {
    return KRUnitText::Size(bytes);
}

QPixmap CommonTool::GetCloudFileIconByType(int type) {
    switch (type) {
    case kCloudFolder: return QPixmap(QStringLiteral(":/cloud_file_folder.png"));
    case kCloudPicture: return QPixmap(QStringLiteral(":/cloud_file_picture.png"));
    case kCloudVideo: return QPixmap(QStringLiteral(":/cloud_file_video.png"));
    case kCloudAudio: return QPixmap(QStringLiteral(":/cloud_file_audio.png"));
    case kCloudDocument: return QPixmap(QStringLiteral(":/cloud_file_document.png"));
    default: return QPixmap(QStringLiteral(":/cloud_file_other.png"));
    }
}

QString CommonTool::GetFileMD5(const QString& filePath, const std::atomic<bool>* stop) {
    // Ours: big enough for full disk speed, small enough to stop quickly.
    constexpr qint64 kPieceBytes = 1024 * 1024;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray piece(int(kPieceBytes), Qt::Uninitialized);
    for (;;) {
        // Checked before every read, so a stop waits for at most one piece of 1 MiB.
        if (stop && stop->load())
            return {};
        const qint64 n = file.read(piece.data(), kPieceBytes);
        if (n < 0)
            return {};
        // End of file. An empty file arrives here at once and still gets a digest of 32 digits, so
        // an empty result does not stand for an empty file.
        if (n == 0)
            break;
        hash.addData(piece.constData(), int(n));
    }
    return QString::fromLatin1(hash.result().toHex());
}
