// The windows of the box's apps, the password dialog and the TCP test tool in real windows,
// against a simulated box; saves a picture of each when --out names a folder.
//   apps_windows [--address ip] [--out docs]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBrowser>
#include <cstdio>
#include <functional>

#include "ClippedText.h"
#include "AppListWidget.h"
#include "AppRunWidgetController.h"
#include "Base64Pictures.h"
#include "BoxApps.h"
#include "BoxSettings.h"
#include "BoxSimulator.h"
#include "KRInput.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "PlainTextEdit.h"
#include "TcpTestWidget.h"
#include "TcpTestWidgetController.h"
#include "UserModifyPwdWidget.h"

namespace {
constexpr int kWaitMs = 15000;

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kWaitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more round so that what was just built is laid out and painted.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

using picture_tool::Save;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const picture_tool::CommandLine line(app, "Save the pictures in this folder.", "folder");
    const QString folder = line.Out();

    BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    SetQuizIcon(&box, true);  // every app of the pictures with its own icon
    OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, kWaitMs)) return 3;
    AppManager::DefaultManager()->StartStatusSync();

    {
        AppRunWidgetController apps;
        apps.ShowRunningApp();
        if (!WaitFor([&] { return apps.ListWidget() && apps.Model()->rowCount() == 3 && !apps.Icons()->IsBusy(); }))
            return 4;
        apps.ListWidget()->move(20, 20);
        WaitFor([] { return false; });
        Save(apps.ListWidget(), folder, "apps-list.png");
    }
    SetRunningApp(&box, QStringLiteral("com.orvanta.whiteboard"), true);
    if (!WaitFor([] { return AppRunWidgetController::IsAppRunning(); })) return 5;
    {
        AppRunWidgetController apps;
        apps.ShowRunningApp();
        if (!WaitFor([&] { return apps.CurrentApp().GetAppName() == QLatin1String("Whiteboard"); })) return 6;
        apps.Widget()->move(20, 20);
        Save(apps.Widget(), folder, "apps-running.png");
    }
    {
        UserModifyPwdWidget password;
        password.open();
        password.move(20, 20);
        // A password that follows the rule, mistyped once in the confirmation: the dialog says so
        // under the confirmation, the field that has to be typed again.
        password.Input(UserModifyPwdWidget::kNewPassword)->lineEdit()->setText(QStringLiteral("Maple2026"));
        password.Input(UserModifyPwdWidget::kConfirmation)->lineEdit()->setText(QStringLiteral("Maple2062"));
        QTest::mouseClick(password.ApplyButton(), Qt::LeftButton);
        WaitFor([] { return false; });
        Save(&password, folder, "password-dialog.png");
    }
    {
        TcpTestWidgetController tool;
        tool.ShowTool();
        tool.Widget()->move(20, 20);
        // A technician's session: two questions the box answers, from the school's checks folder.
        tool.Tool()->RequestPath()->setText(QStringLiteral("/srv/it-checks/room-101/box-checks.json"));
        tool.Tool()->ScriptPath()->setText(QStringLiteral("/srv/it-checks/room-101/after-each-check.sh"));
        tool.Tool()->RequestEditor()->setPlainText(QStringLiteral(
            "{\"api\":\"GetTimeInfo\",\"data\":{}}\n\n{\"api\":\"RemoteVolumeControlGet\",\"data\":{}}\n\n"));
        tool.Tool()->ExportPath()->clear();
        tool.Tool()->StartRun();
        tool.Tool()->Clock()->stop();
        tool.Tool()->OnTick();
        tool.Tool()->OnTick();
        if (!WaitFor([&] { return tool.Tool()->AnswerPane()->document()->blockCount() == 2; })) return 7;
        tool.Tool()->OnTick();  // the next tick finds nothing left and ends the run
        // Where the answers go when the technician exports them.
        tool.Tool()->ExportPath()->setText(QStringLiteral("/srv/it-checks/room-101/answers.txt"));
        picture_tool::Pump(300);
        Save(tool.Widget(), folder, "tcp-test-tool.png");
    }
    std::printf("saved\n");
    std::fflush(stdout);
    OVManager::ShareInstance()->ResetToLogin();
    return ClippedText::AnyClipped() ? 9 : 0;
}
