/*
 * Asks the graphics driver for its OpenGL version through a short-lived offscreen context, and
 * cuts the major number out of such a text.
 */
#include "OpenGLCheck.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

QString ReadOpenGLVersionText() {
    if (qEnvironmentVariableIsSet("ORVANTA_OPENGL_VERSION")) {
        return qEnvironmentVariable("ORVANTA_OPENGL_VERSION");
    }
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);

    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    if (!surface.isValid()) {
        return QString();
    }
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create() || !context.makeCurrent(&surface)) {
        return QString();
    }
    const auto* version = reinterpret_cast<const char*>(context.functions()->glGetString(GL_VERSION));
    // Copied into a QString while the context is still current, since the string belongs to the
    // driver.
    const QString text = version ? QString::fromLatin1(version) : QString();
    context.doneCurrent();
    return text;
}

int OpenGLMajorVersion(const QString& versionText) {
    bool ok = false;
    // "4.5 (Core Profile) Mesa" gives the section "4" and so 4; "OpenGL ES 3.2" gives "OpenGL ES
    // 3", which does not parse, and so 0.
    const int major = versionText.section(QLatin1Char('.'), 0, 0).toInt(&ok, 10);
    return ok ? major : 0;
}
