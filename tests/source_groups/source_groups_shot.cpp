// The group list in a real window, with its broadcast buttons and the group-control popup open.
// Run under Xvfb:  source_groups_shot [--address ip] --out docs/source-groups
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ClippedText.h"
#include "BoxGroupSources.h"
#include "GroupCtrlPopupWidget.h"
#include "KRQssReader.h"
#include "PictureTool.h"
#include "SourceGroupWidget.h"
#include "SourceGroupWidgetController.h"
#include "../source_panel/SourcePanelFixture.h"

namespace {
using picture_tool::Pump;
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's windows carry the theme; so do the pages shown here on their own.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/source_groups_shot_settings.json"));
    const picture_tool::CommandLine line(app, "Save the picture as <out>.png.", "prefix");

    BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 1;
    AppManager manager;
    if (!LogInWithPin(o.address, QString())) return 2;
    SurfaceFeed feed;
    Pump(800);  // the feed's subscription is in place before the box pushes
    FeatureSupport features;
    features.SetGroupSend(true);
    manager.GetDataCenter()->UpdateFeatureSupport(features);
    ShareStatus share;
    share.SetValue(1);
    manager.GetDataCenter()->UpdateShareStatus(true, share);
    SetGroupSources(&box, {SurfaceJson(11, "Group 1", 8, 10, "g-1"), SurfaceJson(12, "Group 2", 8, 0, "g-2"),
                           SurfaceJson(13, "Group 3", 8, 0, "g-3"), SurfaceJson(21, "Document camera", 1)});

    PanelHolder holder;
    SourceGroupWidgetController controller;
    holder.Show(controller.Widget());
    Pump(1500);
    controller.RefreshList();
    Pump(300);
    controller.GroupWidget()->GroupCtrlButton()->click();
    Pump(300);
    QRect r = holder.frameGeometry();
    if (controller.GroupWidget()->PopupWidget()) r = r.united(controller.GroupWidget()->PopupWidget()->frameGeometry());
    Pump(400);
    const bool fits = ClippedText::CheckShownWindows();
    if (!QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(line.Out() + ".png"))
        return 3;
    return fits ? 0 : 9;
}
