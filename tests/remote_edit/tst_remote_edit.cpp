// The remote display editor against a simulated box: the pages of classroom tiles, placing and
// removing classrooms, single-classroom mode, saving, the box's answers and pushes, the camera
// buttons and the thumbnails.
#include <QtTest>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTapAndHoldGesture>
#include <QTemporaryDir>

#include "../classroom/ClassroomFixture.h"
#include "BoxClassroom.h"
#include "BoxOnlineRoom.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "GridDriver.h"
#include "HDKTClassroomManager.h"
#include "HomeWidgetController.h"
#include "KRContainer.h"
#include "MemberBaseDelegate.h"
#include "MemberBaseModel.h"
#include "MemberOperateCell.h"
#include "MemberOperateWidget.h"
#include "OVManager.h"
#include "RemoteEditWidget.h"
#include "RemoteEditWidgetController.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"

using namespace classroom;

namespace {
// The box simulator and the app's environment are given this same port, and the 54 matches the box
// address chosen in initTestCase.
const quint16 kDiscoveryPort = testnet::Port(54);
// Upper limit for waits that depend on the box. A wait ends as soon as its condition holds, so the
// full time is spent only on a failure; the plain QTRY macros keep Qt's shorter default.
constexpr int kWaitMs = 15000;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// Reads the display text of the rows now in the model, so it covers the current page and not the
// whole room. That text is comparable with the uuids, which remoteDisplay() relies on.
QStringList Tiles(const QAbstractItemModel* model) {
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i) out << model->index(i, 0).data().toString();
    return out;
}

// The result is in row order, not in the order of placing. It equals the grid's order only when
// both happen to agree, as in clicks(); remoteDisplay() sorts before it compares.
QStringList Marked(const QAbstractItemModel* model) {
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->index(i, 0).data(MemberBaseModel::SelectedRole).toBool()) out << model->index(i, 0).data().toString();
    }
    return out;
}

// Keeps the order of the members, so a comparison also checks which cell each classroom takes.
QStringList Uuids(const QList<OLCRAttendClass>& members) {
    QStringList out;
    for (const OLCRAttendClass& m : members) out << m.GetEduUuid();
    return out;
}

// Each entry gets camera 1, whatever the room's record says. cameras() uses this to show that the
// cell follows the room and not the display entry.
QJsonArray Display(const QStringList& uuids) {
    QJsonArray out;
    for (const QString& uuid : uuids) out.append(QJsonObject{{"ParticipantToken", uuid}, {"VideoSource", 1}});
    return out;
}

// An entry without a token gives an empty string instead of being dropped, so a malformed entry
// still makes the comparison fail.
QStringList Tokens(const QJsonArray& display) {
    QStringList out;
    for (const QJsonValue& v : display) out << v.toObject().value("ParticipantToken").toString();
    return out;
}
}  // namespace

// Qt Test runs the slots in order, with init() and cleanup() around each data row. One login and
// one box serve the whole run, so every test first sets its own lesson on the box and then opens
// its own editor; cleanup() takes the editor away again.
class TestRemoteEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pages();
    void pageGone();
    void emptySides();
    void clicks_data();
    void clicks();
    void save_data();
    void save();
    void swapThenSave();
    void remoteDisplay_data();
    void remoteDisplay();
    void statusPushes_data();
    void statusPushes();
    void cameras_data();
    void cameras();
    void thumbnails();

private:
    // A lesson led here with the master and members classrooms; single: one classroom on the display.
    void SetLesson(int members, bool single = false);
    // Changes the box's room without a push, so an open editor doesn't learn of it until it loads
    // the room again.
    void SetMemberField(const QString& uuid, const QString& field, const QJsonValue& value);
    // A new editor shown; null unless its tiles and the grid have come.
    RemoteEditWidgetController* Open(int expectedTiles);
    void ClickTile(int row);
    // Counts from the last ClearRequestLog() on, so tests clear the log after opening the editor
    // when they want only later requests.
    int Count(const QString& api) const { return Requests(m_box, api).size(); }
    // Needs a live editor; the grid belongs to the editor's window and must not be kept beyond it.
    MemberOperateWidget* Grid() const { return m_editor->GetWidget()->GetMemberOperateWidget(); }

    OVManager* m_manager = nullptr;
    BoxSimulator* m_box = nullptr;
    BoxOnlineRoom* m_room = nullptr;
    BoxClassroom* m_classroom = nullptr;
    QTemporaryDir m_sandbox;
    // Used as a barrier: after a run the earlier traffic with the box is taken as handled, which
    // lets a test check that something was not sent without sleeping.
    RoundTrip m_trip;
    // Guarded because the editor can delete itself, as save() expects. The pointer is then null
    // and the delete in cleanup() does nothing.
    QPointer<RemoteEditWidgetController> m_editor;
};

