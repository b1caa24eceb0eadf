/*
 * Shows the newest YUV 4:2:0 picture received, on one of two paths chosen in the constructor. With
 * OpenGL, a child view uploads the planes when it paints and a shader turns them into RGB.
 * Otherwise RequestImage() queues SubmitImage(), which hands the picture to a YUVImageRenderer;
 * its callback queues TakeImage() on the widget's thread, and paintEvent draws the image taken.
 * m_serial goes up with each picture accepted and each Clear(), and both paths use it to tell what
 * is stale or already in place.
 */
#include "YUVRenderWidget.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QPainter>
#include <QVBoxLayout>
#include "KRTheme.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include "YUVImageRenderer.h"

namespace {
bool SizeOk(const QByteArray& data, int width, int height)
{
    return YUVImageRenderer::SizeOk(data, width, height);
}

// The positions are clip coordinates already and pass through unchanged; the viewport places the
// picture.
const char* const kVertex =
    "attribute vec2 position;\n"
    "attribute vec2 texCoord;\n"
    "varying vec2 coord;\n"
    "void main() { gl_Position = vec4(position, 0.0, 1.0); coord = texCoord; }\n";

// BT.601 with video-range luma: 16 comes out as about 0 and 235 as 1.164 * (0.9216 - 0.0625),
// about 1. The chroma samples are centred on 0.5, hence the subtraction.
const char* const kFragment =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "varying vec2 coord;\n"
    "uniform sampler2D texY;\n"
    "uniform sampler2D texU;\n"
    "uniform sampler2D texV;\n"
    "void main() {\n"
    "  float y = 1.164 * (texture2D(texY, coord).r - 0.0625);\n"
    "  float u = texture2D(texU, coord).r - 0.5;\n"
    "  float v = texture2D(texV, coord).r - 0.5;\n"
    "  gl_FragColor = vec4(y + 1.596 * v, y - 0.391 * u - 0.813 * v, y + 2.018 * u, 1.0);\n"
    "}\n";
}  // namespace

