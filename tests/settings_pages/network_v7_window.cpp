// The newer box's network page and its dialog pages in real windows against a simulated box: the
// page in route and in terminal mode, the working-mode dialog, the access-point dialog and the
// station list. Saves them when --out names a folder.
//   network_v7_window [--address ip] [--out docs]
#include <cstdio>

#include "BoxNetwork.h"
#include "ClippedText.h"
#include "KRProgressHUD.h"
#include "KRQssReader.h"
#include "NetworkV7SettingsWidget.h"
#include "NetworkV7SettingsWidgetController.h"
#include "PictureTool.h"
#include "RouterSettingsWidget.h"
#include "RouterSettingsWidgetController.h"
#include "StaListSettingWidget.h"
#include "StaListWidget.h"
#include "StaListWidgetController.h"
#include "WorkingModeWidget.h"
#include "WorkingModeWidgetController.h"

using namespace picture_tool;

namespace {
// Shows the summary of the box's present mode and saves it; 0 on success.
int ShootPage(const QString& folder, const char* name) {
    NetworkV7SettingsWidgetController controller;
    auto* page = static_cast<NetworkV7SettingsWidget*>(controller.Widget());
    // Tall enough for the terminal mode's two forms and both config buttons: the page whole.
    page->resize(620, 820);
    page->move(20, 20);
    page->show();
    if (!WaitFor([&] { return page->Form() && !KRProgressHUD::HUDForWidget(page); })) return 4;
    Save(page, folder, QLatin1String(name));
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's windows carry the base theme.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    Session session;
    if (const int failed = session.Start(app)) return failed;
    const QString folder = session.folder;
    BoxNetwork* network = BoxNetwork::Of(session.box.get());
    if (const int failed = ShootPage(folder, "settings-network-v7-route.png")) return failed;
    network->SetWorkingMode(2);
    if (const int failed = ShootPage(folder, "settings-network-v7-terminal.png")) return failed;
    {
        // Opened as the network page opens it, on the box's present mode: the terminal shown above.
        const int mode = network->WorkingMode();
        WorkingModeWidgetController modes(true, mode, nullptr);
        modes.Open();
        auto* page = modes.Dialog()->findChild<WorkingModeWidget*>();
        if (!WaitFor([&] { return page && page->CheckedMode() == mode && !KRProgressHUD::HUDForWidget(page); })) return 5;
        Save(modes.Dialog(), folder, "settings-network-v7-working-mode.png");
    }
    // Back in route mode: the access point is on, and only then does the page offer these two dialogs.
    network->SetWorkingMode(0);
    {
        APConfig config;
        config.SetPropertyWithJsonObject(network->APConfig());
        RouterSettingsWidgetController ap(config, nullptr);
        ap.Open();
        auto* page = ap.Dialog()->findChild<RouterSettingsWidget*>();
        if (!WaitFor([&] { return page && page->Form() && !KRProgressHUD::HUDForWidget(page); })) return 6;
        Save(ap.Dialog(), folder, "settings-network-v7-access-point.png");
    }
    {
        StaListWidgetController stations(nullptr);
        stations.Open();
        auto* page = stations.Dialog()->findChild<StaListSettingWidget*>();
        if (!WaitFor([&] { return page && page->List() && !page->List()->Rows().isEmpty(); })) return 7;
        Save(stations.Dialog(), folder, "settings-network-v7-stations.png");
    }
    std::fflush(stdout);
    OVManager::ShareInstance()->ResetToLogin();
    return ClippedText::AnyClipped() ? 10 : 0;
}
