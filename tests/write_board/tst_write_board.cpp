// Random pick, rush answer, write board and short answer against a simulated box: the picked
// student and the marks, the write-board window's buttons, menus, rotation and compare mode, the
// controller's thumbnails, final pictures and cards, the handwriting detail, the stream's
// thumbnail messages and the faults mended on the way.
#include <QtTest>

#include <QAction>
#include <QButtonGroup>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <memory>

#include "FilledPicture.h"
#include "ApiManagerCallback.h"
#include "BoxClassroom.h"
#include "BoxQuestions.h"
#include "BoxRoundTrip.h"
#include "BoxWriteBoard.h"
#include "HandwritingWidget.h"
#include "HttpDownloadCacheManager.h"
#include "HugePicture.h"
#include "KRContainer.h"
#include "KRToast.h"
#include "LiveDisplayLogin.h"
#include "LiveStreamPipeline.h"
#include "PictureDecoder.h"
#include "ProcessProbes.h"
#include "QuestionRandomWidget.h"
#include "QuestionRandomWidgetController.h"
#include "QuestionWriteItemDelegate.h"
#include "QuestionWriteModel.h"
#include "QuestionWriteWidget.h"
#include "QuestionWriteWidgetController.h"
#include "RandomSelectedWidget.h"
#include "SelectedIcon.h"
#include "ShellFixture.h"
#include "TestNet.h"
#include "WriteBoardFixture.h"
#include "WriteBoardThumbnailMessage.h"
#include "WriteDetailWidget.h"
#include "WriteDetailWidgetController.h"

using namespace write_board;

namespace {
// Upper bound in milliseconds for waits on the simulated box. The QTRY macros poll and go on as
// soon as their condition holds, so a generous bound costs time only when a test fails.
constexpr int kWaitMs = 15000;

QByteArray Png(const QSize& size, const QColor& colour) { return test_pictures::Filled(size, colour); }

// A stream subscriber of its own: it sees each thumbnail message right after the controller did.
class StreamProbe : public ApiManagerCallback {
public:
    StreamProbe() {
        // The callback is set before LoadData, so that a message arriving right after the start is
        // counted too.
        m_stream.SetCallback(this);
        m_stream.LoadData();
    }
    // Counts a message whatever it carries. A thumbnail whose bytes are no picture counts as well,
    // which is why thumbnailsKeptApart waits for 3 although one of its three cannot be decoded.
    void OnCallApiDidSuccess(ApiManager*, const char*, unsigned) override { ++messages; }
    int messages = 0;

private:
    StreamApiManager m_stream;
};

// Flattens points to draw type, x, y in turn, so that a whole stroke compares with one plain list:
// a stroke from (5, 6) to (7, 8) gives 0, 5, 6, 1, 7, 8, the 1 marking a point that joins the one
// before.
QList<int> Points(const QList<WriteBoardPathPointsData>& points) {
    QList<int> out;
    for (const WriteBoardPathPointsData& p : points) out << p.GetDrawType() << p.GetX() << p.GetY();
    return out;
}
}  // namespace

// One simulated box and one login serve the whole class, and Qt Test runs the slots in the order
// they are declared, pairing a slot x with the rows of x_data. State in the data center and in the
// box therefore outlives a test: init puts back what tests commonly change, and a test that alters
// something else has to restore it itself or add it to init.
class TestWriteBoard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Random pick and rush answer.
    void randomWaits_data();
    void randomWaits();
    void randomPickedAndMarked();
    void randomBadge_data();
    void randomBadge();
    void randomOnline();
    void randomLongNameToolTip();

    // Write-board window.
    void windowButtons_data();
    void windowButtons();
    void menusWaitForBox();
    void rotation_data();
    void rotation();
    void compareMode();
    void compareLimitDrops();
    void castIconAndClick();
    void gridScrollsToLastCell();
    void finishedCells();
    void visitorBadge_data();
    void visitorBadge();

    // Controller.
    void cellSizes_data();
    void cellSizes();
    void finishedIsPortrait();
    void liveThumbnails();
    void hiddenWindowAsksNoThumbnails();
    void thumbnailMessage_data();
    void thumbnailMessage();
    void thumbnailsKeptApart();
    void thumbnailBombsLeaveWindowAnswering_data();
    void thumbnailBombsLeaveWindowAnswering();
    void shortAnswerIgnoresThumbnails();
    void finalPictures();
    void shortAnswerCards();
    void shortAnswerPhotosOffTheWindowThread();
    void shortAnswerLines_data();
    void shortAnswerLines();
    void noAnswerRecord();
    void otherClassNoCell();
    void castPushHides();

    // Detail.
    void detailShowFlags();
    void detailPointsAndOthers();
    void detailBoardPictureShownWhenDecoded();
    void mapPoint_data();
    void mapPoint();
    void mapPointHuge();
    void detailFinishedPicture();
    void detailLateDownloadDropped();
    void detailBadBoardPicture();
    void detailSizes_data();
    void detailSizes();
    void shortAnswerPlainText();

    // Stream.
    void liveDisplayIgnoresThumbnails();

private:
    QuestionWriteWidgetController* OpenWrite(const QJsonObject& question);
    QuestionRandomWidgetController* OpenRandom(const QJsonObject& question);
    QList<QJsonObject> Logged(const QString& api) const;
    QRect CellRect(int row) const;

    BoxSimulator* m_box = nullptr;
    // Looked up from m_box in initTestCase; of the three pointers, only the box itself is deleted
    // by this class.
    BoxWriteBoard* m_board = nullptr;
    BoxClassroom* m_classroom = nullptr;
    // Owned here so that a controller outlives the helper that opened it. The raw pointers
    // returned by OpenWrite and OpenRandom become invalid with the next open of the same kind and
    // with cleanup.
    std::unique_ptr<QuestionWriteWidgetController> m_write;
    std::unique_ptr<QuestionRandomWidgetController> m_random;
};

void TestWriteBoard::initTestCase() {
    // The environment and the box are given the same testnet::Port(1), so that the client side and
    // the simulated box meet on one port.
    shell::PrepareEnvironment(QStringLiteral("tst_write_board"), testnet::Port(1));
    QVERIFY(OVManager::ShareInstance());  // the manager first: it hands its settings to the connection when made
    shell::SetRequestTimeout(1500);
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(2), testnet::Port(1));
    // The picture addresses in the final-picture tests name port 9072, so the box's file server
    // has to listen there.
    o.httpPort = 9072;
    m_box = new BoxSimulator(o, this);
    QVERIFY(m_box->Start());
    m_board = BoxWriteBoard::Of(m_box);
    m_classroom = BoxClassroom::Of(m_box);
    // init uses both pointers before the first test, so a null has to stop the run here instead of
    // crashing there.
    QVERIFY(m_board && m_classroom);
    QVERIFY(LogInToSimulatedBox(o.address, 1280, 720, kWaitMs));
}

void TestWriteBoard::cleanupTestCase() {
    m_write.reset();
    m_random.reset();
    // Deleted by hand although it has a parent: the controllers above talk to the box and have to
    // go first. A QObject that is deleted early leaves its parent's child list, so it is not freed
    // a second time.
    delete m_box;
}

// Runs before each test and before each data row. A row starts with a lesson of this classroom, an
// empty room, compare limits of 4 (2 while sub-screens are edited), thumbnail size 1 in landscape,
// and an empty request log.
void TestWriteBoard::init() {
    SetHeader(0, 0);
    m_classroom->SetRoom(QJsonObject());
    FeatureSupport feature = Data()->GetFeatureSupport();
    feature.SetCompareLimit(4);
    feature.SetSubScreenCompareLimit(2);
    Data()->UpdateFeatureSupport(feature);
    Data()->UpdateSubScreenEditStatus(false);
    m_board->SetSetting(1, 1, false);
    m_box->ClearRequestLog();
    // Answers prepared with RefuseRequest or SetFileAnswer stay in the box. One that a test left
    // unused would otherwise meet a request of the next test.
    m_box->ClearRefusals();
    m_box->ClearFileAnswers();
}

void TestWriteBoard::cleanup() {
    m_write.reset();
    m_random.reset();
    // The round trip comes after the controllers are gone, so that what they sent last has reached
    // the box before the next init clears its log.
    QVERIFY(BoxRoundTrip(m_box));
}

// Opens the write-board window for a question and returns once the first exchange with the box is
// over. The box gets the question first, so that what the controller loads agrees with the record
// it is handed.
QuestionWriteWidgetController* TestWriteBoard::OpenWrite(const QJsonObject& question) {
    m_classroom->SetQuestion(question);
    // The new controller is built before reset destroys the previous one, so on a second call
    // within one test both exist for a moment.
    m_write.reset(new QuestionWriteWidgetController(nullptr, nullptr));
    m_write->SetQuestionData(Record(question));
    m_write->LoadQuestion();
    m_write->ShowWindow();
    // A fixed size keeps the grid's layout predictable for the tests that click into cells. At
    // 1000 x 700, three cells of 270 x 200 fit beside each other, so the fifteen cells of
    // gridScrollsToLastCell need about 1000 pixels of height and overflow.
    m_write->Window()->resize(1000, 700);
    BoxRoundTrip(m_box);
    // The second trip covers requests that were sent in response to answers from the first. The
    // log is cleared only after it, so that a count of 1 in a test means the test's own action and
    // not the opening.
    BoxRoundTrip(m_box);
    m_box->ClearRequestLog();
    return m_write.get();
}

// The same steps as OpenWrite for the random pick window. No fixed size is needed, because the
// tests press its buttons through click() and not by position.
QuestionRandomWidgetController* TestWriteBoard::OpenRandom(const QJsonObject& question) {
    m_classroom->SetQuestion(question);
    m_random.reset(new QuestionRandomWidgetController(nullptr, nullptr));
    m_random->SetQuestionData(Record(question));
    m_random->LoadQuestion();
    m_random->ShowWindow();
    BoxRoundTrip(m_box);
    BoxRoundTrip(m_box);
    m_box->ClearRequestLog();
    return m_random.get();
}

// Returns the payloads of the requests to one api in the order of the log, so last() is the
// newest. A payload usually holds an inner "Data" value of its own, hence the further
// value("Data") at the callers.
QList<QJsonObject> TestWriteBoard::Logged(const QString& api) const {
    QList<QJsonObject> out;
    for (const QJsonObject& entry : m_box->RequestLog()) {
        if (entry.value(QStringLiteral("api")).toString() == api) out << entry.value(QStringLiteral("data")).toObject();
    }
    return out;
}

