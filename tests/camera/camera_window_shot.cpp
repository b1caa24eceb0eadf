// The camera window in a real window: the simulated box names a mount of the RTSP test server,
// whose live picture the window shows with the pad and the position list; then the list-only window.
//   camera_window_shot [--address ip] --rtsp-server build/bin/rtsp_test_server --out docs/camera
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include "ClippedText.h"
#include "LiveDisplayLogin.h"
#include "AdjustPosToolWidget.h"
#include "BoxCameras.h"
#include "BoxPictures.h"
#include "BoxSimulator.h"
#include "CameraPosWidgetController.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "TestNet.h"
#include "YUVRenderWidget.h"

namespace {
using picture_tool::Pump;

// Another name for SaveFrame(). A false result from it ends the program with exit code 5.
constexpr auto& Shot = picture_tool::SaveFrame;

// Counted from 1: in Board, Desk, Door, Window the second is Desk.
constexpr int kCurrentPosition = 2;  // the camera stands at its second position, "Desk"

// The server shows what the camera sees from where it stands: the board and the teacher, drawn as
// the box draws that position's snapshot.
int StartServer(QProcess& server, const QString& program, const QTemporaryDir& dir) {
    const QString picture = dir.filePath("view.png");
    if (!box_pictures::PositionImage(kCurrentPosition, 1280, 720).save(picture)) return 0;
    server.setProgram(program);
    // Mount, account and password must match the SimCamera in main(). The password contains "@"
    // and ":", which are separators in a URL, so it has to be escaped wherever it is put into one.
    server.setArguments({"--picture", picture, "--mount", "cam", "teacher", "p@ss:w0rd", "1280x720"});
    server.start();
    if (!server.waitForStarted(10000)) return 0;
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && server.state() == QProcess::Running) {
        server.waitForReadyRead(500);
        // Output can arrive in pieces, so it is collected, and the number is read only once its
        // line is complete. For "PORT 8554" and a newline, at is 0 and end is 9, so mid(5, 4)
        // gives 8554; without waiting for the newline, 85 might be taken.
        out += server.readAll();
        const int at = out.indexOf("PORT ");
        const int end = out.indexOf('\n', at);
        if (at >= 0 && end > at) return out.mid(at + 5, end - at - 5).trimmed().toInt();
    }
    // The server ended or 30 seconds passed without a port. Zero stands for each failure here, and
    // main() exits with 2 on it.
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/camera_window_shot_settings.json"));
    const picture_tool::CommandLine line(
        app, "Save the pictures as <out>-window.png and <out>-list.png.", "prefix",
        {QCommandLineOption("rtsp-server", "The RTSP test server program.", "path")});

    // Declared before the server, so it is destroyed after it and the picture's folder outlives
    // the process that uses it.
    QTemporaryDir pictures;
    QProcess server;
    const int port = StartServer(server, line.Value("rtsp-server"), pictures);
    if (port <= 0) return 2;
    BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    SimCamera camera;
    camera.uuid = "cam-1";
    camera.surfaceId = 7;
    camera.rtspAddress = testnet::LoopbackUrl("rtsp", port, "/cam");
    camera.account = "teacher";
    camera.password = "p@ss:w0rd";
    camera.positionNames = QStringList{"Board", "Desk", "Door", "Window"};
    camera.currentIndex = kCurrentPosition;
    // Done before the login, so the box already has the camera when the client connects.
    SetCamera(&box, camera);
    OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, 15000)) return 3;
    const QString prefix = line.Out();

    {
        CameraPosWidgetController window(true);
        window.SetMode(CameraPosWidget::WIDGET_PREVIEW_POS_LIST);
        // The 7 is the surfaceId given to the simulated camera above.
        window.LoadDeviceInfo(7);
        window.ShowWindow();
        window.Widget()->move(40, 40);
        QElapsedTimer clock;
        clock.start();
        YUVRenderWidget* picture = window.View()->PreviewWidget();
        while (picture->FramesShown() < 15 && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Fewer than 15 frames means the minute ran out. The pad must show as well, since it
        // belongs in the saved picture.
        if (picture->FramesShown() < 15 || !window.View()->PadWidget()->isVisible()) return 4;
        // Without an output prefix nothing is saved, but the checks still decide the exit code.
        if (!prefix.isEmpty() && !Shot(*window.Widget(), prefix + "-window.png")) return 5;
    }
    {
        CameraPosWidgetController list(true);
        list.SetMode(CameraPosWidget::WIDGET_POS_LIST);
        // No ShowWindow() follows here: the list window appears by itself after loading, while the
        // loop below keeps events running.
        list.LoadDeviceInfo(7);
        QElapsedTimer clock;
        clock.start();
        while (!(list.Widget() && list.Widget()->isVisible()) && clock.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!list.Widget()->isVisible()) return 6;
        list.Widget()->move(40, 40);
        if (!prefix.isEmpty() && !Shot(*list.Widget(), prefix + "-list.png")) return 5;
    }
    server.kill();
    // Waits for the killed process to end, so that the QProcess isn't destroyed while it still
    // runs.
    server.waitForFinished(10000);
    return 0;
}
