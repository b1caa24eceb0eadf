#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

#include "common_export.h"

class YUVGLView;
class YUVImageRenderer;

// Shows decoded pictures (packed YUV 4:2:0: the Y plane, then U, then V, each row without padding)
// scaled to the whole widget, or fitted inside it with black bars when the aspect is kept; black
// until the first picture. Frames arrive on the GUI thread.
// Only the newest picture is kept: a frame replaces the one before it whether or not that one
// was painted. With OpenGL the planes go to three textures and a shader converts them; without it
// (the offscreen platform) the visible part is converted and scaled to the widget's size on a
// renderer thread of its own, and the GUI thread only draws the ready image.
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

    // Off by default: the live display maps the box's screen onto the whole widget. On, the shown
    // part keeps its aspect, centred, the rest black.
    void SetKeepAspect(bool keep);
    bool KeepAspect() const { return m_keepAspect; }
    // Where the picture is drawn, in widget pixels (the whole widget without a picture).
    QRect PictureRect() const;

    // Stamps of one picture drawn by the CPU path (steady clock, ns; see YUVImageRenderer::NowNs).
    struct DrawTimes {
        int frame = 0;             // FramesShown() when the picture came
        qint64 receivedNs = 0;     // OnRecvYUVFrame
        qint64 convertStartNs = 0; // on the renderer thread
        qint64 convertedNs = 0;
        qint64 takenNs = 0;        // the ready image reached the GUI thread
        qint64 drawStartNs = 0;
        qint64 drawnNs = 0;
    };
    // Called on the GUI thread after each paint that drew a new picture (benchmarks).
    void SetDrawnHook(std::function<void(const DrawTimes&)> hook) { m_drawnHook = std::move(hook); }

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
    // Converts the part src (in picture pixels) of the picture into an image of size out;
    // null when the data is too short or a size is empty.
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
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class YUVGLView;
    QRect SourceRect() const;
    void Repaint();
    // CPU path: asks for the current picture at the current size, once per pass of the event loop.
    void RequestImage();
    void SubmitImage();
    void TakeImage();

    QSize m_frameSize;
    bool m_isRender = true;
    bool m_keepAspect = false;
    QByteArray m_frame;
    int m_width = 0;
    int m_height = 0;
    quint64 m_serial = 0;
    QRectF m_transRect{0, 0, 65536, 65536};
    int m_frames = 0;
    int m_painted = 0;
    YUVGLView* m_glView = nullptr;
    // CPU path: the newest ready image and the picture it shows.
    std::unique_ptr<YUVImageRenderer> m_renderer;
    bool m_submitQueued = false;
    QImage m_image;
    QSize m_imageOut;  // the part of m_image that holds the picture
    quint64 m_imageSerial = 0;
    quint64 m_paintedSerial = 0;
    quint64 m_clearedSerial = 0;  // results of pictures up to this one are stale
    qint64 m_receivedNs = 0;
    DrawTimes m_submitted[4];  // the last requests' stamps, by serial modulo 4
    quint64 m_submittedSerial[4] = {};
    DrawTimes m_imageTimes;
    std::function<void(const DrawTimes&)> m_drawnHook;
};