// The OpenGL view: the three planes of the newest picture as luminance textures, converted to RGB
// by the fragment shader. Textures are uploaded once per new picture, at paint time.
class YUVGLView : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    explicit YUVGLView(YUVRenderWidget* owner) : QOpenGLWidget(owner), m_owner(owner)
    {
        // The view covers its owner, so mouse events have to pass through it to arrive there.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }

    ~YUVGLView() override
    {
        // Here, while this is still a YUVGLView: QOpenGLWidget's destructor deletes the context,
        // whose signal must no longer reach this view then.
        ReleaseGL();
        disconnect(m_contextWatch);
    }

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        // The program and the textures belong to this context: they go while it can still be made
        // current, before it is deleted (the view moved to another window, or it is destroyed).
        disconnect(m_contextWatch);
        m_contextWatch = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { ReleaseGL(); });
        m_program = new QOpenGLShaderProgram();
        m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertex);
        m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragment);
        // Attribute locations take effect at link(), so they are bound before it; paintGL uses the
        // numbers 0 and 1.
        m_program->bindAttributeLocation("position", 0);
        m_program->bindAttributeLocation("texCoord", 1);
        // After a failure m_ready stays false and paintGL only clears to black; m_program stays
        // set, so ReleaseGL() still deletes it.
        if (!m_program->link()) {
            qWarning("[YUVRenderWidget] shader link failed: %s", qPrintable(m_program->log()));
            return;
        }
        glGenTextures(3, m_textures);
        // A new context (the widget moved to another window) starts with empty textures: the
        // picture held is uploaded again, or they would show as solid green.
        m_uploaded = 0;
        m_texSize = QSize();
        for (GLuint t : m_textures) {
            glBindTexture(GL_TEXTURE_2D, t);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        m_ready = true;
    }

    void paintGL() override
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!m_ready || m_owner->m_frame.isNull())
            return;
        const int w = m_owner->m_width;
        const int h = m_owner->m_height;
        const int cw = (w + 1) / 2;
        const int ch = (h + 1) / 2;
        // A repaint for a new size or a new part of the picture has the same serial and reuses the
        // textures. m_painted therefore counts pictures uploaded, not paints.
        if (m_uploaded != m_owner->m_serial) {
            const auto* y = reinterpret_cast<const uchar*>(m_owner->m_frame.constData());
            const uchar* planes[3] = {y, y + qint64(w) * h, y + qint64(w) * h + qint64(cw) * ch};
            const int widths[3] = {w, cw, cw};
            const int heights[3] = {h, ch, ch};
            // The rows have no padding, while GL expects them to start at multiples of 4 bytes by
            // default: a row of 5 would be read as taking 8.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            for (int i = 0; i < 3; ++i) {
                glBindTexture(GL_TEXTURE_2D, m_textures[i]);
                // Storage is made anew when the picture's size changes and otherwise overwritten.
                // m_texSize is set after the loop, so that all three planes take the same branch.
                if (m_texSize != QSize(w, h))
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, widths[i], heights[i], 0, GL_LUMINANCE,
                                 GL_UNSIGNED_BYTE, planes[i]);
                else
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, widths[i], heights[i], GL_LUMINANCE, GL_UNSIGNED_BYTE,
                                    planes[i]);
            }
            m_texSize = QSize(w, h);
            m_uploaded = m_owner->m_serial;
            ++m_owner->m_painted;
        }
        // The shown part of the box space as texture coordinates (y grows downwards in the picture).
        const QRectF t = m_owner->m_transRect;
        // 65536 stands for the whole width or height: a left of 16384 and a width of 32768 give
        // 0.25 to 0.75.
        const GLfloat s0 = GLfloat(t.left() / 65536.0), s1 = GLfloat((t.left() + t.width()) / 65536.0);
        const GLfloat t0 = GLfloat(t.top() / 65536.0), t1 = GLfloat((t.top() + t.height()) / 65536.0);
        // The picture's rectangle as the viewport; GL counts rows from the bottom.
        const QRect pic = m_owner->PictureRect();
        const qreal dpr = devicePixelRatioF();
        // In a view 100 high, a picture with top 10 and height 80 has bottom() 89, so 100 - 89 - 1
        // = 10 rows lie below it. The ratio turns widget units into device pixels.
        glViewport(int(pic.left() * dpr), int((height() - pic.bottom() - 1) * dpr), int(pic.width() * dpr),
                   int(pic.height() * dpr));
        const GLfloat vertices[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        // In the order of the vertices: bottom left, bottom right, top left, top right. The bottom
        // corners take t1, since the first texture row is the top of the picture.
        const GLfloat coords[] = {s0, t1, s1, t1, s0, t0, s1, t0};
        m_program->bind();
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        }
        m_program->setUniformValue("texY", 0);
        m_program->setUniformValue("texU", 1);
        m_program->setUniformValue("texV", 2);
        m_program->enableAttributeArray(0);
        m_program->enableAttributeArray(1);
        // GL reads these arrays from memory when it draws, so they must live until glDrawArrays
        // returns.
        m_program->setAttributeArray(0, GL_FLOAT, vertices, 2);
        m_program->setAttributeArray(1, GL_FLOAT, coords, 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        m_program->disableAttributeArray(0);
        m_program->disableAttributeArray(1);
        m_program->release();
        glActiveTexture(GL_TEXTURE0);
    }

private:
    // Runs on the context's signal and from the destructor; the null program makes a second call
    // do nothing. Deleting GL objects needs their context current, hence makeCurrent() first.
    void ReleaseGL()
    {
        if (!m_program)
            return;
        makeCurrent();
        if (m_ready)
            glDeleteTextures(3, m_textures);
        delete m_program;
        m_program = nullptr;
        doneCurrent();
        m_ready = false;
    }

    // The picture, its size and the part shown are read from the owner at each paint; the view
    // keeps no copy.
    YUVRenderWidget* m_owner;
    QMetaObject::Connection m_contextWatch;
    QOpenGLShaderProgram* m_program = nullptr;
    GLuint m_textures[3] = {0, 0, 0};
    QSize m_texSize;
    // The owner's serial of the picture now in the textures.
    quint64 m_uploaded = 0;
    bool m_ready = false;
};

// Decided at the first call and kept for the life of the process, so the application object must
// exist by then. The variable set to "cpu" rules OpenGL out; "gl" skips the test of the platform's
// name, but a context must still be created and made current for a yes.
bool YUVRenderWidget::OpenGLAvailable()
{
    static const bool available = []() {
        const QByteArray force = qgetenv("ORVANTA_YUV_RENDERER");
        if (force == "cpu")
            return false;
        const QString platform = QGuiApplication::platformName();
        if (force != "gl" && (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")))
            return false;
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        if (!context.create() || !context.makeCurrent(&surface))
            return false;
        context.doneCurrent();
        return true;
    }();
    return available;
}

YUVRenderWidget::YUVRenderWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("yuv-render-widget"));
    // Qt does not clear the widget before paintEvent, which therefore has to fill every pixel, the
    // bars beside the picture included.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    if (OpenGLAvailable()) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_glView = new YUVGLView(this);
        layout->addWidget(m_glView);
    }
}

