// The home window as the program shows it after a control login: the home controller with its
// source panel, against a simulated box that streams its lesson slide into the live picture: the
// teacher laptop's cast, which the panel lists with its thumbnail.
// Saves pictures of the screen: the window, with the layout popup open and with the "more" menu.
//   home_window_shot [--address ip] --out docs/home-window
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>

#include "BottomMenuWidget.h"
#include "BoxClassroom.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "HomeWindowShot.h"
#include "KRLocalization.h"
#include "LayoutPopupWidget.h"
#include "LiveDisplayLogin.h"
#include "MoreSelectWidget.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "YUVRenderWidget.h"

namespace {
// Ours: enough frames for the picture to have settled, and a bound on the wait for them.
constexpr int kFrames = 30;
constexpr int kInClass = 2;        // the box's lesson status while a class runs
constexpr int kClassButton = 0;    // the bottom menu's class button
constexpr int kInClassText = 926;  // its text while a class runs
constexpr int kFrameWaitMs = 60000;
constexpr int kLayoutButton = 6;

using picture_tool::Pump;
constexpr auto& Shot = picture_tool::SaveFrame;
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/home_window_shot_settings.json"));
    const picture_tool::CommandLine line(
        app, "Save the pictures as <out>.png, <out>-layout.png and <out>-more.png.", "prefix");

    BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    BoxLiveStream stream(&box, 1280, 720, 30);
    stream.Start();
    OVManager* manager = OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, 15000)) return 3;
    manager->StartStatusSync();
    // The box's clock stands in today's lesson: the box is in class.
    BoxClassroom::Of(&box)->SetHDKTStatus(kInClass);
    Pump(500);

    HomeWidgetController home;
    home.ShowHome();
    QWidget* window = home.Widget();
    window->setWindowTitle(QStringLiteral("Orvanta"));
    window->setGeometry(40, 40, 1100, 680);
    home.SwitchScreenMode(1, 0);
    YUVRenderWidget* render = home.PlayerController()->GetPlayerWidget()->GetRenderWidget();
    QElapsedTimer clock;
    clock.start();
    while (render->FramesShown() < kFrames && clock.elapsed() < kFrameWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (render->FramesShown() < kFrames) return 4;
    QPushButton* classButton = home.GetHomeWidget()->BottomMenu()->MenuButton(kClassButton);
    if (!picture_tool::WaitFor([&] { return classButton->text() == kr::Text(kInClassText); })) return 6;
    // The source panel beside the picture, as the program shows it once the box's states are in.
    home.ShowRightPanel(true);
    HomeWidget* widget = home.GetHomeWidget();
    widget->ShowSubPage(1);
    if (!picture_tool::ShowLaptopCast(&box, home)) return 6;
    Pump(400);

    const QString prefix = line.Out();
    if (!prefix.isEmpty() && !Shot(*window, prefix + ".png")) return 5;
    widget->BottomMenu()->MenuButton(kLayoutButton)->setChecked(true);
    widget->ShowLayoutPopup();
    if (!widget->LayoutPopup()->isVisible()) return 6;
    if (!prefix.isEmpty() && !Shot(*window, prefix + "-layout.png")) return 5;
    widget->LayoutPopup()->Dismiss();
    widget->BottomMenu()->MenuButton(kLayoutButton)->setChecked(false);
    widget->ShowMoreMenu();
    if (!widget->CurrentMoreMenu() || !widget->CurrentMoreMenu()->isVisible()) return 7;
    if (!prefix.isEmpty() && !Shot(*window, prefix + "-more.png")) return 5;
    home.HideHome();
    printf("frames %d\n", render->FramesShown());
    return 0;
}
