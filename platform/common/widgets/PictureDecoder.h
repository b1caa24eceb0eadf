#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <functional>

#include "PictureReader.h"
#include "common_export.h"

// Decodes the pictures of one place off the GUI thread (Qt's shared pool), one at a time. A picture
// pushed for a key while an older one of that key still waits replaces it (the newest wins); past
// the bounds on count and bytes the oldest waiting ones are dropped, never the newest. Results come
// back on the GUI thread, queued, as decoded(). Deleting the decoder never waits: a picture still
// decoding is dropped once made.
class COMMON_EXPORT PictureDecoder : public QObject {
    Q_OBJECT
public:
    // Runs on the worker: the picture made of data (data names the key's picture).
    using Work = std::function<QImage(const QString& key, const QByteArray& data)>;

    // Ours: keys waiting at once; past it the oldest waiting one is dropped.
    static constexpr int kMaxWaiting = 256;
    // Ours: bytes of the pictures waiting at once, two of the largest a box's frame carries; a
    // flood of large pushes under changing keys would otherwise wait here by the gigabyte.
    static constexpr qint64 kMaxWaitingBytes = 16 * 1024 * 1024;

    // Reads each picture with PictureReader at bound, as shown.
    PictureDecoder(const QSize& bound, PictureReader::Shown shown, QObject* parent = nullptr);
    PictureDecoder(Work work, QObject* parent = nullptr);

    void Decode(const QString& key, const QByteArray& data);
    // True while a picture decodes or waits.
    bool IsBusy() const { return m_busy || !m_order.isEmpty(); }
    // True while a picture of key waits (a newer one than any of key still decoding).
    bool IsWaiting(const QString& key) const { return m_waiting.contains(key); }
    // The bytes of the pictures waiting now.
    qint64 WaitingBytes() const { return m_waitingBytes; }

signals:
    void decoded(const QString& key, const QImage& picture);
    // A waiting picture of key was dropped for the bounds; it is never decoded.
    void dropped(const QString& key);

private:
    void StartNext();
    void OnDecoded(const QString& key, const QImage& picture);

    Work m_work;
    QHash<QString, QByteArray> m_waiting;
    QStringList m_order;
    qint64 m_waitingBytes = 0;
    bool m_busy = false;
};