// The order matters: the environment is prepared before the manager is first used, and the box has
// to be running before the login can reach it.
void TestRemoteEdit::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_remote_edit"), kDiscoveryPort);
    // The setting is static and holds for all tap-and-hold gestures in the process. Qt's default
    // of 700 ms would only make the long press in swapThenSave() slower.
    QTapAndHoldGesture::setTimeout(100);
    m_manager = OVManager::ShareInstance();
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    BoxSimulator::Options options = shell::BoxOptions(testnet::Address(54), kDiscoveryPort);
    options.httpPort = 9072;
    // The box keeps its pictures here, which is why statusPushes() and thumbnails() can remove or
    // copy files to make a picture missing or present.
    options.sandbox = m_sandbox.path();
    // The parent is only a fallback: cleanupTestCase() deletes the box explicitly, and a deleted
    // child leaves its parent's list, so it isn't deleted twice.
    m_box = new BoxSimulator(options, this);
    QVERIFY(m_box->Start());
    m_room = BoxOnlineRoom::Of(m_box);
    m_classroom = BoxClassroom::Of(m_box);
    QVERIFY(m_room && m_classroom);
    shell::LoginThroughWindow(m_manager, m_box, false);
    // A check that fails inside a helper only returns from that helper, so the outcome of the
    // login is read from the test's own failure flag.
    QVERIFY(!QTest::currentTestFailed());
}

// The editor goes before the box it talks to. After a normal cleanup() the pointer is already
// null.
void TestRemoteEdit::cleanupTestCase() {
    delete m_editor.data();
    delete m_box;
}

// Refusals are cleared because the box is shared: one armed by save() must not answer a later
// test's request. A lost connection shows up here instead of as a puzzling timeout in the test
// itself.
void TestRemoteEdit::init() {
    QVERIFY(ConnectManager::ShareInstance()->IsConnected());
    m_box->ClearRefusals();
}

// The round trip comes after the delete, so that traffic started by the old editor is dealt with
// before the next test replaces the room.
void TestRemoteEdit::cleanup() {
    delete m_editor.data();
    QVERIFY(m_trip.Run());
}

// Puts the same header on the box and straight into the client's data, so no push has to arrive
// before the editor opens. The room and the display are set on the box alone, and the editor loads
// them when it is shown. The display starts empty, so tests that want one set it after this call.
void TestRemoteEdit::SetLesson(int members, bool single) {
    // The teacher id here is the one given to MakeRoom() below, so that the header and the room
    // describe the same lesson.
    const QJsonObject header{{"Type", 1},          {"LessonMode", 2},    {"TeacherAccountType", 1},
                             {"LessonId", "lesson-1"}, {"ClassTeacherId", "T-1"}, {"SingleDisplay", single ? 1 : 0}};
    m_classroom->SetLessonHeader(header);
    HDKTLessonHeaderData record;
    record.SetPropertyWithJsonObject(header);
    Data()->UpdateHDKTLessonHeaderData(record);
    m_room->SetRoom(m_room->MakeRoom(members, "T-1"));
    m_room->SetRemoteDisplay({});
    m_box->ClearRequestLog();
}

// Looks only among the member classrooms: for "master" or an unknown uuid the room is written back
// unchanged and nothing reports it.
void TestRemoteEdit::SetMemberField(const QString& uuid, const QString& field, const QJsonValue& value) {
    QJsonObject room = m_room->Room();
    QJsonArray slaves = room.value("SlaveClasses").toArray();
    for (int i = 0; i < slaves.size(); ++i) {
        QJsonObject m = slaves.at(i).toObject();
        if (m.value("EduUuid").toString() != uuid) continue;
        // Qt's JSON objects and arrays are values, so the change is made on a copy. It reaches the
        // box only because each level is put back: the member into the array, the array into the
        // room, the room into the box.
        m.insert(field, value);
        slaves.replace(i, m);
    }
    room.insert("SlaveClasses", slaves);
    m_room->SetRoom(room);
}

// expectedTiles is the size of the first page, not of the room: a lesson with ten members is
// opened with 5. The previous editor must be gone, since the pointer is simply overwritten.
RemoteEditWidgetController* TestRemoteEdit::Open(int expectedTiles) {
    m_editor = new RemoteEditWidgetController();
    m_editor->ShowEditor();
    // Clicks and drags go by real widget geometry, which is dependable only once the window has
    // been exposed and laid out.
    if (!QTest::qWaitForWindowExposed(m_editor->Widget())) return nullptr;
    if (!QTest::qWaitFor([this, expectedTiles] { return m_editor->Model()->rowCount() == expectedTiles; }, kWaitMs))
        return nullptr;
    // The remote display query follows the room.
    if (!m_trip.Run()) return nullptr;
    // The pointer is for convenience in the test; m_editor still tracks the editor and cleanup()
    // deletes it.
    return m_editor;
}

