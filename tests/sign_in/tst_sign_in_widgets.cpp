// The sign-in window, its badges and number editor, the in-class panel and the end-of-class box on
// their own: what they show and emit for each lesson (no box).
#include <QtTest>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>

#include "../classroom/ClassroomFixture.h"
#include "ClassSegmentWidget.h"
#include "DataCenter.h"
#include "HavingClassInfoWidget.h"
#include "HavingClassSignButton.h"
#include "KRInput.h"
#include "KRMessageBox.h"
#include "KRToast.h"
#include "OLCRFinishClassWidget.h"
#include "OLCRFinishClassWidgetController.h"
#include "OLCRHavingClassWidget.h"
#include "OVManager.h"
#include "ShellFixture.h"
#include "SignInFixture.h"
#include "SignInItemDelegate.h"
#include "SignInItemModel.h"
#include "SignInWidget.h"
#include "SignInWidgetController.h"
#include "TextBound.h"

using namespace signin;

namespace {
// Looks the data centre up through the manager on each call. It is shared by the whole process, so
// what one test writes there is still in place for the next.
DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// Puts a lesson into the shared data centre. Call it before building a widget or controller: the
// panel and the controllers here are constructed without a lesson argument and take their shape
// from what is stored.
void SetLesson(int status, const HDKTLessonHeaderData& header) {
    Data()->UpdateHDKTLessonHeaderData(header);
    Data()->UpdateHDKTStatus(status);
}

// Builds a model row by hand with the roles the delegate and the sign-in window read. The signed
// flag is derived from the sign-in time, where 0 means not signed. The item has no owner until
// appendRow hands it to a model.
QStandardItem* StudentItem(const HDKTSigninStudentData& s, const QPixmap& picture = QPixmap()) {
    auto* item = new QStandardItem();
    item->setData(QVariant::fromValue(s), SignInItemModel::RoleStudent);
    item->setData(s.GetStudentAccountId(), SignInItemModel::RoleStudentId);
    item->setData(s.GetScSigninDatetime() != 0, SignInItemModel::RoleSigned);
    item->setData(s.GetClassId(), SignInItemModel::RoleClassId);
    item->setData(picture, Qt::DecorationRole);
    return item;
}

// The widgets of a layout in order, stretches as "stretch".
QStringList LayoutOrder(QLayout* layout) {
    // Hidden widgets still have their place in a layout, so the list shows the structure, not what
    // is visible. Nested layouts match neither branch and leave no entry.
    QStringList out;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget()) {
            out << item->widget()->objectName();
        } else if (QSpacerItem* spacer = item->spacerItem()) {
            // A stretch can grow in at least one direction, while fixed spacing has no expanding
            // direction. That is the only difference between the two words.
            out << (spacer->expandingDirections() ? "stretch" : "spacing");
        }
    }
    return out;
}

// Gives an empty string for a cell with no item, a cell holding something other than a widget, and
// a widget without an object name. An empty entry in the expected grids therefore means no named
// widget.
QString NameAt(QGridLayout* grid, int row, int column) {
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item && item->widget() ? item->widget()->objectName() : QString();
}
}  // namespace

// Each test has its own widgets, but they all share the one data centre. Qt Test calls init()
// before each test and before each row of a _data table, so the lesson is back to the plain one
// every time and a test sets only what it needs.
class TestSignInWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void enterButtonByMode_data();
    void enterButtonByMode();
    void closingEntersOnlyDuringSignIn();
    void bottomBarIsSymmetric();
    void memberDuringSignInHasNoCloseButton_data();
    void memberDuringSignInHasNoCloseButton();
    void classroomInfo_data();
    void classroomInfo();
    void titleAndSignCounts_data();
    void titleAndSignCounts();
    void badges_data();
    void badges();
    void contextMenuOnlyOnBadgesOutsideTemporaryLessons();
    void clickerEditor_data();
    void clickerEditor();
    void tabletEditorAndOneAtATime();
    void panelGrids_data();
    void panelGrids();
    void lessonTime_data();
    void lessonTime();
    void panelHeaderTexts_data();
    void panelHeaderTexts();
    void panelCountsAndSignals();
    void finishTexts_data();
    void finishTexts();
};

void TestSignInWidgets::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_sign_in_widgets"), 0);
    // The helpers use this pointer unchecked. A failure here makes Qt Test skip the remaining
    // tests instead of letting them crash one after another.
    QVERIFY(OVManager::ShareInstance()->GetDataCenter());
}

// Status 0 with kind 1 and lesson mode 0. Without this reset, a status 4 left by one row would
// carry over into tests that set no lesson themselves, such as closingEntersOnlyDuringSignIn.
void TestSignInWidgets::init() { SetLesson(0, Header(1, 0)); }

// ---- sign-in window ----