// The rectangle is in viewport coordinates, as a mouse click sent to the viewport needs. It can be
// empty until the view has laid out its cells, so callers wait for it before they use it.
QRect TestWriteBoard::CellRect(int row) const {
    QListView* view = m_write->Window()->ListView();
    return view->visualRect(m_write->Model()->index(row, 0));
}

// ---- random pick and rush answer ----

void TestWriteBoard::randomWaits_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<bool>("bottomBar");
    // Type 5 is the random pick and 6 the rush answer; status 0 runs and 1 is stopped. A random
    // pick that still runs is the one case here without the bottom bar.
    QTest::newRow("random pick running") << 5 << 0 << "#1064" << false;
    QTest::newRow("rush answer running") << 6 << 0 << "#1066" << true;
    QTest::newRow("random pick stopped") << 5 << 1 << "#1064" << true;
}

void TestWriteBoard::randomWaits() {
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(QString, waiting);
    QFETCH(bool, bottomBar);
    // Answers without a stamp above 0 name nobody.
    OpenRandom(Question(type, QJsonArray{Student("s1"), Student("s2", "class-a", QString(), -5)}, status));
    // s1 has the default stamp 0 and s2 has -5. Neither is above 0, so the waiting text has to
    // stay on show.
    QuestionRandomWidget* window = m_random->Window();
    QCOMPARE(window->Pages()->CurrentWidget(), static_cast<QWidget*>(window->DoingLabel()));
    QCOMPARE(window->DoingLabel()->text(), waiting);
    // isVisibleTo tells whether the bar would show if the window did, so the check does not depend
    // on the window really being on screen.
    QCOMPARE(window->BottomContainer()->isVisibleTo(window), bottomBar);
    // A stamp above 0 in the first record names the student.
    m_random->SetQuestionData(Record(Question(type, QJsonArray{Student("s1"), Student("s2", "class-a", QString(), 7)}, status)));
    QCOMPARE(window->Pages()->CurrentWidget(), window->SelectedPage());
    // s2 comes second in the list but is the one with a stamp, so the stamp decides and not the
    // position. There is no wait: SetQuestionData has to switch the page before it returns.
    QCOMPARE(window->Selected()->Student().GetStudentAccountId(), QStringLiteral("s2"));
}

void TestWriteBoard::randomPickedAndMarked() {
    BoxQuestions::Of(m_box)->SetStudents({BoxWriteBoard::MakeStudent("s1", "Ann", "class-a", "d1"),
                                          BoxWriteBoard::MakeStudent("s2", "Ben", "class-a", "d2")});
    m_classroom->SetQuestion(QJsonObject());
    // Both answers have stamp 0, so the name seen below can come only from the picks that follow.
    OpenRandom(Question(6, QJsonArray{Student("s1"), Student("s2")}));
    QuestionRandomWidget* window = m_random->Window();
    QVERIFY(m_board->Pick("s2"));
    QTRY_COMPARE_WITH_TIMEOUT(window->Selected()->NameLabel()->text(), QStringLiteral("Student s2"), kWaitMs);
    QCOMPARE(window->Pages()->CurrentWidget(), window->SelectedPage());
    // Every pushed answer replaces the shown student.
    QVERIFY(m_board->Pick("s1"));
    QTRY_COMPARE_WITH_TIMEOUT(window->Selected()->NameLabel()->text(), QStringLiteral("Student s1"), kWaitMs);

    // Pairs the button with the IsRight value it has to send: 1 for right, 2 for wrong.
    const QList<QPair<QPushButton*, int>> marks{{window->Selected()->TrueButton(), 1},
                                                {window->Selected()->FalseButton(), 2}};
    for (const auto& mark : marks) {
        // Cleared for each button, so that a log size of 1 stands for one request per click.
        m_box->ClearRequestLog();
        mark.first->click();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("HDKTQuestionConfirm").size(), 1, kWaitMs);
        const QJsonObject sent = Logged("HDKTQuestionConfirm").first().value("Data").toObject();
        QCOMPARE(sent.value("IsRight").toInt(), mark.second);
        QCOMPARE(sent.value("InteractiveLessonId").toString(), QStringLiteral("L-1"));
        QCOMPARE(sent.value("InteractiveQuestionId").toString(), QStringLiteral("Q-1"));
        // s1 was picked last, so the mark has to go to s1 and not to s2, who was shown before.
        QCOMPARE(sent.value("StudentAccountId").toString(), QStringLiteral("s1"));
        QCOMPARE(sent.value("StudentAccountType").toInt(), 1);
    }
    // The box's confirmation sets the buttons; a value other than 1 or 2 changes nothing.
    const auto push = [this](int mark) {
        // The confirmation names a student who is not the one shown, and the buttons are still
        // expected to follow it.
        m_box->Push("HDKTQuestionConfirmNotify",
                    QJsonObject{{"Pushed", true}, {"Data", QJsonObject{{"StudentAccountId", "other"}, {"IsRight", mark}}}});
    };
    push(1);
    QTRY_VERIFY_WITH_TIMEOUT(window->Selected()->TrueButton()->isChecked(), kWaitMs);
    push(3);
    push(2);
    QTRY_VERIFY_WITH_TIMEOUT(window->Selected()->FalseButton()->isChecked(), kWaitMs);
    QVERIFY(!window->Selected()->TrueButton()->isChecked());
    push(0);
    QVERIFY(BoxRoundTrip(m_box));
    // An ignored push leaves no visible trace to wait for. The test therefore waits until the box
    // has counted all four pushes and makes another round trip; if the wrong-button is still
    // checked then, the 0 was ignored and is not merely late.
    QTRY_COMPARE_WITH_TIMEOUT(m_box->PushCount("HDKTQuestionConfirmNotify") >= 4, true, kWaitMs);
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(window->Selected()->FalseButton()->isChecked());
}

void TestWriteBoard::randomBadge_data() {
    QTest::addColumn<QString>("roll");
    QTest::addColumn<bool>("head");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("picture");
    // The badge shows either digits or a picture. Roll number 20240317 gives its last three
    // digits, 317; the number 100000 and an empty one give a picture instead, and a head image
    // wins over the digits.
    QTest::newRow("roll number") << "20240317" << false << "317" << false;
    QTest::newRow("visitor roll number") << "100000" << false << "" << true;
    QTest::newRow("no roll number") << "" << false << "" << true;
    QTest::newRow("head image") << "20240317" << true << "" << true;
}

void TestWriteBoard::randomBadge() {
    QFETCH(QString, roll);
    QFETCH(bool, head);
    QFETCH(QString, text);
    QFETCH(bool, picture);
    // The id is different for each row, because an avatar stored in the shared data center stays
    // there and would otherwise give a later row a head image. The row "head image" becomes
    // badge-head-image.
    const QString id = QStringLiteral("badge-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    if (head) {
        QPixmap face(40, 40);
        face.fill(Qt::green);
        Data()->UpdateHDKTAvatar(id, face);
    }
    QJsonObject s = Student(id, "class-a", QString(), 3);
    s.insert("ClassrollNumber", roll);
    OpenRandom(Question(5, QJsonArray{s}));
    SelectedIcon* icon = m_random->Window()->Selected()->Icon();
    QCOMPARE(icon->text(), text);
    // QLabel::pixmap() gives a null pointer when no pixmap was set, so the pointer is tested
    // before the pixmap.
    QCOMPARE(icon->pixmap() && !icon->pixmap()->isNull(), picture);
    // The 40 x 40 face has to come out at 98 x 98, and so does the picture used when there is no
    // head image.
    if (picture) QCOMPARE(icon->pixmap()->size(), QSize(98, 98));
    QVERIFY(m_random->Window()->Selected()->TrueButton()->isVisibleTo(m_random->Window()));
}

void TestWriteBoard::randomOnline() {
    // This classroom follows a lesson led elsewhere: no marks; the icon names the classroom.
    const auto cls = [](const QString& id) { return QJsonObject{{"ClassId", id}, {"ClassName", id}}; };
    // Two classrooms: master with class-a and member-1 with class-c. SlaveClasses below repeats
    // the second one.
    const QJsonArray members{
        QJsonObject{{"EduUuid", "master"}, {"LessonIdentityType", 1}, {"ClassList", QJsonArray{cls("class-a")}}},
        QJsonObject{{"EduUuid", "member-1"}, {"LessonIdentityType", 2}, {"ClassList", QJsonArray{cls("class-c")}}}};
    m_classroom->SetRoom(QJsonObject{{"MemberList", members}, {"SlaveClasses", QJsonArray{members.at(1)}}});
    OVManager::ShareInstance()->LoadCourseInClass();
    // The member list comes back from the box some time after the call. The icon text depends on
    // which classroom a student belongs to, so nothing may be opened before both members are
    // known.
    QTRY_COMPARE_WITH_TIMEOUT(OVManager::ShareInstance()->GetOLCRRoom().GetMemberList().size(), 2, kWaitMs);
    // Kind 1 leads and has to show the mark buttons; kind 2 follows and has to hide them. The icon
    // texts are expected to be the same for both.
    for (int kind : {1, 2}) {
        SetHeader(kind, 2);
        OpenRandom(Question(5, QJsonArray{Student("s1", "class-c", QString(), 4)}));
        RandomSelectedWidget* selected = m_random->Window()->Selected();
        QVERIFY(selected->Icon()->text().startsWith("#1420"));
        QCOMPARE(selected->Icon()->property("bRemote").toBool(), true);
        QCOMPARE(selected->TrueButton()->isVisibleTo(m_random->Window()), kind == 1);
        QCOMPARE(selected->FalseButton()->isVisibleTo(m_random->Window()), kind == 1);
        // The same window now gets a student of class-a: the icon has to change with the student's
        // class, from #1420 to #1421.
        m_random->OnStudentAnswer(Answer(Student("s2", "class-a", QString(), 5)));
        QCOMPARE(selected->Icon()->text(), QStringLiteral("#1421"));
    }
}

// A long name is elided; its tool tip (plain text) carries the whole name as it is.
void TestWriteBoard::randomLongNameToolTip() {
    const QString name = QStringLiteral("Ann & Bob <b>Lindqvist-Abernathy</b> of the Northern Valley School");
    QJsonObject picked = Student("s1", "class-a", "d1", 5);
    picked.insert("StudentName", name);
    OpenRandom(Question(5, QJsonArray{picked}));
    QLabel* label = m_random->Window()->Selected()->NameLabel();
    QVERIFY(label->text() != name);
    // U+2026 is the single ellipsis character, not three dots.
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QCOMPARE(label->toolTip(), name);
}

// ---- write-board window ----