// The row counts within the current page, so row 0 on the third page of eleven classrooms is
// member-10. The click goes to the viewport because an item view gets its mouse events there and
// visualRect() is in its coordinates.
void TestRemoteEdit::ClickTile(int row) {
    QListView* view = m_editor->GetWidget()->ListView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(m_editor->Model()->index(row, 0)).center());
}

// ---- the list ----

void TestRemoteEdit::pages() {
    // Ten members and the master make eleven classrooms; at five a page that is 5 + 5 + 1, hence
    // three pages and a single tile on the last.
    SetLesson(10);
    RemoteEditWidgetController* editor = Open(5);
    QVERIFY(editor);
    ToastRecorder toasts;
    RemoteEditWidget* window = editor->GetWidget();
    QCOMPARE(Tiles(editor->Model()), (QStringList{"master", "member-1", "member-2", "member-3", "member-4"}));
    QCOMPARE(editor->PageCount(), 3);
    // Save and the paging buttons stand side by side: one height, one bottom line.
    auto bottom = [window](QWidget* button) { return button->mapTo(window, QPoint(0, button->height())).y(); };
    QCOMPARE(window->SaveButton()->height(), window->PageDownButton()->height());
    QCOMPARE(bottom(window->SaveButton()), bottom(window->PageDownButton()));
    window->PageDownButton()->click();
    QCOMPARE(Tiles(editor->Model()), (QStringList{"member-5", "member-6", "member-7", "member-8", "member-9"}));
    window->PageDownButton()->click();
    QCOMPARE(Tiles(editor->Model()), QStringList{"member-10"});
    // Already on the last page: the step is refused with a notice and the rows stay.
    window->PageDownButton()->click();
    QTRY_COMPARE(toasts.texts, QStringList{"#736"});
    QCOMPARE(toasts.targets.first(), window);
    QCOMPARE(Tiles(editor->Model()), QStringList{"member-10"});
    window->PageUpButton()->click();
    window->PageUpButton()->click();
    QCOMPARE(Tiles(editor->Model()).first(), QString("master"));
    // The recorder keeps collecting, so the list expected next holds the earlier notice too, in
    // order.
    window->PageUpButton()->click();
    QTRY_COMPARE(toasts.texts, (QStringList{"#736", "#735"}));
    QCOMPARE(editor->PageIndex(), 0);
    // Each tile carries its classroom.
    QCOMPARE(MemberBaseModel::Member(editor->Model()->index(1, 0)).GetShowName(), QString("Room 8A"));
}

void TestRemoteEdit::pageGone() {
    SetLesson(10);
    RemoteEditWidgetController* editor = Open(5);
    QVERIFY(editor);
    // Two steps lead from page index 0 to index 2, the page that holds only member-10.
    editor->OnNextPage();
    editor->OnNextPage();
    ClickTile(0);
    QCOMPARE(Uuids(Grid()->GetMembers()), QStringList{"member-10"});
    QCOMPARE(Marked(editor->Model()), QStringList{"member-10"});
    // The classrooms leave: the last page no longer exists. Its rows stay until the teacher pages
    // back; the reloaded display (empty on the box) clears the grid and the marks follow.
    m_room->SetRoom(m_room->MakeRoom(3, "T-1"));
    // A push about a classroom the editor doesn't know makes it load the room again; the smaller
    // room set above would go unnoticed otherwise.
    m_room->PushAttend(QJsonObject{{"EduUuid", "unknown"}, {"Type", 1}, {"Status", 1}});
    // Master and three members. The grid is waited for separately because the display is queried
    // only after the room has come.
    QTRY_COMPARE_WITH_TIMEOUT(editor->AllMembers().size(), 4, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Grid()->GetMembers().isEmpty(), kWaitMs);
    QCOMPARE(Tiles(editor->Model()), QStringList{"member-10"});
    // Index 2 would start at the eleventh classroom and only four are left, so the current page
    // has no members although the model still shows its old row.
    QVERIFY(editor->PageMembers().isEmpty());
    QVERIFY(Marked(editor->Model()).isEmpty());
    // Two steps again: four classrooms fit on page 0, so page index 1 has nothing to show either.
    editor->OnPrePage();
    editor->OnPrePage();
    QCOMPARE(Tiles(editor->Model()), (QStringList{"master", "member-1", "member-2", "member-3"}));
}