void TestSignInWidgets::enterButtonByMode_data() {
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("leading");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");  // empty: hidden
    // The signal a click must send: "enter" for enterClass, "qr" for showQRCode, empty for
    // neither.
    QTest::addColumn<QString>("emits");
    // Strings such as "#1027" are text ids. The widgets show ids instead of words here, which
    // keeps the expectations independent of wording.
    QTest::newRow("own lesson, signing in") << false << false << 3 << 0 << "#1027" << "enter";
    QTest::newRow("leading, signing in") << true << true << 3 << 0 << "#1027" << "enter";
    QTest::newRow("leading, status 2") << true << true << 2 << 0 << "#1027" << "enter";
    // A member's button depends on status and mode together. In mode 0 it offers the QR code at
    // status 2 and is hidden at 3; in mode 1 it offers it at 4 and is hidden at 2.
    QTest::newRow("member, status 2") << true << false << 2 << 0 << "#1031" << "qr";
    QTest::newRow("member, status 3") << true << false << 3 << 0 << "" << "";
    QTest::newRow("own lesson, entered") << false << false << 4 << 1 << "#1031" << "qr";
    QTest::newRow("member, entered") << true << false << 4 << 1 << "#1031" << "qr";
    QTest::newRow("member, status 2, entered") << true << false << 2 << 1 << "" << "";
    QTest::newRow("other mode") << false << false << 3 << 2 << "" << "";
}

void TestSignInWidgets::enterButtonByMode() {
    QFETCH(bool, online);
    QFETCH(bool, leading);
    QFETCH(int, status);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, emits);
    // Only the status goes through the data centre; online and leading reach the screen through
    // SetClassroomInfo. The status is stored before the screen exists and before SetMode, so the
    // button is judged on all three.
    Data()->UpdateHDKTStatus(status);
    SignInWidget screen(nullptr, Qt::Window);
    screen.SetClassroomInfo(online, leading, OLCRAttendClass());
    screen.SetMode(mode);
    QPushButton* button = screen.EnterButton();
    // The screen is not shown in this test, so isVisible() would be false for each child.
    // isHidden() tells only whether the button itself was hidden.
    QCOMPARE(button->isHidden(), text.isEmpty());
    QSignalSpy enter(&screen, &SignInWidget::enterClass);
    QSignalSpy qr(&screen, &SignInWidget::showQRCode);
    if (!text.isEmpty()) {
        QCOMPARE(button->text(), text);
        button->click();
    }
    // Both signals are counted in each row, so a click that sends the wrong one, or both, fails.
    // Hidden buttons are not clicked and must leave both counts at 0.
    QCOMPARE(enter.count(), emits == "enter" ? 1 : 0);
    QCOMPARE(qr.count(), emits == "qr" ? 1 : 0);
}

void TestSignInWidgets::closingEntersOnlyDuringSignIn() {
    for (int mode : {0, 1}) {
        // A new window for each mode gives the spy a count that starts at 0.
        SignInWidget screen(nullptr, Qt::Window);
        screen.SetMode(mode);
        QSignalSpy enter(&screen, &SignInWidget::enterClass);
        screen.show();
        // The window has to be really open first; otherwise the first close would already be the
        // case that the second one is meant to cover.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.close();
        QCOMPARE(enter.count(), mode == 0 ? 1 : 0);
        // A window closed already does not enter again.
        screen.close();
        // The spy's count is cumulative: in mode 0 it must stay at 1 rather than reach 2, and in
        // mode 1 it stays at 0.
        QCOMPARE(enter.count(), mode == 0 ? 1 : 0);
    }
}

// The count starts as far in from the left edge as the enter button ends from the right one.
void TestSignInWidgets::bottomBarIsSymmetric() {
    SignInWidget screen(nullptr, Qt::Window);
    screen.SetMode(0);
    screen.SetSignCount(15, 22);
    screen.resize(860, 600);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QLabel* count = screen.SignCountLabel();
    QPushButton* button = screen.EnterButton();
    // The positions below mean something only once the layout has run, so wait until both widgets
    // are on screen.
    QTRY_VERIFY(count->isVisible() && button->isVisible());
    // Measured from the label's contents rectangle, not its frame, so margins inside the label
    // count towards the distance. mapTo turns the point into window coordinates.
    const int countLeft = count->mapTo(&screen, count->contentsRect().topLeft()).x();
    // The point at x = width() lies just past the button's last pixel, so the difference is the
    // exact gap. If that point maps to 836 in a window 860 wide, the gap is 24 and the count must
    // start at x = 24.
    const int buttonRight = screen.width() - button->mapTo(&screen, QPoint(button->width(), 0)).x();
    QCOMPARE(countLeft, buttonRight);
    // The gap below the button must equal the gap to its right, measured the same way from just
    // past its lowest pixel.
    QCOMPARE(screen.height() - button->mapTo(&screen, QPoint(0, button->height())).y(), buttonRight);
}

void TestSignInWidgets::memberDuringSignInHasNoCloseButton_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lessonMode");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("closable");
    // The only combination without a close button is kind 2, lesson mode 2 and status 3. Each
    // later row changes just one of these values and gets the button back, which shows that all
    // three are needed.
    QTest::newRow("member signing in") << 2 << 2 << 3 << false;
    QTest::newRow("member at status 2") << 2 << 2 << 2 << true;
    QTest::newRow("member entered") << 2 << 2 << 4 << true;
    QTest::newRow("leading signing in") << 1 << 2 << 3 << true;
    QTest::newRow("own lesson signing in") << 2 << 0 << 3 << true;
}

