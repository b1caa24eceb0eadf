// The school platform's room choice and lesson dialogs on their own: what they show and the
// choices they report.
#include <QtTest>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTreeView>

#include "KLLessonSelectWidget.h"
#include "KLRoomSelectWidget.h"


namespace {
// Whether the department has children is derived from the list passed in, so the flag and the list
// cannot disagree. Dept("d", "D") gives a leaf; nested calls build a tree from the inside out.
KLDeptInfo Dept(const QString& id, const QString& title, const QList<KLDeptInfo>& children = {}) {
    KLDeptInfo d;
    d.SetID(id);
    d.SetTitle(title);
    d.SetHasChildren(!children.isEmpty());
    d.SetChildren(children);
    return d;
}

KLRoomInfo Room(const QString& id, const QString& name, int type = 1) {
    KLRoomInfo r;
    r.SetRoomId(id);
    r.SetRoomName(name);
    r.SetRoomType(type);
    return r;
}

// The name doubles as the lesson's ID. Start and end are seconds since the epoch, so Lesson("L",
// 0, 3600, true) lasts one hour.
KLLessonInfo Lesson(const QString& name, int start, int end, bool canEnter) {
    KLLessonInfo l;
    l.SetLessonId(name);
    l.SetName(name);
    l.SetLecturerName(QStringLiteral("Ms Smith"));
    l.SetStartTime(start);
    l.SetEndTime(end);
    l.SetCanEnter(canEnter);
    return l;
}

// A tree A > B > C beside a second top department D.
QList<KLDeptInfo> Tree() {
    return {Dept("a", "A", {Dept("b", "B", {Dept("c", "C")})}), Dept("d", "D")};
}

// Searches depth first: a row is compared, then everything below it, before the next row. The
// first match wins, so titles must differ within a tree for the result to be clear. An invalid
// parent means the top level, and an invalid index is returned when nothing matches.
QModelIndex Find(QAbstractItemModel* model, const QString& title, const QModelIndex& parent = {}) {
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        if (i.data().toString() == title) return i;
        const QModelIndex below = Find(model, title, i);
        if (below.isValid()) return below;
    }
    return {};
}

void ClickItem(QAbstractItemView* view, const QModelIndex& index) {
    // The click is sent to viewport coordinates, so the item has to be scrolled into view first.
    // An item under a collapsed parent has no rectangle to hit, which is why the tests call
    // expandAll() before clicking nested departments.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Sends a mouse event of type at pos (in the item view's viewport) to the delegate of index.
bool SendToDelegate(QAbstractItemView* view, const QModelIndex& index, QEvent::Type type, const QPoint& pos) {
    QStyleOptionViewItem option;
    option.rect = view->visualRect(index);
    // The left button is given both as the cause of the event and as held down, for moves as well
    // as presses. Calling the delegate directly leaves the view's own mouse handling out, so what
    // changes afterwards comes from editorEvent() alone.
    QMouseEvent event(type, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    return view->itemDelegate()->editorEvent(&event, view->model(), option, index);
}
}  // namespace

// Qt Test runs the private slots in the order declared, with initTestCase() once before the
// others. Apart from lessonLengthInWholeMinutes(), which calls a free function, each test builds
// its own dialog, so no selection carries over from one to the next.
class TestSchoolPlatformWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void firstDepartmentChosenWithoutClick();
    void emptyDepartmentListChoosesNothing();
    void departmentClickAsksRoomsAndKeepsPath();
    void roomClickShowsPathAndConfirm();
    void clearEmptiesSelection();
    void roomOfEarlierDepartmentStaysChosen();
    void emptyRoomListShowsItsPage();
    void roomLookedUpExactly();
    void logoutKeepsDialogOpen();
    void hostileTreeIsBounded();

    void emptyLessonListShowsItsPage();
    void enterButtonFollowsTheMouse();
    void lessonThatCannotBeEnteredEmitsNothing();
    void lessonLengthInWholeMinutes_data();
    void lessonLengthInWholeMinutes();
    void detailShowsLessonAsPlainText();
    void longNamesEndInEllipsis();
    void endButtonKeepsDetailOpen();
};