void TestRemoteEdit::emptySides() {
    // A room made with no members still has a master, so that one is blanked below to get a room
    // without any classroom.
    SetLesson(0);
    QJsonObject room = m_room->Room();
    room.insert("MasterClass", QJsonObject());
    m_room->SetRoom(room);
    // Opened by hand because the waits below are for the two empty notices, which a row count of
    // zero wouldn't prove.
    m_editor = new RemoteEditWidgetController();
    m_editor->ShowEditor();
    RemoteEditWidget* window = m_editor->GetWidget();
    QTRY_COMPARE_WITH_TIMEOUT(window->RightContainer()->CurrentWidget(), window->EmptyWidget(), kWaitMs);
    QCOMPARE(window->RightContainer()->CurrentWidget()->objectName(), QString("empty-widget"));
    QTRY_COMPARE_WITH_TIMEOUT(window->LeftContainer()->CurrentWidget(), window->LeftEmptyWidget(), kWaitMs);
    QVERIFY(window->isVisible());
    QCOMPARE(window->minimumSize(), QSize(910, 640));
    QCOMPARE(window->windowTitle(), QString("#1549"));
    // A classroom joins: the list shows; a tile dropped on the waiting notice fills the grid.
    m_room->SetRoom(m_room->MakeRoom(2, "T-1"));
    m_room->PushAttend(QJsonObject{{"EduUuid", "member-1"}, {"Type", 1}, {"Status", 1}});
    QTRY_COMPARE_WITH_TIMEOUT(window->RightContainer()->CurrentWidget(), window->RightWidget(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->Model()->rowCount(), 3, kWaitMs);
    // The display answer must be in before the drop; arriving later, the box's empty display would
    // clear the grid again.
    QVERIFY(m_trip.Run());
    // Dropping on the notice is a way in of its own: the grid isn't showing yet, so the notice has
    // to take the tile and make way for the grid.
    grid_driver::Drop(window->LeftEmptyWidget(), MemberBaseModel::Member(m_editor->Model()->index(2, 0)), QPoint(10, 10));
    QCOMPARE(Uuids(Grid()->GetMembers()), QStringList{"member-2"});
    QCOMPARE(window->LeftContainer()->CurrentWidget(), Grid());
    QCOMPARE(Marked(m_editor->Model()), QStringList{"member-2"});
    // The left area stays 16:9 inside its room, kept as far from the room's sides as the save
    // button below is; where the width limits it, its right edge is the button's.
    auto right = [window](QWidget* w) { return w->mapTo(window, QPoint(w->width(), 0)).x(); };
    // Three shapes, so that the area is tried in roomy, tall and wide windows.
    for (const QSize& size : {QSize(1200, 700), QSize(910, 900), QSize(1500, 640)}) {
        window->resize(size);
        // The space the area may fill: the surrounding widget less 10 pixels on each side.
        const QSize room = window->LeftTopWidget()->size() - QSize(20, 20);
        // The ratio is cross-multiplied to stay in whole numbers: 9 * width equals 16 * height at
        // 16:9. The tolerance covers rounding to whole pixels: a width of 801 with a height of 450
        // gives 7209 - 7200 = 9.
        QTRY_VERIFY(qAbs(window->LeftContainer()->width() * 9 - window->LeftContainer()->height() * 16) < 16 &&
                    (window->LeftContainer()->width() == room.width() ||
                     window->LeftContainer()->height() == room.height()));
        QVERIFY(window->LeftContainer()->width() <= room.width());
        QVERIFY(window->LeftContainer()->height() <= room.height());
        // Where the height is the limit, the area is narrower than its room and its edge needn't
        // meet the button's.
        if (window->LeftContainer()->width() == room.width()) {
            QTRY_COMPARE(right(window->LeftContainer()), right(window->SaveButton()));
            QVERIFY(window->SaveButton()->width() < window->LeftContainer()->width() / 2);
        }
        // The cells have to be laid out again for the new size; with one classroom placed, the
        // expected layout is that for a single cell.
        QTRY_COMPARE(Grid()->Slots(), MemberOperateWidget::GetCellRects(1, Grid()->size()));
    }
}

void TestRemoteEdit::clicks_data() {
    QTest::addColumn<bool>("single");
    QTest::newRow("normal") << false;
    QTest::newRow("single classroom") << true;
}

void TestRemoteEdit::clicks() {
    QFETCH(bool, single);
    SetLesson(10, single);
    RemoteEditWidgetController* editor = Open(5);
    QVERIFY(editor);
    QCOMPARE(editor->IsSingleMode(), single);
    RemoteEditWidget* window = editor->GetWidget();
    ToastRecorder toasts;
    QCOMPARE(window->LeftContainer()->CurrentWidget(), window->LeftEmptyWidget());
    ClickTile(1);
    QCOMPARE(Uuids(Grid()->GetMembers()), QStringList{"member-1"});
    QCOMPARE(Marked(editor->Model()), QStringList{"member-1"});
    QCOMPARE(window->LeftContainer()->CurrentWidget(), Grid());
    ClickTile(2);
    // In single-classroom mode the second click replaces the first classroom; otherwise it is
    // appended behind it.
    const QStringList two = single ? QStringList{"member-2"} : QStringList{"member-1", "member-2"};
    QCOMPARE(Uuids(Grid()->GetMembers()), two);
    QCOMPARE(Marked(editor->Model()), two);
    // A click on a marked tile takes the classroom off.
    ClickTile(2);
    const QStringList left = single ? QStringList{} : QStringList{"member-1"};
    QCOMPARE(Uuids(Grid()->GetMembers()), left);
    QCOMPARE(Marked(editor->Model()), left);
    // Taking off the last classroom brings the waiting notice back; with member-1 still placed the
    // grid stays.
    QCOMPARE(window->LeftContainer()->CurrentWidget(), single ? window->LeftEmptyWidget() : Grid());
    if (single) return;
    // Five at most: the sixth is refused and its tile stays unmarked.
    for (int row : {0, 2, 3, 4}) ClickTile(row);
    QCOMPARE(Grid()->GetMembers().size(), 5);
    editor->OnNextPage();
    // Row 0 of the second page is member-5, the sixth classroom.
    ClickTile(0);
    QTRY_COMPARE(toasts.texts, QStringList{"#486"});
    QCOMPARE(Grid()->GetMembers().size(), 5);
    QVERIFY(Marked(editor->Model()).isEmpty());
    // Back on the first page the placed ones are marked; the cell's delete button takes one off.
    editor->OnPrePage();
    QCOMPARE(Marked(editor->Model()).size(), 5);
    // Cell 0 holds member-1, which was placed first. The others keep their order and move up.
    Grid()->Cells().at(0)->DeleteButton()->click();
    QCOMPARE(Uuids(Grid()->GetMembers()), (QStringList{"master", "member-2", "member-3", "member-4"}));
    QCOMPARE(Marked(editor->Model()), (QStringList{"master", "member-2", "member-3", "member-4"}));
    QVERIFY(m_trip.Run());
    // Placing and removing are local; the box hears of them only through a save.
    QCOMPARE(Count("OLCRSetRemoteDisplay"), 0);
}

void TestRemoteEdit::save_data() {
    QTest::addColumn<int>("result");
    QTest::newRow("accepted") << 0;
    // A result other than 0 takes the refusal branch in save().
    QTest::newRow("refused") << 9;
}

// Opens the editor through the manager, unlike the other tests, because hiding the main window and
// bringing it back is part of what is checked.
void TestRemoteEdit::save() {
    QFETCH(int, result);
    SetLesson(3);
    // Gives the two saved classrooms different cameras, so the request shows whether each entry
    // carries its own: 1 for member-2 and 2 for member-1.
    SetMemberField("member-1", "VideoSource", 2);
    m_manager->ShowRemoteEdit();
    m_editor = m_manager->RemoteEditController();
    QVERIFY(m_editor);
    QWidget* home = m_manager->HomeController()->Widget();
    QTRY_VERIFY(!home->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(m_editor->Model()->rowCount(), 4, kWaitMs);
    QVERIFY(m_trip.Run());
    // Drops what opening the editor sent, so that the counts below start at zero.
    m_box->ClearRequestLog();
    ToastRecorder toasts;
    RemoteEditWidget* window = m_editor->GetWidget();
    // An empty grid is not saved.
    window->SaveButton()->click();
    QTRY_COMPARE(toasts.texts, QStringList{"#1536"});
    // Without the round trip a request still on its way would be missed and the zero count would
    // prove nothing.
    QVERIFY(m_trip.Run());
    QCOMPARE(Count("OLCRSetRemoteDisplay"), 0);
    // Placed against the order of the list, so that a save in list order would be noticed.
    ClickTile(2);
    ClickTile(1);
    if (result != 0) m_box->RefuseRequest("OLCRSetRemoteDisplay", result, "display busy");
    window->SaveButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRSetRemoteDisplay"), 1, kWaitMs);
    const QJsonObject sent = Requests(m_box, "OLCRSetRemoteDisplay").first();
    QCOMPARE(sent.value("FromOwner").toInt(), 0);
    const QJsonArray entries = sent.value("Data").toArray();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).toObject().value("VideoSource").toInt(), 1);
    QCOMPARE(entries.at(1).toObject().value("VideoSource").toInt(), 2);
    if (result != 0) {
        // The second notice is the box's own message text, passed on as it came.
        QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, (QStringList{"#1536", "display busy"}), kWaitMs);
        QVERIFY(m_trip.Run());
        QVERIFY(window->isVisible());
        QCOMPARE(m_manager->RemoteEditController(), m_editor.data());
        QVERIFY(!home->isVisible());
        // After a refusal the editor stays open so the teacher can try again; closing it here lets
        // both cases end in the same checks below.
        m_editor->Close();
    } else {
        // The log hides the tokens; the box's own list has them in grid order.
        QCOMPARE(Tokens(m_room->RemoteDisplay()), (QStringList{"member-2", "member-1"}));
    }
    // The editor goes; the central manager drops it and shows the main window again.
    QTRY_VERIFY_WITH_TIMEOUT(m_editor.isNull(), kWaitMs);
    QVERIFY(!m_manager->RemoteEditController());
    QTRY_VERIFY(home->isVisible());
}