void TestSignInWidgets::memberDuringSignInHasNoCloseButton() {
    QFETCH(int, kind);
    QFETCH(int, lessonMode);
    QFETCH(int, status);
    QFETCH(bool, closable);
    // The lesson must be stored before the controller is built, as the controller is given no
    // lesson of its own.
    SetLesson(status, Header(kind, lessonMode));
    SignInWidgetController controller(nullptr, nullptr);
    auto* screen = static_cast<SignInWidget*>(controller.Widget());
    // The & yields a flags object, and QCOMPARE needs the same type on both sides, hence the
    // conversion to bool.
    QCOMPARE(bool(screen->requestedWindowFlags() & Qt::WindowCloseButtonHint), closable);
    QVERIFY(screen->requestedWindowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(screen->minimumSize(), QSize(864, 630));
    QCOMPARE(screen->windowTitle(), QString("#1026"));
    // The online lesson's grid shows the class filter, the others the students themselves.
    if (lessonMode == 2) {
        // The cast to the base class is there for QCOMPARE, which does not compare pointers of
        // different types. What counts is identity: the view must use the controller's own object.
        QCOMPARE(screen->SignListView()->model(), static_cast<QAbstractItemModel*>(controller.ClassFilter()));
    } else {
        QCOMPARE(screen->SignListView()->model(), static_cast<QAbstractItemModel*>(controller.SignInModel()));
    }
}

void TestSignInWidgets::classroomInfo_data() {
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("leading");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QStringList>("segmentOrder");
    QTest::addColumn<QStringList>("titles");
    // With fewer than two classes the tab bar is left out of the layout altogether and the count
    // label is centred between two stretches. With several, the tabs come first and the count
    // moves to the right end.
    const QStringList single{"stretch", "myclassroom-count-label", "stretch"};
    const QStringList several{"classroom-segment", "stretch", "myclassroom-count-label", "spacing"};
    QTest::newRow("own lesson") << false << false << QStringList() << single << QStringList();
    // A single class still gets its tab, title included, although the tab bar is hidden. The (0/0)
    // is the state before counts have been set.
    QTest::newRow("online, one class") << true << true << QStringList{"A"} << single
                                       << QStringList{"Grade 7 Class A#941 (0/0)"};
    QTest::newRow("online, two classes") << true << false << QStringList{"A", "B"} << several
                                         << QStringList{"Grade 7 Class A#941 (0/0)", "Grade 7 Class B#941 (0/0)"};
}

void TestSignInWidgets::classroomInfo() {
    QFETCH(bool, online);
    QFETCH(bool, leading);
    QFETCH(QStringList, classes);
    QFETCH(QStringList, segmentOrder);
    QFETCH(QStringList, titles);
    SignInWidget screen(nullptr, Qt::Window);
    screen.SetClassroomInfo(online, leading, Member(MemberJson("master", 1, kTeacher, classes)));
    // Checked before the window is shown, so these are the widgets' own hidden flags. For the
    // online member with two classes, the container and tabs are present, while the remote count
    // and the classroom list, which need leading, are hidden along with the sign count.
    QCOMPARE(screen.SegmentContainer()->isHidden(), !online);
    QCOMPARE(screen.ClassSegment()->isHidden(), classes.size() < 2);
    QCOMPARE(screen.RemoteCountLabel()->isHidden(), !(online && leading));
    QCOMPARE(screen.ClassroomListView()->isHidden(), !(online && leading));
    QCOMPARE(screen.SignCountLabel()->isHidden(), online);
    QCOMPARE(LayoutOrder(screen.SegmentContainer()->layout()), segmentOrder);
    QStringList shown;
    for (int i = 0; i < screen.ClassSegment()->ButtonCount(); ++i) shown << screen.ClassSegment()->ButtonText(i);
    QCOMPARE(shown, titles);
    // Each tab at least 100 px and as wide as its title asks: every title is shown whole.
    QVERIFY(screen.ClassSegment()->minimumSizeHint().width() >= 100 * titles.size());
    // With one class the tab bar is hidden, so tab widths can be measured only with two or more.
    if (titles.size() > 1) {
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const QList<QPushButton*> tabs = screen.ClassSegment()->findChildren<QPushButton*>();
        for (QPushButton* tab : tabs) {
            QVERIFY(tab->width() >= 100);
            // The text must equal one of the full titles, so a shortened one fails. The check is
            // retried because the layout may need a few turns of the event loop to give the tabs
            // their final width.
            QTRY_VERIFY2(titles.contains(tab->text()), qPrintable(tab->text()));
        }
    }
    if (!titles.isEmpty()) QCOMPARE(screen.ClassSegment()->SelectedIndex(), 0);
    // The spy is attached after the tabs are filled, so the initial selection of tab 0 is not
    // counted as a click.
    QSignalSpy clicked(&screen, &SignInWidget::segmentClicked);
    if (titles.size() > 1) {
        // Relies on findChildren listing the tabs in the order they were created, so position 1 is
        // the second class and the signal must carry index 1.
        screen.ClassSegment()->findChildren<QPushButton*>().at(1)->click();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toInt(), 1);
    }
}

void TestSignInWidgets::titleAndSignCounts_data() {
    QTest::addColumn<bool>("leading");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("title");
    const QString room = QStringLiteral("Room of master");
    // 5 * 1024 * 1024 is 5,242,880 characters. The expected title is built with text_bound::Name,
    // so this test does not fix the bound itself, only that the window applies it and still
    // appends the counts.
    const QString huge(5 * 1024 * 1024, QLatin1Char('n'));
    QTest::newRow("one class") << true << QStringList{"A"} << room << "Grade 7 Class A#941 (3/5)";
    // With exactly one class the title names it. With several, or with none while leading, a fixed
    // text stands in, and only a member without classes sees the box's own name.
    QTest::newRow("several classes") << true << QStringList{"A", "B"} << room << "#1418 (3/5)";
    QTest::newRow("no class, leading") << true << QStringList() << room << "#1421 (3/5)";
    QTest::newRow("no class, member") << false << QStringList() << room << "Room of master (3/5)";
    // The box's name is shown as it came: its place markers are not filled in.
    QTest::newRow("name with place markers") << false << QStringList() << "Room %1 of %2" << "Room %1 of %2 (3/5)";
    QTest::newRow("name of 5 MB") << false << QStringList() << huge << text_bound::Name(huge) + " (3/5)";
}

