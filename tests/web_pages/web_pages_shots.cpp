// Pictures for docs/: the main window with the layout snapshot page beside the live picture, and the campus live window
// showing the simulated box's test page. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x900x24" build/bin/web_pages_shots --out docs
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "ClippedText.h"
#include "AppManager.h"
#include "BoxCampusLive.h"
#include "BottomMenuWidget.h"
#include "BoxClassroom.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"
#include "BoxPictures.h"
#include "BoxScreen.h"
#include "BoxSnapshots.h"
#include "BoxSources.h"
#include "CampusLiveWidgetController.h"
#include "DataCenter.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "HomeWindowShot.h"
#include "KRLocalization.h"
#include "KRQssReader.h"
#include "LayoutSnapshotWidget.h"
#include "LayoutSnapshotWidgetController.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "WebBaseWidget.h"

namespace {
using picture_tool::Pump;

constexpr auto& Shot = picture_tool::SaveArea;
constexpr int kSnapshotPage = 2;   // the right panel's snapshot page
constexpr int kInClass = 2;        // the box's lesson status while a class runs
constexpr int kClassButton = 0;    // the bottom menu's class button
constexpr int kInClassText = 926;  // its text while a class runs
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const picture_tool::CommandLine line(app, "Folder for the pictures.", "folder", {}, "docs");
    const QString folder = line.Out() + '/';
    // The program's theme, as its first window brings it.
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
    // The program's managers, as the main window finds them.
    OVManager* manager = OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, 15000)) return 3;
    manager->StartStatusSync();
    // The box's clock stands in today's lesson: the box is in class, as in the other panel pictures.
    BoxClassroom::Of(&box)->SetHDKTStatus(kInClass);
    DataCenter* data = AppManager::DefaultManager()->GetDataCenter();
    Device device = data->GetDevice();
    device.SetIpv4(o.address);
    data->UpdateDevice(device);
    data->UpdateLayoutMode(1);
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
        // The page in the main window's right panel beside the live picture, as the program shows it.
        HomeWidgetController home;
        if (!picture_tool::ShowHome(home, kSnapshotPage)) return 4;
        QPushButton* classButton = home.GetHomeWidget()->BottomMenu()->MenuButton(kClassButton);
        if (!picture_tool::WaitFor([&] { return classButton->text() == kr::Text(kInClassText); })) return 7;
        auto* page = home.Widget()->findChild<LayoutSnapshotWidget*>();
        if (!page) return 5;
        QAbstractItemModel* model = page->ListView()->model();
        const bool shown = picture_tool::WaitFor([model, &layouts] {
            if (!model || model->rowCount() != layouts.size()) return false;
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().isNull()) return false;
            return true;
        });
        fprintf(stderr, "snapshots shown: %d, box requests: %s\n", model ? model->rowCount() : -1,
                qPrintable(box.LoggedApis().join(' ')));
        if (!shown) return 6;
        // The live picture beside them is the teacher laptop's cast alone, as in the first snapshot.
        SetCastSources(&box, {SurfaceJson(picture_tool::kLaptopSurface, QStringLiteral("Teacher laptop"))}, {}, {}, {}, {});
        if (!picture_tool::ShowLaptopAlone(&box, home)) return 8;
        Pump(300);
        failures += Shot(home.Widget()->frameGeometry(), folder + "snapshots-page.png") ? 0 : 1;
        home.HideHome();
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