void TestRemoteEdit::swapThenSave() {
    SetLesson(3);
    // Set after SetLesson(), which empties the display, and before Open(), whose query loads it
    // into the grid.
    m_room->SetRemoteDisplay(Display({"member-1", "member-2", "member-3"}));
    RemoteEditWidgetController* editor = Open(4);
    QVERIFY(editor);
    QTRY_COMPARE(Grid()->GetMembers().size(), 3);
    m_box->ClearRequestLog();
    MemberOperateWidget* grid = Grid();
    // The points are copied before the press, so they don't depend on cells that move during the
    // drag.
    const QPoint first = grid->Cells().at(0)->geometry().center();
    const QPoint third = grid->Cells().at(2)->geometry().center();
    QVERIFY(grid_driver::LongPress(grid, first));
    QCOMPARE(grid->State(), 2);
    grid_driver::MoveHeld(grid, third);
    grid_driver::Release(grid, third);
    // The two cells change places. Had the held one been inserted at the third place instead, the
    // order would be member-2, member-3, member-1.
    QCOMPARE(Uuids(grid->GetMembers()), (QStringList{"member-3", "member-2", "member-1"}));
    QVERIFY(m_trip.Run());
    QCOMPARE(Count("OLCRSetRemoteDisplay"), 0);
    editor->OnSave();
    // Waits on the box's list and touches neither the grid nor the editor again, since an accepted
    // save closes the editor.
    QTRY_COMPARE_WITH_TIMEOUT(Tokens(m_room->RemoteDisplay()), (QStringList{"member-3", "member-2", "member-1"}), kWaitMs);
}

