/*
 * Gives tests two views that the encoders' callbacks do not: timestamps, the frame, queued samples
 * and the packet counter read straight from an encoder, and the Qt log. The log lines and the
 * earlier handler are static, because a Qt message handler is a plain function with no object
 * behind it. So only one LogCapture may live at a time, and it must exist before the threads whose
 * lines are wanted start.
 */
#ifndef TESTACCESS_H
#define TESTACCESS_H

#include "KRAudioEncoder.h"
#include "KRVideoEncoder.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
}

// Reads the encoders' inner state that their callbacks do not carry.
class KRMediaToolboxTestAccess
{
public:
    static int64_t CurrentPts(KRVideoEncoder* encoder) { return encoder->m_packet->pts; }
    static AVFrame* OutputFrame(KRVideoEncoder* encoder) { return encoder->m_frame; }

    static int64_t CurrentPts(KRAudioEncoder* encoder) { return encoder->m_packet->pts; }
    static int FifoSamples(KRAudioEncoder* encoder)
    {
        // Before the encoder has a queue, the answer is 0.
        return encoder->m_fifo ? av_audio_fifo_size(encoder->m_fifo) : 0;
    }
    static int64_t PacketCount(KRAudioEncoder* encoder) { return encoder->m_packetCount; }
};

// Collects the library's debug lines (from any thread) while it is alive.
class LogCapture
{
public:
    LogCapture()
    {
        QMutexLocker lock(&s_mutex);
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogCapture::Handler);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }

    static QStringList Lines()
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }
    static bool Contains(const QString& text)
    {
        const QStringList lines = Lines();
        for (const QString& line : lines) {
            if (line.contains(text))
                return true;
        }
        return false;
    }
    // Passing the last hit plus one as from checks order: in "a", "b", "a", searching "a" from 1
    // gives 2.
    static int IndexOf(const QString& text, int from = 0)
    {
        const QStringList lines = Lines();
        for (int i = from; i < lines.size(); ++i) {
            if (lines.at(i).contains(text))
                return i;
        }
        return -1;
    }

private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            // The lock ends before forwarding, so an earlier handler that logs again cannot
            // deadlock on it.
            QMutexLocker lock(&s_mutex);
            s_lines.append(message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

#endif // TESTACCESS_H
