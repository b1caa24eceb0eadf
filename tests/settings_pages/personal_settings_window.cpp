// The personal page, its layout chooser, the wallpaper browser on both tabs and the crop window in
// real windows against a simulated box with its file service. Saves the pictures when --out names
// a folder.
//   personal_settings_window [--address ip] [--out docs]
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "KRLocalization.h"
#include "KRQssReader.h"
#include "BoxDisks.h"
#include "BoxPersonal.h"
#include "BoxPictures.h"
#include "BoxSnapshots.h"
#include "ClippedText.h"
#include "DataCenter.h"
#include "KRProgressHUD.h"
#include "KRSegmentControl.h"
#include "LayoutShotSelectModel.h"
#include "LayoutShotSelectWidget.h"
#include "PersonalSettingsWidget.h"
#include "PersonalSettingsWidgetController.h"
#include "PictureTool.h"
#include "WallpaperSetupWidgetController.h"
#include "WallpaperWidgetController.h"

using namespace picture_tool;

namespace {
// The box's first built-in layout: its name, and its entry in the chooser.
constexpr int kFirstLayoutText = 156;
constexpr int kFirstLayoutId = -2;

DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }

// A photo on the USB disk, drawn as the box's own pictures are.
void Picture(const QString& file, box_pictures::Scene scene) { box_pictures::SceneImage(scene, 960, 540).save(file); }

// The sea photo is taken lower, its clouds above its top: the crop window's frame, which starts in
// the middle, then begins in clear sky, and no stray piece of a cloud sits in the photo's corner.
void SeaPicture(const QString& file) {
    box_pictures::SceneImage(box_pictures::Scene::SeaByDay, 960, 810).copy(0, 270, 960, 540).save(file);
}

void TakeDisks(BoxSimulator* box) {
    DiskStatus disks;
    disks.SetPropertyWithJsonObject(box->State("disks").value("Status").toObject());
    Center()->UpdateDiskStatus(disks);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's windows carry the base theme.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    const CommandLine line(app, QStringLiteral("Save the pictures in this folder."), QStringLiteral("folder"));
    const QString folder = line.Out();
    QTemporaryDir sandbox;
    BoxSimulator::Options o = line.BoxOptions();
    o.httpPort = 9072;
    o.sandbox = sandbox.path();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1920, 1080, kWaitMs)) return 3;
    Device device = Center()->GetDevice();
    device.SetIpv4(o.address);
    Center()->UpdateDevice(device);

    // The teacher's saved layouts, each with its preview as the box drew it; those the snapshot
    // page shows too have the same names and pictures there.
    const QStringList twoScreens{"Teacher laptop", "Board"};
    const QStringList slides{"Slides", "Quiz", "Camera"};
    const QStringList groups{"Table 1", "Table 2", "Table 3", "Table 4"};
    const QStringList art{"Art room", "Choir", "Laptop"};
    const int titlePixels = box_pictures::LayoutTitlePixels({twoScreens, slides, groups, art});
    AddSnapshot(&box, "Two screens", "/snapshots/maths.png", box_pictures::LayoutPreview(twoScreens, "accent", titlePixels));
    AddSnapshot(&box, "Slides, quiz and camera", "/snapshots/slides.png",
                box_pictures::LayoutPreview(slides, "accent", titlePixels));
    AddSnapshot(&box, "Group work", "/snapshots/groups.png", box_pictures::LayoutPreview(groups, "accent", titlePixels));
    AddSnapshot(&box, "Art and music, Year 7", "/snapshots/art.png",
                box_pictures::LayoutPreview(art, "green", titlePixels));
    QDir udisk(BoxDisks::Of(&box)->Folder(BoxDisks::kUDiskId));
    udisk.mkpath("Holidays");
    udisk.mkpath("School events");
    Picture(udisk.filePath("Star map.png"), box_pictures::Scene::StarMap);
    SeaPicture(udisk.filePath("Sea.jpg"));
    TakeDisks(&box);

    // The page, its home screen the box's first built-in layout.
    PersonalSettingsWidgetController page;
    auto* widget = static_cast<PersonalSettingsWidget*>(page.Widget());
    widget->resize(600, 720);
    widget->move(20, 20);
    widget->show();
    if (!WaitFor([&] {
            return widget->LabelForm() && !KRProgressHUD::HUDForWidget(widget) && page.Snapshots().size() == 6 &&
                   page.GetData(PersonalSettingsWidget::kHomeLayoutKey).toString() == kr::Text(kFirstLayoutText);
        }))
        return 4;
    Pump(300);
    Save(widget, folder, "settings-personal.png");

    // The layout chooser, the same layout marked, the saved layouts' previews loaded.
    page.OnShowLayoutSelectView();
    LayoutShotSelectWidget* chooser = page.LayoutChooser();
    if (!chooser || !WaitFor([&] {
            int previews = 0;
            for (int row = 0; row < chooser->Model()->rowCount(); ++row)
                previews += chooser->Model()->item(row)->data(Qt::DecorationRole).value<QPixmap>().isNull() ? 0 : 1;
            return chooser->isVisible() && previews == 4 && chooser->SelectedItem().GetSnapshotId() == kFirstLayoutId;
        }))
        return 6;
    Pump(300);
    Save(chooser, folder, "settings-personal-layout.png");
    chooser->reject();

    // The wallpaper browser on both tabs.
    WallpaperWidgetController browser(BoxPersonal::Of(&box)->Presets(), "wallpaper_2");
    browser.Show();
    WallpaperWidget* window = browser.Window();
    window->move(20, 20);
    if (!WaitFor([&] { return window->isVisible() && box.HttpRequests().filter("wallpaper_4").size() >= 1; })) return 7;
    Pump(500);
    Save(window, folder, "settings-wallpaper-presets.png");
    window->SegmentControl()->setCurrentIndex(WallpaperWidget::kDiskTab);
    if (!WaitFor([&] { return browser.Files().size() == 4; })) return 8;
    browser.OnItemClicked({0, 0});
    if (!WaitFor([&] { return browser.FolderPath().size() == 1 && !KRProgressHUD::HUDForWidget(window->body()); }))
        return 9;
    browser.OnPathClicked(-1);
    if (!WaitFor([&] { return browser.Files().size() == 4 && !KRProgressHUD::HUDForWidget(window->body()); })) return 10;
    Pump(500);
    Save(window, folder, "settings-wallpaper-usb.png");

    // The crop window with a picture of the USB disk.
    browser.OnItemClicked({0, 2});
    WallpaperSetupWidgetController* setup = browser.SetupController();
    if (!setup || !WaitFor([&] { return setup->Window()->isVisible() && setup->Window()->SetupButton()->isEnabled(); }))
        return 11;
    setup->Window()->move(20, 20);
    Save(setup->Window(), folder, "settings-wallpaper-crop.png");
    std::printf("personal pictures: %d snapshots, %d disk entries\n", page.Snapshots().size(), browser.Files().size());
    std::fflush(stdout);
    OVManager::ShareInstance()->ResetToLogin();
    return ClippedText::AnyClipped() ? 9 : 0;
}
