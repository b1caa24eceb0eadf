// Pictures for docs/: the layout snapshot page beside the live picture, and the campus live window
// showing the simulated box's test page. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x900x24" build/bin/web_pages_shots --out docs
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QScreen>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

#include "ClippedText.h"
#include "AppManager.h"
#include "BoxCampusLive.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"
#include "BoxPictures.h"
#include "BoxScreen.h"
#include "BoxSnapshots.h"
#include "CampusLiveWidgetController.h"
#include "DataCenter.h"
#include "KRQssReader.h"
#include "KRTheme.h"
#include "LayoutSnapshotWidgetController.h"
#include "LiveDisplayLogin.h"
#include "PictureTool.h"
#include "PlayerContainer.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "WebBaseWidget.h"
#include "YUVRenderWidget.h"

namespace {
using picture_tool::Pump;

constexpr auto& Shot = picture_tool::SaveArea;
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const picture_tool::CommandLine line(app, "Folder for the pictures.", "folder", {}, "docs");
    const QString folder = line.Out() + '/';
    // The program's theme, as its first window brings it: the snapshot page is shown in no window of its own.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    QTemporaryDir sandbox;

    BoxSimulator::Options o;
    o.address = line.Address();
    o.httpPort = LayoutSnapshotWidgetController::kFilePort;
    o.webPort = CampusLiveWidgetController::kWebPort;
    o.sandbox = sandbox.path();
    BoxSimulator box(o);
    if (!box.Start()) return 2;
    BoxLiveStream stream(&box, 1280, 720, 30);
    stream.Start();
    AppManager manager;
    if (!LogInToSimulatedBox(o.address, 1280, 720, 15000)) return 3;
    Device device;
    device.SetIpv4(o.address);
    manager.GetDataCenter()->UpdateDevice(device);
    manager.GetDataCenter()->UpdateLayoutMode(1);
    // Each layout as the box drew it: its windows with their titles and what their sources showed.
    using box_screen::Content;
    using Maker = std::function<QImage(const QSize&)>;
    const auto source = [](Content content, int seed) -> Maker {
        return [content, seed](const QSize& size) { return box_screen::WindowPicture(content, seed, size); };
    };
    // The quiz window shows the running question's page, as the board hands it to the display.
    const Maker question = [](const QSize& size) {
        return QImage::fromData(box_pictures::QuestionPage(size.width(), size.height(), 1, 1, 5), "PNG");
    };
    struct Shown {
        QString title;
        Maker picture;
    };
    const QList<QPair<QString, QList<Shown>>> layouts{
        {QStringLiteral("Lecture"), {{QStringLiteral("Teacher laptop"), source(Content::Slide, 0)}}},
        {QStringLiteral("Group work"),
         {{QStringLiteral("Table 1"), source(Content::Board, 0)}, {QStringLiteral("Table 2"), source(Content::Board, 1)},
          {QStringLiteral("Table 3"), source(Content::Board, 2)}, {QStringLiteral("Table 4"), source(Content::Board, 3)}}},
        {QStringLiteral("Two screens"),
         {{QStringLiteral("Teacher laptop"), source(Content::Slide, 0)}, {QStringLiteral("Board"), source(Content::Board, 0)}}},
        {QStringLiteral("Quiz"),
         {{QStringLiteral("Quiz"), question}, {QStringLiteral("Desk"), source(Content::DocumentCamera, 0)},
          {QStringLiteral("Camera"), source(Content::StudentCamera, 0)}}}};
    QList<QStringList> windows;
    for (const auto& layout : layouts) {
        QStringList titles;
        for (const Shown& shown : layout.second) titles << shown.title;
        windows.append(titles);
    }
    const int titlePixels = box_pictures::LayoutTitlePixels(windows);
    for (int i = 0; i < layouts.size(); ++i) {
        const QList<Shown> shown = layouts.at(i).second;
        const auto picture = [shown](int index, const QSize& size) { return shown.at(index).picture(size); };
        AddSnapshot(&box, layouts.at(i).first, QStringLiteral("/snapshots/%1.png").arg(i),
                    box_pictures::LayoutPreview(windows.at(i), "accent", titlePixels, picture));
    }
    int failures = 0;
    {
        PlayerWidgetController player;
        PlayerContainer container;
        container.setStyleSheet(KRTheme::Sheet(QStringLiteral("PlayerContainer{background-color:@dark;}")));
        container.AddPlayerWidget(player.Widget());
        container.setGeometry(0, 0, 960, 540);
        container.show();
        player.StartHomeDecode();
        LayoutSnapshotWidgetController snapshots;
        // The home window's dark ground under the page.
        QWidget ground;
        QPalette palette = ground.palette();
        palette.setColor(QPalette::Window, KRTheme::Color("dark"));
        ground.setPalette(palette);
        ground.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&ground);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(snapshots.Widget());
        ground.setGeometry(960, 0, 560, 540);
        ground.show();
        Pump(300);
        snapshots.OpenSnapshots();
        QElapsedTimer clock;
        clock.start();
        while ((player.GetPlayerWidget()->GetRenderWidget()->FramesShown() < 30 ||
                snapshots.ThumbnailCache().value("4").isNull()) && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        fprintf(stderr, "snapshots shown: %d, box requests: %s\n", snapshots.Model()->rowCount(),
                qPrintable(box.LoggedApis().join(' ')));
        failures += Shot(QRect(0, 0, 1520, 540), folder + "snapshots-page.png") ? 0 : 1;
        player.StopHomeDecode();
    }
    {
        CampusLiveWidgetController campus;
        // At its least size, which the room's day of five lessons fills.
        campus.Widget()->setGeometry(40, 40, WebBaseWidget::kMinimumWidth, WebBaseWidget::kMinimumHeight);
        campus.ShowModal();
        QElapsedTimer clock;
        clock.start();
        while (box.WebServer()->Records().isEmpty() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Pump(1500);
        failures += Shot(campus.Widget()->frameGeometry(), folder + "campus-live-window.png") ? 0 : 1;
    }
    return failures;
}
