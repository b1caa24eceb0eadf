// The settings window of the program in a real window: a simulated box, the program's manager logged
// in to it, the settings window opened through the manager, each page chosen by a click on its
// entry. Prints one line per page once the box's answers have built it, and saves a picture of each
// when --out names a folder.
//   settings_window [--address ip] [--out docs]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <functional>

#include "AppDetailWidget.h"
#include "AppDetailWidgetController.h"
#include "AppManageSettingsWidget.h"
#include "AppManageSettingsWidgetController.h"
#include "BoxSimulator.h"
#include "CommonApi.h"
#include "CastSettingsWidget.h"
#include "KRContainer.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "SettingsMenuController.h"

using namespace picture_tool;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Session session;
    if (const int failed = session.Start(app)) return failed;
    BoxSimulator& box = *session.box;
    const QString folder = session.folder;
    OVManager* manager = OVManager::ShareInstance();

    manager->ShowSettings(QString());
    SettingsMenuController* settings = manager->SettingsController();
    if (!settings || !WaitFor([&] { return settings->Widget()->isVisible(); })) return 4;
    QWidget* window = settings->Widget();
    window->move(20, 20);

    QTest::mouseClick(settings->Entries().at(0), Qt::LeftButton);
    auto* cast = qobject_cast<CastSettingsWidget*>(settings->PageController(0) ? settings->PageController(0)->Widget() : nullptr);
    if (!cast || !WaitFor([&] { return cast->PolicyForm() && cast->PolicyForm()->isVisible(); })) return 5;
    std::printf("cast rows %d checked %d\n", cast->PolicyForm()->Items().size(), cast->PolicyForm()->CheckedId());
    Save(window, folder, "settings-cast-policy.png");

    QTest::mouseClick(settings->Entries().at(1), Qt::LeftButton);
    auto* appsController = static_cast<AppManageSettingsWidgetController*>(settings->PageController(1));
    auto* apps = appsController ? static_cast<AppManageSettingsWidget*>(appsController->Widget()) : nullptr;
    if (!apps || !WaitFor([&] { return apps->ListForm() && apps->ListForm()->isVisible(); })) return 6;
    std::printf("apps rows %d shown %d\n", apps->ListForm()->Items().size(), settings->Pages()->CurrentWidget() == apps);
    Save(window, folder, "settings-apps.png");

    QTest::mouseClick(apps->ListForm()->Items().at(0)->TriggerButton(), Qt::LeftButton);
    auto detailBuilt = [&] {
        AppDetailWidgetController* detail = appsController->DetailController();
        if (!detail || apps->CurrentWidget() != detail->Widget()) return false;
        KRFormItem* update = static_cast<AppDetailWidget*>(detail->Widget())->FindItem(74);
        return update && update->isVisible() && box.LoggedApis().contains("ThirdAppCheckUpdate");
    };
    if (!WaitFor(detailBuilt)) return 7;
    // The update check's answer comes before the answer of a request sent after it (one ordered connection).
    struct Marker : ApiManagerCallback {
        bool done = false;
        void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { done = true; }
        void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
    } marker;
    GetCastPolicyManager markerRequest;
    markerRequest.SetCallback(&marker);
    markerRequest.LoadData();
    if (!WaitFor([&] { return marker.done; })) return 8;
    auto* detail = static_cast<AppDetailWidget*>(appsController->DetailController()->Widget());
    std::printf("detail %s badge %d\n", qPrintable(detail->Header()->NameLabel()->text()),
                detail->FindItem(74)->ItemData().badge);
    Save(window, folder, "settings-app-detail.png");
    std::fflush(stdout);
    manager->ResetToLogin();
    return 0;
}
