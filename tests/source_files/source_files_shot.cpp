// The file source menu and the cloud-downloads page (grouped by day) in a real window.
// Run under Xvfb:  source_files_shot [--address ip] --out docs/source-files
// It writes <out>-menu.png and <out>-cloud-downloads.png.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "ClippedText.h"
#include "BoxDisks.h"
#include "CloudSimulator.h"
#include "PictureTool.h"
#include "SourceDiskButton.h"
#include "SourceFileWidget.h"
#include "SourceFileWidgetController.h"
#include "../source_panel/SourcePanelFixture.h"

namespace {
using picture_tool::Pump;

// A file the box downloaded from the cloud's tree, as the tree holds it, dated when it came.
void Downloaded(const QString& folder, const CloudSimulator::DemoDownload& download) {
    QFile file(QDir(folder).filePath(QString::fromLatin1(download.name)));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(CloudSimulator::DemoDownloadBytes(download));
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(CloudSimulator::DemoDownloadMs(download)),
                     QFileDevice::FileModificationTime);
}

bool Grab(QWidget* w, const QString& path) {
    const QRect r = w->frameGeometry();
    const bool fits = ClippedText::CheckShownWindows();
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(path) && fits;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/source_files_shot_settings.json"));
    const picture_tool::CommandLine line(
        app, "Save the pictures as <out>-menu.png and <out>-cloud-downloads.png.", "prefix");

    QTemporaryDir sandbox;
    BoxSimulator::Options o;
    o.address = line.Address();
    o.sandbox = sandbox.path();
    BoxSimulator box(o);
    if (!box.Start()) return 1;
    AppManager manager;
    if (!LogInWithPin(box, QString())) return 2;
    Device device;
    device.SetIpv4(o.address);
    manager.GetDataCenter()->UpdateDevice(device);  // thumbnails come from this box's file service
    manager.StartStatusSync();
    Pump(800);
    BoxDisks* disks = BoxDisks::Of(&box);
    disks->SetDiskPresent(BoxDisks::kUDiskId, true);
    disks->SetDiskPresent(BoxDisks::kHardDiskId, true);
    disks->SetDiskPresent(BoxDisks::kCloudDiskId, false);
    const QString downloads = disks->Folder(BoxDisks::kCloudDownloadsId);
    // The box's finished cloud downloads, the ones its transfer list shows.
    for (const CloudSimulator::DemoDownload& download : CloudSimulator::kDemoDownloads) Downloaded(downloads, download);
    Pump(600);

    PanelHolder holder;
    SourceFileWidgetController controller;
    holder.Show(controller.Widget());
    Pump(800);
    controller.RefreshList();
    Pump(400);
    if (!Grab(&holder, line.Out() + "-menu.png")) return 3;

    controller.FileWidget()->ItemButton(SourceFileWidget::ItemMakerCloud)->click();
    Pump(2500);  // the listing and the thumbnails from the box's file service
    return Grab(&holder, line.Out() + "-cloud-downloads.png") ? 0 : 4;
}