void TestSignInWidgets::titleAndSignCounts() {
    QFETCH(bool, leading);
    QFETCH(QStringList, classes);
    QFETCH(QString, userName);
    QFETCH(QString, title);
    SignInWidget screen(nullptr, Qt::Window);
    QJsonObject member = MemberJson("master", 1, kTeacher, classes);
    // insert() replaces a value already stored under the key, so each row decides the box's name.
    member.insert("UserName", userName);
    screen.SetClassroomInfo(true, leading, Member(member));
    screen.SetTitleCounts(3, 5);
    QCOMPARE(screen.ClassCountLabel()->text(), title);
    // The title counts and the sign count are separate: after SetTitleCounts(3, 5) this label
    // still has its starting text.
    QCOMPARE(screen.SignCountLabel()->text(), QString("0/1"));
    screen.SetSignCount(3, 5);
    QCOMPARE(screen.SignCountLabel()->text(), QString("3/5"));
    // A total of -1 means there is none, and the slash goes with it: "3" rather than "3/-1".
    screen.SetSignCount(3, -1);
    QCOMPARE(screen.SignCountLabel()->text(), QString("3"));
}

void TestSignInWidgets::badges_data() {
    QTest::addColumn<QString>("roll");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("text");
    // The tool tip tells what the badge's look means.
    QTest::addColumn<QString>("tip");
    const QString in = "Student s: signed in", out = "Student s: not signed in yet";
    const QString visitorIn = "Student s (visitor): signed in", visitorOut = "Student s (visitor): not signed in yet";
    // The badge text is the last three characters of the roll number: "2024007" gives "007", and
    // the shorter "7" is used as it is.
    QTest::newRow("signed, roll") << "2024007" << 1 << true << false << ":/sign_icon_green.png" << "007" << in;
    QTest::newRow("unsigned, roll") << "2024007" << 2 << false << false << ":/sign_icon_white.png" << "007" << out;
    QTest::newRow("short roll") << "7" << 1 << true << false << ":/sign_icon_green.png" << "7" << in;
    // Roll number 100000 is treated like an empty one: no number on the badge and "(visitor)" in
    // the tip.
    QTest::newRow("100000 signed") << "100000" << 1 << true << false << ":/bottom_menu_olcr_begin_checked.png" << ""
                                   << visitorIn;
    QTest::newRow("100000 unsigned") << "100000" << 1 << false << false << ":/icon_visitor.png" << "" << visitorOut;
    QTest::newRow("no roll unsigned") << "" << 1 << false << false << ":/icon_visitor.png" << "" << visitorOut;
    // With device type 3 the number is dropped although the roll is ordinary, and the tip does not
    // say visitor. A signed student with a picture gets no icon path at all.
    QTest::newRow("type 3 with picture") << "2024007" << 3 << true << true << "" << "" << in;
    QTest::newRow("type 3 without picture") << "2024007" << 3 << true << false << ":/bottom_menu_olcr_begin_checked.png"
                                            << "" << in;
    // Being unsigned outweighs the picture: the row has one, yet the icon path is still returned.
    QTest::newRow("type 3 unsigned") << "2024007" << 3 << false << true << ":/icon_visitor.png" << "" << out;
}

void TestSignInWidgets::badges() {
    QFETCH(QString, roll);
    QFETCH(int, deviceType);
    QFETCH(bool, isSigned);
    QFETCH(bool, picture);
    QFETCH(QString, icon);
    QFETCH(QString, text);
    QStandardItemModel model;
    // Stays null unless the row asks for a picture, and a null pixmap is how the item says that
    // there is none.
    QPixmap photo;
    if (picture) {
        photo = QPixmap(8, 8);
        photo.fill(Qt::blue);
    }
    model.appendRow(StudentItem(Student("s", "A", roll, isSigned, deviceType), photo));
    QString shown;
    // IconOf returns the icon's path and writes the badge text through the pointer, so one call
    // gives both values.
    QCOMPARE(SignInItemDelegate::IconOf(model.index(0, 0), &shown), icon);
    QCOMPARE(shown, text);
    QFETCH(QString, tip);
    // The tip in words: a text id alone would hide the name.
    qputenv("ORVANTA_TEXT_IDS", "0");
    const QString tipShown = SignInItemDelegate::TipOf(model.index(0, 0));
    // Switched back before the comparison, because a failing QCOMPARE returns from the function at
    // once and would leave the later tests running with words instead of ids.
    qputenv("ORVANTA_TEXT_IDS", "1");
    QCOMPARE(tipShown, tip);
    // Every badge paints, whatever it shows.
    if (!icon.isEmpty()) QVERIFY(!QPixmap(icon).isNull());
    SignInItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 58, 65);
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(58, 65));
    QImage canvas(58, 65, QImage::Format_ARGB32);
    // A new QImage starts with undefined pixels, so it is filled before anything is painted on it.
    canvas.fill(Qt::white);
    // Declared after the canvas and therefore destroyed before it; a painter must finish before
    // its image goes away. The painted pixels are not compared, only the call itself is exercised.
    QPainter painter(&canvas);
    delegate.paint(&painter, option, model.index(0, 0));
}

