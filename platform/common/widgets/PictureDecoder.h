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
// pushed for a key while an older one of that key still waits replaces it (the newest wins);
// results come back on the GUI thread, queued, as decoded(). Deleting the decoder never waits: a
// picture still decoding is dropped once made.
class COMMON_EXPORT PictureDecoder : public QObject {
    Q_OBJECT
public:
    // Runs on the worker: the picture made of data (data names the key's picture).
    using Work = std::function<QImage(const QString& key, const QByteArray& data)>;

    // Ours: keys waiting at once; past it the oldest waiting one is dropped.
    static constexpr int kMaxWaiting = 256;

    // Reads each picture with PictureReader at bound, as shown.
    PictureDecoder(const QSize& bound, PictureReader::Shown shown, QObject* parent = nullptr);
    PictureDecoder(Work work, QObject* parent = nullptr);

    void Decode(const QString& key, const QByteArray& data);
    // True while a picture decodes or waits.
    bool IsBusy() const { return m_busy || !m_order.isEmpty(); }

signals:
    void decoded(const QString& key, const QImage& picture);

private:
    void StartNext();
    void OnDecoded(const QString& key, const QImage& picture);

    Work m_work;
    QHash<QString, QByteArray> m_waiting;
    QStringList m_order;
    bool m_busy = false;
};
