#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include "common_export.h"

class YUVGLView;

// Shows decoded pictures (packed YUV 4:2:0: the Y plane, then U, then V, each row without padding)
// scaled to the whole widget; black until the first picture. Frames arrive on the GUI thread.
// Only the newest picture is kept: a frame replaces the one before it whether or not that one
// was painted. With OpenGL the planes go to three textures and a shader converts them; without it
// (the offscreen platform) the visible part is converted at the widget's size when painted.
class COMMON_EXPORT YUVRenderWidget : public QWidget {
    Q_OBJECT
public:
    explicit YUVRenderWidget(QWidget* parent = nullptr);
    ~YUVRenderWidget() override;

    // The expected picture size (the stream size of the login); a change is applied by
    // OnFrameSizeChanged(), which drops a picture of another size.
    void SetFrameSize(const QSize& size) { m_frameSize = size; }
    void SetFrameWidth(int width) { m_frameSize.setWidth(width); }
    void SetFrameHeight(int height) { m_frameSize.setHeight(height); }
    QSize GetFrameSize() const { return m_frameSize; }
    void OnFrameSizeChanged();

    // While rendering is off, frames are ignored and the widget is black.
    void SetIsRender(bool render) { m_isRender = render; }
    bool GetIsRender() const { return m_isRender; }
    void OnIsRenderChanged();

    // The part of the picture shown, in the 65536 x 65536 box space (the whole picture by default).
    void SetTransRect(const QRectF& rect);
    QRectF GetTransRect() const { return m_transRect; }

    // True once a picture is shown.
    bool HasPicture() const { return !m_frame.isNull(); }
    // The newest picture as RGB (converted on demand).
    QImage CurrentImage() const;
    QSize CurrentPictureSize() const { return QSize(m_width, m_height); }
    int FramesShown() const { return m_frames; }
    // Pictures actually drawn (one per paint that had a new picture).
    int FramesPainted() const { return m_painted; }
    bool IsOpenGL() const { return m_glView != nullptr; }
    void Clear();

    // Turns one packed YUV 4:2:0 picture into RGB; null when the data is too short for the size.
    static QImage ConvertYUV420P(const QByteArray& data, int width, int height);
    // Converts the part src (in picture pixels) of the picture into an image of size out
    // (nearest sample); null when the data is too short or a size is empty.
    static QImage ConvertYUV420PScaled(const QByteArray& data, int width, int height, const QRect& src,
                                       const QSize& out);
    // Whether pictures are drawn with OpenGL here (ORVANTA_YUV_RENDERER=gl|cpu overrides the check).
    static bool OpenGLAvailable();

public slots:
    void OnRecvYUVFrame(QByteArray data, int width, int height);

signals:
    void firstFrameShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class YUVGLView;
    QRect SourceRect() const;
    void Repaint();

    QSize m_frameSize;
    bool m_isRender = true;
    QByteArray m_frame;
    int m_width = 0;
    int m_height = 0;
    quint64 m_serial = 0;
    QRectF m_transRect{0, 0, 65536, 65536};
    int m_frames = 0;
    int m_painted = 0;
    // CPU path: the last conversion, reused while neither picture nor size changed.
    QImage m_cache;
    quint64 m_cacheSerial = 0;
    YUVGLView* m_glView = nullptr;
};
