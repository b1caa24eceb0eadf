#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFont>
#include <dlfcn.h>

#include <system_error>
#include <thread>

#include "CrashHandler.h"
#include "FirstWindowShown.h"
#include "KRAppVersion.h"
#include "LocalSettings.h"
#include "LogHandler.h"
#include "NoFocusRectStyle.h"
#include "OVManager.h"
#include "WebEngine.h"

namespace {
// Fontconfig reads its configuration and font caches the first time text is measured: on the GUI
// thread, while the first window is being built. The library is thread-safe, so it reads them in a
// thread of its own from the start, beside the application's own start, and the GUI thread finds
// them ready (or, should it come first, reads them itself as before). The library is the one Qt's
// platform plugin loads; where it is missing nothing happens.
class FontConfigWarmUp {
public:
    FontConfigWarmUp() {
        try {
            m_thread = std::thread([] {
                void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
                if (!library) return;
                using Init = int (*)();
                if (auto init = reinterpret_cast<Init>(dlsym(library, "FcInit"))) init();
            });
        } catch (const std::system_error&) {
            // No thread to spare: the GUI thread reads them when it needs them.
        }
    }
    ~FontConfigWarmUp() {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv) {
    const FontConfigWarmUp fonts;
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);

    OVManager* manager = OVManager::ShareInstance();
    const bool singleInstance = manager->GetSettings()->GetSingleInstance();
    QApplication* app = manager->CreatApplication(argc, argv, singleInstance);
    if (!app) {
        return 0;
    }
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Style and font before the first window: set later, they would polish and lay out every
    // widget of the shown window once more before its first paint.
    QApplication::setStyle(new NoFocusRectStyle(QApplication::style()));
    QApplication::setFont(QApplication::font("QMenu"));
    FirstWindowShown::Run(app, [] { WebEngine::ShareOpenGL(); });
    if (!manager->CanRun() || !manager->Run()) {
        return 0;
    }

    const QString logFolder = manager->GetSettings()->GetDirectiory(LocalSettings::LogDirectory);
    SetLogDirectory(logFolder);
    RemoveOldLogFiles();
    qInstallMessageHandler(LogMessageHandler);
    qDebug().noquote() << "Software: Orvanta Pro, Version: " + manager->GetAppVersion()->GetShortVersion() + "." +
                              manager->GetAppVersion()->GetBuildVersion();
    manager->ClearAppCache();
    manager->StartLocalServer();
    InstallApplicationCrashHandler(manager->GetSettings()->GetDirectiory(LocalSettings::DumpDirectory), logFolder);

    const int result = QApplication::exec();
    delete app;
    return result;
}
