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

namespace {
bool SizeOk(const QByteArray& data, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return false;
    const qint64 cw = (width + 1) / 2;
    const qint64 ch = (height + 1) / 2;
    return data.size() >= qint64(width) * height + 2 * cw * ch;
}

// BT.601 limited range in fixed point; the luma term comes from a table, and each chroma
// sample is worked out once for the pixels that share it.
struct Tables {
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
};
const Tables& TheTables()
{
    static const Tables tables;
    return tables;
}
// For any Y, U and V the sums below shifted by 8 lie in -277..534, inside the table.
struct Chroma {
    int r, g, b;
    Chroma(int u, int v)
    {
        const int d = u - 128;
        const int e = v - 128;
        r = 409 * e;
        g = -100 * d - 208 * e;
        b = 516 * d;
    }
};
inline QRgb Pixel(const Tables& t, int y, const Chroma& c)
{
    const uchar* clamp = t.clamp + 384;
    const int l = t.luma[y];
    return 0xff000000u | (uint(clamp[(l + c.r) >> 8]) << 16) | (uint(clamp[(l + c.g) >> 8]) << 8) |
           uint(clamp[(l + c.b) >> 8]);
}

const char* const kVertex =
    "attribute vec2 position;\n"
    "attribute vec2 texCoord;\n"
    "varying vec2 coord;\n"
    "void main() { gl_Position = vec4(position, 0.0, 1.0); coord = texCoord; }\n";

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
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }

    ~YUVGLView() override
    {
        if (!m_ready)
            return;
        makeCurrent();
        glDeleteTextures(3, m_textures);
        delete m_program;
        doneCurrent();
    }

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        m_program = new QOpenGLShaderProgram();
        m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertex);
        m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragment);
        m_program->bindAttributeLocation("position", 0);
        m_program->bindAttributeLocation("texCoord", 1);
        if (!m_program->link()) {
            qWarning("[YUVRenderWidget] shader link failed: %s", qPrintable(m_program->log()));
            return;
        }
        glGenTextures(3, m_textures);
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
        if (m_uploaded != m_owner->m_serial) {
            const auto* y = reinterpret_cast<const uchar*>(m_owner->m_frame.constData());
            const uchar* planes[3] = {y, y + qint64(w) * h, y + qint64(w) * h + qint64(cw) * ch};
            const int widths[3] = {w, cw, cw};
            const int heights[3] = {h, ch, ch};
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            for (int i = 0; i < 3; ++i) {
                glBindTexture(GL_TEXTURE_2D, m_textures[i]);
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
        const GLfloat s0 = GLfloat(t.left() / 65536.0), s1 = GLfloat((t.left() + t.width()) / 65536.0);
        const GLfloat t0 = GLfloat(t.top() / 65536.0), t1 = GLfloat((t.top() + t.height()) / 65536.0);
        const GLfloat vertices[] = {-1, -1, 1, -1, -1, 1, 1, 1};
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
        m_program->setAttributeArray(0, GL_FLOAT, vertices, 2);
        m_program->setAttributeArray(1, GL_FLOAT, coords, 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        m_program->disableAttributeArray(0);
        m_program->disableAttributeArray(1);
        m_program->release();
        glActiveTexture(GL_TEXTURE0);
    }

private:
    YUVRenderWidget* m_owner;
    QOpenGLShaderProgram* m_program = nullptr;
    GLuint m_textures[3] = {0, 0, 0};
    QSize m_texSize;
    quint64 m_uploaded = 0;
    bool m_ready = false;
};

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
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    if (OpenGLAvailable()) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_glView = new YUVGLView(this);
        layout->addWidget(m_glView);
    }
}

YUVRenderWidget::~YUVRenderWidget() = default;

void YUVRenderWidget::OnFrameSizeChanged()
{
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
    if (rect.isEmpty())
        return;
    m_transRect = rect;
    m_cacheSerial = 0;
    Repaint();
}

void YUVRenderWidget::Clear()
{
    m_frame = QByteArray();
    m_width = m_height = 0;
    m_cache = QImage();
    ++m_serial;
    Repaint();
}

