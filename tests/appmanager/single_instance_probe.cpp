// Test program: creates the application through KRAppManager and reports on stdout.
// Usage: single_instance_probe <single: 0 or 1>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "KRAppManager.h"
#include "KRSingleApplication.h"

// Empty answers to the four overrides are enough here, since the probe never asks the manager for
// a version or a translation.
class ProbeManager : public KRAppManager {
public:
    QString AppVersionFilePath() override { return {}; }
    QStringList TranslatorDirectories() override { return {}; }
    QString Language() override { return {}; }
    QString DefaultLanguage() override { return {}; }
};

int main(int argc, char** argv) {
    // Only the first character counts: "1" gives true, "0" or no argument gives false.
    const bool single = argc > 1 && argv[1][0] == '1';
    ProbeManager manager;
    QApplication* app = manager.CreatApplication(argc, argv, single);
    if (!app) {
        std::printf("handed-over\n");
        std::fflush(stdout);
        return 0;
    }
    QWidget window;
    manager.SetActivationWidget(&window);
    // The cast gives null for a plain application, and then no message lines are printed.
    if (auto* singleApp = qobject_cast<KRSingleApplication*>(app)) {
        QObject::connect(singleApp, &KRSingleApplication::messageReceived, [](const QString& text) {
            std::printf("message:%s\n", qPrintable(text));
            std::fflush(stdout);
        });
    }
    std::printf("running\n");
    // A piped stdout is buffered, so without the flush a waiting parent would not see the line.
    std::fflush(stdout);
    // Ends a probe that nobody kills, after 20 seconds.
    QTimer::singleShot(20000, app, &QApplication::quit);
    const int rc = app->exec();
    delete app;
    return rc;
}
