// The in-class room and the remote member list against a simulated box: what they ask the box,
// what its answers and pushes do to the rows and tiles, the pages, the remote display, the menu
// of a tile, the thumbnails, and the member list as the home window's page.
#include <QtTest>

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include "../camera_list/PaintRecorder.h"
#include "../classroom/ClassroomFixture.h"
#include "BoxClassroom.h"
#include "BoxOnlineRoom.h"
#include "BoxSignIn.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRNotificationCenter.h"
#include "KRProgressHUD.h"
#include "MemberBaseDelegate.h"
#include "MemberBaseModel.h"
#include "OLCRFinishClassWidget.h"
#include "OLCRInClassItemDelegate.h"
#include "OLCRInClassItemModel.h"
#include "OLCRInClassWidget.h"
#include "OLCRInClassWidgetController.h"
#include "OVManager.h"
#include "RemoteMemberDelegate.h"
#include "RemoteMemberListWidget.h"
#include "RemoteMemberlistWidgetController.h"
#include "ShellFixture.h"
#include "LoginWidget.h"
#include "LoginWidgetController.h"
#include "ShellLogin.h"
#include "TestNet.h"

using namespace classroom;

namespace {
// Used for the environment of the program and for the simulator's options alike, because the two
// find each other through this port.
const quint16 kDiscoveryPort = testnet::Port(53);
// The longest wait for an answer. The waiting macros go on as soon as their condition holds, so a
// large value costs time only when a test fails.
constexpr int kWaitMs = 15000;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// Kind 1 is a lesson led by this box, 2 one it takes part in. The teacher id T-1 is the same one
// SetLesson gives to MakeRoom, so header and room name one teacher.
QJsonObject HeaderJson(int kind) {
    return QJsonObject{{"Type", kind}, {"LessonMode", 2}, {"TeacherAccountType", 1}, {"LessonId", "lesson-1"},
                       {"ClassTeacherId", "T-1"}};
}

// The uuids of the tiles, in order.
QStringList Tiles(const QAbstractItemModel* model) {
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i) out << model->index(i, 0).data().toString();
    return out;
}

// Reads the model's own role for the classroom on the remote display, not the selection of the
// list view. The uuids come in the order of the tiles.
QStringList Marked(const QAbstractItemModel* model) {
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->index(i, 0).data(MemberBaseModel::SelectedRole).toBool()) out << model->index(i, 0).data().toString();
    }
    return out;
}

// Returns a copy of the row's record, so a test that waits for a change has to call this again
// each time.
OLCRInClassInfo RowInfo(OLCRInClassWidget* room, int row) {
    return room->Model()->index(row, 0).data(OLCRInClassItemModel::InfoRole).value<OLCRInClassInfo>();
}

QStringList RowUuids(OLCRInClassWidget* room) {
    QStringList out;
    for (int i = 0; i < room->Model()->rowCount(); ++i) out << RowInfo(room, i).GetEduUuid();
    return out;
}
}  // namespace

// All tests share one manager, one simulated box and one login made in initTestCase. A test first
// sets its lesson with SetLesson, then opens either the room with ShowRoom or the list with
// Listen, and checks both the box's request log and the models. cleanup deletes the controllers,
// so no listener of one test answers the pushes of the next.
class TestOnlineRoom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void roomLoadsAndShows_data();
    void roomLoadsAndShows();
    void roomMicrophone();
    void roomErrorsAndReloads();
    void roomButtons_data();
    void roomButtons();
    void roomPlainText();

    void pages();
    void remoteDisplayMarks_data();
    void remoteDisplayMarks();
    void tileClicks_data();
    void tileClicks();
    void menuOfTile_data();
    void menuOfTile();
    void aliasAndAll();
    void pushes_data();
    void pushes();
    void thumbnails();
    void exactUuids();
    void homePage();
    void tilesCentred_data();
    void tilesCentred();
    void closedListAsksNoThumbnails_data();
    void closedListAsksNoThumbnails();

private:
    void SetLesson(int kind, int members);
    OLCRInClassWidgetController* ShowRoom();
    RemoteMemberlistWidgetController* Listen(int expectedTiles);
    // Counts since the last ClearRequestLog, so a test clears the log just before the step it
    // wants to measure.
    int Count(const QString& api) const { return Requests(m_box, api).size(); }
    // The box's screen layout holds the remote display surface (or not) as the list sees it.
    bool ShowSurface(RemoteMemberlistWidgetController* list, bool shown);

    OVManager* m_manager = nullptr;
    BoxSimulator* m_box = nullptr;
    BoxOnlineRoom* m_room = nullptr;
    BoxClassroom* m_classroom = nullptr;
    // The box serves its files from this folder; the thumbnail tests delete pictures here to make
    // a request fail.
    QTemporaryDir m_sandbox;
    // Run as a barrier before checking that nothing was sent or changed; without it such a check
    // could pass only because it came too early.
    RoundTrip m_trip;
    // Both pointers turn null when their object is deleted, so cleanup and cleanupTestCase can
    // each delete them without doing it twice.
    QPointer<OLCRInClassWidgetController> m_inClass;
    QPointer<RemoteMemberlistWidgetController> m_list;
};

// The order matters: the environment is prepared before the manager is first asked for, the box
// starts once the program runs, and only then can the login through the window find it. The tests
// depend on the classroom status having arrived as well.
void TestOnlineRoom::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_online_room"), kDiscoveryPort);
    m_manager = OVManager::ShareInstance();
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    BoxSimulator::Options options = shell::BoxOptions(testnet::Address(53), kDiscoveryPort);
    // A port of its own for the thumbnails, which the program fetches over HTTP.
    options.httpPort = 9072;
    options.sandbox = m_sandbox.path();
    m_box = new BoxSimulator(options, this);
    QVERIFY(m_box->Start());
    m_room = BoxOnlineRoom::Of(m_box);
    m_classroom = BoxClassroom::Of(m_box);
    QVERIFY(m_room && m_classroom);
    shell::LoginThroughWindow(m_manager, m_box, false);
    // A failed check inside a helper ends only that helper. Without this line the set-up would go
    // on, not logged in, and every later test would fail for an unclear reason.
    QVERIFY(!QTest::currentTestFailed());
    shell::WaitForClassroomStatus(m_box);
    QVERIFY(!QTest::currentTestFailed());
}

// The controllers go before the box they talk to. The box is a child of this object; deleting it
// here takes it out of its parent, so it is not deleted again.
void TestOnlineRoom::cleanupTestCase() {
    delete m_inClass.data();
    delete m_list.data();
    delete m_box;
}

// Every test relies on the login of initTestCase, so a lost connection is reported here instead of
// as a timeout later. Refusals and file answers that the last test did not use up are dropped, or
// they would hit this one's first request.
void TestOnlineRoom::init() {
    QVERIFY(ConnectManager::ShareInstance()->IsConnected());
    m_box->ClearRefusals();
    m_box->ClearFileAnswers();
}

void TestOnlineRoom::cleanup() {
    delete m_inClass.data();
    delete m_list.data();
    // Lets the box catch up with what the closing controllers sent before the next test sets its
    // lesson.
    QVERIFY(m_trip.Run());
}

// Gives the box and the program the same lesson: the header to both, then a fresh room of the
// given number of members without the master, with an empty remote display. The request log is
// cleared last, so that counts in a test start from zero.
void TestOnlineRoom::SetLesson(int kind, int members) {
    const QJsonObject header = HeaderJson(kind);
    m_classroom->SetLessonHeader(header);
    HDKTLessonHeaderData record;
    record.SetPropertyWithJsonObject(header);
    // Written to the data centre directly, so the kind of lesson is known at once and does not
    // depend on a push from the box.
    Data()->UpdateHDKTLessonHeaderData(record);
    m_room->SetRoom(m_room->MakeRoom(members, "T-1"));
    // A display set by an earlier test would otherwise mark a tile in this one.
    m_room->SetRemoteDisplay({});
    // The classroom manager's room numbers the member classrooms.
    m_manager->ClassroomManager()->LoadCourseInClass();
    QVERIFY(m_trip.Run());
    m_box->ClearRequestLog();
}