YUVRenderWidget::~YUVRenderWidget()
{
    // Joins the renderer thread before the widget goes; a result it posted goes with the widget.
    m_renderer.reset();
}


void YUVRenderWidget::OnFrameSizeChanged()
{
    // Without a valid m_frameSize a picture of any size is kept.
    if (!m_frame.isNull() && m_frameSize.isValid() && QSize(m_width, m_height) != m_frameSize)
        Clear();
}

void YUVRenderWidget::OnIsRenderChanged()
{
    if (!m_isRender)
        Clear();
}

void YUVRenderWidget::SetTransRect(const QRectF& rect)
{
    // An empty rectangle is ignored and the one before stays in force.
    if (rect.isEmpty())
        return;
    m_transRect = rect;
    if (m_glView)
        Repaint();
    else
        RequestImage();
}

void YUVRenderWidget::SetKeepAspect(bool keep)
{
    if (m_keepAspect == keep)
        return;
    m_keepAspect = keep;
    if (m_glView)
        Repaint();
    else if (!m_frame.isNull())
        RequestImage();
}

// Where the picture goes in the widget. A whole picture of 1920 by 1080 in a widget of 800 by 600
// is fitted to 800 by 450, with 75 rows free above and below. The proportions are those of the
// part shown, not of the whole picture.
QRect YUVRenderWidget::PictureRect() const
{
    if (!m_keepAspect || m_frame.isNull())
        return rect();
    const QRectF& t = m_transRect;
    const QSizeF shown(m_width * t.width() / 65536.0, m_height * t.height() / 65536.0);
    if (shown.isEmpty())
        return rect();
    const QSize fit = shown.scaled(QSizeF(size()), Qt::KeepAspectRatio).toSize().boundedTo(size());
    return QRect(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
}

// Raising the serial and noting it makes TakeImage() refuse a conversion that was still under way,
// which would otherwise bring the old picture back.
void YUVRenderWidget::Clear()
{
    m_frame = QByteArray();
    m_width = m_height = 0;
    ++m_serial;
    m_clearedSerial = m_serial;
    m_image = QImage();
    m_imageSerial = 0;
    Repaint();
}

void YUVRenderWidget::Repaint()
{
    if (m_glView)
        m_glView->update();
    else
        update();
}

// Converts the held picture at its full size on the calling thread, whichever path draws it;
// without a picture the size test fails and the image is null.
QImage YUVRenderWidget::CurrentImage() const
{
    return ConvertYUV420P(m_frame, m_width, m_height);
}

QImage YUVRenderWidget::ConvertYUV420P(const QByteArray& data, int width, int height)
{
    return ConvertYUV420PScaled(data, width, height, QRect(0, 0, width, height), QSize(width, height));
}

QImage YUVRenderWidget::ConvertYUV420PScaled(const QByteArray& data, int width, int height, const QRect& src,
                                             const QSize& out)
{
    SwsContext* context = nullptr;
    QImage image;
    const bool ok = YUVImageRenderer::Convert(&context, data, width, height, src, out, &image);
    // Accepts null as well, so a conversion that failed before making a context needs no case of
    // its own.
    sws_freeContext(context);
    if (!ok)
        return QImage();
    // For an out width of 101 the image is 102 wide, and the copy cuts off the extra column.
    return image.size() == out ? image : image.copy(QRect(QPoint(0, 0), out));
}

// The shown part in whole picture pixels, rounded down but at least 1 each way: a left of 16384 in
// a picture 1280 wide is pixel 320.
QRect YUVRenderWidget::SourceRect() const
{
    const QRectF& t = m_transRect;
    return QRect(int(t.left() * m_width / 65536.0), int(t.top() * m_height / 65536.0),
                 qMax(1, int(t.width() * m_width / 65536.0)), qMax(1, int(t.height() * m_height / 65536.0)));
}

void YUVRenderWidget::OnRecvYUVFrame(QByteArray data, int width, int height)
{
    // Data too short for the stated size is dropped here, so the code that reads m_frame can count
    // on three complete planes.
    if (!m_isRender || !SizeOk(data, width, height))
        return;
    // True again after a Clear(), so the signal is sent for the next picture too.
    const bool first = m_frame.isNull();
    // Keep only the newest picture; it is uploaded when painted, or converted when on screen.
    m_frame = std::move(data);
    m_width = width;
    m_height = height;
    // The serial also goes up in Clear(); m_frames counts pictures alone.
    ++m_serial;
    ++m_frames;
    m_receivedNs = m_drawnHook ? YUVImageRenderer::NowNs() : 0;
    if (m_glView)
        Repaint();
    else
        RequestImage();
    if (first)
        emit firstFrameShown();
}

void YUVRenderWidget::RequestImage()
{
    // Pictures that come in one pass of the event loop are converted once, the newest.
    if (m_glView || m_submitQueued)
        return;
    m_submitQueued = true;
    QMetaObject::invokeMethod(this, &YUVRenderWidget::SubmitImage, Qt::QueuedConnection);
}

void YUVRenderWidget::SubmitImage()
{
    m_submitQueued = false;
    // In device pixels: at a ratio of 2 a rectangle of 400 by 300 is converted at 800 by 600, so
    // it need not be enlarged when drawn.
    const QSize out = PictureRect().size() * devicePixelRatioF();
    if (m_frame.isNull() || !isVisible() || out.isEmpty())
        return;  // shown again or resized: asked for anew
    // Made at first need, so the OpenGL path starts no thread. The callback runs on the renderer's
    // thread, and the queued call brings the work over to the widget's.
    if (!m_renderer) {
        m_renderer = std::make_unique<YUVImageRenderer>([this]() {
            QMetaObject::invokeMethod(this, &YUVRenderWidget::TakeImage, Qt::QueuedConnection);
        });
    }
    // The times of the last submissions sit in a ring of four: serial 6 takes slot 2, where serial
    // 2 was. m_submittedSerial tells whose times a slot holds, so TakeImage() falls back to empty
    // ones when its slot has been reused.
    DrawTimes& times = m_submitted[m_serial % 4];
    times = DrawTimes();
    times.frame = m_frames;
    times.receivedNs = m_receivedNs;
    m_submittedSerial[m_serial % 4] = m_serial;
    YUVImageRenderer::Request request;
    request.data = m_frame;  // shared, not copied
    request.width = m_width;
    request.height = m_height;
    request.source = SourceRect();
    request.out = out;
    request.serial = m_serial;
    m_renderer->Submit(std::move(request));
}

void YUVRenderWidget::TakeImage()
{
    YUVImageRenderer::Result result;
    if (!m_renderer || !m_renderer->Take(&result))
        return;
    // An equal serial is let through: it is the shown picture converted again for a new size or a
    // new part.
    if (result.serial <= m_clearedSerial || result.serial < m_imageSerial)
        return;  // a picture dropped since, or older than the one shown
    m_image = std::move(result.image);
    m_imageOut = result.out;
    m_imageSerial = result.serial;
    m_imageTimes = m_submittedSerial[result.serial % 4] == result.serial ? m_submitted[result.serial % 4] : DrawTimes();
    m_imageTimes.convertStartNs = result.startNs;
    m_imageTimes.convertedNs = result.readyNs;
    m_imageTimes.takenNs = m_drawnHook ? YUVImageRenderer::NowNs() : 0;
    update();
}

void YUVRenderWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_frame.isNull())
        RequestImage();
}

void YUVRenderWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_frame.isNull())
        RequestImage();
}

void YUVRenderWidget::paintEvent(QPaintEvent*)
{
    // The OpenGL view fills the widget and does the drawing.
    if (m_glView)
        return;
    const qint64 start = m_drawnHook ? YUVImageRenderer::NowNs() : 0;
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.fillRect(rect(), KRTheme::Color("black"));
        return;
    }
    // An image of the size before a resize is stretched until the new one is ready.
    const QRect target = PictureRect();
    if (target != rect()) {
        const QRegion bars = QRegion(rect()) - QRegion(target);
        for (const QRect& bar : bars)
            painter.fillRect(bar, KRTheme::Color("black"));
    }
    // m_imageOut leaves out the extra column that an image for an odd width carries.
    painter.drawImage(target, m_image, QRect(QPoint(0, 0), m_imageOut));
    // Drawing the same picture again, or a new conversion of it, is neither counted nor reported.
    if (m_paintedSerial == m_imageSerial)
        return;
    m_paintedSerial = m_imageSerial;
    ++m_painted;
    if (m_drawnHook) {
        // Ended before the stamp, so that the time covers the whole drawing and the hook runs with
        // no painter open on the widget.
        painter.end();
        m_imageTimes.drawStartNs = start;
        m_imageTimes.drawnNs = YUVImageRenderer::NowNs();
        m_drawnHook(m_imageTimes);
    }
}
