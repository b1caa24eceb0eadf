// The file source menu and the cloud-downloads page (grouped by day) in a real window.
// Run under Xvfb:  source_files_shot [--address ip] --out docs/source-files
// It writes <out>-menu.png and <out>-cloud-downloads.png.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "ClippedText.h"
#include "BoxDisks.h"
#include "BoxPictures.h"
#include "PictureTool.h"
#include "SourceDiskButton.h"
#include "SourceFileWidget.h"
#include "SourceFileWidgetController.h"
#include "../source_panel/SourcePanelFixture.h"

namespace {
using picture_tool::Pump;

// A photo of the lesson's, drawn as the box's own pictures are, dated msecs.
void Picture(const QString& folder, const QString& name, box_pictures::Scene scene, qint64 msecs) {
    const QString path = QDir(folder).filePath(name);
    box_pictures::SceneImage(scene, 640, 360).save(path);
    QFile file(path);
    if (file.open(QIODevice::ReadWrite)) file.setFileTime(QDateTime::fromMSecsSinceEpoch(msecs), QFileDevice::FileModificationTime);
}

// A file of the cloud's tree of this size (its bytes do not matter), dated msecs.
void Download(const QString& folder, const QString& name, int kib, qint64 msecs) {
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray(1024, 'x').repeated(kib));
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(msecs), QFileDevice::FileModificationTime);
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
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 day = 24LL * 3600 * 1000;
    // Files of the cloud's own tree: the two the cloud space's transfer list shows finished today,
    // and pictures fetched on earlier days.
    Download(downloads, "Anthem.mp3", 3100, now - 60000);
    Download(downloads, "Reading.wav", 1250, now - 120000);
    Picture(downloads, "Field trip.jpg", box_pictures::Scene::FieldTrip, now - day);
    Picture(downloads, "Blackboard.png", box_pictures::Scene::Blackboard, now - day - 600000);
    Picture(downloads, "Sunset.png", box_pictures::Scene::Sunset, now - 12 * day);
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
