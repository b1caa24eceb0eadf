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
#include "CloudSimulator.h"
#include "SchoolDay.h"
#include "PictureTool.h"
#include "SourceDiskButton.h"
#include "SourceFileWidget.h"
#include "SourceFileWidgetController.h"
#include "../source_panel/SourcePanelFixture.h"

namespace {
using picture_tool::Pump;

// A photo of the cloud's tree as the cloud holds it: drawn at its size there and padded with zeros
// to its bytes there (readers stop at the picture's end), dated msecs.
void Picture(const QString& folder, const QString& name, box_pictures::Scene scene, int kib, qint64 msecs) {
    const char* format = name.endsWith(QLatin1String(".jpg")) ? "JPG" : "PNG";
    QByteArray bytes = box_pictures::ScenePicture(scene, 800, 450, format);
    if (bytes.size() < kib * 1024) bytes.append(QByteArray(kib * 1024 - bytes.size(), '\0'));
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(bytes);
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(msecs), QFileDevice::FileModificationTime);
}

// daysAgo at this time of the day, in ms since the epoch.
qint64 At(int daysAgo, const QTime& time) {
    return QDateTime(QDate::currentDate().addDays(-daysAgo), time).toMSecsSinceEpoch();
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
    // Files of the cloud's demo tree at their sizes there, each downloaded after its last change:
    // the two sounds that the cloud space's transfer list shows finished today, and pictures
    // fetched on earlier days.
    const QTime clock = school_day::Clock();
    for (int i = 0; i < 2; ++i) {
        const CloudSimulator::DemoFile& audio = CloudSimulator::kDemoAudio[i];
        Download(downloads, QString::fromLatin1(audio.name), audio.kib, At(0, clock.addSecs(-(i + 1) * 60)));
    }
    Picture(downloads, "Field trip.jpg", box_pictures::Scene::FieldTrip, 180, At(1, QTime(15, 20)));
    Picture(downloads, "Blackboard.png", box_pictures::Scene::Blackboard, 96, At(1, QTime(15, 10)));
    Picture(downloads, "Sunset.png", box_pictures::Scene::Sunset, 640, At(6, QTime(9, 40)));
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