void TestSignInWidgets::contextMenuOnlyOnBadgesOutsideTemporaryLessons() {
    for (bool temporary : {true, false}) {
        // The lesson is stored before the window is built, in both rounds: first temporary, then
        // ordinary.
        SetLesson(3, Header(1, 0, temporary));
        SignInWidget screen(nullptr, Qt::Window);
        QStandardItemModel model;
        HDKTSigninStudentData student = Student("s-1", "A", "2024001", true);
        student.SetClickerNo("12");
        model.appendRow(StudentItem(student));
        screen.SignListView()->setModel(&model);
        screen.resize(864, 630);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // visualRect gives a useful position only once the view has been laid out, which is why
        // the window is shown first.
        const QPoint onBadge = screen.SignListView()->visualRect(model.index(0, 0)).center();
        // Becomes null by itself if the menu is deleted. It is still used after the call below, so
        // the menu has to outlive its own closing.
        QPointer<QMenu> opened;
        // The menu runs its own loop: look at it from inside, then close it.
        QTimer::singleShot(0, &screen, [&] {
            opened = screen.ContextMenu();
            if (opened) opened->close();
        });
        screen.handleRightMenuRequested(onBadge);
        // In the temporary round no menu runs a loop, so the timer is still waiting. This lets it
        // fire and find that there is no menu.
        QCoreApplication::processEvents();
        QCOMPARE(bool(opened), !temporary);
        QCOMPARE(screen.MenuTarget().GetStudentAccountId(), temporary ? QString() : QString("s-1"));
        if (temporary) continue;
        QCOMPARE(opened->actions().size(), 2);
        QCOMPARE(opened->actions().at(0)->text(), QString("#1270"));
        QCOMPARE(opened->actions().at(1)->text(), QString("#1271"));
        // Outside a badge: the target is reset and no menu opens.
        screen.handleRightMenuRequested(QPoint(screen.SignListView()->width() - 2, screen.SignListView()->height() - 2));
        QCOMPARE(screen.MenuTarget().GetStudentAccountId(), QString());
        // The earlier menu may still exist as an object, so either no menu or a closed one is
        // accepted.
        QVERIFY(!screen.ContextMenu() || !screen.ContextMenu()->isVisible());
    }
}

void TestSignInWidgets::clickerEditor_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("sent");  // empty: nothing sent, the warning shown
    // What is typed, what the field keeps and what is sent can all differ: "007" stays as typed
    // but is sent as "7", the fourth digit of "1234" is refused, and the letter in "4a5" is
    // dropped.
    QTest::newRow("leading zeros") << "007" << "007" << "7";
    QTest::newRow("three digits at most") << "1234" << "123" << "123";
    QTest::newRow("digits only") << "4a5" << "45" << "45";
    // A zero can be typed but is not accepted as a number; like an empty field it brings up the
    // warning.
    QTest::newRow("zero") << "0" << "0" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TestSignInWidgets::clickerEditor() {
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, sent);
    SetLesson(3, Header(1, 0));
    SignInWidget screen(nullptr, Qt::Window);
    QStandardItemModel model;
    HDKTSigninStudentData student = Student("s-1", "A", "2024001", true);
    student.SetClickerNo("42");
    model.appendRow(StudentItem(student));
    screen.SignListView()->setModel(&model);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // Has to be queued before the menu is requested, because that call does not return until the
    // menu closes. The first action opens the clicker editor.
    QTimer::singleShot(0, &screen, [&] {
        if (QMenu* menu = screen.ContextMenu()) menu->actions().first()->trigger();
    });
    screen.handleRightMenuRequested(screen.SignListView()->visualRect(model.index(0, 0)).center());
    QTRY_VERIFY(screen.DeviceIdEditor());
    KRMessageBox* editor = screen.DeviceIdEditor();
    QCOMPARE(editor->title(), QString("Student s-1"));
    QCOMPARE(editor->textInput()->title(), QString("#1270"));
    QLineEdit* edit = editor->textInput()->lineEdit();
    QCOMPARE(edit->text(), QString("42"));
    QCOMPARE(edit->maxLength(), 3);
    // Cleared first, as the field starts with the student's current number 42. Real key presses
    // follow, so the digit filter and the length limit act on each character as they would for a
    // user.
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), field);
    QSignalSpy edited(&screen, &SignInWidget::editDeviceId);
    // Like the spy, the recorder must exist before accept(), which either sends the number or
    // shows the warning.
    classroom::ToastRecorder toasts;
    editor->accept();
    QCOMPARE(edited.count(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty()) {
        // The arguments are the student's account id, the cleaned number as text, and 1 for the
        // clicker; the tablet editor sends 2 in the same place.
        QCOMPARE(edited.first(), (QList<QVariant>{"s-1", sent, 1}));
        QVERIFY(toasts.texts.isEmpty());
    } else {
        QCOMPARE(toasts.texts, QStringList{"#1289"});
    }
    // The editor goes away in both cases, even when the input was refused with a warning.
    QTRY_VERIFY(!screen.DeviceIdEditor());
}