// The controller is kept in m_inClass and deleted by cleanup; the caller only borrows it. It
// returns right after Show, before the box has answered, so a test can still see the busy state.
OLCRInClassWidgetController* TestOnlineRoom::ShowRoom() {
    m_inClass = new OLCRInClassWidgetController(m_manager->HomeController()->Widget(), nullptr);
    m_inClass->Show();
    return m_inClass;
}

// Opens the list and waits until it has exactly the expected tiles, the master included: a room of
// three members needs 4. Returns null when the rows or the trip do not come in time, so callers
// have to check the result before using it.
RemoteMemberlistWidgetController* TestOnlineRoom::Listen(int expectedTiles) {
    m_list = new RemoteMemberlistWidgetController();
    m_list->Widget()->resize(760, 260);
    m_list->Widget()->show();  // thumbnails are asked for while the list is shown
    m_list->StartListen();
    if (!QTest::qWaitFor([this, expectedTiles] { return m_list->Model()->rowCount() == expectedTiles; }, kWaitMs))
        return nullptr;
    // The remote display query follows the room.
    if (!m_trip.Run()) return nullptr;
    return m_list;
}

// For shown = true it sets false, waits until the list has seen that, and then sets true. The
// result is the wanted state whatever the state was before; false means that a step did not arrive
// in time.
bool TestOnlineRoom::ShowSurface(RemoteMemberlistWidgetController* list, bool shown) {
    // A change each time, so that the layout's notification comes.
    for (bool step : {!shown, shown}) {
        // Waiting inside the loop is needed: two changes set without a pause could reach the list
        // as one, and the second might bring no notification.
        m_room->SetRemoteSurface(step);
        if (!QTest::qWaitFor([list, step] { return list->HasRemoteDisplaySurface() == step; }, kWaitMs)) return false;
    }
    return m_trip.Run();
}

// ---- the in-class room ----

void TestOnlineRoom::roomLoadsAndShows_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("leading") << 1;
    QTest::newRow("taking part") << 2;
}

// Opens the room with prepared class lists, checks rows, labels and the alignment of the last
// link, then hides it, removes a classroom on the box and shows it again. The two rows of data
// differ in who leads, which decides the microphones and the text of the finish button.
void TestOnlineRoom::roomLoadsAndShows() {
    QFETCH(int, kind);
    SetLesson(kind, 3);
    QJsonObject room = m_room->Room();
    QJsonArray slaves = room.value("SlaveClasses").toArray();
    QJsonObject noClasses = slaves.at(2).toObject();
    // The third member has no class, so its second line must fall back to the user name.
    noClasses.insert("ClassList", QJsonArray());
    slaves.replace(2, noClasses);
    QJsonObject twoClasses = slaves.at(0).toObject();
    twoClasses.insert("ClassList", QJsonArray{QJsonObject{{"ClassId", "a"}, {"ClassName", "Class 1"}, {"GradeName", "Grade 7 "}},
                                              QJsonObject{{"ClassId", "b"}, {"ClassName", "Class 2"}, {"GradeName", "Grade 8 "}}});
    // JSON values are copies, so a changed member has to be put back into the array, the array
    // into the room, and the room into the box.
    slaves.replace(0, twoClasses);
    room.insert("SlaveClasses", slaves);
    m_room->SetRoom(room);
    // Cleared again after the set-up, so the counts of 1 below belong to the window alone.
    m_box->ClearRequestLog();

    OLCRInClassWidgetController* controller = ShowRoom();
    auto* window = controller->Room();
    QVERIFY(window->isVisible());
    // Nothing known yet: busy, and the course, the status and the subscription are asked for.
    QVERIFY(KRProgressHUD::HUDForWidget(window->Body()));
    // The master and three members.
    QTRY_COMPARE_WITH_TIMEOUT(window->Model()->rowCount(), 4, kWaitMs);
    QVERIFY(!KRProgressHUD::HUDForWidget(window->Body()));
    QCOMPARE(Count("OLCRGetCourseInClass"), 1);
    QCOMPARE(Count("OLCRGetInClassStatus"), 1);
    QTRY_VERIFY(m_box->SubscriberCount("OLCRAttendClassStatusNotify") >= 1);
    QCOMPARE(RowUuids(window), (QStringList{"master", "member-1", "member-2", "member-3"}));
    const OLCRInClassInfo master = RowInfo(window, 0);
    QVERIFY(master.GetIsMasterClass());
    // The flag is the same on every row: it tells who leads the lesson, not which row this is.
    QCOMPARE(master.GetIsCurrentMasterClass(), kind == 1);
    QCOMPARE(OLCRInClassItemDelegate::BadgeText(master), QString("#1407"));
    QCOMPARE(master.GetSchoolName(), QString("North School"));
    const OLCRInClassInfo first = RowInfo(window, 1);
    QVERIFY(!first.GetIsMasterClass());
    QCOMPARE(first.GetIsCurrentMasterClass(), kind == 1);
    QCOMPARE(OLCRInClassItemDelegate::BadgeText(first), QString("1"));
    QCOMPARE(OLCRInClassItemDelegate::BadgeText(RowInfo(window, 3)), QString("3"));
    // The names of both classes run together with their grades, the trailing space is cut and the
    // suffix #941 follows once, not after each class.
    QCOMPARE(OLCRInClassItemDelegate::ClassLine(first), QString("Grade 7 Class 1 Grade 8 Class 2#941"));
    QCOMPARE(OLCRInClassItemDelegate::ClassLine(RowInfo(window, 3)), QString("Grace Mensah"));
    // A box that only takes part must not switch the microphones of others, so it shows none.
    QCOMPARE(OLCRInClassItemDelegate::ShowsMic(first), kind == 1);
    // The lesson's labels.
    QCOMPARE(window->TitleLabel()->text(), QString("Geography, Year 8"));
    QCOMPARE(window->LessonNameLabel()->text(), QString("The water cycle"));
    QCOMPARE(window->LessonNoLabel()->text(), QString("ID: L-2041"));
    QCOMPARE(window->StartTimeLabel()->text(),
             QDate::currentDate().toString("yyyy-MM-dd") + QStringLiteral(" 10:10"));
    QCOMPARE(window->LengthLabel()->text(), QString("#396"));
    QCOMPARE(window->FinishButton()->text(), QString(kind == 2 ? "#952" : "#951"));
    // The last link's text ends on the cards' right edge (within a glyph's side bearing).
    const QRect card = OLCRInClassItemDelegate::RowRect(window->ClassList()->visualRect(window->Model()->index(0, 0)));
    const int cardRight = window->ClassList()->viewport()->mapTo(window, card.topRight()).x();
    // Some rooms have no student button; the course detail link is then the last one and has to
    // reach the edge itself.
    QPushButton* lastLink = window->StudentButton() ? window->StudentButton() : window->CourseDetailButton();
    const QImage link = lastLink->grab().toImage();
    // Looks for the last column with ink, from the right edge leftwards. Each pixel is compared
    // with the leftmost one of its own row, which serves as the background, and both loops stop at
    // the first difference.
    int inkRight = -1;
    for (int x = link.width() - 1; x >= 0 && inkRight < 0; --x)
        for (int y = 0; y < link.height() && inkRight < 0; ++y)
            if (link.pixel(x, y) != link.pixel(0, y)) inkRight = x;
    QVERIFY(inkRight >= 0);
    // The grabbed image is in device pixels. At a ratio of 2, ink at 150 lies at 75 in the
    // window's coordinates, which is what the cards are measured in.
    const int linkRight = lastLink->mapTo(window, QPoint(qRound(inkRight / link.devicePixelRatio()), 0)).x();
    QVERIFY2(qAbs(linkRight - cardRight) <= 2, qPrintable(QStringLiteral("link ends at %1, cards at %2")
                                                               .arg(linkRight).arg(cardRight)));

    // Shown again: the old rows at once, refreshed by the answer.
    window->hide();
    QJsonObject smaller = m_room->Room();
    QJsonArray fewer = smaller.value("SlaveClasses").toArray();
    // The box now has two members while the hidden window still holds the rows of three.
    fewer.removeLast();
    smaller.insert("SlaveClasses", fewer);
    m_room->SetRoom(smaller);
    m_box->ClearRequestLog();
    controller->Show();
    // Checked without running the event loop, so the answer cannot have been handled yet: these 4
    // rows are the old ones, shown without the busy sign.
    QCOMPARE(window->Model()->rowCount(), 4);
    QVERIFY(!KRProgressHUD::HUDForWidget(window->Body()));
    QTRY_COMPARE_WITH_TIMEOUT(window->Model()->rowCount(), 3, kWaitMs);
    QCOMPARE(Count("OLCRGetCourseInClass"), 1);
    // The second Show asks for the course only; the status is asked for at the first opening.
    QCOMPARE(Count("OLCRGetInClassStatus"), 0);
}