void TestWriteBoard::windowButtons_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kind");  // lesson kind in an online lesson; 0: a lesson of this classroom
    QTest::addColumn<QStringList>("shown");
    const QStringList all{"stop-button", "cancle-button", "finish-button", "screen-button", "show-detail-button",
                          "compare-btn", "orientation-btn", "thumbnail-btn", "commit-count-label", "cast-button"};
    // Status 0 runs, 1 is stopped and 3 is finished; type 8 is the write board and 9 the short
    // answer. The lists are compared as they stand, so their entries have to keep the order of the
    // names in windowButtons.
    QTest::newRow("board running") << 8 << 0 << 0
                                   << QStringList{"stop-button", "cancle-button", "screen-button", "compare-btn",
                                                  "orientation-btn", "thumbnail-btn"};
    QTest::newRow("board stopped") << 8 << 1 << 0
                                   << QStringList{"finish-button", "screen-button", "compare-btn", "orientation-btn",
                                                  "thumbnail-btn"};
    QTest::newRow("board finished") << 8 << 3 << 0 << QStringList{"show-detail-button"};
    // A short answer has no orientation or thumbnail menu, but it shows how many answers were
    // handed in.
    QTest::newRow("short answer running")
        << 9 << 0 << 0
        << QStringList{"stop-button", "cancle-button", "screen-button", "compare-btn", "commit-count-label"};
    QTest::newRow("board, following classroom") << 8 << 0 << 2 << QStringList{"screen-button"};
    QTest::newRow("board, leading classroom")
        << 8 << 0 << 1
        << QStringList{"stop-button", "cancle-button", "screen-button", "compare-btn", "orientation-btn", "thumbnail-btn"};
}

void TestWriteBoard::windowButtons() {
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(QStringList, shown);
    // Kinds 1 and 2 have a meaning only in an online lesson, so they bring mode 2 with them; kind
    // 0 goes with mode 0.
    SetHeader(kind, kind == 0 ? 0 : 2);
    OpenWrite(Question(type, QJsonArray{Student("s1")}, status));
    QuestionWriteWidget* window = m_write->Window();
    // The order of this list becomes the order of the visible names. The last three names, cast,
    // redo and screen switch, are in no row's expectation, so they have to be hidden in each case.
    const QStringList names{"stop-button", "cancle-button", "finish-button", "screen-button", "show-detail-button",
                            "compare-btn", "orientation-btn", "thumbnail-btn", "commit-count-label", "cast-button",
                            "redo-button", "screen-switch-button"};
    QStringList visible;
    for (const QString& name : names) {
        QWidget* w = window->findChild<QWidget*>(name);
        // findChild returns null for an unknown object name. Without this check a renamed button
        // could not be told from a hidden one, or would crash the next line.
        QVERIFY2(w, qPrintable(name));
        if (w->isVisibleTo(window)) visible << name;
    }
    QCOMPARE(visible, shown);
}

void TestWriteBoard::menusWaitForBox() {
    OpenWrite(Question(8, QJsonArray{Student("s1")}));
    QuestionWriteWidget* window = m_write->Window();
    // init set size 1 on the box, and the menu learns it from the box's answer, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(window->SizeAction(1)->isChecked(), kWaitMs);
    QSignalSpy asked(window, &QuestionWriteWidget::thumbnailSize);
    // Answers that come 300 ms late leave a span in which the menu and the cells must still show
    // the old setting.
    m_box->DelayAnswers(300);
    window->SizeAction(3)->trigger();
    QCOMPARE(asked.size(), 1);
    // The signal carries the size just chosen and the orientation still in force, so a change in
    // one menu does not lose the other's value.
    QCOMPARE(asked.first(), (QList<QVariant>{3, 1}));
    // Nothing changes here until the box's setting comes back.
    QVERIFY(window->SizeAction(1)->isChecked());
    QCOMPARE(m_write->ThumbnailSize(), QSize(270, 200));
    QTRY_VERIFY_WITH_TIMEOUT(window->SizeAction(3)->isChecked(), kWaitMs);
    QCOMPARE(m_write->ThumbnailSize(), QSize(820, 514));
    QCOMPARE(m_write->Model()->item(0)->sizeHint(), QSize(820, 514));
    window->OrientationAction(2)->trigger();
    // The box has confirmed size 3 by now, so the new orientation 2 goes out together with 3.
    QCOMPARE(asked.last(), (QList<QVariant>{3, 2}));
    QVERIFY(window->OrientationAction(1)->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(window->OrientationAction(2)->isChecked(), kWaitMs);
    QCOMPARE(m_write->ThumbnailSize(), QSize(396, 598));
    // Put back by hand, because init does not reset the delay.
    m_box->DelayAnswers(0);
    const QJsonObject sent = Logged("HDKTQuestionWriteSet").last().value("Data").toObject();
    QCOMPARE(sent.value("ThumbnailSize").toInt(), 3);
    QCOMPARE(sent.value("Orientation").toInt(), 2);
    QCOMPARE(sent.value("InteractiveQuestionId").toString(), QStringLiteral("Q-1"));
}

void TestWriteBoard::rotation_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("angle");
    QTest::newRow("landscape") << 8 << 1 << 0;
    // Orientations 1 to 4 turn a write board's pictures by 0, 270, 180 and 90 degrees. The short
    // answer row uses orientation 2 as well, but its cards are text and stay at 0.
    QTest::newRow("portrait") << 8 << 2 << 270;
    QTest::newRow("upside down") << 8 << 3 << 180;
    QTest::newRow("portrait turned") << 8 << 4 << 90;
    QTest::newRow("short answer") << 9 << 2 << 0;
}