void TestRemoteEdit::remoteDisplay_data() {
    QTest::addColumn<bool>("push");
    // What the box sends; the next column is what the grid should show of it, in the same order.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("grid");
    const QStringList withUnknown{"member-2", "nobody", "master"};
    const QStringList six{"member-1", "member-2", "member-3", "member-4", "member-5", "member-6"};
    // Of six entries the first five are kept, the same limit that clicking tiles meets.
    const QStringList five = six.mid(0, 5);
    QTest::newRow("query, an unknown one skipped") << false << withUnknown << QStringList{"member-2", "master"};
    QTest::newRow("push, an unknown one skipped") << true << withUnknown << QStringList{"member-2", "master"};
    QTest::newRow("query, six") << false << six << five;
    QTest::newRow("push, six") << true << six << five;
    QTest::newRow("push, none") << true << QStringList{} << QStringList{};
}

void TestRemoteEdit::remoteDisplay() {
    QFETCH(bool, push);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, grid);
    SetLesson(7);
    // In the push rows the query first fills the grid with member-7, so the push has something
    // different to replace.
    if (push) m_room->SetRemoteDisplay(Display({"member-7"}));
    else m_room->SetRemoteDisplay(Display(entries));
    RemoteEditWidgetController* editor = Open(5);
    QVERIFY(editor);
    if (push) {
        QCOMPARE(Uuids(Grid()->GetMembers()), QStringList{"member-7"});
        // Whatever the teacher placed meanwhile is overwritten.
        ClickTile(1);
        m_room->PushRemoteDisplay(Display(entries), 1);
        // The checks that follow don't wait, so the push has to be handled by now.
        QVERIFY(m_trip.Run());
    }
    QCOMPARE(Uuids(Grid()->GetMembers()), grid);
    QCOMPARE(Grid()->Cells().size(), grid.size());
    // Only classrooms on the first page can be marked: with member-1 to member-5 on the grid, the
    // page shows the first four of them and member-5 has no tile.
    QStringList onPage;
    for (const QString& uuid : grid) {
        if (Tiles(editor->Model()).contains(uuid)) onPage << uuid;
    }
    // Marks come in row order and the grid in display order, for example master, member-2 against
    // member-2, master, so both are sorted before comparing.
    QStringList marked = Marked(editor->Model());
    std::sort(marked.begin(), marked.end());
    std::sort(onPage.begin(), onPage.end());
    QCOMPARE(marked, onPage);
    RemoteEditWidget* window = editor->GetWidget();
    QCOMPARE(window->LeftContainer()->CurrentWidget(),
             grid.isEmpty() ? window->LeftEmptyWidget() : static_cast<QWidget*>(Grid()));
}