// Follows one microphone switch through its cases: rows that may not send, a refused switch, an
// accepted one, and an answer about a classroom that is not listed.
void TestOnlineRoom::roomMicrophone() {
    SetLesson(1, 3);
    // Row 2 is member-2, as row 0 is the master; this is the offline row used below.
    m_room->SetMemberStatus("member-2", 2);
    OLCRInClassWidgetController* controller = ShowRoom();
    OLCRInClassWidget* window = controller->Room();
    QTRY_COMPARE_WITH_TIMEOUT(window->Model()->rowCount(), 4, kWaitMs);
    // Lets the requests of the opening room finish before the log is cleared, so they are not
    // counted as part of the clicks.
    QVERIFY(m_trip.Run());
    m_box->ClearRequestLog();
    QListView* list = window->ClassList();
    // Moves the mouse first, as a real click would, since the row's look depends on the pointer.
    // The rectangle is asked for at each click because the rows are filled again after an answer.
    auto clickMic = [&](int row) {
        const QRect rect = list->visualRect(window->Model()->index(row, 0));
        QTest::mouseMove(list->viewport(), OLCRInClassItemDelegate::MicRect(rect).center());
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, OLCRInClassItemDelegate::MicRect(rect).center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, OLCRInClassItemDelegate::MicRect(rect).center());
    };
    // The master's row and an offline member's row send nothing.
    clickMic(0);
    clickMic(2);
    // A wrongly sent request would be in the log after this trip, which gives the count of 0 its
    // meaning.
    QVERIFY(m_trip.Run());
    QCOMPARE(Count("OLCRMicControl"), 0);
    QCOMPARE(OLCRInClassItemDelegate::MicPicture(RowInfo(window, 2), 0, false), QString(":/olcr_mic_off_disable.png"));
    // The offline row says so in words; an online row does not.
    for (int row : {1, 2}) {
        // Stands in for a screen and keeps the texts and pictures drawn on it with their places,
        // so the row's layout can be checked without comparing pixels.
        TextRecorder device;
        QPainter painter(&device);
        QStyleOptionViewItem option;
        // The row is painted at the origin with the size it has in the list, so the recorded
        // places can be compared with MicRect of the same rectangle.
        option.rect = QRect(QPoint(0, 0), list->visualRect(window->Model()->index(row, 0)).size());
        list->itemDelegate()->paint(&painter, option, window->Model()->index(row, 0));
        painter.end();
        const QStringList texts = device.Texts();
        // True for row 2 and false for row 1: the offline word has to appear on the one and be
        // missing on the other.
        QCOMPARE(texts.contains(QStringLiteral("#1416")), row == 2);
        if (row != 2) continue;
        // The word stands level with the microphone beside it (the last picture drawn).
        const QRectF word = device.TextRects().at(texts.indexOf(QStringLiteral("#1416")));
        const QRectF mic = device.PixmapRects().last();
        QCOMPARE(mic, QRectF(OLCRInClassItemDelegate::MicRect(option.rect)));
        QVERIFY2(qAbs(word.center().y() - mic.center().y()) <= 2,
                 qPrintable(QString("word %1, microphone %2").arg(word.center().y()).arg(mic.center().y())));
        QVERIFY(word.right() < mic.left());
    }

    // A refused switch changes nothing and says why.
    ToastRecorder toasts;
    // The refusal counts for one request: the same click further down goes through without it
    // being cleared.
    m_box->RefuseRequest("OLCRMicControl", 7, "busy");
    clickMic(1);
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"busy"}, kWaitMs);
    // The microphone is off, so the request asks for it to be opened. The row is not changed ahead
    // of the answer, which is why it is still off after the refusal.
    QCOMPARE(Requests(m_box, "OLCRMicControl").first().value("Open").toBool(), true);
    QVERIFY(!RowInfo(window, 1).GetMicStatus());
    // The opposite state is sent and the row follows the answer.
    clickMic(1);
    QTRY_VERIFY_WITH_TIMEOUT(RowInfo(window, 1).GetMicStatus(), kWaitMs);
    const QJsonObject sent = Requests(m_box, "OLCRMicControl").last();
    QCOMPARE(sent.value("EduUuid").toString(), QString("member-1"));
    QCOMPARE(sent.value("Open").toBool(), true);
    // Two in all, since the refused request is logged as well.
    QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRMicControl"), 2, kWaitMs);
    // An answer about a classroom no longer listed changes nothing.
    const QList<OLCRInClassInfo> before = controller->InClassList();
    // The signal is sent by hand because no row exists that could be clicked for this uuid.
    emit window->micControl(false, "gone");
    QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRMicControl"), 3, kWaitMs);
    QVERIFY(m_trip.Run());
    QCOMPARE(controller->InClassList().size(), before.size());
    for (int i = 0; i < before.size(); ++i) QCOMPARE(controller->InClassList().at(i).GetMicStatus(), before.at(i).GetMicStatus());
    // Still the one text of the refused switch: the answer about the unknown classroom brings no
    // message either.
    QCOMPARE(toasts.texts.size(), 1);
}

