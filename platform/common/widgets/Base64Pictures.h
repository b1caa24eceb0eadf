#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include "CommonTool.h"
#include "common_export.h"

class PictureDecoder;

// The pictures of one place that a box sends as Base64 text, one per key (a student's photo, a
// camera's thumbnail or position): each new text is decoded once, off the GUI thread, and kept at
// the place's size. Picture() answers at once with what is decoded so far; ready() follows once a
// key's newest text is decoded. Deleted with its owner, it drops pictures still decoding.
class COMMON_EXPORT Base64Pictures : public QObject {
    Q_OBJECT
public:
    // Ours: decoded pictures kept at once, by count and by pixel bytes; the oldest go first.
    static constexpr int kMaxKept = 512;
    static constexpr qint64 kMaxKeptBytes = 32 * 1024 * 1024;

    Base64Pictures(const QSize& bound, int maxTextLength = CommonTool::kMaxBase64ImageLength, QObject* parent = nullptr);

    // The picture of key's text: at once when this text was decoded before; otherwise its decode
    // starts and the key's last picture (or none) stands in until ready(). An empty text has none.
    QPixmap Picture(const QString& key, const QString& text);
    // True while a text of key is decoding or waiting.
    bool IsPending(const QString& key) const { return m_pending.contains(key); }
    bool IsBusy() const;

signals:
    // key's newest text, decoded; a null picture when it was none.
    void ready(const QString& key, const QPixmap& picture);

private:
    struct Kept {
        QByteArray text;  // a digest of the text decoded
        QPixmap picture;
    };
    static QByteArray Digest(const QString& text);
    void OnDecoded(const QString& key, const QImage& picture);
    void Keep(const QString& key, const Kept& kept);

    const int m_maxTextLength;
    PictureDecoder* m_decoder = nullptr;
    QHash<QString, Kept> m_kept;
    QStringList m_keptOrder;
    qint64 m_keptBytes = 0;
    QHash<QString, QByteArray> m_pending;  // key -> digest of its newest text asked for
};
