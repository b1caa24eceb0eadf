// The bookmark page as the program shows it, in the main window's right panel beside the live
// picture, then with its add dialog open over the window and the address prefixes offered.
// Run under Xvfb:  source_panel_shot [--address ip] --out docs/source-bookmarks
#include <QApplication>
#include <QListView>
#include <QPushButton>

#include "BookMarkEditWidget.h"
#include "BottomMenuWidget.h"
#include "BoxClassroom.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"
#include "BoxSources.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "HomeWindowShot.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRLocalization.h"
#include "LiveDisplayLogin.h"
#include "OVManager.h"
#include "PictureTool.h"
#include "SourceBookMarkWidget.h"

namespace {
constexpr int kBookmarkPage = 4;  // the right panel's bookmark page
constexpr int kBookmarks = 3;
constexpr int kInClass = 2;        // the box's lesson status while a class runs
constexpr int kClassButton = 0;    // the bottom menu's class button
constexpr int kInClassText = 926;  // its text while a class runs

using picture_tool::SaveArea;
using picture_tool::WaitFor;
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/source_panel_shot_settings.json"));
    const picture_tool::CommandLine line(app, "Save the pictures as <out>.png and <out>-edit.png.", "prefix");

    BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 1;
    SetBookMarks(&box, {{"School portal", "https://portal.example.edu"},
                        {"Geography atlas", "https://atlas.example.edu/rivers"},
                        {"Library", "http://library.example.edu"}});
    BoxLiveStream stream(&box, 1280, 720, 30);
    stream.Start();
    OVManager* manager = OVManager::ShareInstance();
    if (!LogInToSimulatedBox(o.address, 1280, 720, picture_tool::kWaitMs)) return 2;
    manager->StartStatusSync();
    // The box's clock stands in today's lesson: the box is in class.
    BoxClassroom::Of(&box)->SetHDKTStatus(kInClass);

    HomeWidgetController home;
    if (!picture_tool::ShowHome(home, kBookmarkPage)) return 4;
    QWidget* window = home.Widget();
    QPushButton* classButton = home.GetHomeWidget()->BottomMenu()->MenuButton(kClassButton);
    if (!WaitFor([&] { return classButton->text() == kr::Text(kInClassText); })) return 8;
    SourceBookMarkWidget* page = window->findChild<SourceBookMarkWidget*>();
    if (!page) return 6;
    QListView* list = page->findChild<QListView*>();
    if (!list || !WaitFor([list] { return list->model() && list->model()->rowCount() >= kBookmarks; })) return 6;
    const QString prefix = line.Out();
    if (!SaveArea(window->frameGeometry(), prefix + ".png")) return 3;

    page->AddButton()->click();
    BookMarkEditWidget* dialog = page->EditDialog();
    if (!dialog || !WaitFor([dialog] { return dialog->isVisible(); })) return 7;
    dialog->InputWithTag(BookMarkEditWidget::TagName)->setText("Timetable");
    dialog->activateWindow();
    // The address field taking the focus offers the prefixes under it.
    dialog->InputWithTag(BookMarkEditWidget::TagName)->lineEdit()->setFocus(Qt::OtherFocusReason);
    dialog->InputWithTag(BookMarkEditWidget::TagUrl)->lineEdit()->setFocus(Qt::OtherFocusReason);
    QWidget* prefixes = dialog->findChild<QWidget*>(QStringLiteral("bookmark-listview"));
    WaitFor([prefixes] { return prefixes && prefixes->isVisible(); });
    // The dialog opens over the window that it shades; the picture is the window with it.
    QRect r = window->frameGeometry().united(dialog->frameGeometry());
    const bool saved = SaveArea(r, prefix + "-edit.png");
    home.HideHome();
    return saved ? 0 : 5;
}
