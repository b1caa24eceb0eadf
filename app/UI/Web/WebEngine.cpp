#include "WebEngine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPluginLoader>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {
const char kPluginFile[] = "orvanta_web_engine.so";  // beside the program

QOpenGLContext* g_shareContext = nullptr;

// Before the platform plugin goes: post routines run first thing in ~QCoreApplication.
void DeleteShareContext() {
    if (!g_shareContext) return;
    if (QOpenGLContext::globalShareContext() == g_shareContext) qt_gl_set_global_share_context(nullptr);
    delete g_shareContext;
    g_shareContext = nullptr;
}
}  // namespace

// What Qt::AA_ShareOpenGLContexts would make while the application is built, made when asked instead.
void WebEngine::ShareOpenGL() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || QOpenGLContext::globalShareContext()) return;
    g_shareContext = new QOpenGLContext;
    // Set even when it cannot be made, as Qt does: the engine then renders without OpenGL.
    if (!g_shareContext->create()) qDebug() << "[WebEngine] no OpenGL share context";
    qt_gl_set_global_share_context(g_shareContext);
    qAddPostRoutine(DeleteShareContext);
}

WebEngine* WebEngine::Instance() {
    static WebEngine* engine = [] {
        ShareOpenGL();
        QPluginLoader loader(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kPluginFile));
        auto* loaded = qobject_cast<WebEngine*>(loader.instance());
        if (!loaded) qDebug() << "[WebEngine] cannot load" << kPluginFile << loader.errorString();
        return loaded;
    }();
    return engine;
}
