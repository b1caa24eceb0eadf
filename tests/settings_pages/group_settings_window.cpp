// The device groups page in a real window against a simulated box: as host with members, as a box
// in no group with joinable groups, and empty. Saves a picture of each when --out names a folder.
//   group_settings_window [--address ip] [--out docs]
#include <cstdio>

#include "ClippedText.h"
#include "BoxGroups.h"
#include "GroupListItemModel.h"
#include "GroupSettingsWidget.h"
#include "GroupSettingsWidgetController.h"
#include "KRProgressHUD.h"
#include "KRTheme.h"
#include "PictureTool.h"

using namespace picture_tool;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Session session;
    if (const int failed = session.Start(app)) return failed;
    BoxSimulator& box = *session.box;
    const QString folder = session.folder;

    struct Shot {
        const char* file;
        int status;
        std::function<void()> prepare;
    };
    const QList<Shot> shots{
        // Named for what its rooms share (the Year 8 classes), not after a place of the school's
        // tree, which holds other rooms; every member is one of those classrooms.
        {"settings-groups-host.png", 1,
         [&] { SetGroupHost(&box, "Year 8 rooms", {"Room 102", "Room 103", "Room 104", "Room 105"}); }},
        {"settings-groups-joinable.png", 0, [&] { SetJoinableGroups(&box, {"Science wing", "Arts block", "Gym"}); }},
        {"settings-groups-empty.png", 0, [&] { SetJoinableGroups(&box, {}); }},
    };
    for (const Shot& shot : shots) {
        shot.prepare();
        GroupSettingsWidgetController controller;
        auto* page = static_cast<GroupSettingsWidget*>(controller.Widget());
        page->resize(760, 560);
        page->move(20, 20);
        page->setStyleSheet(page->styleSheet() + KRTheme::Sheet(QStringLiteral("GroupSettingsWidget { background: @surface-side; }")));
        page->show();
        const int rows = shot.status == 1 ? 4 : QString(shot.file).contains("empty") ? 0 : 3;
        if (!WaitFor([&] {
                return page->GroupStatus() == shot.status && page->Model()->rowCount() == rows &&
                       !KRProgressHUD::HUDForWidget(page);
            }))
            return 4;
        std::printf("%s status %d rows %d\n", shot.file, page->GroupStatus(), page->Model()->rowCount());
        Save(page, folder, shot.file);
    }
    std::fflush(stdout);
    OVManager::ShareInstance()->ResetToLogin();
    return ClippedText::AnyClipped() ? 9 : 0;
}
