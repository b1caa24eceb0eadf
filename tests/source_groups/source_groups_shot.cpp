// The group list as the program shows it: in the main window's source panel beside the live
// picture, with its broadcast buttons and the group-control popup open over the window.
// Run under Xvfb:  source_groups_shot [--address ip] --out docs/source-groups
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>

#include "AppManager.h"
#include "BoxGroupSources.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"
#include "BoxSources.h"
#include "DataCenter.h"
#include "GroupCtrlPopupWidget.h"
#include "HomeWidgetController.h"
#include "HomeWindowShot.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "SourceBaseListView.h"
#include "SourceGroupWidget.h"
#include "SourceGroupWidgetController.h"
#include "SourceMenu.h"
#include "SourceMenuController.h"

namespace {
constexpr int kGroups = 3;
constexpr int kSourcePage = 1;  // the right panel's source menu

using picture_tool::Pump;
using picture_tool::ShowHome;
using picture_tool::WaitFor;
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/source_groups_shot_settings.json"));
    const picture_tool::CommandLine line(app, "Save the picture as <out>.png.", "prefix");

    BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 1;
    BoxLiveStream stream(&box, 1280, 720, 30);
    stream.Start();
    OVManager* manager = OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, picture_tool::kWaitMs)) return 2;
    manager->StartStatusSync();
    Pump(500);
    // A box that sends to groups and leads the share, so that the group tab and its control show;
    // the rest of its feature answer stays.
    DataCenter* data = AppManager::DefaultManager()->GetDataCenter();
    if (!WaitFor([data] { return data->GetFeatureSupport().GetAnnotation(); })) return 5;
    FeatureSupport features = data->GetFeatureSupport();
    features.SetGroupSend(true);
    AppManager::DefaultManager()->GetDataCenter()->UpdateFeatureSupport(features);
    ShareStatus share;
    share.SetValue(1);
    AppManager::DefaultManager()->GetDataCenter()->UpdateShareStatus(true, share);

    HomeWidgetController home;
    if (!ShowHome(home, kSourcePage)) return 4;
    // The groups come once the window listens, so that each group's screen reaches its tile.
    SetGroupSources(&box, {SurfaceJson(11, "Room 102", 8, 10, "g-1"), SurfaceJson(12, "Room 103", 8, 0, "g-2"),
                           SurfaceJson(13, "Room 104", 8, 0, "g-3"), SurfaceJson(21, "Document camera", 1)});
    home.SourceMenu()->Menu()->SelectPage(SourceMenu::PageGroup);
    auto* groups = static_cast<SourceGroupWidgetController*>(home.SourceMenu()->ListController(SourceMenu::PageGroup));
    groups->RefreshList();
    QStandardItemModel* model = groups->Model();
    if (!WaitFor([groups, model] {
            groups->RefreshList();
            return model->rowCount() > kGroups;
        }))
        return 6;
    // Each group's screen on its tile.
    if (!WaitFor([data] {
            const QMap<int, QPixmap> pictures = data->GetSurfaceThumbnailMap();
            return pictures.contains(11) && pictures.contains(12) && pictures.contains(13);
        }))
        return 8;
    groups->UpdateThumbnails();
    // The list has no scroll bar: the window grows (above its least size) until its last room shows
    // whole, and then until that room ends above the foot of the popup, which opens above the control
    // button: a name half under the popup would read as cut.
    QListView* list = groups->GroupWidget()->ListView();
    const auto lastRow = [list, model] { return list->visualRect(model->index(model->rowCount() - 1, 0)); };
    const auto grow = [&home](int pixels) {
        if (pixels > 0) home.Widget()->resize(home.Widget()->width(), home.Widget()->height() + pixels);
    };
    const auto missing = [list, &lastRow] { return lastRow().bottom() + 1 + list->spacing() - list->viewport()->height(); };
    grow(missing());
    if (!WaitFor([&missing] { return missing() <= 0; })) return 9;
    GroupCtrlPopupWidget* popup = nullptr;
    const auto openPopup = [groups, &popup] {
        groups->GroupWidget()->GroupCtrlButton()->click();
        popup = groups->GroupWidget()->PopupWidget();
        return popup && WaitFor([popup] { return popup->isVisible(); });
    };
    if (!openPopup()) return 7;
    const int under = list->viewport()->mapToGlobal(lastRow().bottomLeft()).y() - popup->geometry().bottom();
    if (under > 0) {
        popup->Dismiss();
        if (!WaitFor([popup] { return !popup->isVisible(); })) return 7;
        const int height = home.Widget()->height() + under;
        grow(under);
        if (!WaitFor([&home, height] { return home.Widget()->height() == height; }) || !openPopup()) return 7;
    }
    // The popup opens over the window; the picture is the window with it.
    const bool saved = picture_tool::SaveArea(home.Widget()->frameGeometry().united(popup->frameGeometry()),
                                              line.Out() + ".png");
    home.HideHome();
    return saved ? 0 : 3;
}
