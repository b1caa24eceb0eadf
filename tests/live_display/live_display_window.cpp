// The live display in a real window: a simulated box streams its picture (the teacher laptop's cast
// alone in its one window, named as the box's device names are shown), the controller shows it.
// Prints "renderer <OpenGL|CPU> frames <n> luma <mean>" once pictures show, and saves a picture of
// the screen when --out is given. With --moved the decoder then stops and the picture moves into a
// second window (a new OpenGL context), and "moved green <percent>" follows: how much of it shows
// solid green.
//   live_display_window [--address ip] [--out file.png] [--frames 90] [--moved]
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <dlfcn.h>
#include <link.h>

#include "ClippedText.h"
#include "AppManager.h"
#include "BoxHome.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "HomeDataCallback.h"
#include "KRTheme.h"
#include "LiveDisplayLogin.h"
#include "OperateWidget.h"
#include "PictureTool.h"
#include "PlayerContainer.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "YUVRenderWidget.h"

namespace {
// The teacher laptop's cast, as the box numbers its surface.
constexpr int kLaptop = 21;
const QString kLaptopName = QStringLiteral("Teacher laptop");

// The box's one window over its whole screen, as the program keeps it.
struct OneWindow : HomeDataCallback {
    QVariant GetData(int role) override {
        switch (role) {
        case RoleMode: return 1;
        case RoleSwitchIdList: return QVariant::fromValue(QList<int>{kLaptop});
        case RoleSwitchRectList: return QVariant::fromValue(QList<QRect>{QRect(0, 0, 65536, 65536)});
        default: return 0;
        }
    }
};
}  // namespace

// Keeps every library loaded so far mapped until the process ends: the GL driver is unloaded with the
// display, and what it still holds would then look leaked to the leak check at exit.
static void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const picture_tool::CommandLine line(
        app, "Save a picture of the screen here.", "file",
        {QCommandLineOption("frames", "Pictures to show first.", "n", "90"),
         QCommandLineOption("moved", "Then move the stopped picture into another window.")});

    BoxSimulator::Options o = line.BoxOptions();
    o.streamWidth = 1280;
    o.streamHeight = 720;
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    BoxLiveStream stream(&box, 1280, 720, 30);
    stream.Start();
    AppManager manager;
    if (!LogInToSimulatedBox(o.address, 1280, 720, 15000)) return 3;

    // The laptop alone on the box's screen; the program knows it and shows the devices' names.
    box.SetSurfaces(QJsonArray{QJsonObject{{"Id", kLaptop}, {"UUID", QString()}, {"Name", kLaptopName}, {"Type", 1},
                                           {"SubType", 0}, {"State", 0}}});
    ShowAloneOnScreen(&box, kLaptop);
    DataCenter* data = manager.GetDataCenter();
    SurfaceItem laptop;
    laptop.SetId(kLaptop);
    laptop.SetType(1);
    laptop.SetName(kLaptopName);
    SurfaceItemData surfaces;
    surfaces.SetNormalList({laptop});
    data->UpdateSurfaceItemData(surfaces);
    BoxStatus status;
    status.SetShowDeviceName(true);
    data->ApplyBoxStatus(status);

    OneWindow layout;
    PlayerWidgetController controller;
    controller.SetHomeDataCallback(&layout);
    PlayerContainer container;
    container.setWindowTitle("Orvanta live display");
    container.setStyleSheet(KRTheme::Sheet(QStringLiteral("PlayerContainer{background-color:@dark;}")));
    container.AddPlayerWidget(controller.Widget());
    container.setGeometry(40, 40, 1000, 562);
    container.show();
    controller.StartHomeDecode();
    YUVRenderWidget* render = controller.GetPlayerWidget()->GetRenderWidget();
    const int wanted = line.Value("frames").toInt();
    QElapsedTimer clock;
    clock.start();
    while (render->FramesShown() < wanted && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    controller.GetPlayerWidget()->GetOperateWidget()->RefreshLayout();
    // Let the last picture reach the screen.
    clock.restart();
    while (clock.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QImage picture = render->grab().toImage();
    qint64 sum = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4) sum += qGray(picture.pixel(x, y));
    const qint64 samples = qMax(1, ((picture.height() + 3) / 4) * ((picture.width() + 3) / 4));
    printf("renderer %s frames %d luma %lld\n", render->IsOpenGL() ? "OpenGL" : "CPU", render->FramesShown(),
           (long long)(sum / samples));
    fflush(stdout);
    if (line.IsSet("out")) {
        const bool fits = ClippedText::CheckShownWindows();
        // Just the window, taken from the screen so that the OpenGL picture is in it.
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, container.x(), container.y(),
                                                                            container.width(), container.height());
        if (!screen.save(line.Out())) return 4;
        if (!fits) return 9;
    }
    controller.StopHomeDecode();
    const bool enough = render->FramesShown() >= wanted;
    if (line.IsSet("moved")) {
        PlayerContainer second;
        second.setWindowTitle("Orvanta live display, moved");
        second.AddPlayerWidget(controller.Widget());
        second.setGeometry(80, 80, 1000, 562);
        second.show();
        clock.restart();
        while (clock.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QImage moved = render->grab().toImage();
        qint64 green = 0, samples = 0;
        for (int y = 0; y < moved.height(); y += 4) {
            for (int x = 0; x < moved.width(); x += 4, ++samples) {
                const QColor c = moved.pixelColor(x, y);
                // Empty textures (all planes zero) convert to about (0, 135, 0); the slide's own
                // hills are green too, but never without red and blue in them.
                if (c.red() < 16 && c.blue() < 16 && c.green() > 100) ++green;
            }
        }
        printf("moved green %lld\n", samples ? green * 100 / samples : 0);
        fflush(stdout);
        controller.Widget()->setParent(nullptr);  // the controller deletes its widget, not this window
    }
    PinLoadedLibraries();
    return enough ? 0 : 1;
}