void TestWriteBoard::rotation() {
    QFETCH(int, type);
    QFETCH(int, orientation);
    QFETCH(int, angle);
    // Before any setting a write board turns its pictures by 90 degrees.
    QuestionWriteWidget window(nullptr);
    QCOMPARE(window.Delegate()->Angle(), 90);
    // Set on the box before the window opens, so that the controller finds this orientation when
    // it loads the setting.
    m_board->SetSetting(1, orientation, false);
    OpenWrite(Question(type, QJsonArray{Student("s1")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_write->Orientation(), orientation, kWaitMs);
    QCOMPARE(m_write->Window()->Delegate()->Angle(), angle);
    // Orientations 3 and 4 keep the cell size.
    if (orientation > 2) QCOMPARE(m_write->ThumbnailSize(), QSize(270, 200));
}

void TestWriteBoard::compareMode() {
    OpenWrite(Question(8, QJsonArray{Student("s1"), Student("s2"), Student("s3"), Student("s4"), Student("s5")}));
    QuestionWriteWidget* window = m_write->Window();
    QuestionWriteModel* model = m_write->Model();
    // Calls the slot directly, so that the selection rules are tested without depending on where
    // the cells lie.
    const auto click = [&](int row) { window->OnCellClicked(model->index(row, 0)); };
    const auto toasts = [&] { return window->findChildren<KRToast*>().size(); };
    // This is a local copy. Changing the limit in it has no effect until UpdateFeatureSupport
    // writes it back to the shared data center.
    FeatureSupport feature = Data()->GetFeatureSupport();
    feature.SetCompareLimit(3);
    Data()->UpdateFeatureSupport(feature);

    window->CompareButton()->click();
    QVERIFY(window->CompareMode());
    // With no cell selected there is nothing to cast yet: the cast button has to be there but
    // disabled.
    QVERIFY(window->CastButton()->isVisibleTo(window));
    QVERIFY(!window->CastButton()->isEnabled());
    QVERIFY(!window->CompareButton()->isEnabled());
    // The mode shows on its own button, and the cancel button says that it leaves the mode.
    QVERIFY(window->CompareButton()->property("active").toBool());
    QCOMPARE(window->CancelButton()->toolTip(), QStringLiteral("#91962"));
    // Row 1 is clicked twice and drops out again, so rows 0, 2 and 3 remain. That is exactly the
    // limit of 3, and no toast may appear until row 4 is clicked as a fourth.
    click(0);
    click(1);
    click(1);  // again: unselected
    click(2);
    click(3);
    QCOMPARE(window->SelectedAccounts().size(), 3);
    QCOMPARE(toasts(), 0);
    click(4);  // the limit
    QTRY_COMPARE(toasts(), 1);
    QCOMPARE(window->findChildren<KRToast*>().first()->Text(), QStringLiteral("#1079"));
    QCOMPARE(window->SelectedAccounts().size(), 3);
    QVERIFY(!model->item(4)->data(QuestionWriteModel::SelectedRole).toBool());
    QCOMPARE(window->CommitCountLabel()->text(), QStringLiteral("#1037"));
    window->CastButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(Logged("HDKTQuestionCast").size(), 1, kWaitMs);
    // Rows 0, 2 and 3 hold s1, s3 and s4. Casting them also has to leave the compare mode without
    // a further click.
    QCOMPARE(Logged("HDKTQuestionCast").first().value("Data").toObject().value("Projections").toArray(),
             (QJsonArray{"s1", "s3", "s4"}));
    QVERIFY(!window->CompareMode());
    QVERIFY(!window->CastButton()->isVisibleTo(window));
    QVERIFY(!window->CompareButton()->property("active").toBool());
    QVERIFY(window->CancelButton()->toolTip().isEmpty());

    // Back in: nothing selected; the sub-screen limit while sub-screens are edited; cancel casts nothing.
    m_box->ClearRequestLog();
    // From here init's sub-screen limit of 2 holds instead of 3, so the third click below adds
    // nothing.
    Data()->UpdateSubScreenEditStatus(true);
    window->CompareButton()->click();
    QVERIFY(window->SelectedAccounts().isEmpty());
    click(0);
    click(1);
    click(2);
    QCOMPARE(window->SelectedAccounts().size(), 2);
    window->CancelButton()->click();
    QVERIFY(!window->CompareMode());
    // That a request was not sent can be shown only after a round trip: without it, the log might
    // be read before a cast sent by mistake had arrived.
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(Logged("HDKTQuestionCast").isEmpty());
    // While comparing, the cancel button leaves the mode and nothing more. The confirmation for
    // cancelling the question itself must not open.
    QVERIFY(!window->CancelConfirmation());

    // A limit of 0 refuses the first selection at once.
    Data()->UpdateSubScreenEditStatus(false);
    feature.SetCompareLimit(0);
    Data()->UpdateFeatureSupport(feature);
    window->CompareButton()->click();
    // Toasts from the earlier steps may still be children of the window, so the new one is counted
    // against this number.
    const int before = toasts();
    click(0);
    QTRY_COMPARE(toasts(), before + 1);
    QVERIFY(window->SelectedAccounts().isEmpty());
}

void TestWriteBoard::compareLimitDrops() {
    OpenWrite(Question(8, QJsonArray{Student("s1"), Student("s2"), Student("s3"), Student("s4"), Student("s5")}));
    QuestionWriteWidget* window = m_write->Window();
    window->CompareButton()->click();
    // Four selections use up init's compare limit of 4.
    for (int row = 0; row < 4; ++row) window->OnCellClicked(m_write->Model()->index(row, 0));
    QCOMPARE(window->SelectedAccounts().size(), 4);
    // The sub-screen limit (2) now holds: the selection grows no further.
    Data()->UpdateSubScreenEditStatus(true);
    // Four are selected and the limit is now 2, so the count is already past it. A test for
    // equality would let a fifth in; the rule has to be "at or above the limit". The cells
    // selected before stay selected.
    window->OnCellClicked(m_write->Model()->index(4, 0));
    QCOMPARE(window->SelectedAccounts().size(), 4);
    QTRY_COMPARE(window->findChildren<KRToast*>().size(), 1);
}

void TestWriteBoard::castIconAndClick() {
    OpenWrite(Question(8, QJsonArray{Student("s1"), Student("s2")}));
    QListView* view = m_write->Window()->ListView();
    QTRY_VERIFY(CellRect(1).isValid() && !CellRect(1).isEmpty());
    const QRect cell = CellRect(1);
    // The position comes from the delegate's own IconRect, so the click follows if the icon is
    // moved. The rectangle handed in leaves out a border of one pixel around the cell.
    const QPoint icon = QuestionWriteItemDelegate::IconRect(cell.adjusted(1, 1, -1, -1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, icon);
    QTRY_COMPARE_WITH_TIMEOUT(Logged("HDKTQuestionCast").size(), 1, kWaitMs);
    QCOMPARE(Logged("HDKTQuestionCast").first().value("Data").toObject().value("Projections").toArray(), QJsonArray{"s2"});
    // The cast uses up the click on the icon: no detail may open beside it.
    QVERIFY(!m_write->Detail());
    // Elsewhere in the cell: the detail, and no cast.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(20, 20));
    QVERIFY(m_write->Detail());
    QCOMPARE(m_write->Detail()->CurrentAnswer().GetStudentAccountId(), QStringLiteral("s2"));
    QVERIFY(BoxRoundTrip(m_box));
    // The count is still 1 from the icon click, so the click near the cell's top-left corner cast
    // nothing.
    QCOMPARE(Logged("HDKTQuestionCast").size(), 1);
}

// More answers than the window holds: the wheel brings the last cell into view (the grid has no
// scroll bar to drag).
void TestWriteBoard::gridScrollsToLastCell() {
    QJsonArray students;
    for (int i = 1; i <= 15; ++i) students.append(Student(QStringLiteral("s%1").arg(i)));
    OpenWrite(Question(8, students));
    QListView* view = m_write->Window()->ListView();
    QTRY_VERIFY(!CellRect(14).isEmpty());
    QVERIFY2(!view->viewport()->rect().contains(CellRect(14)), "the test needs a cell out of view");
    // Kept so that the end of the test can tell real scrolling from a cell that came into view by
    // a new layout.
    const int start = view->verticalScrollBar()->value();
    // At most 40 turns, so that a view that does not scroll fails the test instead of hanging it.
    // The cell's rectangle is read anew on each turn, because it moves with the scroll position.
    for (int turn = 0; turn < 40 && !view->viewport()->rect().contains(CellRect(14)); ++turn) {
        const QPoint at = view->viewport()->rect().center();
        // An angle delta of -120 is one notch of an ordinary wheel, turned downwards. The event
        // goes straight to the viewport, whose list view does the scrolling.
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
    }
    QVERIFY(view->verticalScrollBar()->value() > start);
    QVERIFY2(view->viewport()->rect().contains(CellRect(14)), qPrintable(QStringLiteral("%1 %2").arg(CellRect(14).y()).arg(view->viewport()->height())));
}

void TestWriteBoard::finishedCells() {
    QJsonObject s1 = Student("s1");
    // The mark is set on purpose: the white pixel expected near the cell's edge then shows that a
    // finished question leaves out the frame even for a highlighted answer.
    s1.insert("Highlighted", true);
    OpenWrite(Question(8, QJsonArray{s1, Student("s2")}, 3));
    QuestionWriteItemDelegate* delegate = m_write->Window()->Delegate();
    QVERIFY(delegate->GetBFromKTDetail());
    // A click on the icon's place opens the detail: a finished question casts nothing.
    QListView* view = m_write->Window()->ListView();
    QTRY_VERIFY(!CellRect(0).isEmpty());
    const QRect cell = CellRect(0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QuestionWriteItemDelegate::IconRect(cell.adjusted(1, 1, -1, -1)).center());
    QVERIFY(m_write->Detail());
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(Logged("HDKTQuestionCast").isEmpty());
    // Painted: neither a cast icon nor the blue frame.
    QImage image(cell.size(), QImage::Format_RGB32);
    // Filled with black first, so that a white pixel below must have been painted by the delegate.
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), cell.size());
    delegate->paint(&painter, option, m_write->Model()->index(0, 0));
    painter.end();
    QCOMPARE(image.pixelColor(1, image.height() / 2), QColor("#FFFFFF"));
    const QRect icon = QuestionWriteItemDelegate::IconRect(option.rect.adjusted(0, 0, -1, -1));
    QCOMPARE(image.pixelColor(icon.center()), QColor("#FFFFFF"));
    // Running, the same cell has both.
    delegate->SetBFromKTDetail(false);
    delegate->SetBAllowOperate(true);
    // Filled again, so that nothing of the finished cell remains. Delegate and row are the same as
    // before, so a difference in the picture comes from the two flags just changed.
    image.fill(Qt::black);
    painter.begin(&image);
    delegate->paint(&painter, option, m_write->Model()->index(0, 0));
    painter.end();
    QCOMPARE(image.pixelColor(0, image.height() / 2), QColor("#0078FF"));
    QVERIFY(image.pixelColor(icon.center()) != QColor("#FFFFFF"));
}

void TestWriteBoard::visitorBadge_data() {
    QTest::addColumn<qlonglong>("userNumber");
    QTest::addColumn<bool>("head");
    // Both rows have terminal type 3 and an avatar in the model, so the user number alone makes
    // the difference: 0 is a visitor, whose avatar must not be painted.
    QTest::newRow("visitor") << qlonglong(0) << false;
    QTest::newRow("student with head image") << qlonglong(7) << true;
}

void TestWriteBoard::visitorBadge() {
    QFETCH(qlonglong, userNumber);
    QFETCH(bool, head);
    // The model and the delegate are used bare, with no controller, window or box, so that the
    // badge rule is tested by itself.
    QuestionWriteModel model;
    QJsonObject json = Student("s1");
    json.insert("TerminalType", 3);
    json.insert("UserNumber", userNumber);
    auto* item = new QStandardItem("s1");
    item->setData(QVariant::fromValue(Answer(json)), QuestionWriteModel::AnswerRole);
    QPixmap face(32, 32);
    face.fill(QColor(0, 255, 0));
    item->setData(face, QuestionWriteModel::AvatarRole);
    model.appendRow(item);
    QuestionWriteItemDelegate delegate(8, 1);
    QImage image(271, 201, QImage::Format_RGB32);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    const QRect r = image.rect().adjusted(0, 0, -1, -1);
    // The middle of a 32-pixel badge that starts 8 pixels from the left and 40 above the bottom.
    // In the 271 x 201 image, r ends at bottom 199, so the point is (24, 175).
    const QPoint badge(r.left() + 8 + 16, r.bottom() - 40 + 16);
    QCOMPARE(image.pixelColor(badge) == QColor(0, 255, 0), head);
}

// ---- controller ----

void TestWriteBoard::cellSizes_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("cell");
    QTest::newRow("1 landscape") << 1 << 1 << QSize(270, 200);
    QTest::newRow("1 portrait") << 1 << 2 << QSize(200, 315);
    QTest::newRow("2 landscape") << 2 << 1 << QSize(406, 303);
    QTest::newRow("2 portrait") << 2 << 2 << QSize(268, 405);
    QTest::newRow("3 landscape") << 3 << 1 << QSize(820, 514);
    QTest::newRow("3 portrait") << 3 << 2 << QSize(396, 598);
    // Orientations 3 and 4 and size 0 have no cell size of their own and give back the third
    // argument, the current size. 1 x 2 is passed for it because no other row yields that value.
    QTest::newRow("orientation 3 keeps") << 3 << 3 << QSize(1, 2);
    QTest::newRow("orientation 4 keeps") << 2 << 4 << QSize(1, 2);
    QTest::newRow("size 0 keeps") << 0 << 1 << QSize(1, 2);
}

void TestWriteBoard::cellSizes() {
    QFETCH(int, size);
    QFETCH(int, orientation);
    QFETCH(QSize, cell);
    // CellSize is static and gets the current size as an argument, so the table can be checked
    // with no window open.
    QCOMPARE(QuestionWriteWidgetController::CellSize(size, orientation, QSize(1, 2)), cell);
}

void TestWriteBoard::finishedIsPortrait() {
    // The box says size 3 in landscape, but a finished board has to ignore that: it opens with the
    // cell of size 1 in portrait, 200 x 315, and turns its pictures by 270 degrees.
    m_board->SetSetting(3, 1, false);
    OpenWrite(Question(8, QJsonArray{Student("s1")}, 3));
    QTRY_COMPARE_WITH_TIMEOUT(m_write->Orientation(), 2, kWaitMs);
    QCOMPARE(m_write->ThumbnailSize(), QSize(200, 315));
    QCOMPARE(m_write->Window()->Delegate()->Angle(), 270);
}

