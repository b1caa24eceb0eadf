#include "Base64Pictures.h"

#include <QDataStream>

#include "PictureDecoder.h"

Base64Pictures::Base64Pictures(const QSize& bound, int maxTextLength, QObject* parent)
    : QObject(parent), m_maxTextLength(maxTextLength) {
    m_decoder = new PictureDecoder(
        [bound, maxTextLength](const QString&, const QByteArray& text) {
            return CommonTool::base64Picture(text, bound, maxTextLength);
        },
        this);
    connect(m_decoder, &PictureDecoder::decoded, this, &Base64Pictures::OnDecoded);
    // Asked for again at the key's next text.
    connect(m_decoder, &PictureDecoder::dropped, this, [this](const QString& key) { m_pending.remove(key); });
}

bool Base64Pictures::IsBusy() const { return m_decoder->IsBusy(); }

QByteArray Base64Pictures::Digest(const QString& text) {
    // Length and two seeded hashes: enough to tell a resent text from a new one without keeping it.
    QByteArray digest;
    QDataStream out(&digest, QIODevice::WriteOnly);
    out << qint64(text.size()) << quint32(qHash(text, 0x5bd1e995u)) << quint32(qHash(text, 0x1b873593u));
    return digest;
}

QPixmap Base64Pictures::Picture(const QString& key, const QString& text) {
    if (text.isEmpty() || text.size() > m_maxTextLength) {
        // None: whatever still decodes for the key is stale.
        m_pending.remove(key);
        return QPixmap();
    }
    const QByteArray digest = Digest(text);
    const Kept kept = m_kept.value(key);
    if (kept.text == digest) {
        m_pending.remove(key);
        return kept.picture;
    }
    if (m_pending.value(key) != digest) {
        m_pending.insert(key, digest);
        m_decoder->Decode(key, text.toLatin1());
    }
    return kept.picture;
}

void Base64Pictures::OnDecoded(const QString& key, const QImage& image) {
    // The key's text was taken back (none, or one decoded before): nothing to show.
    if (!m_pending.contains(key)) return;
    const QPixmap picture = QPixmap::fromImage(image);
    if (m_decoder->IsWaiting(key)) {
        // An older text while the newest waits: shown until then (a steady flood still shows
        // pictures), but kept under no text, so the newest is still decoded.
        if (picture.isNull()) return;
        Keep(key, Kept{QByteArray(), picture});
    } else {
        Keep(key, Kept{m_pending.take(key), picture});
    }
    emit ready(key, picture);
}

void Base64Pictures::Keep(const QString& key, const Kept& kept) {
    const auto bytesOf = [](const QPixmap& p) { return qint64(p.width()) * p.height() * 4; };
    const auto older = m_kept.constFind(key);
    if (older != m_kept.constEnd()) {
        m_keptBytes -= bytesOf(older->picture);
        m_keptOrder.removeOne(key);
    }
    m_kept.insert(key, kept);
    m_keptOrder.append(key);
    m_keptBytes += bytesOf(kept.picture);
    while (m_keptOrder.size() > 1 && (m_keptOrder.size() > kMaxKept || m_keptBytes > kMaxKeptBytes))
        m_keptBytes -= bytesOf(m_kept.take(m_keptOrder.takeFirst()).picture);
}
