#include "YUVRenderWidget.h"

#include <QPainter>

namespace {
inline uchar Clamp(int v)
{
    return uchar(v < 0 ? 0 : (v > 255 ? 255 : v));
}
}

YUVRenderWidget::YUVRenderWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("yuv-render-widget"));
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

YUVRenderWidget::~YUVRenderWidget() = default;

void YUVRenderWidget::OnFrameSizeChanged()
{
    if (!m_image.isNull() && m_frameSize.isValid() && m_image.size() != m_frameSize)
        Clear();
}

void YUVRenderWidget::OnIsRenderChanged()
{
    if (!m_isRender)
        Clear();
}

void YUVRenderWidget::Clear()
{
    m_image = QImage();
    update();
}

QImage YUVRenderWidget::ConvertYUV420P(const QByteArray& data, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return QImage();
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    const qint64 need = qint64(width) * height + 2 * qint64(cw) * ch;
    if (data.size() < need)
        return QImage();
    const auto* y = reinterpret_cast<const uchar*>(data.constData());
    const uchar* u = y + qint64(width) * height;
    const uchar* v = u + qint64(cw) * ch;
    QImage image(width, height, QImage::Format_RGB32);
    // BT.601 limited range, fixed point.
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        const uchar* yRow = y + qint64(row) * width;
        const uchar* uRow = u + qint64(row / 2) * cw;
        const uchar* vRow = v + qint64(row / 2) * cw;
        for (int col = 0; col < width; ++col) {
            const int c = 298 * (int(yRow[col]) - 16);
            const int d = int(uRow[col / 2]) - 128;
            const int e = int(vRow[col / 2]) - 128;
            out[col] = qRgb(Clamp((c + 409 * e + 128) >> 8), Clamp((c - 100 * d - 208 * e + 128) >> 8),
                            Clamp((c + 516 * d + 128) >> 8));
        }
    }
    return image;
}

void YUVRenderWidget::OnRecvYUVFrame(QByteArray data, int width, int height)
{
    if (!m_isRender)
        return;
    QImage image = ConvertYUV420P(data, width, height);
    if (image.isNull())
        return;
    const bool first = m_image.isNull();
    m_image = std::move(image);
    ++m_frames;
    update();
    if (first)
        emit firstFrameShown();
}

void YUVRenderWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(rect(), m_image);
}