void TestSchoolPlatformWidgets::initTestCase() {
    // QSignalSpy stores signal arguments as QVariant, which needs these types known to the
    // meta-object system before the first spy is made.
    qRegisterMetaType<KLDeptInfo>("KLDeptInfo");
    qRegisterMetaType<KLRoomInfo>("KLRoomInfo");
    qRegisterMetaType<KLLessonInfo>("KLLessonInfo");
}

// ---- rooms ----

void TestSchoolPlatformWidgets::firstDepartmentChosenWithoutClick() {
    KLRoomSelectWidget w;
    // The spy must exist before SetDeptList(), because the signal is expected during that call,
    // with no event loop run in between.
    QSignalSpy dept(&w, &KLRoomSelectWidget::chooseDept);
    w.SetDeptList(Tree());
    QCOMPARE(dept.count(), 1);
    QCOMPARE(dept.at(0).at(0).value<KLDeptInfo>().GetID(), QStringLiteral("a"));
    QCOMPARE(w.DeptTree()->currentIndex().data().toString(), QStringLiteral("A"));
    // The children are items under their parent.
    QVERIFY(Find(w.DeptTree()->model(), "C").isValid());
    QCOMPARE(Find(w.DeptTree()->model(), "C").parent().data().toString(), QStringLiteral("B"));
}

void TestSchoolPlatformWidgets::emptyDepartmentListChoosesNothing() {
    KLRoomSelectWidget w;
    QSignalSpy dept(&w, &KLRoomSelectWidget::chooseDept);
    w.SetDeptList({});
    QCOMPARE(dept.count(), 0);
    QCOMPARE(w.DeptTree()->model()->rowCount(), 0);
}

void TestSchoolPlatformWidgets::departmentClickAsksRoomsAndKeepsPath() {
    KLRoomSelectWidget w;
    w.show();
    w.SetDeptList(Tree());
    w.DeptTree()->expandAll();
    // The dialog only asks for rooms through chooseDept; the test plays the part of the answering
    // side by calling SetRoomList() itself.
    w.SetRoomList({Room("r1", "Room 1")});
    ClickItem(w.RoomList(), w.RoomList()->model()->index(0, 0));
    const QString path = w.SelectedLabel()->text();
    // Made after the tree is filled, so the automatic choice of the first department is not
    // counted and the one expected signal is the click on D.
    QSignalSpy dept(&w, &KLRoomSelectWidget::chooseDept);
    ClickItem(w.DeptTree(), Find(w.DeptTree()->model(), "D"));
    QCOMPARE(dept.count(), 1);
    QCOMPARE(dept.at(0).at(0).value<KLDeptInfo>().GetID(), QStringLiteral("d"));
    QCOMPARE(w.SelectedLabel()->text(), path);
}

void TestSchoolPlatformWidgets::roomClickShowsPathAndConfirm() {
    KLRoomSelectWidget w;
    w.show();
    w.SetDeptList(Tree());
    w.DeptTree()->expandAll();
    // C is chosen without a room, so there is nothing to confirm yet: the button is disabled and
    // there is nothing to clear.
    ClickItem(w.DeptTree(), Find(w.DeptTree()->model(), "C"));
    QVERIFY(!w.ConfirmButton()->isEnabled());
    QVERIFY(w.ClearButton()->isHidden());
    w.SetRoomList({Room("r1", "Room 1"), Room("r2", "Meeting", 2)});
    ClickItem(w.RoomList(), w.RoomList()->model()->index(1, 0));
    // The path joins the titles from the top department down to the chosen one, then the room
    // name, with hyphens: A, B, C and the second row, Meeting.
    QCOMPARE(w.SelectedLabel()->text(), QStringLiteral("A-B-C-Meeting"));
    QVERIFY(!w.SelectedLabel()->isHidden());
    QVERIFY(!w.ClearButton()->isHidden());
    QVERIFY(w.ConfirmButton()->isEnabled());
    QSignalSpy chosen(&w, &KLRoomSelectWidget::chooseRoom);
    w.ConfirmButton()->click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<KLRoomInfo>().GetRoomId(), QStringLiteral("r2"));
}