// The two queries fail in different ways: a refused status only goes to the log, a refused course
// is shown to the user. The room must still recover through the next push or reconnection, without
// being opened again.
void TestOnlineRoom::roomErrorsAndReloads() {
    SetLesson(1, 2);
    ToastRecorder toasts;
    shell::ClearLog();
    // Both refusals have to be in place before the room opens, as opening it sends both queries.
    m_box->RefuseRequest("OLCRGetInClassStatus", 3, "no status");
    m_box->RefuseRequest("OLCRGetCourseInClass", 4, "no course");
    OLCRInClassWidgetController* controller = ShowRoom();
    // Exactly one text: if the refused status were shown too, the list would have two.
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"no course"}, kWaitMs);
    QVERIFY(shell::LogContains("get in class status failed"));
    // A failed load has to take the busy sign away too, or the window would stay blocked.
    QVERIFY(!KRProgressHUD::HUDForWidget(controller->Room()->Body()));
    // A push of the attendance and a reconnection load again.
    QTRY_VERIFY(m_box->SubscriberCount("OLCRAttendClassStatusNotify") >= 1);
    m_box->ClearRequestLog();
    // Changing the status makes the box push the attendance, and the room answers by loading the
    // course.
    m_room->SetMemberStatus("member-1", 2);
    QTRY_VERIFY_WITH_TIMEOUT(Count("OLCRGetCourseInClass") >= 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(controller->InClassList().size(), 3, kWaitMs);
    QCOMPARE(controller->InClassList().at(1).GetStatus(), 2);
    m_box->ClearRequestLog();
    // Sends the program's own notification, so the reconnection is played without breaking the
    // connection the other tests need.
    KRNotificationCenter::DefaultCenter()->SendNotification("reconnect and logged in");
    QTRY_VERIFY_WITH_TIMEOUT(Count("OLCRGetInClassStatus") >= 1, kWaitMs);
    // Hidden, a failure is silent.
    controller->Room()->hide();
    m_box->RefuseRequest("OLCRGetCourseInClass", 4, "hidden failure");
    m_room->SetMemberStatus("member-1", 1);
    // The log was cleared before the reconnection, whose own load is the first; the second belongs
    // to this push and is the one that counts here.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->LoggedApis().count("OLCRGetCourseInClass") >= 2, kWaitMs);
    QVERIFY(m_trip.Run());
    // Still only the text from the beginning: the refusal met while the window was hidden has not
    // been shown.
    QCOMPARE(toasts.texts, QStringList{"no course"});
}

// The student button is missing in one case only, when the box takes part and the status is 2. The
// text after finishing depends on who leads, not on the status.
void TestOnlineRoom::roomButtons_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("studentButton");
    QTest::addColumn<QString>("toast");
    QTest::newRow("leading") << 1 << 2 << true << "#956";
    QTest::newRow("taking part, lesson on") << 2 << 2 << false << "#957";
    QTest::newRow("taking part, signing in") << 2 << 3 << true << "#957";
}

// Checks the room's links and then the whole way to the end of the class: button, question,
// request to the box, message and new status.
void TestOnlineRoom::roomButtons() {
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(bool, studentButton);
    QFETCH(QString, toast);
    SetLesson(kind, 1);
    const int oldStatus = Data()->GetHDKTStatus();
    // Has to be set before the room opens. It is put back further down, before the buttons are
    // checked, so the choice of buttons must have been made while the room was opening.
    Data()->UpdateHDKTStatus(status);
    OLCRInClassWidgetController* controller = ShowRoom();
    // Back without ending the lesson (the start-new-lesson flag).
    m_manager->ClassroomManager()->BeginClassroom(true);
    Data()->UpdateHDKTStatus(oldStatus);
    m_manager->ClassroomManager()->CloseAllWindows();
    QVERIFY(ConnectManager::ShareInstance()->IsConnected());
    OLCRInClassWidget* window = controller->Room();
    // A missing button is a null pointer, not a hidden widget, so code using it has to test it
    // first.
    QCOMPARE(bool(window->StudentButton()), studentButton);
    QSignalSpy detail(controller, &OLCRInClassWidgetController::showCourseDetail);
    window->CourseDetailButton()->click();
    QTRY_COMPARE(detail.count(), 1);
    if (window->StudentButton()) {
        QSignalSpy students(controller, &OLCRInClassWidgetController::showStudent);
        window->StudentButton()->click();
        QTRY_COMPARE(students.count(), 1);
    }
    // The end of class asks first, then tells the box, then says so over the home window.
    ToastRecorder toasts;
    // Nothing is sent to the box yet: this only opens the question, whose controller exists from
    // now until the question is closed.
    window->FinishButton()->click();
    QTRY_VERIFY(controller->FinishController() && controller->FinishController()->Widget()->isVisible());
    auto* ask = static_cast<OLCRFinishClassWidget*>(controller->FinishController()->Widget());
    // Ending the class destroys it: the danger role, on the right of Cancel.
    QCOMPARE(ask->FinishButton()->property("role").toString(), QString("destructive"));
    QCOMPARE(ask->CancelButton()->property("role").toString(), QString("secondary"));
    QVERIFY(ask->FinishButton()->mapTo(ask, QPoint()).x() > ask->CancelButton()->mapTo(ask, QPoint()).x());
    ask->FinishButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{toast}, kWaitMs);
    // The message belongs to the home window because the room it came from goes away with the
    // class.
    QCOMPARE(toasts.targets.first(), m_manager->HomeController()->Widget());
    QCOMPARE(Count("HDKTStopClass"), 1);
    // The status falls back to 0 only after the box has been told, so it has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 0, kWaitMs);
    ask->reject();
    // The controller must drop the question when it closes, or a later finish would meet the old
    // one.
    QTRY_VERIFY(!controller->FinishController());
}

// Names come from the box, and a QLabel guesses by itself whether a text is rich. Without the
// plain format the tags would vanish and the x turn bold. The text alone would not show this,
// since text() returns the tags either way; therefore the format is checked as well.
void TestOnlineRoom::roomPlainText() {
    SetLesson(1, 1);
    QJsonObject room = m_room->Room();
    room.insert("CourseName", "<b>x</b>");
    QJsonObject master = room.value("MasterClass").toObject();
    master.insert("School", QJsonObject{{"SchoolName", "<b>x</b>"}});
    room.insert("MasterClass", master);
    m_room->SetRoom(room);
    OLCRInClassWidgetController* controller = ShowRoom();
    OLCRInClassWidget* window = controller->Room();
    QTRY_COMPARE_WITH_TIMEOUT(window->TitleLabel()->text(), QString("<b>x</b>"), kWaitMs);
    for (QLabel* label : {window->TitleLabel(), window->LessonNameLabel(), window->LessonNoLabel()})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(RowInfo(window, 0).GetSchoolName(), QString("<b>x</b>"));
}

// ---- the member list ----

void TestOnlineRoom::pages() {
    // The master stands on every page and is followed by up to four members. Nine members make
    // three pages: 1 to 4, 5 to 8, and 9 alone.
    SetLesson(1, 9);
    // Five tiles, not ten: only the first page is in the model.
    RemoteMemberlistWidgetController* list = Listen(5);
    QVERIFY(list);
    ToastRecorder toasts;
    QCOMPARE(Tiles(list->Model()), (QStringList{"master", "member-1", "member-2", "member-3", "member-4"}));
    list->ShowNextPage();
    QCOMPARE(Tiles(list->Model()), (QStringList{"master", "member-5", "member-6", "member-7", "member-8"}));
    list->ShowNextPage();
    QCOMPARE(Tiles(list->Model()), (QStringList{"master", "member-9"}));
    // On the last page the button keeps the page as it is and says #736. The button is used here
    // and the method above, so both ways are covered.
    list->GetWidget()->PageDownButton()->click();
    QCOMPARE(Tiles(list->Model()), (QStringList{"master", "member-9"}));
    QTRY_COMPARE(toasts.texts, QStringList{"#736"});
    // Classrooms left: the page lies beyond the last and shows the master alone.
    m_room->SetRoom(m_room->MakeRoom(2, "T-1"));
    // SetRoom is silent. A push about a classroom that the list does not know makes it load the
    // room again.
    m_room->PushAttend(QJsonObject{{"EduUuid", "unknown"}, {"Type", 1}, {"Status", 1}});
    QTRY_COMPARE_WITH_TIMEOUT(Tiles(list->Model()), QStringList{"master"}, kWaitMs);
    // Two steps are needed: the first leads from page 3 to page 2, which is just as empty with two
    // members, and the second to page 1.
    list->ShowPrePage();
    list->ShowPrePage();
    QCOMPARE(Tiles(list->Model()), (QStringList{"master", "member-1", "member-2"}));
    // On the first page going back is answered with #735, and the page stays.
    list->GetWidget()->PageUpButton()->click();
    QTRY_COMPARE(toasts.texts, (QStringList{"#736", "#735"}));

    // No member classroom at all.
    m_room->SetRoom(m_room->MakeRoom(0, "T-1"));
    m_room->PushAttend(QJsonObject{{"EduUuid", "unknown"}, {"Type", 1}});
    QTRY_COMPARE_WITH_TIMEOUT(Tiles(list->Model()), QStringList{"master"}, kWaitMs);
    list->ShowNextPage();
    list->ShowPrePage();
    // Without members the first page is also the last, so each direction only brings its message.
    QTRY_COMPARE(toasts.texts, (QStringList{"#736", "#735", "#736", "#735"}));
}

