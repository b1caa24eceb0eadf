// The home window in a real window: a simulated box streams its test card into the live picture.
// Saves pictures of the screen: the window, with the layout popup open and with the "more" menu.
//   home_window_shot [--address ip] --out docs/home-window
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "ClippedText.h"
#include "BottomMenuWidget.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"
#include "HomeDataCallback.h"
#include "HomeWidget.h"
#include "KRTheme.h"
#include "LayoutPopupWidget.h"
#include "MoreSelectWidget.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "PlayerContainer.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "RecordingHomeCallback.h"
#include "YUVRenderWidget.h"
#include "LiveDisplayLogin.h"

namespace {
struct OneWindow : HomeDataCallback {
    QVariant GetData(int role) override {
        switch (role) {
        case RoleMode: return 1;
        case RoleSwitchIdList: return QVariant::fromValue(QList<int>{1});
        case RoleSwitchRectList: return QVariant::fromValue(QList<QRect>{QRect(0, 0, 65536, 65536)});
        default: return 0;
        }
    }
};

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
    Pump(500);

    RecordingHomeCallback callback;
    for (int i = 0; i < 5; ++i) {
        auto* page = new QLabel(i == 0 ? QStringLiteral("Sources") : QStringLiteral("Page %1").arg(i));
        page->setAlignment(Qt::AlignCenter);
        page->setStyleSheet(KRTheme::Sheet(QStringLiteral("color:@text-disabled;")));
        page->setFixedWidth(240);
        callback.pages.append(page);
    }
    OneWindow layout;
    PlayerWidgetController controller;
    controller.SetHomeDataCallback(&layout);
    HomeWidget window;
    window.setWindowTitle(QStringLiteral("Orvanta"));
    window.PlayerArea()->AddPlayerWidget(controller.Widget());
    window.SetCallback(&callback);
    window.SetMoreItemState(HomeWidget::ItemApp, 0);
    window.SetMoreItemState(HomeWidget::ItemLivePush, 0);
    window.SetMoreItemState(HomeWidget::ItemLocalCast, 0);
    window.SetMoreItemState(HomeWidget::ItemUIBC, 0);
    window.setGeometry(40, 40, 1100, 680);
    window.show();
    window.PlaceFoldButton(true);
    controller.StartHomeDecode();
    YUVRenderWidget* render = controller.GetPlayerWidget()->GetRenderWidget();
    QElapsedTimer clock;
    clock.start();
    while (render->FramesShown() < 30 && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (render->FramesShown() < 30) return 4;

    const QString prefix = line.Out();
    if (!prefix.isEmpty() && !Shot(window, prefix + ".png")) return 5;
    window.BottomMenu()->MenuButton(6)->setChecked(true);
    window.ShowLayoutPopup();
    if (!window.LayoutPopup()->isVisible()) return 6;
    if (!prefix.isEmpty() && !Shot(window, prefix + "-layout.png")) return 5;
    window.LayoutPopup()->Dismiss();
    window.ShowMoreMenu();
    if (!window.CurrentMoreMenu() || !window.CurrentMoreMenu()->isVisible()) return 7;
    if (!prefix.isEmpty() && !Shot(window, prefix + "-more.png")) return 5;
    controller.StopHomeDecode();
    printf("frames %d\n", render->FramesShown());
    return 0;
}