void TestSchoolPlatformWidgets::clearEmptiesSelection() {
    KLRoomSelectWidget w;
    w.show();
    w.SetDeptList(Tree());
    w.SetRoomList({Room("r1", "Room 1")});
    ClickItem(w.RoomList(), w.RoomList()->model()->index(0, 0));
    QVERIFY(w.ConfirmButton()->isEnabled());
    w.ClearButton()->click();
    // Polls while events run, so the test holds whether the dialog resets during the click or a
    // little later. The checks below then read the settled state.
    QTRY_VERIFY(w.ClearButton()->isHidden());
    QVERIFY(w.SelectedLabel()->isHidden());
    QVERIFY(!w.ConfirmButton()->isEnabled());
    QVERIFY(w.SelectedRoom().GetRoomId().isEmpty());
    QVERIFY(w.RoomList()->selectionModel()->selectedIndexes().isEmpty());
}

void TestSchoolPlatformWidgets::roomOfEarlierDepartmentStaysChosen() {
    KLRoomSelectWidget w;
    w.show();
    w.SetDeptList(Tree());
    w.SetRoomList({Room("r1", "Room 1")});
    ClickItem(w.RoomList(), w.RoomList()->model()->index(0, 0));
    ClickItem(w.DeptTree(), Find(w.DeptTree()->model(), "D"));
    w.SetRoomList({Room("r9", "Room 9")});
    // The path belongs to the room as it was picked, under A. Neither moving to D nor a list
    // without r1 replaces it, and confirming still reports r1.
    QCOMPARE(w.SelectedLabel()->text(), QStringLiteral("A-Room 1"));
    QVERIFY(w.ConfirmButton()->isEnabled());
    QSignalSpy chosen(&w, &KLRoomSelectWidget::chooseRoom);
    w.ConfirmButton()->click();
    QCOMPARE(chosen.at(0).at(0).value<KLRoomInfo>().GetRoomId(), QStringLiteral("r1"));
}

void TestSchoolPlatformWidgets::emptyRoomListShowsItsPage() {
    KLRoomSelectWidget w;
    w.SetDeptList(Tree());
    w.SetRoomList({Room("r1", "Room 1")});
    QVERIFY(!w.IsEmptyPageShown());
    w.SetRoomList({});
    QVERIFY(w.IsEmptyPageShown());
    bool found = false;
    // Several labels may carry this object name, so it is enough that one of them has the expected
    // text.
    for (QLabel* l : w.findChildren<QLabel*>(QStringLiteral("empty-msg-label"))) found = found || l->text() == "#1370";
    QVERIFY(found);
}

// Room "1" is selected; in a list where "10" comes first, "1" is the one highlighted.
void TestSchoolPlatformWidgets::roomLookedUpExactly() {
    KLRoomSelectWidget w;
    w.show();
    w.SetDeptList(Tree());
    w.SetRoomList({Room("1", "One")});
    ClickItem(w.RoomList(), w.RoomList()->model()->index(0, 0));
    // The ID "1" is also the start of "10", so a lookup by prefix or substring would stop at row
    // 0. Only a comparison of the whole ID reaches row 1.
    w.SetRoomList({Room("10", "Ten"), Room("1", "One")});
    QCOMPARE(w.RoomList()->currentIndex().row(), 1);
}