void TestRemoteEdit::statusPushes_data() {
    QTest::addColumn<QJsonObject>("push");
    QTest::addColumn<QString>("uuid");
    // Field and expected value are read from the tile of the classroom in the uuid column, while
    // cellTip is read from member-1's cell in each row, whichever classroom the push names.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("cellTip");
    QTest::addColumn<bool>("reload");
    QTest::newRow("status of a placed one") << QJsonObject{{"EduUuid", "member-1"}, {"Type", 1}, {"Status", 2}}
                                            << "member-1" << "Status" << QJsonValue(2) << "#1537" << false;
    QTest::newRow("left") << QJsonObject{{"EduUuid", "member-1"}, {"Type", 1}, {"Status", 3}} << "member-1" << "Status"
                          << QJsonValue(3) << "#1538" << false;
    QTest::newRow("alias") << QJsonObject{{"EduUuid", "member-2"}, {"Type", 2}, {"AliasName", "Lab"}} << "member-2"
                           << "AliasName" << QJsonValue("Lab") << "#1539" << false;
    QTest::newRow("camera") << QJsonObject{{"EduUuid", "member-2"}, {"Type", 1001}, {"VideoSource", 2}} << "member-2"
                            << "VideoSource" << QJsonValue(2) << "#1539" << false;
    QTest::newRow("microphone") << QJsonObject{{"EduUuid", "master"}, {"Type", 2001}, {"MicStatus", 1}} << "master"
                                << "MicStatus" << QJsonValue(1) << "#1539" << false;
    // The tile of member-2 changes but member-1's cell doesn't, so it keeps the missing picture
    // notice.
    QTest::newRow("status of one not placed") << QJsonObject{{"EduUuid", "member-2"}, {"Type", 1}, {"Status", 2}}
                                              << "member-2" << "Status" << QJsonValue(2) << "#1539" << false;
    // A push of a type the editor doesn't handle changes nothing: the status stays 1 although the
    // push says 2.
    QTest::newRow("other kind") << QJsonObject{{"EduUuid", "member-1"}, {"Type", 77}, {"Status", 2}} << "member-1"
                                << "Status" << QJsonValue(1) << "#1539" << false;
    // An unknown uuid can't be applied to a tile; the room is loaded again instead, the one row
    // where reload is true.
    QTest::newRow("unknown classroom") << QJsonObject{{"EduUuid", "nobody"}, {"Type", 1}, {"Status", 2}} << "member-1"
                                       << "Status" << QJsonValue(1) << "#1539" << true;
}

void TestRemoteEdit::statusPushes() {
    QFETCH(QJsonObject, push);
    QFETCH(QString, uuid);
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(QString, cellTip);
    QFETCH(bool, reload);
    SetLesson(2);
    m_room->SetRemoteDisplay(Display({"member-1"}));
    RemoteEditWidgetController* editor = Open(3);
    QVERIFY(editor);
    // A silent change on the box shows only when the editor loads the room again.
    SetMemberField("member-2", "ShowName", "Reloaded");
    // member-1's pictures are missing, so its cell shows the status notices or "no picture".
    QVERIFY(QFile::remove(m_sandbox.filePath(BoxOnlineRoom::ThumbnailPath("member-1", 1))));
    m_room->PushAttend(push);
    // More than one round trip, because the push for the unknown classroom leads to further
    // requests and the checks below don't wait.
    QVERIFY(m_trip.Run(3));
    const QModelIndex row = editor->Model()->FindRow(uuid);
    QVERIFY(row.isValid());
    // JSON values compare by type as well, so a number stored as text would fail here.
    QCOMPARE(MemberBaseModel::Member(row).JsonObject().value(field), value);
    QCOMPARE(Grid()->Cells().first()->TipButton()->text(), cellTip);
    // Works in both directions: the changed name must appear after a reload and must not appear in
    // the other rows, which shows that those didn't load the room.
    QCOMPARE(MemberBaseModel::Member(editor->Model()->FindRow("member-2")).GetShowName() == "Reloaded", reload);
}

void TestRemoteEdit::cameras_data() {
    QTest::addColumn<int>("source");
    // The camera the click should request. The button that is checked gets clicked, and that asks
    // for the other camera.
    QTest::addColumn<int>("asked");
    QTest::newRow("teacher camera") << 1 << 2;
    QTest::newRow("student camera") << 2 << 1;
    // A source other than 1 is treated like the student camera, so 5 checks the student button and
    // the click asks for 1.
    QTest::newRow("another camera") << 5 << 1;
}