void TestWriteBoard::liveThumbnails() {
    m_board->SetStudents({BoxWriteBoard::MakeStudent("s1", "Ann", "class-a", "d1"),
                          BoxWriteBoard::MakeStudent("s2", "Ben", "class-a", "d2"),
                          BoxWriteBoard::MakeStudent("s3", "Cleo", "class-b", "d3")});
    QJsonArray answers;
    // The box's own student records serve as the answers, so that the class and device ids in the
    // question match those in the thumbnails the box sends.
    for (const QJsonValue& s : BoxQuestions::Of(m_box)->Students()) answers.append(s);
    OpenWrite(Question(8, answers));
    QVERIFY(m_write->ThumbnailTimer());
    QVERIFY(m_write->ThumbnailTimer()->isActive());
    QCOMPARE(m_write->ThumbnailTimer()->interval(), 5000);
    QCOMPARE(m_write->ThumbnailAccounts(), (QStringList{"s1", "s2", "s3"}));
    StreamProbe probe;
    QVERIFY(BoxRoundTrip(m_box));
    // The box must have a stream client before a thumbnail is asked for, or the picture would be
    // sent to nobody.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->StreamClientCount() > 0, kWaitMs);
    // Called directly, so that the test need not sit through the 5000 ms interval.
    m_write->OnThumbnailTimeout();
    QTRY_COMPARE_WITH_TIMEOUT(Logged("HDKTStudentWriteBoardAnswerThumbnailList").size(), 1, kWaitMs);
    QCOMPARE(Logged("HDKTStudentWriteBoardAnswerThumbnailList").first().value("Data").toArray(),
             (QJsonArray{"s1", "s2", "s3"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_write->CachedThumbnails(), 3, kWaitMs);
    // A thumbnail that arrives is cached by the controller. Refreshing the answers puts the cached
    // pictures into the cells, so the cells are read only after this call.
    m_write->RefreshAnswers();
    for (int row = 0; row < 3; ++row) {
        // The picture has 320 x 200 pixels while the cell has 270 x 200: the model keeps it as it
        // came, and fitting it is left to the painting.
        QCOMPARE(m_write->Model()->item(row)->data(Qt::DecorationRole).value<QPixmap>().size(), QSize(320, 200));
    }
    // One student's new answer: that one thumbnail at once.
    m_box->ClearRequestLog();
    // A drawn stroke makes the box push the new answer of s2. The request that follows has to name
    // s2 alone and not the whole class.
    QVERIFY(m_board->Draw("s2", {QPoint(10, 10), QPoint(900, 900)}));
    QTRY_COMPARE_WITH_TIMEOUT(Logged("HDKTStudentWriteBoardAnswerThumbnailList").size(), 1, kWaitMs);
    QCOMPARE(Logged("HDKTStudentWriteBoardAnswerThumbnailList").first().value("Data").toArray(), QJsonArray{"s2"});
}

// A hidden window asks for no live thumbnail, not even on its timer's call; shown again, it does.
void TestWriteBoard::hiddenWindowAsksNoThumbnails() {
    m_board->SetStudents({BoxWriteBoard::MakeStudent("s1", "Ann", "class-a", "d1")});
    QJsonArray answers;
    for (const QJsonValue& s : BoxQuestions::Of(m_box)->Students()) answers.append(s);
    OpenWrite(Question(8, answers));
    QVERIFY(m_write->ThumbnailTimer() && m_write->ThumbnailTimer()->isActive());
    m_write->Window()->hide();
    QVERIFY(!m_write->ThumbnailTimer()->isActive());
    m_box->ClearRequestLog();
    // The timer is stopped already. The direct call shows that the method itself minds the hidden
    // window and does not rely on the timer for it.
    m_write->OnThumbnailTimeout();
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(Logged("HDKTStudentWriteBoardAnswerThumbnailList").isEmpty());
    m_write->Window()->show();
    QVERIFY(m_write->ThumbnailTimer()->isActive());
    m_write->OnThumbnailTimeout();
    QTRY_COMPARE_WITH_TIMEOUT(Logged("HDKTStudentWriteBoardAnswerThumbnailList").size(), 1, kWaitMs);
    // The timer is the controller's: it goes with it.
    QPointer<QTimer> timer = m_write->ThumbnailTimer();
    m_write.reset();
    // A QPointer turns null when its object is destroyed, so this shows that no timer outlives the
    // controller and calls into it.
    QVERIFY(!timer);
}

void TestWriteBoard::thumbnailMessage_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("valid");
    const QByteArray picture = Png(QSize(4, 3), Qt::red);
    // The message is a header of 148 bytes followed by the picture. The last four header bytes,
    // from offset 144, hold the picture's length, which is what withLength overwrites.
    const QByteArray good = BoxWriteBoard::ThumbnailMessage("12", "3", picture);
    const auto withLength = [&good](qint32 length) {
        // The length has a fixed byte order in the message, so it is converted explicitly and not
        // copied as the host stores it.
        const qint32 le = qToLittleEndian(length);
        return QByteArray(good).replace(144, 4, QByteArray(reinterpret_cast<const char*>(&le), 4));
    };
    const QByteArray negative = withLength(-1);
    // One byte more than the message holds is the smallest length that has to be refused.
    const QByteArray past = withLength(picture.size() + 1);
    QTest::newRow("valid") << good << true;
    // 147 bytes are one short of the header, so the length field itself is incomplete and must not
    // be read.
    QTest::newRow("shorter than 148") << good.left(147) << false;
    // A length of 0 with nothing after the header is well formed. Parsing it succeeds, and whether
    // there is a picture to show is a question for later.
    QTest::newRow("header only, no picture") << BoxWriteBoard::ThumbnailMessage("1", "2", QByteArray()) << true;
    QTest::newRow("other kind") << BoxWriteBoard::ThumbnailMessage("12", "3", picture, 1) << false;
    QTest::newRow("negative length") << negative << false;
    QTest::newRow("past the end") << past << false;
}

void TestWriteBoard::thumbnailMessage() {
    QFETCH(QByteArray, message);
    QFETCH(bool, valid);
    WriteBoardThumbnailMessage parsed;
    QCOMPARE(WriteBoardThumbnailMessage::Parse(message.constData(), unsigned(message.size()), &parsed), valid);
    // The row with the header alone is exactly 148 bytes long and carries other ids, so its fields
    // are not compared with these.
    if (valid && message.size() > 148) {
        QCOMPARE(parsed.classId, QStringLiteral("12"));
        QCOMPARE(parsed.deviceId, QStringLiteral("3"));
        QCOMPARE(parsed.picture, message.mid(148));
    }
    // A class id that fills its whole field is read within the field only.
    const QByteArray full = BoxWriteBoard::ThumbnailMessage(QString(40, 'c'), "dev", QByteArray("x"));
    // The id has 40 characters and the field holds 32, so no zero byte ends it. A parser that
    // looked for one would read on into what follows the field.
    QVERIFY(WriteBoardThumbnailMessage::Parse(full.constData(), unsigned(full.size()), &parsed));
    QCOMPARE(parsed.classId, QString(32, 'c'));
    QCOMPARE(parsed.deviceId, QStringLiteral("dev"));
}

void TestWriteBoard::thumbnailsKeptApart() {
    // Class 12 with device 3 and class 1 with device 23 both join to "123". A cache keyed by the
    // two ids simply strung together would give students a and b the same picture.
    OpenWrite(Question(8, QJsonArray{Student("a", "12", "3"), Student("b", "1", "23"), Student("c", "12", "3"),
                                     Student("d", "9", "bad")}));
    StreamProbe probe;
    QVERIFY(BoxRoundTrip(m_box));
    QTRY_VERIFY_WITH_TIMEOUT(m_box->StreamClientCount() > 0, kWaitMs);
    m_board->SendThumbnail("12", "3", Png(QSize(30, 20), Qt::red));
    m_board->SendThumbnail("1", "23", Png(QSize(40, 20), Qt::blue));
    m_board->SendThumbnail("9", "bad", QByteArray("not a picture"));
    QTRY_COMPARE_WITH_TIMEOUT(probe.messages, 3, kWaitMs);
    // Three entries, one for each pair of class and device: a and c share theirs. The one that is
    // no picture is counted too, although its cell stays empty.
    QTRY_COMPARE_WITH_TIMEOUT(m_write->CachedThumbnails(), 3, kWaitMs);
    m_write->RefreshAnswers();
    const auto size = [this](int row) { return m_write->Model()->item(row)->data(Qt::DecorationRole).value<QPixmap>().size(); };
    QCOMPARE(size(0), QSize(30, 20));
    QCOMPARE(size(1), QSize(40, 20));
    QCOMPARE(size(2), QSize(30, 20));  // same class and device: one picture
    QVERIFY(m_write->Model()->item(3)->data(Qt::DecorationRole).value<QPixmap>().isNull());
}

// Pictures that Qt decodes whole, pushed for one student five times running at the whole bound
// (25 megapixels) and at the largest a thumbnail takes, then a plain one: the window's thread keeps
// answering, the process grows by less than 32 MB, and the plain picture, the newest, is kept.
void TestWriteBoard::thumbnailBombsLeaveWindowAnswering_data() {
    QTest::addColumn<QByteArray>("picture");
    QTest::newRow("progressive jpeg at the whole bound") << huge_picture::ProgressiveJpeg(5000, 5000);
    QTest::newRow("interlaced png at the whole bound") << huge_picture::Png(5000, 5000, true);
    // 1672 x 1672 is 2795584 pixels and 1448 x 1448 is 2096704, so the bound for a thumbnail lets
    // a PNG have fewer pixels than a JPEG. A change of that bound has to be followed here.
    QTest::newRow("progressive jpeg at the thumbnail bound") << huge_picture::ProgressiveJpeg(1672, 1672);
    QTest::newRow("interlaced png at the thumbnail bound") << huge_picture::Png(1448, 1448, true);
}

void TestWriteBoard::thumbnailBombsLeaveWindowAnswering() {
    QFETCH(QByteArray, picture);
    constexpr int kPushes = 5;
    constexpr qint64 kLongestGapMs = 100;
    constexpr qint64 kGrowthBoundKiB = 32 * 1024;
    OpenWrite(Question(8, QJsonArray{Student("a", "12", "3")}));
    StreamProbe probe;
    QVERIFY(BoxRoundTrip(m_box));
    QTRY_VERIFY_WITH_TIMEOUT(m_box->StreamClientCount() > 0, kWaitMs);
    probes::ResetPeak();
    // VmHWM is the highest resident memory that Linux has recorded for the process. It is reset
    // first, so that peaks of earlier tests do not hide what this one adds.
    const qint64 before = probes::StatusKiB("VmHWM");
    probes::EventLoopGap gap;
    // The pictures are sent back to back for one student, so that new ones arrive while an older
    // one may still be decoding.
    for (int i = 0; i < kPushes; ++i) m_board->SendThumbnail("12", "3", picture);
    m_board->SendThumbnail("12", "3", Png(QSize(30, 20), Qt::red));
    QTRY_COMPARE_WITH_TIMEOUT(probe.messages, kPushes + 1, kWaitMs);
    auto* decoder = m_write->findChild<PictureDecoder*>();
    QVERIFY(decoder);
    QTRY_VERIFY_WITH_TIMEOUT(!decoder->IsBusy(), kWaitMs);
    // The decoder works away from the window's thread. Once it is idle, its last result may still
    // wait in the event queue, and this call delivers it.
    QCoreApplication::processEvents();
    const qint64 longest = gap.LongestMs();
    // Both figures are taken before the answers are refreshed, so that the test's own work below
    // does not count.
    const qint64 grown = probes::StatusKiB("VmHWM") - before;
    qInfo("event loop away %lld ms at most, peak grew %lld KiB", longest, grown);
    m_write->RefreshAnswers();
    // 30 x 20 is the plain picture that was sent last. A large one that finishes late must not
    // take its place.
    QCOMPARE(m_write->Model()->item(0)->data(Qt::DecorationRole).value<QPixmap>().size(), QSize(30, 20));
    QVERIFY2(longest < kLongestGapMs, qPrintable(QString::number(longest)));
    QVERIFY2(grown < kGrowthBoundKiB, qPrintable(QString::number(grown)));
}

void TestWriteBoard::shortAnswerIgnoresThumbnails() {
    OpenWrite(Question(9, QJsonArray{Student("a", "12", "3")}));
    StreamProbe probe;
    QVERIFY(BoxRoundTrip(m_box));
    QTRY_VERIFY_WITH_TIMEOUT(m_box->StreamClientCount() > 0, kWaitMs);
    m_board->SendThumbnail("12", "3", Png(QSize(30, 20), Qt::red));
    QTRY_COMPARE_WITH_TIMEOUT(probe.messages, 1, kWaitMs);
    // The probe has counted the message, so the empty cache means that the controller dropped it
    // and not that it is still on its way.
    QCOMPARE(m_write->CachedThumbnails(), 0);
    QVERIFY(!m_write->ThumbnailTimer());
}

void TestWriteBoard::finalPictures() {
    QJsonObject a = Student("a");
    QJsonObject b = Student("b");
    const QString base = QStringLiteral("http://%1:9072/file?path=").arg(m_box->GetOptions().address);
    a.insert("AnswerItems", base + "final/a.png");
    // The box has no file prepared under this name yet, so the first fetch for b fails and its
    // cell stays empty.
    b.insert("AnswerItems", base + "final/b.png");
    QJsonObject elsewhere = Student("c");
    // The port and the path look like the box's, but the host is a different one.
    elsewhere.insert("AnswerItems", "http://127.0.0.99:9072/file?path=final/c.png");
    BoxSimulator::FileAnswer file;
    file.body = Png(QSize(50, 80), Qt::red);
    file.contentType = "image/png";
    m_box->SetFileAnswer("final/a.png", file);
    OpenWrite(Question(8, QJsonArray{a, b, elsewhere}, 3));
    QTRY_VERIFY_WITH_TIMEOUT(!m_write->Model()->item(0)->data(Qt::DecorationRole).value<QPixmap>().isNull(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_box->HttpRequests().filter("final/b.png").isEmpty(), kWaitMs);
    // Once each: a later refresh takes a fetched picture from the cache; the failed one is asked again.
    m_box->SetFileAnswer("final/b.png", file);
    m_write->RefreshAnswers();
    QTRY_VERIFY_WITH_TIMEOUT(!m_write->Model()->item(1)->data(Qt::DecorationRole).value<QPixmap>().isNull(), kWaitMs);
    QCOMPARE(m_box->HttpRequests().filter("final/a.png").size(), 1);
    // At least two: the failed fetch and the one that succeeded. The controller may refresh on its
    // own in between, so an exact count would not hold.
    QVERIFY(m_box->HttpRequests().filter("final/b.png").size() >= 2);
    // A finished question shows its final pictures and has no live thumbnails to ask for.
    QVERIFY(!m_write->ThumbnailTimer());
    // An address off the box is never fetched.
    QVERIFY(m_write->Model()->item(2)->data(Qt::DecorationRole).value<QPixmap>().isNull());
}

void TestWriteBoard::shortAnswerCards() {
    QJsonObject a = Student("a");
    a.insert("AnswerItemList", QJsonArray{"seven"});
    QJsonObject empty = Student("b");
    empty.insert("AnswerItemList", QJsonArray{""});
    OpenWrite(Question(9, QJsonArray{a, empty, Student("c")}));
    QuestionWriteModel* model = m_write->Model();
    // One card for three students: b's single item is an empty text and c has no item at all, so a
    // alone has something to show.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->item(0)->text(), QStringLiteral("a"));
    QCOMPARE(model->item(0)->data(Qt::DecorationRole).value<QPixmap>().size(), QSize(270, 200));
    QCOMPARE(m_write->Window()->CommitCountLabel()->text(), QStringLiteral("#1036"));
    // A pushed short answer becomes a card.
    QJsonObject c = Student("c");
    c.insert("AnswerItemList", QJsonArray{"eight"});
    m_write->OnStudentAnswer(Answer(c));
    QCOMPARE(model->rowCount(), 2);
    // Two cards but three answers: b is counted although there is no card for an empty text.
    QCOMPARE(m_write->Window()->AnswerCount(), 3);
}

// Short answers pushed with photos that take long to decode (4K PNGs), one student's last with
// a small photo: the window's thread keeps answering, and each card gets its newest photo.
void TestWriteBoard::shortAnswerPhotosOffTheWindowThread() {
    constexpr int kPushes = 20;
    constexpr qint64 kLongestGapMs = 100;
    OpenWrite(Question(9, QJsonArray{}));
    const auto withPhoto = [](const QString& id, const QByteArray& photo) {
        QJsonObject answer = Student(id);
        answer.insert("AnswerItemList", QJsonArray{"seven"});
        // In the answer's JSON the photo travels as base64 text.
        answer.insert("StudentPhoto", QString::fromLatin1(photo.toBase64()));
        return Answer(answer);
    };
    QList<HDKTStudentAnswerData> answers;
    const QList<QByteArray> photos = huge_picture::DistinctPngs(kPushes, 3840, 2160);
    // With i % 4, twenty photos go to s0 to s3, five each. The last large one for s0 is number 16,
    // and the small red one pushed at the end has to win over it.
    for (int i = 0; i < kPushes; ++i) answers << withPhoto(QStringLiteral("s%1").arg(i % 4), photos.at(i));
    // The probe starts only now, so that the time spent on making the photos and answers is not
    // measured.
    probes::EventLoopGap gap;
    for (const HDKTStudentAnswerData& answer : answers) m_write->OnStudentAnswer(answer);
    m_write->OnStudentAnswer(withPhoto(QStringLiteral("s0"), Png(QSize(30, 20), Qt::red)));
    const auto avatar = [this](int row) { return m_write->Model()->item(row)->data(QuestionWriteModel::AvatarRole).value<QPixmap>(); };
    // Checked before the event loop has run again: the cards have to be there at once and must not
    // wait for their photos.
    QCOMPARE(m_write->Model()->rowCount(), 4);
    // s0 was pushed first and so has row 0. The size tells its small photo from the 3840 x 2160
    // ones.
    QTRY_COMPARE_WITH_TIMEOUT(avatar(0).size(), QSize(30, 20), kWaitMs);
    for (int row = 1; row < 4; ++row) QTRY_VERIFY_WITH_TIMEOUT(!avatar(row).isNull(), kWaitMs);
    QCoreApplication::processEvents();
    qInfo("event loop away %lld ms at most", gap.LongestMs());
    QCOMPARE(avatar(0).toImage().pixelColor(0, 0), QColor(Qt::red));
#ifdef ORVANTA_SANITIZED
    // The skip comes after the checks of rows and photos, so an instrumented build still proves
    // those and leaves out the time bound alone.
    QSKIP("the event loop's longest gap is a bound on time, which an instrumented build does not keep");
#endif
    QVERIFY2(gap.LongestMs() < kLongestGapMs, qPrintable(QString::number(gap.LongestMs())));
}

void TestWriteBoard::shortAnswerLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lineRoom");  // how many lines the area holds
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("elided");
    const QString sentence = QStringLiteral("Plants need light, water and air to grow.");
    QTest::newRow("one short line") << QStringLiteral("seven") << 3 << 1 << false;
    // The area is as wide as the sentence's first four words, so the rest moves to a second line
    // and two of the four lines stay free.
    QTest::newRow("wrapped, all shown") << sentence << 4 << 2 << false;
    QTest::newRow("too long: last line elided") << (sentence + ' ' + sentence + ' ' + sentence) << 3 << 3 << true;
    // Sixty letters without a space offer no place to wrap, so the word itself has to be broken.
    // It fills both lines and is still cut off.
    QTest::newRow("one word wider than the area") << QString(60, QLatin1Char('w')) << 2 << 2 << true;
    QTest::newRow("no room") << sentence << 0 << 0 << false;
    QTest::newRow("empty") << QString() << 3 << 0 << false;
}

// A short answer is laid out in lines at its own size: every line fits the width, no more lines
// than the height holds, and text that does not fit ends in an ellipsis.
void TestWriteBoard::shortAnswerLines() {
    QFETCH(QString, text);
    QFETCH(int, lineRoom);
    QFETCH(int, lines);
    QFETCH(bool, elided);
    QFont font;
    font.setPointSize(10);
    const QFontMetrics metrics(font);
    // The area is measured in the font's own metrics, so the rows hold for whichever font is
    // installed. The extra half line guards against rounding: with lineRoom 3 the height is 3.5
    // lines, room for three and not four, and with 0 the half line holds none.
    const QSize area(metrics.horizontalAdvance(QStringLiteral("Plants need light, water")) + 4,
                     lineRoom * metrics.lineSpacing() + metrics.lineSpacing() / 2);
    const QStringList shown = QuestionWriteItemDelegate::TextLines(text, font, area);
    QCOMPARE(shown.size(), lines);
    for (const QString& line : shown) QVERIFY2(metrics.horizontalAdvance(line) <= area.width(), qPrintable(line));
    QCOMPARE(!shown.isEmpty() && shown.last().endsWith(QChar(0x2026)), elided);
    // Wrapping may drop the space at a line's end, so the lines are joined with one and both texts
    // are compared with their white space simplified.
    if (!elided && !shown.isEmpty()) QCOMPARE(shown.join(' ').simplified(), text.simplified());
}

void TestWriteBoard::noAnswerRecord() {
    // The question has no AnswerRecords key at all, so the controller has no record to take its
    // answers from.
    OpenWrite(Question(8, QJsonArray(), 1, false));
    QCOMPARE(m_write->Model()->rowCount(), 0);
    QVERIFY(!m_write->ThumbnailTimer());
    // Called although there is no timer: with no accounts to ask for, it has to return without
    // sending a request.
    m_write->OnThumbnailTimeout();
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(Logged("HDKTStudentWriteBoardAnswerThumbnailList").isEmpty());
}

void TestWriteBoard::otherClassNoCell() {
    const auto cls = [](const QString& id) { return QJsonObject{{"ClassId", id}, {"ClassName", id}}; };
    const QJsonArray members{
        QJsonObject{{"EduUuid", "master"}, {"LessonIdentityType", 1}, {"ClassList", QJsonArray{cls("class-a")}}},
        QJsonObject{{"EduUuid", "member-1"}, {"LessonIdentityType", 2}, {"ClassList", QJsonArray{cls("class-c")}}}};
    m_classroom->SetRoom(QJsonObject{{"MemberList", members}, {"SlaveClasses", QJsonArray{members.at(1)}}});
    OVManager::ShareInstance()->LoadCourseInClass();
    QTRY_COMPARE_WITH_TIMEOUT(OVManager::ShareInstance()->GetOLCRRoom().GetMemberList().size(), 2, kWaitMs);
    SetHeader(1, 2);
    OpenWrite(Question(8, QJsonArray{Student("a", "class-a"), Student("c", "class-c")}));
    // Kind 1 in an online lesson leads, and class-c belongs to member-1. The leading classroom's
    // board shows its own class, so only student a gets a cell.
    QCOMPARE(m_write->Model()->rowCount(), 1);
    QCOMPARE(m_write->Model()->item(0)->text(), QStringLiteral("a"));
    QCOMPARE(m_write->ThumbnailAccounts(), QStringList{"a"});
    // An answer of class-c that arrives later must neither add a cell nor set off a request for
    // its thumbnail.
    m_write->OnStudentAnswer(Answer(Student("c", "class-c", QString(), 9)));
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(Logged("HDKTStudentWriteBoardAnswerThumbnailList").isEmpty());
    QCOMPARE(m_write->Model()->rowCount(), 1);
}

void TestWriteBoard::castPushHides() {
    OpenWrite(Question(8, QJsonArray{Student("s1")}));
    m_write->OpenAnswerDetail(Answer(Student("s1")));
    // The pointer turns null only if the window is destroyed, so the check below tells a deleted
    // detail window from a hidden one.
    QPointer<WriteDetailWidget> detailWindow = m_write->Detail()->Window();
    QVERIFY(m_write->Window()->isVisible());
    QList<HDKTStudentAccount> one;
    HDKTStudentAccount account;
    account.SetStudentAccountId("s1");
    one << account;
    // Hands over the cast accounts directly, as if the box had announced that s1 is being cast.
    m_write->HandleCastDevice(one);
    QTRY_VERIFY_WITH_TIMEOUT(!m_write->Window()->isVisible(), kWaitMs);
    QVERIFY(!m_write->Detail());
    QVERIFY(!detailWindow);
    // The log was empty after the opening, so this is one new request for the question, sent
    // because of the cast.
    QTRY_COMPARE_WITH_TIMEOUT(Logged("HDKTLessonQuestion").size(), 1, kWaitMs);
}

// ---- detail ----

void TestWriteBoard::detailShowFlags() {
    m_board->SetStudents({BoxWriteBoard::MakeStudent("s1", "Ann", "class-a", "d1")});
    OpenWrite(Question(8, QJsonArray{Student("s1")}));
    m_write->OpenAnswerDetail(Answer(Student("s1")));
    QTRY_COMPARE_WITH_TIMEOUT(Logged("HDKTStudentWriteBoardAnswerShow").size(), 1, kWaitMs);
    // Flag 2 goes out when the detail opens and flag 1 when it closes, as the end of this part
    // shows.
    QCOMPARE(Logged("HDKTStudentWriteBoardAnswerShow").first().value("Data").toObject().value("OperatingFlag").toInt(), 2);
    WriteDetailWidget* window = m_write->Detail()->Window();
    QTRY_VERIFY_WITH_TIMEOUT(!window->HandwritingView()->Background().isNull(), kWaitMs);
    QVERIFY(!window->HandwritingView()->Drawing().GetPathPoints().isEmpty());
    // The board so far is the picture its tablet saved; the strokes written since come as points.
    const QImage shown = window->HandwritingView()->Background().toImage().convertToFormat(QImage::Format_RGB32);
    // Comparing two QImages can fail on a difference in format alone, so both sides are brought to
    // Format_RGB32 first.
    auto picture = [](const QByteArray& png) { return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32); };
    QCOMPARE(shown, picture(m_board->SavedPicture("s1", shown.size())));
    // BoardPicture includes the strokes written since the tablet saved. If the background matched
    // it, those strokes would be painted twice, once in the picture and once from the points.
    QVERIFY(shown != picture(m_board->BoardPicture("s1", shown.size())));
    QVERIFY(window->CastButton()->isVisibleTo(window));
    // Dark-titled like the board it opens from, frame line included: no light dialog's frame.
    const QImage look = window->grab().toImage();
    // qGray runs from 0 to 255, and below 80 counts as dark here. The first pixel lies on the left
    // frame line at half height, the second in the title bar, ten pixels below the top.
    QVERIFY2(qGray(look.pixel(0, look.height() / 2)) < 80, "light frame line");
    QVERIFY2(qGray(look.pixel(look.width() / 2, 10)) < 80, "light title bar");
    window->close();
    QTRY_COMPARE_WITH_TIMEOUT(Logged("HDKTStudentWriteBoardAnswerShow").size(), 2, kWaitMs);
    QCOMPARE(Logged("HDKTStudentWriteBoardAnswerShow").last().value("Data").toObject().value("OperatingFlag").toInt(), 1);

    // A short answer sends neither.
    m_box->ClearRequestLog();
    OpenWrite(Question(9, QJsonArray{Student("s1")}));
    m_write->OpenAnswerDetail(Answer(Student("s1")));
    m_write->Detail()->Window()->close();
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(Logged("HDKTStudentWriteBoardAnswerShow").isEmpty());
}