void TestSchoolPlatformWidgets::logoutKeepsDialogOpen() {
    KLRoomSelectWidget w;
    // open() shows the dialog and returns at once, whereas exec() would block here until it was
    // closed.
    w.open();
    QSignalSpy logout(&w, &KLRoomSelectWidget::onLogout);
    QSignalSpy closed(&w, &KRMessageBox::finished);
    // The log out button is found by its accept role. A click on a message box button normally
    // finishes the dialog, so the checks below show that this one reports the request and leaves
    // closing to others.
    for (QAbstractButton* b : w.buttons())
        if (w.buttonRole(b) == QMessageBox::AcceptRole) b->click();
    QCOMPARE(logout.count(), 1);
    QCOMPARE(closed.count(), 0);
    QVERIFY(w.isVisible());
    // Choosing the room is the one primary, on the right; logging out steps back.
    int primaries = 0;
    for (QAbstractButton* b : w.buttons()) {
        if (b->property("role").toString() != QLatin1String("primary")) continue;
        ++primaries;
        QCOMPARE(b, static_cast<QAbstractButton*>(w.ConfirmButton()));
    }
    QCOMPARE(primaries, 1);
    // Positions are mapped to the dialog first, because x() alone is relative to each button's own
    // parent.
    for (QAbstractButton* b : w.buttons())
        if (b != w.ConfirmButton()) QVERIFY(b->mapTo(&w, QPoint()).x() < w.ConfirmButton()->mapTo(&w, QPoint()).x());
}

// A box that answers with a very deep or very wide tree gets a tree of bounded size.
void TestSchoolPlatformWidgets::hostileTreeIsBounded() {
    KLDeptInfo deep = Dept("leaf", "leaf");
    // Each turn wraps the tree so far in a new parent, giving 101 levels with "99" at the top and
    // the leaf at the bottom.
    for (int i = 0; i < 100; ++i) deep = Dept(QString::number(i), QString::number(i), {deep});
    QList<KLDeptInfo> wide;
    for (int i = 0; i < 5000; ++i) wide << Dept(QStringLiteral("w%1").arg(i), QStringLiteral("w%1").arg(i));
    KLRoomSelectWidget w;
    // The deep branch goes first so that it lands in row 0, where the walk below starts.
    w.SetDeptList(QList<KLDeptInfo>{deep} + wide);
    int depth = 0;
    // Follows the first child from the top level downwards and counts one for each level until
    // there is no child left.
    for (QModelIndex i = w.DeptTree()->model()->index(0, 0); i.isValid(); i = w.DeptTree()->model()->index(0, 0, i))
        ++depth;
    // Equality, not just an upper bound: the branch is cut at the limit rather than dropped whole.
    QCOMPARE(depth, KLRoomSelectWidget::kMaxDeptDepth);
    // rowCount() without a parent counts the top level only, where 5001 departments were offered.
    QVERIFY(w.DeptTree()->model()->rowCount() <= KLRoomSelectWidget::kMaxDepts);
}

// ---- lessons ----

void TestSchoolPlatformWidgets::emptyLessonListShowsItsPage() {
    KLLessonSelectWidget w;
    w.SetLessonList({});
    QVERIFY(w.IsEmptyPageShown());
    bool found = false;
    for (QLabel* l : w.findChildren<QLabel*>(QStringLiteral("empty-msg-label"))) found = found || l->text() == "#1371";
    QVERIFY(found);
    w.SetLessonList({Lesson("L", 0, 60, true)});
    QVERIFY(!w.IsEmptyPageShown());
    QCOMPARE(w.LessonList()->model()->rowCount(), 1);
    // As in the room chooser: logging out steps back on the left, OK is the one primary on the right.
    QAbstractButton* logout = nullptr;
    QAbstractButton* ok = nullptr;
    // Sorts the buttons by role: the accept role is logging out, and whatever else is found counts
    // as OK. This relies on the dialog having just these two.
    for (QAbstractButton* b : w.buttons()) (w.buttonRole(b) == QMessageBox::AcceptRole ? logout : ok) = b;
    QVERIFY(logout && ok);
    QCOMPARE(ok->property("role").toString(), QStringLiteral("primary"));
    QVERIFY(logout->property("role").toString() != QLatin1String("primary"));
    w.show();
    // Buttons get their final places when the layout runs after show(), so the comparison is
    // retried.
    QTRY_VERIFY(logout->mapTo(&w, QPoint()).x() < ok->mapTo(&w, QPoint()).x());
}

