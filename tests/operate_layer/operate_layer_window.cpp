// The live picture with its operation layer in a real window: a simulated box shows four windows
// (a laptop's screen, a video, a camera and a photo) in a grid and streams its screen, the program
// lays its name labels over them, and a click on the video window opens its toolbar. Saves a
// picture of the screen when --out is given.
//   operate_layer_window [--address ip] [--out file.png]
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QtTest>

#include "ClippedText.h"
#include "AppManager.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"
#include "CommonApi.h"
#include "DataCenter.h"
#include "HomeDataCallback.h"
#include "KRTheme.h"
#include "OperateWidget.h"
#include "PictureTool.h"
#include "PlayerContainer.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "SurfaceToolBar.h"
#include "YUVRenderWidget.h"
#include "LiveDisplayLogin.h"

namespace {
// The windows of the grid in the box's space, as the program keeps them.
const QList<QRect> kGrid{QRect(0, 0, 32768, 32768), QRect(32768, 0, 32768, 32768), QRect(0, 32768, 32768, 32768),
                         QRect(32768, 32768, 32768, 32768)};

struct FourWindows : HomeDataCallback {
    QVariant GetData(int role) override {
        switch (role) {
        case RoleMode: return 1;
        case RoleSwitchIdList: return QVariant::fromValue(QList<int>{1, 2, 3, 4});
        case RoleSwitchRectList: return QVariant::fromValue(kGrid);
        default: return 0;
        }
    }
};

SurfaceItem Surface(int id, int type, int subType, const QString& name) {
    SurfaceItem s;
    s.SetId(id);
    s.SetType(type);
    s.SetSubType(subType);
    s.SetName(name);
    return s;
}

// The same sources and grid on the box, so that its screen shows what the labels name.
void ShowOnBox(BoxSimulator& box, const QList<SurfaceItem>& sources) {
    QJsonArray normal;
    QJsonArray ids;
    QJsonArray rects;
    for (int i = 0; i < sources.size(); ++i) {
        const SurfaceItem& s = sources.at(i);
        normal.append(QJsonObject{{"Id", s.GetId()}, {"UUID", QString()}, {"Name", s.GetName()}, {"Type", s.GetType()},
                                  {"SubType", s.GetSubType()}, {"State", 0}});
        const QRect r = kGrid.at(i);
        ids.append(s.GetId());
        rects.append(QJsonObject{{"Left", r.left()}, {"Top", r.top()}, {"Right", r.right()}, {"Bottom", r.bottom()}});
    }
    box.SetSurfaces(normal);
    box.SetState("screenmode",
                 QJsonObject{{"Data", QJsonObject{{"Mode", 4}, {"SubMode", 0}, {"FullScreenPos", 0}, {"SwitchIdList", ids},
                                                   {"SwitchRectList", rects}}}});
}

using picture_tool::Pump;
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const picture_tool::CommandLine line(app, "Save a picture of the screen here.", "file");

    BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    BoxLiveStream stream(&box, 1280, 720, 30);
    stream.Start();
    AppManager manager;
    if (!LogInToSimulatedBox(o.address, 1280, 720, 15000)) return 3;

    DataCenter* data = manager.GetDataCenter();
    SurfaceItemData surfaces;
    const QList<SurfaceItem> sources{Surface(1, 2, 0, "Teacher laptop"), Surface(2, 7, 3, "Volcanoes.mp4"),
                                     Surface(3, 6, 0, "Class view"), Surface(4, 7, 2, "Field trip.jpg")};
    surfaces.SetNormalList(sources);
    data->UpdateSurfaceItemData(surfaces);
    ShowOnBox(box, sources);
    BoxStatus status;
    status.SetShowDeviceName(true);
    status.SetShowFileName(true);
    data->ApplyBoxStatus(status);
    box.SetVideoState(2, 75, 312, false, 0, false);

    FourWindows layout;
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
    QElapsedTimer clock;
    clock.start();
    while (render->FramesShown() < 30 && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    OperateWidget* layer = controller.GetPlayerWidget()->GetOperateWidget();
    layer->RefreshLayout();
    const QRect video = OperateWidget::MapRectToRect(QRect(32768, 0, 32768, 32768), layer->GetTransRect(), layer->rect());
    QTest::mouseClick(layer, Qt::LeftButton, Qt::NoModifier, video.center());
    clock.restart();
    while (!layer->GetToolBar()->isVisible() && clock.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!layer->GetToolBar()->isVisible()) return 4;
    Pump(400);
    printf("toolbar flags %d labels %d\n", layer->GetToolBar()->GetFlags(), layer->GetNameLabels().size());
    fflush(stdout);
    if (line.IsSet("out")) {
        const bool fits = ClippedText::CheckShownWindows();
        // Just the window, taken from the screen so that the OpenGL picture is in it.
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, container.x(), container.y(),
                                                                            container.width(), container.height());
        if (!screen.save(line.Out())) return 5;
        if (!fits) return 9;
    }
    controller.StopHomeDecode();
    return 0;
}