// A tile is marked only if all conditions hold: exactly one entry on the display, the surface in
// the box's layout, a lesson led by this box, and no member acting as master. Each unmarked row of
// the query breaks one of them. A push marks only with flag 1, and two entries mark none there
// either.
void TestOnlineRoom::remoteDisplayMarks_data() {
    QTest::addColumn<QString>("how");  // "query" or "push <flag>"
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("surface");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("actingMaster");
    QTest::addColumn<QStringList>("marked");
    const QStringList one{"member-2"};
    QTest::newRow("query, one entry") << "query" << one << true << 1 << false << one;
    QTest::newRow("query, master") << "query" << QStringList{"master"} << true << 1 << false << QStringList{"master"};
    QTest::newRow("query, none") << "query" << QStringList{} << true << 1 << false << QStringList{};
    QTest::newRow("query, two") << "query" << QStringList{"member-1", "member-2"} << true << 1 << false << QStringList{};
    QTest::newRow("query, no surface") << "query" << one << false << 1 << false << QStringList{};
    QTest::newRow("query, taking part") << "query" << one << true << 2 << false << QStringList{};
    QTest::newRow("query, acting master") << "query" << one << true << 1 << true << QStringList{};
    QTest::newRow("push, flag 1") << "push 1" << one << true << 1 << false << one;
    QTest::newRow("push, flag 0") << "push 0" << one << true << 1 << false << QStringList{};
    QTest::newRow("push, two") << "push 1" << QStringList{"member-1", "member-2"} << true << 1 << false << QStringList{};
}

void TestOnlineRoom::remoteDisplayMarks() {
    QFETCH(QString, how);
    QFETCH(QStringList, entries);
    QFETCH(bool, surface);
    QFETCH(int, kind);
    QFETCH(bool, actingMaster);
    QFETCH(QStringList, marked);
    SetLesson(kind, 3);
    // Member-1 becomes the acting master while the entry names member-2, so the mark is missing
    // because of the role, not because of the marked classroom itself.
    if (actingMaster) {
        QJsonObject room = m_room->Room();
        QJsonArray slaves = room.value("SlaveClasses").toArray();
        QJsonObject m = slaves.at(0).toObject();
        m.insert("LessonIdentityType", 3);
        slaves.replace(0, m);
        room.insert("SlaveClasses", slaves);
        m_room->SetRoom(room);
    }
    QJsonArray list;
    for (const QString& uuid : entries) list.append(QJsonObject{{"ParticipantToken", uuid}, {"VideoSource", 1}});
    // Set before the list opens, as the list asks for the display while it loads. For the push
    // rows it stays empty, so a mark can only come from the push.
    if (how == "query") m_room->SetRemoteDisplay(list);
    RemoteMemberlistWidgetController* controller = Listen(4);
    QVERIFY(controller);
    // Done after loading and before the push, because the surface takes part in the decision in
    // both ways.
    QVERIFY(ShowSurface(controller, surface));
    if (how.startsWith("push")) {
        // The flag is the part after the space: push 1 gives 1.
        m_room->PushRemoteDisplay(list, how.section(' ', 1).toInt());
        QVERIFY(m_trip.Run());
    }
    QCOMPARE(Marked(controller->Model()), marked);
}

// The conditions on the lesson are those for a mark: a box that leads, with no member acting as
// master. In the other cases a click does nothing at all.
void TestOnlineRoom::tileClicks_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("actingMaster");
    QTest::addColumn<bool>("sends");
    QTest::newRow("leading") << 1 << false << true;
    QTest::newRow("taking part") << 2 << false << false;
    QTest::newRow("a member acts as master") << 1 << true << false;
}

void TestOnlineRoom::tileClicks() {
    QFETCH(int, kind);
    QFETCH(bool, actingMaster);
    QFETCH(bool, sends);
    SetLesson(kind, 3);
    if (actingMaster) {
        QJsonObject room = m_room->Room();
        QJsonArray slaves = room.value("SlaveClasses").toArray();
        // The third member acts as master while the second is clicked: one acting master anywhere
        // blocks every tile.
        QJsonObject m = slaves.at(2).toObject();
        m.insert("LessonIdentityType", 3);
        slaves.replace(2, m);
        room.insert("SlaveClasses", slaves);
        m_room->SetRoom(room);
    }
    RemoteMemberlistWidgetController* controller = Listen(4);
    QVERIFY(controller);
    QVERIFY(ShowSurface(controller, true));
    m_box->ClearRequestLog();
    QListView* view = controller->GetWidget()->ListView();
    controller->Widget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(controller->Widget()));
    // Row 0 is the master, so row 2 is member-2.
    const QModelIndex second = controller->Model()->index(2, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(second).center());
    // In the cases that must not send, the count of 0 below is only worth something after a full
    // trip.
    QVERIFY(m_trip.Run());
    if (!sends) {
        QCOMPARE(Count("OLCRSetRemoteDisplay"), 0);
        QVERIFY(Marked(controller->Model()).isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRSetRemoteDisplay"), 1, kWaitMs);
    QJsonObject sent = Requests(m_box, "OLCRSetRemoteDisplay").last();
    QCOMPARE(sent.value("FromOwner").toInt(), 1);
    const QJsonArray entries = sent.value("Data").toArray();
    // One entry, since the display shows one classroom at a time, with the camera source that the
    // member has now.
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().toObject().value("VideoSource").toInt(), 1);
    // The log hides tokens; the box's own list has the classroom.
    QCOMPARE(m_room->RemoteDisplay().first().toObject().value("ParticipantToken").toString(), QString("member-2"));
    // The box's push marks it; a second click empties the display.
    QTRY_COMPARE_WITH_TIMEOUT(Marked(controller->Model()), QStringList{"member-2"}, kWaitMs);
    // The tile's place is asked for again, as the push has changed the model since the first
    // click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(controller->Model()->index(2, 0)).center());
    QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRSetRemoteDisplay"), 2, kWaitMs);
    sent = Requests(m_box, "OLCRSetRemoteDisplay").last();
    QCOMPARE(sent.value("FromOwner").toInt(), 1);
    // An empty list is how the display is cleared; the entry is not named in the request.
    QCOMPARE(sent.value("Data").toArray(), QJsonArray());
    QTRY_VERIFY_WITH_TIMEOUT(Marked(controller->Model()).isEmpty(), kWaitMs);
    // A refused set says why.
    ToastRecorder toasts;
    m_box->RefuseRequest("OLCRSetRemoteDisplay", 9, "display busy");
    // Calls the handler directly with the member of row 1, since only the refusal and its message
    // matter here.
    controller->OnMemberClicked(MemberBaseModel::Member(controller->Model()->index(1, 0)), false);
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"display busy"}, kWaitMs);
}