void TestSchoolPlatformWidgets::enterButtonFollowsTheMouse() {
    KLLessonSelectWidget w;
    w.show();
    w.SetLessonList({Lesson("L", 0, 3600, true)});
    QListView* list = w.LessonList();
    const QModelIndex index = list->model()->index(0, 0);
    // The list may lay out its items only once events run, and until then the rectangle can be
    // empty and the button position below meaningless.
    QTRY_VERIFY(list->visualRect(index).isValid());
    // Taking the button's place from the delegate's own functions keeps pixel positions out of the
    // test.
    const QRect button = KLLessonItemDelegate::ButtonRect(KLLessonItemDelegate::CardRect(list->visualRect(index)), 0);
    QSignalSpy enter(&w, &KLLessonSelectWidget::enterCourse);
    // Reads the state afresh from the model at each call: 0 with the mouse elsewhere, 1 over the
    // button, 2 pressed.
    const auto state = [&] { return index.data(KLLessonSelectWidget::kButtonRole).toInt(); };
    QCOMPARE(state(), 0);
    SendToDelegate(list, index, QEvent::MouseMove, button.center());
    QCOMPARE(state(), 1);
    SendToDelegate(list, index, QEvent::MouseButtonPress, button.center());
    QCOMPARE(state(), 2);
    // Twenty pixels left of the button at the same height, which is off the button, so the state
    // falls from 2 back to 0.
    SendToDelegate(list, index, QEvent::MouseMove, QPoint(button.left() - 20, button.center().y()));
    QCOMPARE(state(), 0);
    // The press is what enters the lesson; no release is sent. The count is polled because the
    // signal may arrive only once events run.
    QTRY_COMPARE(enter.count(), 1);
    QCOMPARE(enter.at(0).at(0).value<KLLessonInfo>().GetName(), QStringLiteral("L"));
    QVERIFY(w.isVisible());  // the manager, not the button, closes the list
}

void TestSchoolPlatformWidgets::lessonThatCannotBeEnteredEmitsNothing() {
    KLLessonSelectWidget w;
    w.show();
    w.SetLessonList({Lesson("L", 0, 3600, false)});
    QListView* list = w.LessonList();
    const QModelIndex index = list->model()->index(0, 0);
    const QRect button = KLLessonItemDelegate::ButtonRect(KLLessonItemDelegate::CardRect(list->visualRect(index)), 0);
    QSignalSpy enter(&w, &KLLessonSelectWidget::enterCourse);
    SendToDelegate(list, index, QEvent::MouseButtonPress, button.center());
    // The button still shows as pressed for a lesson that cannot be entered; only the signal is
    // held back.
    QCOMPARE(index.data(KLLessonSelectWidget::kButtonRole).toInt(), 2);
    // Gives a delayed signal the chance to arrive. Without this, a count of zero would prove
    // nothing.
    QCoreApplication::processEvents();
    QCOMPARE(enter.count(), 0);
}

void TestSchoolPlatformWidgets::lessonLengthInWholeMinutes_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("minutes");
    // Seconds are cut off, not rounded: 59 / 60 gives 0, 119 / 60 gives 1 and 2700 / 60 gives 45.
    QTest::newRow("59 s") << 59 << "0 min";
    QTest::newRow("60 s") << 60 << "1 min";
    QTest::newRow("119 s") << 119 << "1 min";
    QTest::newRow("45 min") << 2700 << "45 min";
}