void TestSignInWidgets::tabletEditorAndOneAtATime() {
    SetLesson(3, Header(1, 0));
    SignInWidget screen(nullptr, Qt::Window);
    QStandardItemModel model;
    HDKTSigninStudentData student = Student("s-2", "A", "2024002", true, 2);
    student.SetTabletNo("TAB-7");
    model.appendRow(StudentItem(student));
    screen.SignListView()->setModel(&model);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTimer::singleShot(0, &screen, [&] {
        if (QMenu* menu = screen.ContextMenu()) menu->actions().at(1)->trigger();
    });
    screen.handleRightMenuRequested(screen.SignListView()->visualRect(model.index(0, 0)).center());
    QTRY_VERIFY(screen.DeviceIdEditor());
    QPointer<KRMessageBox> first = screen.DeviceIdEditor();
    QLineEdit* edit = first->textInput()->lineEdit();
    QCOMPARE(first->textInput()->title(), QString("#1271"));
    QCOMPARE(edit->text(), QString("TAB-7"));
    QCOMPARE(edit->maxLength(), 32);
    // The current value is preselected, so typing replaces it.
    QCOMPARE(edit->selectedText(), QString("TAB-7"));
    // A second editor does not open over the first.
    screen.ShowDeviceIdEditor(1);
    QCOMPARE(screen.DeviceIdEditor(), first.data());
    QCOMPARE(first->textInput()->title(), QString("#1271"));
    // The length limit also applies to text set from code: of 40 characters, 32 remain.
    edit->setText(QString(40, QLatin1Char('x')));
    QCOMPARE(edit->text().size(), 32);
    edit->setText("Tablet 9");
    QSignalSpy edited(&screen, &SignInWidget::editDeviceId);
    first->accept();
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.first(), (QList<QVariant>{"s-2", "Tablet 9", 2}));
    // The editor may be deleted later from the event loop, so wait until the pointer clears. It
    // has to be gone before the next one can open.
    QTRY_VERIFY(!first);

    // Closing the sign-in's menu and editor when the lesson moves on.
    screen.ShowDeviceIdEditor(2);
    QPointer<KRMessageBox> second = screen.DeviceIdEditor();
    QVERIFY(second);
    screen.CloseMenuAndEditor();
    // Checked without waiting: CloseMenuAndEditor must have destroyed the editor by the time it
    // returns. Deleting it later from the event loop would fail here.
    QVERIFY(!second);
    QVERIFY(!screen.DeviceIdEditor());
}

// ---- in-class panel ----

void TestSignInWidgets::panelGrids_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lessonMode");
    QTest::addColumn<int>("teacherType");
    QTest::addColumn<QSize>("body");
    QTest::addColumn<QStringList>("info");     // (0,0) (0,1) (1,0) (1,1)
    QTest::addColumn<QStringList>("buttons");  // (0,0) (0,1) (1,0) (1,1)
    QTest::addColumn<QString>("finish");
    // Outside a lesson only the lesson block is there; the sign-in button and the two other blocks
    // come with status 2 and above.
    const QStringList lessonInfo{"HavingClassInfoWidget", "", "", ""};
    const QStringList inLesson{"HavingClassInfoWidget", "signin-btn", "HavingClassInfoWidget", "HavingClassInfoWidget"};
    QTest::newRow("no lesson") << 0 << 1 << 0 << 1 << QSize(282, 220) << lessonInfo
                               << QStringList{"add-course-btn", "cloud-space-btn", "", ""} << "#951";
    // Lesson mode 2 alone does not make the body taller. At status 1 it keeps the height of 220,
    // and 300 is used only for an online lesson that is running.
    QTest::newRow("no course") << 1 << 1 << 2 << 1 << QSize(282, 220) << lessonInfo
                               << QStringList{"add-course-btn", "cloud-space-btn", "", ""} << "#951";
    QTest::newRow("own lesson, cloud teacher") << 2 << 1 << 0 << 1 << QSize(282, 220) << inLesson
                                               << QStringList{"cloud-space-btn", "course-detail-btn", "", ""} << "#951";
    // Without a cloud teacher there is no cloud space button, and the course button moves up into
    // the first cell instead of leaving a gap.
    QTest::newRow("own lesson, other teacher") << 4 << 1 << 0 << 2 << QSize(282, 220) << inLesson
                                               << QStringList{"course-detail-btn", "", "", ""} << "#951";
    QTest::newRow("online, leading") << 4 << 1 << 2 << 1 << QSize(282, 300) << inLesson
                                     << QStringList{"cloud-space-btn", "course-detail-btn", "member-list-btn",
                                                    "remote-picture-btn"}
                                     << "#951";
    // A member lacks the remote picture button, and the finish button has a different text from
    // the one for the leading side.
    QTest::newRow("online, member") << 4 << 2 << 2 << 1 << QSize(282, 300) << inLesson
                                    << QStringList{"cloud-space-btn", "course-detail-btn", "member-list-btn", ""}
                                    << "#952";
}