void TestWriteBoard::detailPointsAndOthers() {
    m_board->SetStudents({BoxWriteBoard::MakeStudent("s1", "Ann", "class-a", "d1"),
                          BoxWriteBoard::MakeStudent("s2", "Ben", "class-a", "d2")});
    OpenWrite(Question(8, QJsonArray{Student("s1"), Student("s2")}));
    // The box answers for another student: ignored.
    m_box->RefuseRequest("HDKTStudentWriteBoardAnswerShow", 0, QString(),
                         QJsonObject{{"Data", QJsonObject{{"StudentAccountId", "s2"},
                                                          {"WriteBoardAnswer", QJsonObject{{"BoardWidth", 10}}}}}});
    m_write->OpenAnswerDetail(Answer(Student("s1")));
    HandwritingWidget* view = m_write->Detail()->Window()->HandwritingView();
    QTRY_COMPARE_WITH_TIMEOUT(Logged("HDKTStudentWriteBoardAnswerShow").size(), 1, kWaitMs);
    QVERIFY(BoxRoundTrip(m_box));
    // A default QSize is -1 x -1. Had the answer for s2 been taken, its BoardWidth of 10 would
    // show here.
    QCOMPARE(view->BoardSize(), QSize());
    // Opened again, the box's own answer.
    m_write->OpenAnswerDetail(Answer(Student("s1")));
    // The prepared answer was used up by the first request, so this one gets the box's real board
    // of 1600 x 1000.
    QTRY_COMPARE_WITH_TIMEOUT(view->BoardSize(), QSize(1600, 1000), kWaitMs);
    // Points of the shown student are appended; a first point with draw type 1 joins the last stroke.
    QVERIFY(m_board->Draw("s2", {QPoint(1, 1), QPoint(2, 2)}));
    QVERIFY(m_board->Draw("s1", {QPoint(5, 6), QPoint(7, 8)}));
    // The true makes the box send this single point as a continuation, with draw type 1 and not 0.
    QVERIFY(m_board->Draw("s1", {QPoint(9, 10)}, true));
    // Two points and the one that joins them make three. The stroke of s2, drawn before them, must
    // not be among them.
    QTRY_COMPARE_WITH_TIMEOUT(view->Drawing().GetCurrentPathPoints().size(), 3, kWaitMs);
    QCOMPARE(Points(view->Drawing().GetCurrentPathPoints()), (QList<int>{0, 5, 6, 1, 7, 8, 1, 9, 10}));
}

