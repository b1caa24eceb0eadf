#include "YUVRenderWidget.h"

#include <QPainter>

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

    // BT.601 limited range in fixed point; the luma term comes from a table, and each chroma
    // sample is worked out once for the two pixels of a row that share it.
    static const struct Tables {
        int luma[256];
        uchar clamp[1024];
        Tables()
        {
            for (int i = 0; i < 256; ++i)
                luma[i] = 298 * (i - 16) + 128;
            for (int i = 0; i < 1024; ++i) {
                const int v = i - 384;
                clamp[i] = uchar(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    } tables;
    // For any Y, U and V the sums below shifted by 8 lie in -277..534, inside the table.
    const uchar* const clampTable = tables.clamp + 384;
    auto clamp = [clampTable](int v) -> uint { return clampTable[v >> 8]; };

    const auto* y = reinterpret_cast<const uchar*>(data.constData());
    const uchar* u = y + qint64(width) * height;
    const uchar* v = u + qint64(cw) * ch;
    QImage image(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        const uchar* yRow = y + qint64(row) * width;
        const uchar* uRow = u + qint64(row / 2) * cw;
        const uchar* vRow = v + qint64(row / 2) * cw;
        for (int cx = 0; cx < cw; ++cx) {
            const int d = int(uRow[cx]) - 128;
            const int e = int(vRow[cx]) - 128;
            const int r = 409 * e;
            const int g = -100 * d - 208 * e;
            const int b = 516 * d;
            const int col = cx * 2;
            int c = tables.luma[yRow[col]];
            out[col] = 0xff000000u | (clamp(c + r) << 16) | (clamp(c + g) << 8) | clamp(c + b);
            if (col + 1 < width) {
                c = tables.luma[yRow[col + 1]];
                out[col + 1] = 0xff000000u | (clamp(c + r) << 16) | (clamp(c + g) << 8) | clamp(c + b);
            }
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