void TestSchoolPlatformWidgets::lessonLengthInWholeMinutes() {
    QFETCH(int, seconds);
    QFETCH(QString, minutes);
    qputenv("ORVANTA_TEXT_IDS", "0");
    // Built from local time, so the expected 08:05 holds in whatever time zone the test runs. The
    // seconds for this date still fit in a 32-bit int.
    const int start = QDateTime(QDate(2026, 3, 2), QTime(8, 5)).toSecsSinceEpoch();
    const QString text = KLLessonTimeText(Lesson("L", start, start + seconds, true), 396);
    // Set back before the comparison, because a failing QCOMPARE returns from the function at once
    // and would leave "0" in force for the tests that expect texts such as "#1387".
    qputenv("ORVANTA_TEXT_IDS", "1");
    QCOMPARE(text, QStringLiteral("2026-03-02 08:05  ") + minutes);
}

void TestSchoolPlatformWidgets::detailShowsLessonAsPlainText() {
    KLLessonDetailWidget w;
    w.SetLessonInfo(Lesson("<b>x</b>", 0, 600, true));
    QCOMPARE(w.NameLabel()->text(), QStringLiteral("<b>x</b>"));
    // A QLabel left on its automatic format would take this name for rich text and show a bold x
    // instead of the tags.
    QCOMPARE(w.NameLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(w.TeacherLabel()->text(), QStringLiteral("Ms Smith"));
    QCOMPARE(w.TeacherLabel()->textFormat(), Qt::PlainText);
    // Only the ending is compared, because a start of 0 seconds is a different local date and hour
    // in each time zone.
    QVERIFY(w.TimeLabel()->text().endsWith(QStringLiteral("  #1387")));
}

void TestSchoolPlatformWidgets::longNamesEndInEllipsis() {
    KLLessonDetailWidget w;
    const QString name(300, QLatin1Char('n'));
    w.SetLessonInfo(Lesson(name, 0, 600, true));
    QVERIFY(w.NameLabel()->text().endsWith(QChar(0x2026)));
    // Measures the shortened text in the label's own font: it has to fit the width, not merely end
    // in the ellipsis.
    QVERIFY(QFontMetrics(w.NameLabel()->font()).horizontalAdvance(w.NameLabel()->text()) <= w.NameLabel()->width());
    // Reuses the same dialog to show that a shortened name leaves no trace on the next lesson.
    w.SetLessonInfo(Lesson("short", 0, 600, true));
    QCOMPARE(w.NameLabel()->text(), QStringLiteral("short"));
}

void TestSchoolPlatformWidgets::endButtonKeepsDetailOpen() {
    KLLessonDetailWidget w;
    w.SetLessonInfo(Lesson("L", 0, 600, true));
    w.open();
    QSignalSpy end(&w, &KLLessonDetailWidget::onEndLesson);
    // The accept role here marks the button that ends the lesson. The signal carries the lesson
    // set above, and the dialog stays open after the click.
    for (QAbstractButton* b : w.buttons())
        if (w.buttonRole(b) == QMessageBox::AcceptRole) b->click();
    QCOMPARE(end.count(), 1);
    QCOMPARE(end.at(0).at(0).value<KLLessonInfo>().GetName(), QStringLiteral("L"));
    QVERIFY(w.isVisible());
    // Ending a lesson destroys it: its button is in the danger role, on the right of Back.
    QAbstractButton* endButton = nullptr;
    QAbstractButton* back = nullptr;
    // As in the lesson list, the button without the accept role is taken to be the other one, here
    // Back.
    for (QAbstractButton* b : w.buttons()) (w.buttonRole(b) == QMessageBox::AcceptRole ? endButton : back) = b;
    QVERIFY(endButton && back);
    QCOMPARE(endButton->property("role").toString(), QStringLiteral("destructive"));
    QCOMPARE(back->property("role").toString(), QStringLiteral("secondary"));
    QVERIFY(endButton->mapTo(&w, QPoint()).x() > back->mapTo(&w, QPoint()).x());
}

QTEST_MAIN(TestSchoolPlatformWidgets)
#include "tst_school_platform_widgets.moc"
