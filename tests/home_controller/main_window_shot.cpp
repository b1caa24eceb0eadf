// The main window as the program shows it after a control login: the home controller against a
// simulated box that streams its lesson slide (the teacher laptop's cast). Saves the window's picture.
//   main_window_shot [--address ip] --out docs/main-window.png
//   main_window_shot [--address ip] --cast-list --out docs/main-window-cast-list.png
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QScreen>
#include <QStandardItemModel>

#include "ClippedText.h"
#include "BottomMenuWidget.h"
#include "BoxClassroom.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"
#include "BoxSources.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "HomeWindowShot.h"
#include "KRLocalization.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "SourceCastWidgetController.h"
#include "SourceMenuController.h"
#include "SourceRoles.h"
#include "YUVRenderWidget.h"
#include "LiveDisplayLogin.h"

namespace {
// Ours: enough frames for the picture to have settled, and a bound on the wait for them.
constexpr int kFrames = 30;
constexpr int kInClass = 2;        // the box's lesson status while a class runs
constexpr int kClassButton = 0;    // the bottom menu's class button
constexpr int kInClassText = 926;  // its text while a class runs
constexpr int kFrameWaitMs = 60000;
constexpr int kSettleMs = 400;

using picture_tool::Pump;
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/main_window_shot_settings.json"));
    const picture_tool::CommandLine line(
        app, "Save the picture there.", "file",
        {QCommandLineOption("cast-list", "Show the box's cast sources beside the live picture.")});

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
    home.Widget()->setWindowTitle(QStringLiteral("Orvanta"));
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
    home.GetHomeWidget()->ShowSubPage(1);
    // The live picture is the teacher laptop's cast, pinned; the cast list adds the fixed, the pen
    // and the ordinary casts. Each row waits for its thumbnail.
    const QJsonArray laptop{SurfaceJson(picture_tool::kLaptopSurface, QStringLiteral("Teacher laptop"))};
    const bool castList = line.IsSet("cast-list");
    if (castList) {
        SetCastSources(&box, laptop, {SurfaceJson(22, QStringLiteral("Document camera"), 2)}, {}, {},
                       {SurfaceJson(23, QStringLiteral("Table 2 tablet")), SurfaceJson(24, QStringLiteral("Room PC"))});
    } else {
        SetCastSources(&box, laptop, {}, {}, {}, {});
    }
    {
        const int rows = castList ? 4 : 1;
        QStandardItemModel* model = home.SourceMenu()->ListController(0)->Model();
        auto ready = [model, rows] {
            if (model->rowCount() != rows) return false;
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->item(row)->data(SourceRole::Thumbnail).value<QPixmap>().isNull()) return false;
            return true;
        };
        clock.restart();
        while (!ready() && clock.elapsed() < kFrameWaitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!ready()) return 6;
    }
    if (!picture_tool::ShowLaptopAlone(&box, home)) return 6;
    Pump(kSettleMs);
    const QRect r = home.Widget()->frameGeometry();
    const QString file = line.Out();
    const bool fits = ClippedText::CheckShownWindows();
    if (!file.isEmpty() && !QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file)) {
        return 5;
    }
    home.HideHome();
    printf("frames %d\n", render->FramesShown());
    return fits ? 0 : 9;
}
