/*
 * Converts pictures on a thread of its own through two slots, one for the waiting request and one
 * for the finished result. Submit() fills the request slot and wakes Run(), which converts without
 * holding the lock and fills the result slot; the ready callback then tells the owner to call
 * Take(). The mutex guards the slots, the flags and the count, while the scaler context and the
 * image pool are the thread's own. A result's image shares its pixels with the pool, which reuses
 * them once the other holders have let go.
 */
#include "YUVImageRenderer.h"

#include <QtEndian>
#include <atomic>
#include <chrono>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {
// QImage::Format_RGB32 is 0xffRRGGBB in native byte order.
constexpr AVPixelFormat kRgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
constexpr int kMaxSide = 8192;
}  // namespace

qint64 YUVImageRenderer::NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

YUVImageRenderer::YUVImageRenderer(std::function<void()> ready) : m_ready(std::move(ready))
{
    // Started in the body, once the other members exist, since Run() uses them from its first
    // moment.
    m_thread = std::thread([this] { Run(); });
}

YUVImageRenderer::~YUVImageRenderer()
{
    {
        // Under the lock, so that the flag cannot change between the thread's test of it and its
        // going to sleep, which would lose the wake-up.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // The thread may be using the context until it returns, so the join comes before the free.
    m_thread.join();
    sws_freeContext(m_context);
}

void YUVImageRenderer::Submit(Request request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_hasRequest)
            ++m_superseded;
        m_request = std::move(request);
        m_hasRequest = true;
    }
    m_wake.notify_one();
}

bool YUVImageRenderer::Take(Result* result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hasResult)
        return false;
    *result = std::move(m_result);
    // A move assignment may leave the caller's former image in the slot; the reset lets go of it,
    // so that the pool can use it again.
    m_result = Result();
    m_hasResult = false;
    return true;
}

qint64 YUVImageRenderer::Superseded() const
{
    std::lock_guard<std::mutex> lock(const_cast<std::mutex&>(m_mutex));
    return m_superseded;
}

// Returns a pooled image of this size that nobody else shares. Failing that, a full pool first
// gives up one free image to make room for a new one. With all four held the result is null, and
// Run() converts into an image outside the pool. The pointer is into m_pool, so it holds only
// until the pool next changes.
QImage* YUVImageRenderer::FreeImage(const QSize& size)
{
    for (QImage& image : m_pool) {
        // Nobody else holds it: the GUI thread let go of it (its release ordered before this).
        if (image.size() == size && image.isDetached()) {
            std::atomic_thread_fence(std::memory_order_acquire);
            return &image;
        }
    }
    if (int(m_pool.size()) >= kPoolSize) {
        for (auto it = m_pool.begin(); it != m_pool.end(); ++it) {
            if (it->isDetached()) {
                m_pool.erase(it);
                break;
            }
        }
    }
    if (int(m_pool.size()) >= kPoolSize)
        return nullptr;
    m_pool.emplace_back(size, QImage::Format_RGB32);
    return m_pool.back().isNull() ? nullptr : &m_pool.back();
}

void YUVImageRenderer::Run()
{
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_hasRequest; });
            if (m_stop)
                return;
            request = std::move(m_request);
            m_request = Request();
            m_hasRequest = false;
        }
        Result result;
        result.serial = request.serial;
        result.out = request.out;
        result.startNs = NowNs();
        QImage* target = FreeImage(ImageSize(request.out));
        QImage spare;
        if (!target)
            target = &spare;  // every pooled image is held: this one is not kept
        if (!Convert(&m_context, request.data, request.width, request.height, request.source, request.out, target))
            continue;
        // The shared copy is also what marks the pooled image as held: isDetached() stays false
        // until the copies outside the pool are gone.
        result.image = *target;  // shared with the pool, not copied
        result.readyNs = NowNs();
        request = Request();  // the picture's data is no longer needed here
        bool notify = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A result still in the slot has had its call of ready, and its Take() will find this
            // newer one instead.
            notify = !m_hasResult;
            m_result = std::move(result);
            m_hasResult = true;
        }
        // Called without the lock, so a callback may itself call Take().
        if (notify && m_ready)
            m_ready();
    }
}

bool YUVImageRenderer::SizeOk(const QByteArray& data, int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // Odd sides round up: 5 by 3 has chroma planes of 3 by 2 and needs 15 + 2 * 6 = 27 bytes.
    // Longer data passes too.
    const qint64 cw = (width + 1) / 2;
    const qint64 ch = (height + 1) / 2;
    return data.size() >= qint64(width) * height + 2 * cw * ch;
}

bool YUVImageRenderer::Convert(SwsContext** context, const QByteArray& data, int width, int height,
                               const QRect& source, const QSize& out, QImage* image)
{
    if (!SizeOk(data, width, height) || out.isEmpty() || out.width() > kMaxSide || out.height() > kMaxSide)
        return false;
    // The part starts on even coordinates so that its chroma samples line up with its luma.
    QRect area = source & QRect(0, 0, width, height);
    if (area.isEmpty())
        return false;
    // Clearing the lowest bit moves a left edge of 5 to 4. setLeft and setTop keep the far edges,
    // so the part grows by that pixel and does not shift.
    const int left = area.left() & ~1;
    const int top = area.top() & ~1;
    area.setLeft(left);
    area.setTop(top);
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    const auto* y = reinterpret_cast<const uint8_t*>(data.constData());
    const uint8_t* u = y + qint64(width) * height;
    const uint8_t* v = u + qint64(cw) * ch;
    const uint8_t* planes[4] = {y + qint64(top) * width + left, u + qint64(top / 2) * cw + left / 2,
                                v + qint64(top / 2) * cw + left / 2, nullptr};
    const int strides[4] = {width, cw, cw, 0};

    // Area averaging when scaling (down by a fair amount is the usual case; about half the cost of
    // bilinear there, and no aliasing as with point sampling); a plain conversion at one to one.
    const QSize size = ImageSize(out);
    // The cached context is kept while sizes and filter stay the same and replaced when one
    // changes, so a steady stream pays for the set-up once.
    const bool same = area.size() == size;
    *context = sws_getCachedContext(*context, area.width(), area.height(), AV_PIX_FMT_YUV420P, size.width(),
                                    size.height(), kRgb32, same ? SWS_POINT : SWS_AREA, nullptr, nullptr, nullptr);
    if (!*context)
        return false;
    if (image->size() != size || image->format() != QImage::Format_RGB32)
        *image = QImage(size, QImage::Format_RGB32);
    if (image->isNull())
        return false;
    // bits() would first copy an image that is shared; the images from FreeImage() are not, so
    // they are written in place.
    uint8_t* dst[4] = {image->bits(), nullptr, nullptr, nullptr};
    const int dstStrides[4] = {int(image->bytesPerLine()), 0, 0, 0};
    // sws_scale returns the number of rows written; an error or a short count is a failure.
    return sws_scale(*context, planes, strides, 0, area.height(), dst, dstStrides) == out.height();
}
