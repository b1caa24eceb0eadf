#include "PictureDecoder.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

PictureDecoder::PictureDecoder(const QSize& bound, PictureReader::Shown shown, QObject* parent)
    : PictureDecoder([bound, shown](const QString&, const QByteArray& data) { return PictureReader::Read(data, bound, shown); },
                     parent) {}

PictureDecoder::PictureDecoder(Work work, QObject* parent) : QObject(parent), m_work(std::move(work)) {}

void PictureDecoder::Decode(const QString& key, const QByteArray& data) {
    const auto older = m_waiting.constFind(key);
    if (older != m_waiting.constEnd()) {
        m_waitingBytes -= older->size();
    } else {
        m_order.append(key);
    }
    m_waiting.insert(key, data);
    m_waitingBytes += data.size();
    // The oldest go first; the newest stays even when it alone is over the bound.
    QStringList gone;
    while (m_order.size() > 1 && (m_order.size() > kMaxWaiting || m_waitingBytes > kMaxWaitingBytes)) {
        gone << (m_order.first() == key ? m_order.takeAt(1) : m_order.takeFirst());
        m_waitingBytes -= m_waiting.take(gone.last()).size();
    }
    StartNext();
    QPointer<PictureDecoder> self = this;  // a receiver may delete this decoder
    for (const QString& k : gone) {
        if (!self) return;
        emit dropped(k);
    }
}

void PictureDecoder::StartNext() {
    if (m_busy || m_order.isEmpty()) return;
    const QString key = m_order.takeFirst();
    const QByteArray data = m_waiting.take(key);
    m_waitingBytes -= data.size();
    m_busy = true;
    // Nobody waits for a decode: a decoder gone meanwhile (its window closed) only drops the
    // picture once it is made, back on the GUI thread.
    QPointer<PictureDecoder> self(this);
    QThreadPool::globalInstance()->start([self, work = m_work, key, data] {
        const QImage picture = work(key, data);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, picture] {
                if (self) self->OnDecoded(key, picture);
            },
            Qt::QueuedConnection);
    });
}

void PictureDecoder::OnDecoded(const QString& key, const QImage& picture) {
    m_busy = false;
    QPointer<PictureDecoder> self = this;  // a receiver may delete this decoder
    emit decoded(key, picture);
    if (self) StartNext();
}
