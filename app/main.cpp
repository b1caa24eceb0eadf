#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFont>

#include "CrashHandler.h"
#include "KRAppVersion.h"
#include "LocalSettings.h"
#include "LogHandler.h"
#include "NoFocusRectStyle.h"
#include "OVManager.h"

int main(int argc, char** argv) {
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