void TestSignInWidgets::panelGrids() {
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(int, lessonMode);
    QFETCH(int, teacherType);
    QFETCH(QSize, body);
    QFETCH(QStringList, info);
    QFETCH(QStringList, buttons);
    QFETCH(QString, finish);
    // Must come before the panel is built: the grids below are checked without a header having
    // been passed to it.
    SetLesson(status, Header(kind, lessonMode, false, teacherType));
    OLCRHavingClassWidget panel;
    QCOMPARE(panel.title(), QString("#926"));
    QCOMPARE(panel.BodyWidget()->size(), body);
    QCOMPARE(panel.BodyWidget()->minimumSize(), body);
    QStringList shownInfo;
    QStringList shownButtons;
    for (int i = 0; i < 4; ++i) {
        // Walks the cells row by row: i = 0, 1, 2, 3 gives (0,0), (0,1), (1,0), (1,1), the order
        // used in the data table.
        shownInfo << NameAt(panel.InfoGrid(), i / 2, i % 2);
        shownButtons << NameAt(panel.ButtonGrid(), i / 2, i % 2);
    }
    QCOMPARE(shownInfo, info);
    QCOMPARE(shownButtons, buttons);
    QCOMPARE(panel.FinishButton()->text(), finish);
    QCOMPARE(panel.FinishButton()->objectName(), QString("finish-class-btn"));
    if (panel.MemberListButton()) QCOMPARE(panel.MemberListButton()->text(), QString("#1529 (0)"));
    // Called in every row, so the panel has to cope with a member count even where it has no
    // member button to show it on.
    panel.SetMemberCount(3);
    if (panel.MemberListButton()) QCOMPARE(panel.MemberListButton()->text(), QString("#1529 (3)"));
    QCOMPARE(panel.LessonInfo()->SubTitleLabel()->text(), QString("#1524"));
    // The time and number blocks do not exist outside a lesson and their accessors then give null,
    // hence the guards.
    if (panel.LessonTime()) QCOMPARE(panel.LessonTime()->SubTitleLabel()->text(), QString("#1525"));
    if (panel.LessonNumber()) QCOMPARE(panel.LessonNumber()->SubTitleLabel()->text(), QString("#1526"));
}

void TestSignInWidgets::lessonTime_data() {
    QTest::addColumn<qlonglong>("ms");
    QTest::addColumn<QString>("text");
    // Whole minutes, rounded down but at least one: 59,999 ms is 0 full minutes and still reads
    // 00:01, as does 0. From 60 minutes the hours split off, so 90 minutes reads 01:30.
    QTest::newRow("59 999 ms") << 59999LL << "00:01";
    QTest::newRow("none") << 0LL << "00:01";
    QTest::newRow("2 min") << 120000LL << "00:02";
    QTest::newRow("59 min") << 59 * 60000LL << "00:59";
    QTest::newRow("90 min") << 90 * 60000LL << "01:30";
    QTest::newRow("3 h 5 min") << (3 * 60 + 5) * 60000LL << "03:05";
}

void TestSignInWidgets::lessonTime() {
    QFETCH(qlonglong, ms);
    QFETCH(QString, text);
    QCOMPARE(OLCRHavingClassWidget::LessonTimeText(ms), text);
}

void TestSignInWidgets::panelHeaderTexts_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("temporary");
    QTest::addColumn<int>("teacherType");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subTitle");
    // During a lesson the title is the subject and the teacher stands below it. A temporary lesson
    // or another teacher type puts a fixed text in the title, and type 3 also loses the name
    // below.
    QTest::newRow("cloud teacher") << 4 << false << 1 << "Physics" << "#1524: Ms Lane";
    QTest::newRow("cloud teacher, temporary") << 4 << true << 1 << "#1426" << "#1524: Ms Lane";
    QTest::newRow("school teacher") << 4 << false << 2 << "#918" << "#1524: Ms Lane";
    QTest::newRow("visitor") << 4 << false << 3 << "#918" << "#1524";
    // Outside a lesson there is no subject to show, so the teacher's name moves up into the title.
    QTest::newRow("no lesson") << 1 << false << 1 << "Ms Lane" << "#1524";
    QTest::newRow("no lesson, visitor") << 1 << false << 3 << "#918" << "#1524";
}

void TestSignInWidgets::panelHeaderTexts() {
    QFETCH(int, status);
    QFETCH(bool, temporary);
    QFETCH(int, teacherType);
    QFETCH(QString, title);
    QFETCH(QString, subTitle);
    const HDKTLessonHeaderData header = Header(1, 0, temporary, teacherType);
    SetLesson(status, header);
    OLCRHavingClassWidget panel;
    // The stored lesson decided which blocks the panel was built with; this call fills in their
    // texts. Both get the same header so that they agree.
    panel.SetLessonHeader(header);
    QCOMPARE(panel.LessonInfo()->TitleLabel()->text(), title);
    QCOMPARE(panel.LessonInfo()->SubTitleLabel()->text(), subTitle);
    if (status >= 2) {
        // 01:30 and 12 come from the fixture's header. The two blocks exist only from status 2 on.
        QCOMPARE(panel.LessonTime()->TitleLabel()->text(), QString("01:30"));
        QCOMPARE(panel.LessonNumber()->TitleLabel()->text(), QString("12"));
    }
    // A long name is elided to the block with its whole text as tool tip.
    HDKTLessonHeaderData longName = header;
    longName.SetTeacherName(QString(60, QLatin1Char('W')));
    longName.SetSubjectName(QString(60, QLatin1Char('W')));
    panel.SetLessonHeader(longName);
    // The teacher's name is in the subtitle during a lesson and in the title otherwise, so the
    // label to examine depends on the status. Type 3 shows no name, and nothing is checked for it.
    QLabel* label = status >= 2 ? panel.LessonInfo()->SubTitleLabel() : panel.LessonInfo()->TitleLabel();
    if (teacherType != 3) {
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        // Only the end is compared, because in the subtitle the full text has "#1524: " in front
        // of the name.
        QVERIFY(label->toolTip().endsWith(QString(60, QLatin1Char('W'))));
    }
    // A subject and a teacher of ordinary length are shown whole, in the panel's own fonts.
    HDKTLessonHeaderData ordinary = header;
    ordinary.SetSubjectName(QStringLiteral("Mathematics"));
    ordinary.SetTeacherName(QStringLiteral("Mr Demir"));
    panel.SetLessonHeader(ordinary);
    // Whether a name fits depends on the font, so this makes sure that the panel's own 16 px font
    // is in effect before the width checks.
    QCOMPARE(panel.LessonInfo()->TitleLabel()->font().pixelSize(), 16);
    if (status >= 2 && teacherType == 1 && !temporary) {
        QCOMPARE(panel.LessonInfo()->TitleLabel()->text(), QStringLiteral("Mathematics"));
        QCOMPARE(panel.LessonInfo()->SubTitleLabel()->text(), QStringLiteral("#1524: Mr Demir"));
    }
    // A name that fits the block alone, but not behind "Teacher: ", is shown whole rather than cut;
    // the whole line is its tool tip.
    if (status >= 2 && teacherType != 3) {
        HDKTLessonHeaderData named = header;
        const QString name = QStringLiteral("Mrs Harrington");
        named.SetTeacherName(name);
        panel.SetLessonHeader(named);
        QLabel* sub = panel.LessonInfo()->SubTitleLabel();
        const QFontMetrics metrics = sub->fontMetrics();
        // This line and the next check the case itself: the name fits alone but not with its
        // prefix. If a font change made either untrue, the test would stop here rather than pass
        // without covering the case.
        QVERIFY(metrics.horizontalAdvance(name) <= panel.LessonInfo()->width());
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("#1524: ") + name) > panel.LessonInfo()->width());
        QCOMPARE(sub->text(), name);
        QCOMPARE(sub->toolTip(), QStringLiteral("#1524: ") + name);
    }
}

