// The file source menu and the cloud-downloads page (grouped by day) in a real window.
// Run under Xvfb:  source_files_shot [--address ip] --out docs/source-files
// It writes <out>-menu.png and <out>-cloud-downloads.png.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "ClippedText.h"
#include "BoxDisks.h"
#include "KRTheme.h"
#include "PictureTool.h"
#include "SourceDiskButton.h"
#include "SourceFileWidget.h"
#include "SourceFileWidgetController.h"
#include "../source_panel/SourcePanelFixture.h"

namespace {
using picture_tool::Pump;

// A picture with a gradient and a label, dated msecs.
void Picture(const QString& folder, const QString& name, QColor a, QColor b, qint64 msecs) {
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 640, 360);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(48);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QFileInfo(name).completeBaseName());
    p.end();
    const QString path = QDir(folder).filePath(name);
    image.save(path);
    QFile file(path);
    if (file.open(QIODevice::ReadWrite)) file.setFileTime(QDateTime::fromMSecsSinceEpoch(msecs), QFileDevice::FileModificationTime);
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
    Picture(downloads, "Leaf cells.png", KRTheme::Color("green"), KRTheme::Color("accent-soft"), now - 60000);
    Picture(downloads, "Water cycle.jpg", KRTheme::Color("accent"), KRTheme::Color("accent-muted"), now - 120000);
    Picture(downloads, "Volcano.png", KRTheme::Color("red"), KRTheme::Color("warning"), now - day);
    Picture(downloads, "Star map.png", KRTheme::Color("dark"), KRTheme::Color("accent-pressed"), now - 12 * day);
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