// The first entry switches the camera: from 1 it asks for 2 and from 2 for 1, and another value
// such as 5 asks for 2. The second is the microphone, #582 while it is on and #583 while muted.
// The third makes a member the master with type 1, or takes the role back from an acting one with
// type 2. A master has neither of these two, which masterType -1 stands for.
void TestOnlineRoom::menuOfTile_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("identity");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("mic");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("askedSource");
    QTest::addColumn<int>("masterType");
    QTest::newRow("master, teacher camera") << 0 << 1 << 1 << 0 << QStringList{"#1544", "#1542"} << 2 << -1;
    QTest::newRow("master, student camera") << 0 << 1 << 2 << 0 << QStringList{"#1546", "#1542"} << 1 << -1;
    QTest::newRow("member") << 1 << 2 << 1 << 1 << QStringList{"#1544", "#582", "#1547", "#1542"} << 2 << 1;
    QTest::newRow("member, student camera, muted")
        << 1 << 2 << 2 << 0 << QStringList{"#1545", "#583", "#1547", "#1542"} << 1 << 1;
    QTest::newRow("acting master, other camera")
        << 1 << 3 << 5 << 1 << QStringList{"#1545", "#582", "#1548", "#1542"} << 2 << 2;
}

void TestOnlineRoom::menuOfTile() {
    QFETCH(int, row);
    QFETCH(int, identity);
    QFETCH(int, source);
    QFETCH(int, mic);
    QFETCH(QStringList, texts);
    QFETCH(int, askedSource);
    QFETCH(int, masterType);
    SetLesson(1, 2);
    QJsonObject room = m_room->Room();
    // Row 1 is the first member, so it corresponds to index 0 of the member array.
    QJsonObject member = row == 0 ? room.value("MasterClass").toObject() : room.value("SlaveClasses").toArray().at(0).toObject();
    member.insert("LessonIdentityType", identity);
    member.insert("VideoSource", source);
    member.insert("MicStatus", mic);
    if (row == 0) {
        room.insert("MasterClass", member);
    } else {
        QJsonArray slaves = room.value("SlaveClasses").toArray();
        slaves.replace(0, member);
        room.insert("SlaveClasses", slaves);
    }
    m_room->SetRoom(room);
    RemoteMemberlistWidgetController* controller = Listen(3);
    QVERIFY(controller);
    m_box->ClearRequestLog();
    // The caller owns the menu. It is never opened on the screen, as that would wait for a choice;
    // its actions are triggered directly.
    std::unique_ptr<QMenu> menu(controller->GetWidget()->MakeMenu(controller->Model()->index(row, 0)));
    QStringList got;
    for (QAction* action : menu->actions()) got << action->text();
    QCOMPARE(got, texts);
    const QString uuid = member.value("EduUuid").toString();
    menu->actions().first()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRSetCameraPosition"), 1, kWaitMs);
    QCOMPARE(Requests(m_box, "OLCRSetCameraPosition").first(), (QJsonObject{{"UserId", uuid}, {"VideoSource", askedSource}}));
    // The master's menu has only the camera and the alias, so the positions 1 and 2 used below
    // would mean something else there.
    if (masterType < 0) return;
    menu->actions().at(1)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRMicControl"), 1, kWaitMs);
    // The request carries the wanted state, the opposite of the present one: muted (0) asks for
    // true.
    QCOMPARE(Requests(m_box, "OLCRMicControl").first(), (QJsonObject{{"EduUuid", uuid}, {"Open", mic == 0}}));
    menu->actions().at(2)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRSetMaster"), 1, kWaitMs);
    QCOMPARE(Requests(m_box, "OLCRSetMaster").first(), (QJsonObject{{"UserId", uuid}, {"Type", masterType}}));
}

// Runs the alias dialog twice, first with a name and then with blanks, and afterwards the two
// buttons that act on all microphones.
void TestOnlineRoom::aliasAndAll() {
    SetLesson(1, 2);
    RemoteMemberlistWidgetController* controller = Listen(3);
    QVERIFY(controller);
    m_box->ClearRequestLog();
    RemoteMemberListWidget* widget = controller->GetWidget();
    // The names expected before each round, picked by the number of updates sent so far: the box's
    // own name at 0, the new alias at 1.
    const QStringList shown{"Room 8A", "Back row"};
    for (const QString& typed : {QString("  Back row  "), QString("   ")}) {
        // The box's push of the new remark comes first.
        QTRY_COMPARE_WITH_TIMEOUT(MemberBaseModel::Member(controller->Model()->index(1, 0)).GetOLCRShowName(),
                                  shown.at(Count("OLCRMemberUpdate")), kWaitMs);
        // Made anew in each round, because the member's record has changed in between.
        std::unique_ptr<QMenu> menu(widget->MakeMenu(controller->Model()->index(1, 0)));
        menu->actions().last()->trigger();
        // The box deletes itself after closing; the guarded pointer is how the test notices.
        QPointer<KRMessageBox> box = widget->AliasBox();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->title(), QString("#1543"));
        KRLineEdit* edit = box->textInput()->lineEdit();
        QCOMPARE(edit->maxLength(), 30);
        // The present name is selected in the field, so typing replaces it at once.
        QCOMPARE(edit->selectedText(), shown.at(Count("OLCRMemberUpdate")));
        // Blanks around the name are cut before sending. A name of blanks only becomes empty,
        // which removes the alias.
        edit->setText(typed);
        // Taken before accept, since the request may leave as soon as the dialog closes.
        const int before = Count("OLCRMemberUpdate");
        box->accept();
        QTRY_VERIFY(!box);
        QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRMemberUpdate"), before + 1, kWaitMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRMemberUpdate"), 2, kWaitMs);
    const QList<QJsonObject> sent = Requests(m_box, "OLCRMemberUpdate");
    QCOMPARE(sent.at(0), (QJsonObject{{"UserId", "member-1"}, {"RemarkName", "Back row"}}));
    QCOMPARE(sent.at(1), (QJsonObject{{"UserId", "member-1"}, {"RemarkName", ""}}));
    // Mute and open all: an empty uuid.
    widget->MuteButton()->click();
    widget->UnmuteButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(Count("OLCRMicControl"), 2, kWaitMs);
    // The requests are compared in the order of the clicks: mute first, then open.
    QCOMPARE(Requests(m_box, "OLCRMicControl").at(0), (QJsonObject{{"EduUuid", ""}, {"Open", false}}));
    QCOMPARE(Requests(m_box, "OLCRMicControl").at(1), (QJsonObject{{"EduUuid", ""}, {"Open", true}}));
    // Every member's microphone follows the pushes.
    QTRY_VERIFY_WITH_TIMEOUT(controller->Slaves().at(0).GetMicStatus() == 1 && controller->Slaves().at(1).GetMicStatus() == 1,
                             kWaitMs);
}

// Kind 1 carries the status, 2 the alias, 1001 the camera and 2001 the microphone; each changes
// its own field in the tile it names. An unknown kind leaves a known classroom as it was, without
// loading. An unknown classroom makes the list load the whole room.
void TestOnlineRoom::pushes_data() {
    QTest::addColumn<QJsonObject>("push");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("reload");
    QTest::newRow("status of the master") << QJsonObject{{"EduUuid", "master"}, {"Type", 1}, {"Status", 2}} << "master"
                                          << "Status" << QJsonValue(2) << false;
    QTest::newRow("alias of a member") << QJsonObject{{"EduUuid", "member-2"}, {"Type", 2}, {"AliasName", "Lab"}}
                                       << "member-2" << "AliasName" << QJsonValue("Lab") << false;
    QTest::newRow("camera of a member") << QJsonObject{{"EduUuid", "member-1"}, {"Type", 1001}, {"VideoSource", 2}}
                                        << "member-1" << "VideoSource" << QJsonValue(2) << false;
    QTest::newRow("microphone of the master") << QJsonObject{{"EduUuid", "master"}, {"Type", 2001}, {"MicStatus", 1}}
                                              << "master" << "MicStatus" << QJsonValue(1) << false;
    QTest::newRow("unknown kind on a member") << QJsonObject{{"EduUuid", "member-1"}, {"Type", 77}, {"Status", 3}}
                                              << "member-1" << "Status" << QJsonValue(1) << false;
    QTest::newRow("unknown classroom") << QJsonObject{{"EduUuid", "nobody"}, {"Type", 1}, {"Status", 2}} << "member-1"
                                       << "Status" << QJsonValue(1) << true;
}

