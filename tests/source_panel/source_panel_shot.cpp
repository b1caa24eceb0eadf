// The bookmark page in a real window, with its add dialog open and the address prefixes offered.
// Run under Xvfb:  source_panel_shot [--address ip] --out docs/source-bookmarks
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ClippedText.h"
#include "BookMarkEditWidget.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRQssReader.h"
#include "PictureTool.h"
#include "SourceBookMarkWidget.h"
#include "SourceBookMarkWidgetController.h"
#include "SourcePanelFixture.h"

namespace {
using picture_tool::Pump;

constexpr auto& Shot = picture_tool::SaveArea;
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's windows carry the theme; so do the pages shown here on their own.
    app.setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
    qputenv("ORVANTA_SETTINGS_FILE", QByteArray("/tmp/source_panel_shot_settings.json"));
    const picture_tool::CommandLine line(app, "Save the pictures as <out>.png and <out>-edit.png.", "prefix");

    BoxSimulator::Options o = line.BoxOptions();
    BoxSimulator box(o);
    if (!box.Start()) return 1;
    SetBookMarks(&box, {{"School portal", "https://portal.example.edu"},
                        {"Maths exercises", "https://maths.example.edu/week-12"},
                        {"Library", "http://library.example.edu"}});
    AppManager manager;
    if (!LogInWithPin(o.address, QString())) return 2;

    PanelHolder holder;
    SourceBookMarkWidgetController controller;
    holder.Show(controller.Widget(), QSize(420, 560));
    QWidget* page = &holder;
    controller.RefreshList();
    Pump(800);
    const QString prefix = line.Out();
    if (!Shot(page->frameGeometry(), prefix + ".png")) return 3;

    controller.BookMarkWidget()->AddButton()->click();
    Pump(300);
    BookMarkEditWidget* dialog = controller.BookMarkWidget()->EditDialog();
    if (!dialog) return 4;
    dialog->InputWithTag(BookMarkEditWidget::TagName)->setText("Timetable");
    dialog->InputWithTag(BookMarkEditWidget::TagUrl)->lineEdit()->setFocus(Qt::OtherFocusReason);
    dialog->activateWindow();
    Pump(300);
    // The dialog beside the page, and the address suggestions (a window of their own) below its field.
    dialog->move(page->frameGeometry().right() + 20, page->frameGeometry().top());
    Pump(300);
    dialog->InputWithTag(BookMarkEditWidget::TagName)->lineEdit()->setFocus(Qt::OtherFocusReason);
    dialog->InputWithTag(BookMarkEditWidget::TagUrl)->lineEdit()->setFocus(Qt::OtherFocusReason);
    Pump(300);
    QRect r = page->frameGeometry().united(dialog->frameGeometry());
    if (auto* list = dialog->findChild<QWidget*>(QStringLiteral("bookmark-listview")); list && list->isVisible())
        r = r.united(list->frameGeometry());
    return Shot(r, prefix + "-edit.png") ? 0 : 5;
}