void TestRemoteEdit::cameras() {
    QFETCH(int, source);
    QFETCH(int, asked);
    SetLesson(2);
    SetMemberField("member-2", "VideoSource", source);
    m_room->SetRemoteDisplay(Display({"member-2"}));
    RemoteEditWidgetController* editor = Open(3);
    QVERIFY(editor);
    m_box->ClearRequestLog();
    // The pointer is used across the push, so the test also relies on the cell being updated in
    // place and not built anew.
    MemberOperateCell* cell = Grid()->Cells().first();
    // The display entry says camera 1 in all rows; the button has to follow the source in the
    // room's record.
    QCOMPARE(cell->TeacherButton()->isChecked(), source == 1);
    // The box may push the change and be asked for the new picture before the request is seen here.
    const int before = m_box->HttpRequests().size();
    (source == 1 ? cell->TeacherButton() : cell->StudentButton())->click();
    QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRSetCameraPosition"), 1, kWaitMs);
    QCOMPARE(Requests(m_box, "OLCRSetCameraPosition").first(),
             (QJsonObject{{"UserId", "member-2"}, {"VideoSource", asked}}));
    // The box's push switches the tile and the cell, and the new camera's picture is fetched at once.
    QTRY_COMPARE_WITH_TIMEOUT(MemberBaseModel::Member(editor->Model()->FindRow("member-2")).GetVideoSource(), asked,
                              kWaitMs);
    // Not waited for: once the tile has switched, the cell must have been switched by the same
    // push.
    QCOMPARE(cell->TeacherButton()->isChecked(), asked == 1);
    QCOMPARE(cell->StudentButton()->isChecked(), asked != 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_box->HttpRequests().mid(before).filter(QString("member-2_%1.jpg").arg(asked)).isEmpty(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!cell->Thumbnail().isNull(), kWaitMs);
    // Kept larger than the list's tiles, for a cell that takes a whole row.
    QVERIFY2(cell->Picture().width() > MemberBaseDelegate::kWidth, qPrintable(QString::number(cell->Picture().width())));
    // A push about another classroom leaves it alone.
    m_room->PushCameraPosition("member-1", 2);
    // The change on member-1's tile proves that the push was handled; only then does an unchanged
    // cell mean anything.
    QTRY_COMPARE_WITH_TIMEOUT(MemberBaseModel::Member(editor->Model()->FindRow("member-1")).GetVideoSource(), 2, kWaitMs);
    QCOMPARE(cell->Member().GetVideoSource(), asked);
}

void TestRemoteEdit::thumbnails() {
    SetLesson(6);
    // member-2 is both on the first page and on the grid, member-6 only on the grid.
    m_room->SetRemoteDisplay(Display({"member-2", "member-6"}));
    RemoteEditWidgetController* editor = Open(5);
    QVERIFY(editor);
    QVERIFY(editor->ThumbnailTimer() && editor->ThumbnailTimer()->isActive());
    QCOMPARE(editor->ThumbnailTimer()->interval(), 5000);
    // member-2's picture is missing on the box.
    QVERIFY(QFile::remove(m_sandbox.filePath(BoxOnlineRoom::ThumbnailPath("member-2", 1))));
    // The position in the request log where this round begins. Five tiles and two cells share
    // member-2, so 5 + 2 - 1 = 6 requests are expected from here.
    const int before = m_box->HttpRequests().size();
    // Runs the round directly, so the test doesn't have to wait for the five-second timer.
    editor->OnThumbnailTimeout();
    MemberBaseModel* model = editor->Model();
    MemberOperateCell* second = Grid()->Cells().at(0);
    MemberOperateCell* sixth = Grid()->Cells().at(1);
    // The page's five and member-6, on the grid but not on the page.
    QTRY_COMPARE_WITH_TIMEOUT(m_box->HttpRequests().size() - before, 6, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!sixth->Thumbnail().isNull(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!model->FindRow("member-1").data(Qt::DecorationRole).value<QPixmap>().isNull(), kWaitMs);
    QVERIFY(m_box->HttpRequests().mid(before).filter("member-6_1.jpg").size() == 1);
    QTRY_COMPARE_WITH_TIMEOUT(MemberBaseDelegate::Notice(model->FindRow("member-2")), QString("#1539"), kWaitMs);
    // One failed request has to show in both places, the tile and the cell, so the cell is checked
    // without a further wait.
    QCOMPARE(second->TipButton()->text(), QString("#1539"));
    QVERIFY(second->TipWidget()->isVisibleTo(second));
    QVERIFY(!sixth->TipWidget()->isVisibleTo(sixth));
    // The next round asks for the failed one again, and now it is there.
    QVERIFY(QFile::copy(m_sandbox.filePath(BoxOnlineRoom::ThumbnailPath("member-1", 1)),
                        m_sandbox.filePath(BoxOnlineRoom::ThumbnailPath("member-2", 1))));
    // Taken anew so that the first round's request for the same picture isn't counted as the
    // retry.
    const int next = m_box->HttpRequests().size();
    editor->OnThumbnailTimeout();
    QTRY_VERIFY_WITH_TIMEOUT(!second->Thumbnail().isNull(), kWaitMs);
    QVERIFY(!m_box->HttpRequests().mid(next).filter("member-2_1.jpg").isEmpty());
    QVERIFY(!model->FindRow("member-2").data(Qt::DecorationRole).value<QPixmap>().isNull());
    // A cell laid out again takes its picture from the cache.
    Grid()->SetMembers(Grid()->GetMembers());
    // Read without waiting, since only a cached picture can be there at once. The cells are asked
    // for again because pointers to the earlier ones may no longer hold after SetMembers().
    QVERIFY(!Grid()->Cells().at(1)->Thumbnail().isNull());
}

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestRemoteEdit)
#include "tst_remote_edit.moc"
