#ifndef CAPTURETESTSUPPORT_H
#define CAPTURETESTSUPPORT_H

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
}

// What a capture thread hands out, collected under a lock for the test thread.
class ByteCollector
{
public:
    void Append(const unsigned char* data, int size)
    {
        QMutexLocker lock(&m_mutex);
        m_items.append(QByteArray(reinterpret_cast<const char*>(data), size));
    }
    int Count()
    {
        QMutexLocker lock(&m_mutex);
        return m_items.size();
    }
    QList<QByteArray> Items()
    {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }

private:
    QMutex m_mutex;
    QList<QByteArray> m_items;
};

// Decodes packets with bare libavcodec, drains the decoder at the end and hands each picture or
// sound frame to onFrame (valid during the call only).
inline void DecodeEach(AVCodecID id, const QList<QByteArray>& packets, const std::function<void(AVFrame*)>& onFrame)
{
    const AVCodec* codec = avcodec_find_decoder(id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            onFrame(frame);
            av_frame_unref(frame);
        }
    };
    for (const QByteArray& bytes : packets) {
        av_new_packet(packet, bytes.size());
        memcpy(packet->data, bytes.constData(), size_t(bytes.size()));
        avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        drain();
    }
    avcodec_send_packet(context, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}

// Stops a capture thread the way its owner does; it must end well within the time-out.
inline void StopCapture(QThread& capture)
{
    capture.requestInterruption();
    capture.quit();
    QVERIFY(capture.wait(30000));
}

#endif // CAPTURETESTSUPPORT_H
