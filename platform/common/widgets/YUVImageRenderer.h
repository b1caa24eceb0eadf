#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "common_export.h"

struct SwsContext;

// Turns packed YUV 4:2:0 pictures (the Y plane, then U, then V, rows without padding) into RGB
// images of a given size with libswscale, which converts and scales in one pass. Requests are
// converted on a thread of its own; only the newest waits, a request not yet started is replaced
// by the next one. Images come from a small pool and are written again once nobody holds them.
class COMMON_EXPORT YUVImageRenderer {
public:
    // Nanoseconds of the steady clock, the time base of the stamps below.
    static qint64 NowNs();

    struct Request {
        QByteArray data;
        int width = 0;
        int height = 0;
        QRect source;  // the part of the picture converted, in picture pixels
        QSize out;     // the image's size
        quint64 serial = 0;
    };
    struct Result {
        QImage image;  // may be a column wider than out (see ImageSize)
        QSize out;     // the part of the image that holds the picture
        quint64 serial = 0;
        qint64 startNs = 0;  // the conversion began
        qint64 readyNs = 0;  // the image was ready
    };

    // ready is called on the renderer's thread when a result waits; once until Take() takes it.
    explicit YUVImageRenderer(std::function<void()> ready);
    // Waits for a conversion in hand; a waiting request is dropped.
    ~YUVImageRenderer();

    void Submit(Request request);
    // The newest result; false when none waits.
    bool Take(Result* result);
    qint64 Superseded() const;

    // Whether data holds a whole picture of that size.
    static bool SizeOk(const QByteArray& data, int width, int height);
    // The size of the image made for out: an odd width is rounded up, since libswscale's path
    // for odd widths lets saturated colours wrap around (a full blue turns black).
    static QSize ImageSize(const QSize& out) { return QSize(out.width() + (out.width() & 1), out.height()); }
    // One conversion on the calling thread into an image of ImageSize(out), its left out.width()
    // columns holding the picture; *context is created or reused (freed by the caller with
    // sws_freeContext). *image is written in place when it has the size and is not shared.
    static bool Convert(SwsContext** context, const QByteArray& data, int width, int height, const QRect& source,
                        const QSize& out, QImage* image);

private:
    static constexpr int kPoolSize = 4;  // being written, waiting, shown, and the one shown before

    void Run();
    QImage* FreeImage(const QSize& size);

    std::function<void()> m_ready;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_hasRequest = false;
    Request m_request;
    bool m_hasResult = false;
    Result m_result;
    qint64 m_superseded = 0;
    // Renderer thread only.
    SwsContext* m_context = nullptr;
    std::vector<QImage> m_pool;
    std::thread m_thread;
};
