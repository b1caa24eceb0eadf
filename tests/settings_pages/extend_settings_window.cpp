// The extension displays page in a real window against a simulated box: four receivers, one of
// them offline, and the discovery window listing what the box found. Saves both pictures when
// --out names a folder.
//   extend_settings_window [--address ip] [--out docs]
#include <QStandardItemModel>
#include <cstdio>

#include "KRQssReader.h"
#include "ClippedText.h"
#include "BoxExtendDisplays.h"
#include "ExtendDisplayDiscoveredWidget.h"
#include "ExtendDisplaySettingsWidgetController.h"
#include "ExtendSettingsWidget.h"
#include "KRProgressHUD.h"
#include "PictureTool.h"
#include "TestNet.h"

using namespace picture_tool;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's windows carry the base theme.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    Session session;
    if (const int failed = session.Start(app)) return failed;
    BoxSimulator& box = *session.box;
    const QString folder = session.folder;

    // The receivers' addresses are only shown: the program adds, renames and removes a receiver by
    // its hardware id and never connects to it, so they can read as a classroom's network. The
    // displays all stand in the box's room: an extended picture runs on across them.
    const auto room = [](int host) { return QStringLiteral("192.168.1.%1").arg(host); };
    SetStoredReceivers(&box, {Receiver("hw-101", "Front screen", room(41), true),
                              Receiver("hw-102", "Back screen", room(63), true),
                              Receiver("hw-103", "Left screen", room(88), false),
                              Receiver("hw-104", "Right screen", room(117), true)});
    SetDiscoveredReceivers(
        &box, {Receiver("hw-101", "Front screen", room(41), true),
               Receiver("hw-201", "Desk screen", room(142), true),
               Receiver("hw-202", "Window screen", room(169), true),
               Receiver("hw-203", "Corner display", room(203), true)});
    box.SetState("edreceive", {{"ReceiveType", 2}}, false);

    ExtendDisplaySettingsWidgetController controller;
    auto* page = static_cast<ExtendSettingsWidget*>(controller.Widget());
    page->resize(760, 720);
    page->move(20, 20);
    page->show();
    if (!WaitFor([&] {
            return page->GetAuthedExtendScreens().size() == 4 && controller.ReceiveType() == 2 &&
                   !KRProgressHUD::HUDForWidget(page);
        }))
        return 4;
    std::printf("extend receivers %d type %d\n", page->GetAuthedExtendScreens().size(), controller.ReceiveType());
    Save(page, folder, "settings-extend-displays.png");

    controller.StartDiscover();
    ExtendDisplayDiscoveredWidget* window = controller.DiscoveredWidget();
    if (!window || !WaitFor([&] { return window->isVisible() && window->Model()->rowCount() == 3; })) return 5;
    std::printf("discovered rows %d\n", window->Model()->rowCount());
    Save(window, folder, "settings-extend-discovery.png");
    std::fflush(stdout);
    OVManager::ShareInstance()->ResetToLogin();
    return ClippedText::AnyClipped() ? 9 : 0;
}
