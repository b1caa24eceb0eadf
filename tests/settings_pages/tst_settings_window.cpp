#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "BoxSimulator.h"
#include "../mediatoolbox_capture/XvfbServer.h"
#include "TestNet.h"

// The settings window of the program under Xvfb: each page is reached through its entry and built
// from the simulated box's answers.
class TestSettingsWindow : public QObject {
    Q_OBJECT
private slots:
    void pagesReachableFromSettingsWindow() {
        XvfbServer x;
        if (!x.Start(1280, 800)) QSKIP("no Xvfb");
        QTemporaryDir dir;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.Display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        // No page here draws with OpenGL; without it the sanitizer build meets no leak of Mesa's.
        env.insert("QT_XCB_GL_INTEGRATION", "none");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        env.insert("ORVANTA_SETTINGS_FILE", dir.filePath("LocalSettings.json"));
        p.setProcessEnvironment(env);
        p.start(SETTINGS_WINDOW, {"--address", testnet::Address(73), "--out", dir.filePath("shots")});
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::number(p.exitCode()) + " " + p.readAllStandardError().right(2000)));
        QVERIFY2(out.contains("cast rows 3 checked 0"), qPrintable(out));
        QVERIFY2(out.contains("apps rows 3 shown 1"), qPrintable(out));
        QVERIFY2(out.contains("detail Whiteboard badge 1"), qPrintable(out));
        QVERIFY2(out.contains("admin dialog refused 1"), qPrintable(out));
        for (const char* name : {"settings-menu.png", "settings-cast-policy.png", "settings-apps.png",
                                 "settings-app-detail.png"}) {
            QImage shot(dir.filePath(QString("shots/") + name));
            QVERIFY2(!shot.isNull(), name);
            QVERIFY(shot.width() >= 600);
        }
        QVERIFY(!QImage(dir.filePath("shots/settings-admin-password.png")).isNull());
        // The menu's picture is the window as it opens, not the cast page saved a second time.
        QVERIFY2(out.contains(QRegularExpression("menu entries \\d+ on entry 0\n")), qPrintable(out));
        QVERIFY(QImage(dir.filePath("shots/settings-menu.png")) != QImage(dir.filePath("shots/settings-cast-policy.png")));
    }
};

QTEST_MAIN(TestSettingsWindow)
#include "tst_settings_window.moc"