void TestOnlineRoom::pushes() {
    QFETCH(QJsonObject, push);
    QFETCH(QString, uuid);
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    QFETCH(bool, reload);
    SetLesson(1, 2);
    RemoteMemberlistWidgetController* controller = Listen(3);
    QVERIFY(controller);
    // A silent change on the box shows only when the list loads the room again.
    QJsonObject room = m_room->Room();
    QJsonArray slaves = room.value("SlaveClasses").toArray();
    QJsonObject second = slaves.at(1).toObject();
    second.insert("ShowName", "Reloaded");
    slaves.replace(1, second);
    room.insert("SlaveClasses", slaves);
    // This room is set without a push, so the new name tells apart a list that loaded again from
    // one that only changed a field.
    m_room->SetRoom(room);
    m_room->PushAttend(push);
    // Several trips, since a new load is itself only asked for after the push has been handled.
    QVERIFY(m_trip.Run(3));
    QCOMPARE(MemberBaseModel::Member(controller->Model()->FindRow("member-2")).GetShowName() == "Reloaded", reload);
    const QModelIndex row = controller->Model()->FindRow(uuid);
    QVERIFY(row.isValid());
    // Compared by the name of the JSON field, so one test body can serve fields of different
    // types.
    QCOMPARE(MemberBaseModel::Member(row).JsonObject().value(field), value);
}

// Checks one round of pictures, the state of a tile whose picture fails, the repeat in the next
// round and the immediate request after a camera change.
void TestOnlineRoom::thumbnails() {
    SetLesson(1, 3);
    RemoteMemberlistWidgetController* controller = Listen(4);
    QVERIFY(controller);
    QVERIFY(controller->ThumbnailTimer() && controller->ThumbnailTimer()->isActive());
    QCOMPARE(controller->ThumbnailTimer()->interval(), 5000);
    // member-3's picture is missing on the box.
    QVERIFY(QFile::remove(m_sandbox.filePath(BoxOnlineRoom::ThumbnailPath("member-3", 1))));
    const int before = m_box->HttpRequests().size();
    // Starts a round at once instead of waiting up to five seconds for the timer.
    controller->OnThumbnailTimeout();
    MemberBaseModel* model = controller->Model();
    QTRY_VERIFY_WITH_TIMEOUT(!model->FindRow("master").data(Qt::DecorationRole).value<QPixmap>().isNull() &&
                                 !model->FindRow("member-2").data(Qt::DecorationRole).value<QPixmap>().isNull(),
                             kWaitMs);
    // One request for each tile, the master and three members, and the one that fails is counted
    // as well.
    QTRY_COMPARE_WITH_TIMEOUT(m_box->HttpRequests().size() - before, 4, kWaitMs);
    for (const QString& line : m_box->HttpRequests().mid(before)) QVERIFY2(line.contains("_1.jpg"), qPrintable(line));
    QCOMPARE(MemberBaseDelegate::Notice(model->FindRow("member-3")), QString("#1539"));
    // The failed picture must not disturb its neighbours: member-2 has its own and therefore no
    // notice.
    QCOMPARE(MemberBaseDelegate::Notice(model->FindRow("member-2")), QString());
    // The next round asks for the failed one again; a camera push asks at once for the new camera.
    m_box->ClearRequestLog();
    // The list of HTTP requests keeps growing in this test, so a position in it marks where the
    // new ones begin.
    const int second = m_box->HttpRequests().size();
    m_room->PushCameraPosition("member-2", 2);
    QTRY_COMPARE_WITH_TIMEOUT(MemberBaseModel::Member(model->FindRow("member-2")).GetVideoSource(), 2, kWaitMs);
    // Exactly one for the new camera: the push asks once and does not wait for the round.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->HttpRequests().mid(second).filter("member-2_2.jpg").size() == 1, kWaitMs);
    // This one comes from the timer, so it may take a full interval of five seconds, well within
    // the waiting time.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->HttpRequests().mid(second).filter("member-3_1.jpg").size() == 1, kWaitMs);
    QCOMPARE(controller->Slaves().at(1).GetVideoSource(), 2);
}

// One uuid is the beginning of the other, and the longer one comes first. A search by prefix would
// give the mark, the failed picture and the new camera of ab to abc, or the other way round; each
// of the three is checked.
void TestOnlineRoom::exactUuids() {
    SetLesson(1, 0);
    QJsonObject room = m_room->Room();
    QJsonArray slaves{m_room->MakeMember("abc", 2, 1), m_room->MakeMember("ab", 2, 2)};
    room.insert("SlaveClasses", slaves);
    m_room->SetRoom(room);
    // Only the picture of abc is missing, so the failure has to end up at abc while ab keeps its
    // picture.
    QVERIFY(QFile::remove(m_sandbox.filePath(BoxOnlineRoom::ThumbnailPath("abc", 1))));
    m_room->SetRemoteDisplay(QJsonArray{QJsonObject{{"ParticipantToken", "ab"}, {"VideoSource", 1}}});
    RemoteMemberlistWidgetController* controller = Listen(3);
    QVERIFY(controller);
    QVERIFY(ShowSurface(controller, true));
    QCOMPARE(Marked(controller->Model()), QStringList{"ab"});
    controller->OnThumbnailTimeout();
    MemberBaseModel* model = controller->Model();
    QTRY_VERIFY_WITH_TIMEOUT(!model->FindRow("ab").data(Qt::DecorationRole).value<QPixmap>().isNull(), kWaitMs);
    QVERIFY(m_trip.Run());
    QTRY_COMPARE_WITH_TIMEOUT(MemberBaseDelegate::Notice(model->FindRow("abc")), QString("#1539"), kWaitMs);
    QVERIFY(!model->FindRow("ab").data(Qt::DecorationRole).value<QPixmap>().isNull());
    m_room->PushCameraPosition("ab", 2);
    QTRY_COMPARE_WITH_TIMEOUT(MemberBaseModel::Member(model->FindRow("ab")).GetVideoSource(), 2, kWaitMs);
    // The camera push for ab must leave the neighbour at its old source.
    QCOMPARE(MemberBaseModel::Member(model->FindRow("abc")).GetVideoSource(), 1);
}

// Goes the way of the home window: the classroom manager's signal puts the list into the right
// panel, the list fills itself and subscribes, and Close brings the usual page back.
void TestOnlineRoom::homePage() {
    SetLesson(1, 2);
    HomeWidgetController* home = m_manager->HomeController();
    HomeWidget* window = home->GetHomeWidget();
    emit m_manager->ClassroomManager()->memberList();
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<RemoteMemberListWidget*>(window->RightPanel()->CurrentWidget()), kWaitMs);
    auto* page = qobject_cast<RemoteMemberListWidget*>(window->RightPanel()->CurrentWidget());
    QTRY_COMPARE_WITH_TIMEOUT(page->ListView()->model()->rowCount(), 3, kWaitMs);
    // Needed for the marks and the cameras: without these subscriptions the box's later changes
    // would not reach the list.
    QVERIFY(m_box->SubscriberCount("OLCRSetRemoteDisplayNotify") >= 1);
    QVERIFY(m_box->SubscriberCount("OLCRSetCameraPositionNotify") >= 1);
    page->CloseButton()->click();
    QTRY_COMPARE(window->RightPanel()->CurrentWidget(), home->SubPage(1));
}