void YUVRenderWidget::Repaint()
{
    if (m_glView)
        m_glView->update();
    else
        update();
}

QImage YUVRenderWidget::CurrentImage() const
{
    return ConvertYUV420P(m_frame, m_width, m_height);
}

QImage YUVRenderWidget::ConvertYUV420P(const QByteArray& data, int width, int height)
{
    if (!SizeOk(data, width, height))
        return QImage();
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    const auto* y = reinterpret_cast<const uchar*>(data.constData());
    const uchar* u = y + qint64(width) * height;
    const uchar* v = u + qint64(cw) * ch;
    const Tables& t = TheTables();
    QImage image(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        const uchar* yRow = y + qint64(row) * width;
        const uchar* uRow = u + qint64(row / 2) * cw;
        const uchar* vRow = v + qint64(row / 2) * cw;
        for (int cx = 0; cx < cw; ++cx) {
            const Chroma c(uRow[cx], vRow[cx]);
            const int col = cx * 2;
            out[col] = Pixel(t, yRow[col], c);
            if (col + 1 < width)
                out[col + 1] = Pixel(t, yRow[col + 1], c);
        }
    }
    return image;
}

QImage YUVRenderWidget::ConvertYUV420PScaled(const QByteArray& data, int width, int height, const QRect& src,
                                             const QSize& out)
{
    if (!SizeOk(data, width, height) || out.isEmpty() || src.isEmpty())
        return QImage();
    const QRect area = src & QRect(0, 0, width, height);
    if (area.isEmpty())
        return QImage();
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    const auto* y = reinterpret_cast<const uchar*>(data.constData());
    const uchar* u = y + qint64(width) * height;
    const uchar* v = u + qint64(cw) * ch;
    const Tables& t = TheTables();
    QImage image(out, QImage::Format_RGB32);
    // Source column of every output column, computed once.
    QVector<int> cols(out.width());
    for (int x = 0; x < out.width(); ++x)
        cols[x] = area.left() + int(qint64(x) * area.width() / out.width());
    for (int row = 0; row < out.height(); ++row) {
        const int sy = area.top() + int(qint64(row) * area.height() / out.height());
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        const uchar* yRow = y + qint64(sy) * width;
        const uchar* uRow = u + qint64(sy / 2) * cw;
        const uchar* vRow = v + qint64(sy / 2) * cw;
        for (int x = 0; x < out.width(); ++x) {
            const int sx = cols[x];
            line[x] = Pixel(t, yRow[sx], Chroma(uRow[sx / 2], vRow[sx / 2]));
        }
    }
    return image;
}

QRect YUVRenderWidget::SourceRect() const
{
    const QRectF& t = m_transRect;
    return QRect(int(t.left() * m_width / 65536.0), int(t.top() * m_height / 65536.0),
                 qMax(1, int(t.width() * m_width / 65536.0)), qMax(1, int(t.height() * m_height / 65536.0)));
}

void YUVRenderWidget::OnRecvYUVFrame(QByteArray data, int width, int height)
{
    if (!m_isRender || !SizeOk(data, width, height))
        return;
    const bool first = m_frame.isNull();
    // Keep only the newest picture; it is converted or uploaded when painted.
    m_frame = std::move(data);
    m_width = width;
    m_height = height;
    ++m_serial;
    ++m_frames;
    Repaint();
    if (first)
        emit firstFrameShown();
}

void YUVRenderWidget::paintEvent(QPaintEvent*)
{
    if (m_glView)
        return;
    QPainter painter(this);
    if (m_frame.isNull()) {
        painter.fillRect(rect(), KRTheme::Color("black"));
        return;
    }
    const QSize out = size() * devicePixelRatioF();
    if (m_cache.isNull() || m_cacheSerial != m_serial || m_cache.size() != out) {
        m_cache = ConvertYUV420PScaled(m_frame, m_width, m_height, SourceRect(), out);
        m_cacheSerial = m_serial;
        ++m_painted;
    }
    if (m_cache.isNull()) {
        painter.fillRect(rect(), KRTheme::Color("black"));
        return;
    }
    painter.drawImage(rect(), m_cache);
}
