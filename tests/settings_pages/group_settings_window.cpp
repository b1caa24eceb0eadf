// The device groups page in a real window against a simulated box: as host with members, as a box
// in no group with joinable groups, and empty. Saves a picture of each when --out names a folder.
//   group_settings_window --address 127.0.0.75 [--out docs]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <cstdio>
#include <functional>

#include "BoxGroups.h"
#include "BoxSimulator.h"
#include "GroupListItemModel.h"
#include "GroupSettingsWidget.h"
#include "GroupSettingsWidgetController.h"
#include "KRProgressHUD.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"

namespace {
constexpr int kWaitMs = 15000;

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kWaitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption address("address", "Loopback address of the simulated box.", "ip", "127.0.0.75");
    QCommandLineOption out("out", "Save the pictures in this folder.", "folder");
    parser.addOptions({address, out});
    parser.process(app);
    const QString folder = parser.value(out);

    BoxSimulator::Options o;
    o.address = parser.value(address);
    o.httpPort = 0;
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, kWaitMs)) return 3;

    struct Shot {
        const char* file;
        int status;
        std::function<void()> prepare;
    };
    const QList<Shot> shots{
        {"settings-groups-host.png", 1, [&] { SetGroupHost(&box, "Science wing", {"Room 101", "Room 102", "Room 103", "Library"}); }},
        {"settings-groups-joinable.png", 0, [&] { SetJoinableGroups(&box, {"Science wing", "Arts block", "Gym"}); }},
        {"settings-groups-empty.png", 0, [&] { SetJoinableGroups(&box, {}); }},
    };
    for (const Shot& shot : shots) {
        shot.prepare();
        GroupSettingsWidgetController controller;
        auto* page = static_cast<GroupSettingsWidget*>(controller.Widget());
        page->resize(760, 560);
        page->move(20, 20);
        page->setStyleSheet(page->styleSheet() + QStringLiteral("GroupSettingsWidget { background: #F5F6F8; }"));
        page->show();
        const int rows = shot.status == 1 ? 4 : QString(shot.file).contains("empty") ? 0 : 3;
        if (!WaitFor([&] {
                return page->GroupStatus() == shot.status && page->Model()->rowCount() == rows &&
                       !KRProgressHUD::HUDForWidget(page);
            }))
            return 4;
        std::printf("%s status %d rows %d\n", shot.file, page->GroupStatus(), page->Model()->rowCount());
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            page->screen()->grabWindow(page->winId()).save(QDir(folder).filePath(shot.file));
        }
    }
    std::fflush(stdout);
    OVManager::ShareInstance()->ResetToLogin();
    return 0;
}