void TestSignInWidgets::panelCountsAndSignals() {
    // Not in lesson: no sign-in button, a count changes nothing.
    SetLesson(1, Header(1, 0, true));
    {
        OLCRHavingClassWidget panel;
        QVERIFY(!panel.SignButton());
        panel.SetSignCount(5);
        QVERIFY(!panel.SignButton());
    }
    // A running online lesson on the leading side, the arrangement in which all six buttons of the
    // table below exist. In any smaller one an accessor would give null and the click would crash.
    SetLesson(4, Header(1, 2, true));
    OLCRHavingClassWidget panel;
    panel.SetSignCount(5);
    QCOMPARE(panel.SignButton()->SignInLabel()->text(), QString("5"));
    // Setting a count alone leaves the total hidden, so the button shows "5" without a second
    // number.
    QVERIFY(panel.SignButton()->TotalLabel()->isHidden());
    QCOMPARE(panel.SignButton()->SubTitleLabel()->text(), QString("#1523"));
    // The signals are kept as text so that one table can hold them all and name the signal when a
    // check fails. The compiler does not check these names; a misspelt one shows up only when the
    // test runs.
    const QList<QPair<QAbstractButton*, const char*>> buttons{
        {panel.SignButton(), SIGNAL(studentDetail())},
        {panel.CloudSpaceButton(), SIGNAL(cloudSpace())},
        {panel.CourseDetailButton(), SIGNAL(courseDetail())},
        {panel.MemberListButton(), SIGNAL(memberList())},
        {panel.RemotePictureButton(), SIGNAL(remotePicture())},
        {panel.FinishButton(), SIGNAL(finishClass())}};
    for (const auto& b : buttons) {
        // A new spy for each button, attached before the click, so the count covers that click
        // alone.
        QSignalSpy spy(&panel, b.second);
        b.first->click();
        QVERIFY2(spy.count() == 1, b.second);
    }
}

// ---- end of class ----

void TestSignInWidgets::finishTexts_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("finish");
    QTest::newRow("leading") << 1 << "#951" << "#954" << "#951";
    QTest::newRow("led elsewhere") << 2 << "#952" << "#953" << "#952";
    // An own lesson has its own title and message but shares the finish button's text with the
    // leading case.
    QTest::newRow("own lesson") << 0 << "#1000" << "#955" << "#951";
}

void TestSignInWidgets::finishTexts() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, finish);
    // Kind 0 is paired with lesson mode 0 and the other two with the online mode 2. The controller
    // reads the lesson from the data centre, so this comes first.
    SetLesson(4, Header(kind, kind == 0 ? 0 : 2));
    // Declared before the controller and therefore destroyed after it, so the parent window
    // outlives the controller that uses it.
    QWidget parent;
    OLCRFinishClassWidgetController controller(&parent, nullptr);
    auto* box = static_cast<OLCRFinishClassWidget*>(controller.Widget());
    QCOMPARE(box->parentWidget(), &parent);
    QCOMPARE(box->title(), title);
    QCOMPARE(box->MessageLabel()->text(), message);
    QCOMPARE(box->FinishButton()->text(), finish);
    QCOMPARE(box->CancelButton()->text(), QString("#3"));
    QSignalSpy logout(box, &OLCRFinishClassWidget::logout);
    box->FinishButton()->click();
    // Finishing is reported through logout, whichever kind of lesson it is, and exactly once for
    // each click.
    QCOMPARE(logout.count(), 1);
}

// Creates the application object that widgets need and runs the private slots as tests. The class
// with Q_OBJECT is declared in a source file, so its generated moc code has to be included below.
QTEST_MAIN(TestSignInWidgets)
#include "tst_sign_in_widgets.moc"