// Whatever the width of the list, its tile columns sit in the middle: no blank strip lies beside
// them that reads as an empty column; the bottom buttons keep their margin.
void TestOnlineRoom::tilesCentred_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("home panel") << 420;
    QTest::newRow("two columns") << 560;
    QTest::newRow("wide") << 760;
}

void TestOnlineRoom::tilesCentred() {
    QFETCH(int, width);
    // Four members and the master make five tiles, all of them on one page.
    SetLesson(1, 4);
    RemoteMemberlistWidgetController* controller = Listen(5);
    QVERIFY(controller);
    RemoteMemberListWidget* widget = controller->GetWidget();
    widget->resize(width, 600);
    QListView* list = widget->ListView();
    // The list has the width left beside the strip of buttons. Waiting for this makes sure the
    // layout has followed the resize before anything is measured.
    QTRY_COMPARE(list->width(), widget->width() - widget->CloseButton()->parentWidget()->width());
    // Returns the blank strips left and right of the tiles. It starts from the extreme values, so
    // the first tile sets both edges and the others can only widen them.
    auto edges = [list] {
        int left = INT_MAX;
        int right = INT_MIN;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QRect tile = list->visualRect(list->model()->index(row, 0));
            // The tiles are given in viewport coordinates and the frame in those of the list;
            // without mapping, a margin that centres the viewport would go unseen.
            const QPoint at = list->viewport()->mapTo(list, tile.topLeft());
            left = qMin(left, at.x());
            right = qMax(right, at.x() + tile.width());
        }
        const QRect inside = list->contentsRect();
        // Uses left + width rather than right(), which is one pixel less in a QRect and would
        // shift the result.
        return qMakePair(left - inside.left(), inside.left() + inside.width() - right);
    };
    // An odd rest cannot be split evenly, so one pixel of difference is allowed. It is polled
    // because the tiles are laid out again after the resize.
    QTRY_VERIFY2(qAbs(edges().first - edges().second) <= 1,
                 qPrintable(QString("blank left %1, right %2").arg(edges().first).arg(edges().second)));
    // No column is left out where one more tile would fit (with its spacing and the spacings and
    // pixel the list keeps at its ends).
    QVERIFY2(edges().first + edges().second <= RemoteMemberDelegate::kWidth + 3 * list->spacing(),
             qPrintable(QString("blank left %1, right %2").arg(edges().first).arg(edges().second)));
    // The paging buttons and Close end on one line, 14 px above the list's bottom edge.
    auto bottom = [widget](QWidget* w) { return w->mapTo(widget, QPoint(0, w->height())).y(); };
    QTRY_COMPARE(bottom(widget->CloseButton()), bottom(widget->PageDownButton()));
    // Together with the line above this fixes the distance for all three buttons, at every width.
    QCOMPARE(widget->height() - bottom(widget->PageUpButton()), 14);
}

// Once the member list is closed (or its class has ended), no thumbnail is asked for, not even on a
// camera push; the list shown again asks again.
void TestOnlineRoom::closedListAsksNoThumbnails_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("closed") << "closed";
    QTest::newRow("class ended") << "class ended";
}

// First proves that the list does ask for pictures, then ends it in one of two ways and watches
// that no more requests come. The closed list is shown again at the end; after the end of the
// class the test has to sign in to the box again.
void TestOnlineRoom::closedListAsksNoThumbnails() {
    QFETCH(QString, how);
    // Longer than two timer intervals of five seconds, so a timer still running would show itself
    // at least twice.
    constexpr int kQuietMs = 12000;
    constexpr int kStepMs = 100;
    SetLesson(1, 2);
    // member-2's picture is missing on the box: each round of the timer asks for it again.
    QVERIFY(QFile::remove(m_sandbox.filePath(BoxOnlineRoom::ThumbnailPath("member-2", 1))));
    HomeWidgetController* home = m_manager->HomeController();
    HomeWidget* window = home->GetHomeWidget();
    // The program must count as in class, both for the list to run and for the later change to 0
    // to be an end of class.
    Data()->UpdateOLCRStatus(1);
    int since = m_box->HttpRequests().size();
    // Holds since by reference: moving that position later makes the same function count only the
    // newer requests.
    auto asked = [this, &since] { return m_box->HttpRequests().mid(since).filter("member-2_1.jpg").size(); };
    emit m_manager->ClassroomManager()->memberList();
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<RemoteMemberListWidget*>(window->RightPanel()->CurrentWidget()), kWaitMs);
    auto* page = qobject_cast<RemoteMemberListWidget*>(window->RightPanel()->CurrentWidget());
    QTRY_COMPARE_WITH_TIMEOUT(page->ListView()->model()->rowCount(), 3, kWaitMs);
    // Without this first request the silence checked below would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(asked() > 0, kWaitMs);
    if (how == "closed") {
        page->CloseButton()->click();
        QTRY_COMPARE(window->RightPanel()->CurrentWidget(), home->SubPage(1));
    } else {
        // The class's end leaves the box: the home window goes, and the list with it.
        QPointer<HomeWidgetController> gone = home;
        QPointer<QObject> list = page;
        Data()->UpdateOLCRStatus(0);
        QTRY_VERIFY_WITH_TIMEOUT(!gone, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!list, kWaitMs);
    }
    // After the end of the class the connection may be gone already, and a trip without one would
    // fail.
    if (ConnectManager::ShareInstance()->IsConnected()) QVERIFY(m_trip.Run());
    // The new starting position: requests made while the list was still open do not count.
    since = m_box->HttpRequests().size();
    // Not even a camera push asks for a picture now (after the class, the box is left already).
    m_room->PushCameraPosition("member-1", 2);
    // Watches only the closed case, where the box is still connected and could be asked. Checking
    // at each step reports the first request at once, with its text.
    for (int waited = 0; how == "closed" && waited < kQuietMs; waited += kStepMs) {
        QTest::qWait(kStepMs);
        // Any picture counts here, not just the missing one of member-2, since the push is about
        // member-1.
        const QStringList later = m_box->HttpRequests().mid(since);
        QVERIFY2(later.filter(".jpg").isEmpty(), qPrintable(later.join(' ')));
    }
    if (how == "class ended") {
        // Back on the box for the tests after; a choice made while the list still settles is
        // made again.
        bool back = false;
        // Each attempt waits until the login window exists and has found the box, chooses it, and
        // gives the home window three seconds to appear.
        for (int attempt = 0; attempt < 5 && !back; ++attempt) {
            QTRY_VERIFY_WITH_TIMEOUT(m_manager->LoginController() && !shell::FoundDevice(m_box).GetHWId().isEmpty(), kWaitMs);
            static_cast<LoginWidget*>(m_manager->LoginController()->Widget())->SelectForControl(shell::FoundDevice(m_box));
            back = QTest::qWaitFor([this] { return m_manager->HomeController() != nullptr; }, 3000);
        }
        QVERIFY(back);
        // The pointers home, window and page still refer to the destroyed window, so the steps
        // below must not run in this case.
        return;
    }
    // Shown again in a class: the rounds go on.
    Data()->UpdateOLCRStatus(1);
    emit m_manager->ClassroomManager()->memberList();
    // The starting position was moved when the list closed, so a count above 0 can only come from
    // the list shown again.
    QTRY_VERIFY_WITH_TIMEOUT(asked() > 0, kWaitMs);
    // Leaves the home window on its usual page for the next test.
    page->CloseButton()->click();
    QTRY_COMPARE(window->RightPanel()->CurrentWidget(), home->SubPage(1));
}

QTEST_MAIN(TestOnlineRoom)
#include "tst_online_room.moc"