// The board so far is decoded off the GUI thread and comes after the dialog's first paint: the
// view paints it when it comes.
void TestWriteBoard::detailBoardPictureShownWhenDecoded() {
    // Counts paint events and returns false, so that the view still receives them and paints.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    HandwritingWidget view;
    view.resize(200, 100);
    view.installEventFilter(&counter);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(counter.paints > 0);
    // Taken after the view has been painted for the first time, so that the opening's own paint is
    // not mistaken for the one SetBackground has to cause.
    const int before = counter.paints;
    QPixmap board(200, 100);
    board.fill(Qt::red);
    view.SetBackground(board);
    QTRY_VERIFY(counter.paints > before);
}

void TestWriteBoard::mapPoint_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QPoint>("board");
    QTest::addColumn<QPointF>("mapped");
    // Widget 200 x 100, board 1000 x 500.
    QTest::newRow("1: origin top-left") << 1 << QPoint(0, 0) << QPointF(0, 0);
    // x is 500 x 200 / 1000 = 100 and y is 250 x 100 / 500 = 50.
    QTest::newRow("1: scaled") << 1 << QPoint(500, 250) << QPointF(100, 50);
    QTest::newRow("2: origin bottom-left") << 2 << QPoint(0, 0) << QPointF(0, 100);
    // The axes change places. The board's x runs up the widget: 1000 of 1000 is its full height,
    // from 100 to 0. The board's y runs to the right: 250 of 500 is half the width, 100.
    QTest::newRow("2: swapped") << 2 << QPoint(1000, 250) << QPointF(100, 0);
    QTest::newRow("3: origin bottom-right") << 3 << QPoint(0, 0) << QPointF(200, 100);
    // Each axis counts back from the far side: 250 of 1000 is 50 of 200, which leaves 150, and 125
    // of 500 is 25 of 100, which leaves 75.
    QTest::newRow("3: mirrored") << 3 << QPoint(250, 125) << QPointF(150, 75);
    QTest::newRow("4: origin top-right") << 4 << QPoint(0, 0) << QPointF(200, 0);
    // The board's x runs down, 500 of 1000 giving 50, and its y runs to the left, 500 of 500
    // taking the full 200 and ending at 0.
    QTest::newRow("4: swapped") << 4 << QPoint(500, 500) << QPointF(0, 50);
    QTest::newRow("other: as 1") << 7 << QPoint(1000, 500) << QPointF(200, 100);
    // Both coordinates come to 0.6 and lose their fraction.
    QTest::newRow("truncated toward zero") << 1 << QPoint(3, 3) << QPointF(0, 0);
}

