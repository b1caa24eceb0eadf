// The time page, the system page, the box's upgrade page while it downloads and an app's upgrade
// page, each in a real window against a simulated box. Saves the pictures when --out names a folder.
//   system_settings_window [--address ip] [--out docs]
#include <QJsonObject>
#include <QProgressBar>
#include <QPushButton>

#include "BoxAdminPassword.h"
#include "BoxSystem.h"
#include "ClippedText.h"
#include "PictureTool.h"
#include "SchoolDay.h"
#include "SystemSettingsWidget.h"
#include "SystemSettingsWidgetController.h"
#include "ThirdAppUpdateWidgetController.h"
#include "TimeSettingsWidget.h"
#include "TimeSettingsWidgetController.h"
#include "UpdateDownloadWidget.h"
#include "UpdateWidget.h"
#include "UpdateWidgetController.h"
#include "KRProgressHUD.h"
#include "KRQssReader.h"

using namespace picture_tool;

namespace {
constexpr int kWidth = 620;

template <typename Controller>
QWidget* Place(Controller& controller, int height) {
    QWidget* page = controller.Widget();
    page->resize(kWidth, height);
    page->move(20, 20);
    page->show();
    return page;
}

int ShootTime(const QString& folder) {
    // The box's own default: it sets its clock itself.
    TimeSettingsWidgetController controller;
    auto* page = static_cast<TimeSettingsWidget*>(Place(controller, 560));
    if (!WaitFor([&] { return page->ZoneForm() && !KRProgressHUD::HUDForWidget(page); })) return 4;
    Save(page, folder, "settings-time.png");
    return 0;
}

int ShootSystem(const QString& folder) {
    SystemSettingsWidgetController controller;
    auto* page = static_cast<SystemSettingsWidget*>(Place(controller, 720));
    if (!WaitFor([&] { return page->CommandWidget() && !KRProgressHUD::HUDForWidget(page); })) return 5;
    Save(page, folder, "settings-system.png");
    return 0;
}

int ShootUpgrade(BoxSimulator* box, const QString& folder) {
    // Slow steps: the picture is taken while the download goes on.
    SetSystemDownloadStepMs(box, 3000);
    UpdateWidgetController controller;
    auto* page = static_cast<UpdateWidget*>(Place(controller, 560));
    if (!WaitFor([&] { return page->CurrentDownloadWidget() && page->CurrentDownloadWidget()->DownloadButton()->isVisible(); }))
        return 6;
    emit page->downloadButtonClicked();
    if (!WaitFor([&] { return controller.Download() && controller.Download()->GetRate() > 0.0; })) return 7;
    Save(page, folder, "settings-upgrade.png");
    return 0;
}

int ShootAppUpgrade(const QString& folder) {
    AppInfo app;
    app.SetAppName("Whiteboard");
    app.SetAppPkgName("com.orvanta.whiteboard");
    app.SetAppVersionName("2.4.1");
    ThirdAppUpdateWidgetController controller(app);
    auto* page = static_cast<UpdateWidget*>(Place(controller, 520));
    if (!WaitFor([&] { return controller.Download() && !controller.RefreshPending(); })) return 8;
    Save(page, folder, "settings-app-upgrade.png");
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The settings window is frameless and brings the theme with it; the pages here stand alone.
    qApp->setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    Session session;
    if (const int failed = session.Start(app)) return failed;
    QByteArray package(60 * 1024 * 1024, 'p');  // a system update's size; only its start is fetched here
    if (!OfferSystemUpgrade(session.box.get(), "4.3.0", "Casting starts faster and the pen writes smoother.", package))
        return 3;
    int failed = ShootTime(session.folder);
    // The box asks for its administrator password, as the settings window's gate shows.
    SetAdminPassword(session.box.get(), QStringLiteral("north-101"), school_day::kAdminPasswordTip);
    if (!failed) failed = ShootSystem(session.folder);
    if (!failed) failed = ShootUpgrade(session.box.get(), session.folder);
    if (!failed) failed = ShootAppUpgrade(session.folder);
    OVManager::ShareInstance()->ResetToLogin();
    if (failed) return failed;
    return ClippedText::AnyClipped() ? 9 : 0;
}
