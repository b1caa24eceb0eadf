#include "WebEngine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPluginLoader>

namespace {
const char kPluginFile[] = "orvanta_web_engine.so";  // beside the program

// The engine shares OpenGL textures through the application's global share context, which Qt makes
// only while the application is built: set before any QApplication, as the engine's own library
// would do had it been loaded with the program.
void ShareOpenGLContexts() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }
}  // namespace
Q_CONSTRUCTOR_FUNCTION(ShareOpenGLContexts)

WebEngine* WebEngine::Instance() {
    static WebEngine* engine = [] {
        QPluginLoader loader(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kPluginFile));
        auto* loaded = qobject_cast<WebEngine*>(loader.instance());
        if (!loaded) qDebug() << "[WebEngine] cannot load" << kPluginFile << loader.errorString();
        return loaded;
    }();
    return engine;
}