void TestWriteBoard::mapPoint() {
    QFETCH(int, orientation);
    QFETCH(QPoint, board);
    QFETCH(QPointF, mapped);
    HandwritingWidget view;
    view.resize(200, 100);
    view.SetOrientation(orientation);
    view.SetBoardSize(QSize(1000, 500));
    QCOMPARE(view.MapPoint(board.x(), board.y()), mapped);
}

void TestWriteBoard::mapPointHuge() {
    HandwritingWidget view;
    view.resize(740, 548);
    view.SetBoardSize(QSize(1000, 1000));
    // 2000000000 x 740 is far beyond a 32-bit int, so the product needs wider arithmetic. The
    // result is then held within kMaxCoordinate on either side, with its sign kept.
    const QPointF far = view.MapPoint(2000000000, -2000000000);
    QCOMPARE(far, QPointF(HandwritingWidget::kMaxCoordinate, -HandwritingWidget::kMaxCoordinate));
    WriteBoardAnswerData drawing;
    WriteBoardPathPointsData a;
    a.SetX(0);
    a.SetY(0);
    WriteBoardPathPointsData b;
    // Draw type 1 joins b to a, so that a line to the far point is really drawn when the view is
    // grabbed below.
    b.SetDrawType(1);
    b.SetX(2000000000);
    b.SetY(500);
    drawing.SetPathPoints({a, b});
    view.SetDrawing(drawing);
    QImage painted = view.grab().toImage();
    QVERIFY(!painted.isNull());
    // A board side of 0 draws no stroke.
    view.SetBoardSize(QSize(0, 1000));
    // A board side of 0 cannot be divided by, so the result is the default point (0, 0).
    QCOMPARE(view.MapPoint(10, 10), QPointF());
}

void TestWriteBoard::detailFinishedPicture() {
    QJsonObject a = Student("a");
    a.insert("AnswerItems", QStringLiteral("http://%1:9072/file?path=final/a.png").arg(m_box->GetOptions().address));
    BoxSimulator::FileAnswer file;
    file.body = Png(QSize(60, 40), Qt::red);
    file.contentType = "image/png";
    m_box->SetFileAnswer("final/a.png", file);
    OpenWrite(Question(8, QJsonArray{a}, 3));
    m_write->OpenAnswerDetail(Answer(a));
    HandwritingWidget* view = m_write->Detail()->Window()->HandwritingView();
    QTRY_COMPARE_WITH_TIMEOUT(view->Background().size(), QSize(40, 60), kWaitMs);  // turned by 270 degrees
    QVERIFY(!m_write->Detail()->Window()->CastButton()->isVisibleTo(m_write->Detail()->Window()));
    // Each opening clears the background at once.
    m_write->OpenAnswerDetail(Answer(a));
    QVERIFY(view->Background().isNull());
    QVERIFY(BoxRoundTrip(m_box));
    // The picture of a finished question is downloaded from its address, so the detail asks the
    // box for no board and sends no flag.
    QVERIFY(Logged("HDKTStudentWriteBoardAnswerShow").isEmpty());
}

void TestWriteBoard::detailLateDownloadDropped() {
    const QString base = QStringLiteral("http://%1:9072/file?path=").arg(m_box->GetOptions().address);
    QJsonObject a = Student("a");
    a.insert("AnswerItems", base + "final/slow-a.png");
    QJsonObject b = Student("b");
    b.insert("AnswerItems", base + "final/b.png");
    BoxSimulator::FileAnswer slow;
    slow.kind = BoxSimulator::FileAnswer::Trickle;
    slow.body = Png(QSize(90, 90), Qt::green);
    slow.contentType = "image/png";
    // At 200 bytes a second, the picture for a comes in much more slowly than the one for b, which
    // is sent without a brake.
    slow.bytesPerSecond = 200;
    m_box->SetFileAnswer("final/slow-a.png", slow);
    BoxSimulator::FileAnswer fast;
    fast.body = Png(QSize(60, 40), Qt::red);
    fast.contentType = "image/png";
    m_box->SetFileAnswer("final/b.png", fast);
    OpenWrite(Question(8, QJsonArray{a, b}, 3));
    m_write->OpenAnswerDetail(Answer(a));
    // The grid fetches the same final picture for its cell, so this may be the first of two.
    QTRY_VERIFY_WITH_TIMEOUT(!m_box->HttpRequests().filter("slow-a.png").isEmpty(), kWaitMs);
    m_write->OpenAnswerDetail(Answer(b));
    HandwritingWidget* view = m_write->Detail()->Window()->HandwritingView();
    // b's 60 x 40 picture, turned by 270 degrees, gives 40 x 60. The one for a is 90 x 90 and
    // keeps that size when turned, so the size tells whose picture is shown.
    QTRY_COMPARE_WITH_TIMEOUT(view->Background().size(), QSize(40, 60), kWaitMs);
    // A's download is gone with its manager: it can never become B's background.
    QCOMPARE(m_write->Detail()->findChildren<HttpDownloadCacheManager*>().size(), 1);
}

void TestWriteBoard::detailBadBoardPicture() {
    // Used here to prepare the box's next answer to this request: with code 0 and a body of its
    // own, it reaches the controller as an ordinary answer.
    m_box->RefuseRequest("HDKTStudentWriteBoardAnswerShow", 0, QString(),
                         QJsonObject{{"Data", QJsonObject{{"StudentAccountId", "s1"},
                                                          {"WriteBoardAnswer", QJsonObject{{"BoardWidth", 100},
                                                                                           {"BoardHeight", 50},
                                                                                           {"PicCache", "bm90IGEgcGljdHVyZQ=="}}}}}});
    OpenWrite(Question(8, QJsonArray{Student("s1")}));
    m_write->OpenAnswerDetail(Answer(Student("s1")));
    HandwritingWidget* view = m_write->Detail()->Window()->HandwritingView();
    QTRY_COMPARE_WITH_TIMEOUT(view->BoardSize(), QSize(100, 50), kWaitMs);
    // A board picture that cannot be decoded has to leave a plain white background. A null one
    // would look the same as an answer that has not come yet.
    QVERIFY(!view->Background().isNull());
    QCOMPARE(view->Background().toImage().pixelColor(0, 0), QColor(Qt::white));
}

void TestWriteBoard::detailSizes_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    // Orientations 1 and 3 share the landscape size, 2 and 4 the portrait one.
    QTest::newRow("1") << 1 << QSize(740, 548);
    QTest::newRow("2") << 2 << QSize(347, 547);
    QTest::newRow("3") << 3 << QSize(740, 548);
    QTest::newRow("4") << 4 << QSize(347, 547);
}

void TestWriteBoard::detailSizes() {
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    WriteDetailWidgetController detail(8, 1, nullptr);
    detail.SetAnswer(Answer(Student("s1")), orientation);
    // Equal minimum and maximum sizes mean that the container is fixed and no layout can stretch
    // it. The mapping of the strokes is scaled to the view, so its shape has to suit the
    // orientation.
    QCOMPARE(detail.Window()->Container()->minimumSize(), size);
    QCOMPARE(detail.Window()->Container()->maximumSize(), size);
    QCOMPARE(detail.Window()->HandwritingView()->Orientation(), orientation);
}

void TestWriteBoard::shortAnswerPlainText() {
    QJsonObject a = Student("a");
    a.insert("AnswerItemList", QJsonArray{"<b>hi</b>"});
    a.insert("StudentName", "<i>Ann</i>");
    OpenWrite(Question(9, QJsonArray{a}));
    m_write->OpenAnswerDetail(Answer(a));
    WriteDetailWidget* window = m_write->Detail()->Window();
    // A QLabel left at its default format would render these tags, while text() returns the raw
    // string in either case. The format therefore has to be checked as well as the text.
    QCOMPARE(window->MessengerText()->textFormat(), Qt::PlainText);
    QCOMPARE(window->MessengerText()->text(), QStringLiteral("<b>hi</b>"));
    QCOMPARE(window->NameLabel()->textFormat(), Qt::PlainText);
    // The student under the answer reads plainly, in the text colour at the title size (the
    // message boxes' own label look must not win over the window's).
    window->NameLabel()->ensurePolished();
    // Style sheets take effect when a widget is polished. Without the call above, the font and
    // colour read here might be those from before.
    QCOMPARE(window->NameLabel()->font().pixelSize(), 16);
    QCOMPARE(window->NameLabel()->palette().color(QPalette::WindowText), QColor("#333333"));
    // The picked student's name, too.
    OpenRandom(Question(5, QJsonArray{Student("s1", "class-a", QString(), 2)}));
    m_random->OnStudentAnswer(Answer(a));
    QLabel* name = m_random->Window()->Selected()->NameLabel();
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(name->text(), QStringLiteral("<i>Ann</i>"));
}

// ---- stream ----

void TestWriteBoard::liveDisplayIgnoresThumbnails() {
    LiveStreamPipeline pipeline({1, 2});
    QVERIFY(pipeline.Start());
    const QByteArray message = BoxWriteBoard::ThumbnailMessage("12", "3", QByteArray(5000, 'p'));
    const QList<QByteArray> chunks = BoxSimulator::ChunkFrame(7, 1, message);
    // The 5000 bytes are there to make the message span several chunks, so that the ones after the
    // first, which do not carry the message's start, are tested as well.
    QVERIFY(chunks.size() > 1);
    const LiveStreamPipeline::Stats before = pipeline.GetStats();
    for (const QByteArray& chunk : chunks) pipeline.PushChunk(chunk.constData(), unsigned(chunk.size()));
    const LiveStreamPipeline::Stats after = pipeline.GetStats();
    QCOMPARE(after.chunksQueued, before.chunksQueued);
    // The number of recycled chunks grows by exactly the number pushed while none is queued: the
    // pipeline hands the buffers back at once and does not collect a message it will not show.
    QCOMPARE(after.chunksRecycled, before.chunksRecycled + chunks.size());
    QCOMPARE(after.picturesDelivered, before.picturesDelivered);
    pipeline.Stop();
}

// Supplies main with a QApplication, which the widgets here need. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestWriteBoard)
#include "tst_write_board.moc"
