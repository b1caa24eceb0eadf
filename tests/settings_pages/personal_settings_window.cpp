// The personal page, its layout chooser, the wallpaper browser on both tabs and the crop window in
// real windows against a simulated box with its file service. Saves the pictures when --out names
// a folder.
//   personal_settings_window [--address ip] [--out docs]
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "KRQssReader.h"
#include "BoxDisks.h"
#include "BoxPersonal.h"
#include "BoxPictures.h"
#include "BoxSnapshots.h"
#include "ClippedText.h"
#include "DataCenter.h"
#include "KRProgressHUD.h"
#include "KRSegmentControl.h"
#include "KRTheme.h"
#include "LayoutShotSelectWidget.h"
#include "PersonalSettingsWidget.h"
#include "PersonalSettingsWidgetController.h"
#include "PictureTool.h"
#include "WallpaperSetupWidgetController.h"
#include "WallpaperWidgetController.h"

using namespace picture_tool;

namespace {
DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }

void Picture(const QString& file, int width, int height, QColor a, QColor b) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, a);
    gradient.setColorAt(1, b);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    image.save(file);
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

    AddSnapshot(&box, "Maths lesson", "/snapshots/maths.png",
                box_pictures::LayoutPreview({"Teacher's laptop", "Whiteboard"}));
    const int art = AddSnapshot(&box, "Art and music with the whole year group", "/snapshots/art.png",
                                box_pictures::LayoutPreview({"Art room camera", "Music: Year 7 choir", "Teacher's laptop"}, "green"));
    QDir udisk(BoxDisks::Of(&box)->Folder(BoxDisks::kUDiskId));
    udisk.mkpath("Holidays");
    udisk.mkpath("School events");
    Picture(udisk.filePath("Autumn.png"), 640, 360, KRTheme::Color("warning"), QColor(0x23, 0x23, 0x23));
    Picture(udisk.filePath("Sea.jpg"), 640, 360, QColor(0x00, 0x78, 0xFF), QColor(0xF1, 0xF1, 0xF1));
    TakeDisks(&box);

    // The page.
    PersonalSettingsWidgetController page;
    auto* widget = static_cast<PersonalSettingsWidget*>(page.Widget());
    widget->resize(600, 720);
    widget->move(20, 20);
    widget->show();
    if (!WaitFor([&] { return widget->LabelForm() && !KRProgressHUD::HUDForWidget(widget) && page.Snapshots().size() == 4; }))
        return 4;
    Save(widget, folder, "settings-personal.png");

    // The layout chooser, the snapshot with the long name current.
    page.ChangeData(PersonalSettingsWidget::kHomeLayoutKey, art);
    if (!WaitFor([&] { return page.GetData(PersonalSettingsWidget::kHomeLayoutKey).toString().startsWith("Art"); })) return 5;
    page.OnShowLayoutSelectView();
    LayoutShotSelectWidget* chooser = page.LayoutChooser();
    if (!chooser || !WaitFor([&] {
            return chooser->isVisible() && box.HttpRequests().filter("snapshots").size() >= 2;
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
