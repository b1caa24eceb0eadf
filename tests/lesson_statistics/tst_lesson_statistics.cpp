// The lesson statistics (summary strip, question cards, segments of an online lesson), the detail
// of an answered question and creating an online course, against a simulated box.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPaintEngine>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>

#include "BoxClassroom.h"
#include "BoxLessonStatistics.h"
#include "BoxRoundTrip.h"
#include "ClassroomFixture.h"
#include "CourseContainerWidgetController.h"
#include "CourseCreateContainerWidget.h"
#include "CourseCreateEditWidget.h"
#include "CourseCreateFailedWidget.h"
#include "CourseCreateLoadingWidget.h"
#include "CourseCreateWidgetController.h"
#include "CourseDetailItemDelegate.h"
#include "CourseDetailItemModel.h"
#include "CourseDetailWidget.h"
#include "ConnectManager.h"
#include "CourseDetailWidgetConroller.h"
#include "CoursePreviewWidget.h"
#include "CustomSegmentWidget.h"
#include "DataCenter.h"
#include "DownloadProgressBar.h"
#include "HDKTClassroomManager.h"
#include "HavingClassWidgetController.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRTheme.h"
#include "LiveDisplayLogin.h"
#include "LocalSettings.h"
#include "OVManager.h"
#include "QuestionDetailWidget.h"
#include "QuestionDetailWidgetController.h"
#include "ShellFixture.h"
#include "SignInWidgetController.h"
#include "TestNet.h"

using namespace classroom;

namespace {
// Upper limit for the waits on the box. It is three times the 5000 ms request timeout set in
// initTestCase(), so a test that waits out a dropped answer sees the failure handled before its
// own wait ends.
constexpr int kWaitMs = 15000;
const QString kTeacher = QStringLiteral("t-ada");
// Start of the request line for a question picture. PictureRequests() counts the lines that begin
// with it, and the stem tests append the percent-encoded path to get the whole line to compare.
const QString kGetImage = QStringLiteral("GET /onlineStatisticsLesson/teacherLesson/getImage?path=");

OVManager* Manager() { return OVManager::ShareInstance(); }
DataCenter* Data() { return Manager()->GetDataCenter(); }
HDKTClassroomManager* Classroom() { return Manager()->ClassroomManager(); }

// Kind 1 leads, 2 follows; mode 2 is an online lesson.
void SetHeader(int kind, int mode, bool temporary = false) {
    // The header goes straight into the data centre without asking the box, so a header reloaded
    // from the box afterwards would replace it. The teacher id is the one Room() gives the
    // master's classroom.
    HDKTLessonHeaderData header;
    header.SetType(kind);
    header.SetLessonMode(mode);
    header.SetTemporaryLesson(temporary);
    header.SetClassTeacherId(kTeacher);
    header.SetLessonId(QStringLiteral("lesson-7"));
    Data()->UpdateHDKTLessonHeaderData(header);
}

// The grade name ends in a blank because grade and class name are joined as they stand: id
// "class-b" gives "Grade 3 " and "Class class-b", shown as "Grade 3 Class class-b" in
// detailOnlineHeads().
QJsonObject Class(const QString& id) {
    return QJsonObject{{"ClassId", id}, {"ClassName", QStringLiteral("Class ") + id}, {"GradeName", "Grade 3 "}};
}

// The master (this teacher's classroom, classes a and b), member-1 (class c), member-2 (no class).
QJsonObject Room() {
    auto member = [](const QString& uuid, int identity, const QString& teacher, const QJsonArray& classes) {
        return QJsonObject{{"EduUuid", uuid}, {"LessonIdentityType", identity}, {"TeacherAccountId", teacher},
                           {"ClassList", classes}};
    };
    // The order of the members is the order of the segments after the whole lesson: button 1 is
    // the master, button 2 member-1, button 3 member-2. Tests address them by that index, so a
    // change here moves their expectations. The empty class list of member-2 serves the case where
    // there is no class to ask for.
    const QJsonArray members{member("master", 1, kTeacher, QJsonArray{Class("class-a"), Class("class-b")}),
                             member("member-1", 2, "t-bob", QJsonArray{Class("class-c")}),
                             member("member-2", 2, "t-cy", QJsonArray())};
    return QJsonObject{{"MemberList", members}, {"SlaveClasses", QJsonArray{members.at(1), members.at(2)}}};
}

// Fills the record from JSON by the same setter the shown-detail tests depend on, so the key names
// are exercised too. Question() below goes through the single setters instead.
HDKTLessonQuestionData Record(const QJsonObject& json) {
    HDKTLessonQuestionData q;
    q.SetPropertyWithJsonObject(json);
    return q;
}

// A question for the card tests, made without the box. The counts default to 0 and the texts to
// empty, so a row of test data names just the values its result depends on: correct and submitted
// for a choice, the student for a rush answer.
HDKTLessonQuestionData Question(int type, int status, const QString& right = QString(), int correct = 0,
                                int participants = 0, int submitted = 0, const QString& student = QString()) {
    HDKTLessonQuestionData q;
    q.SetLessonQuestionId(QStringLiteral("q"));
    q.SetQuestionType(type);
    q.SetCurrentStatus(status);
    q.SetKTRightAnswer(right);
    q.SetCorrectCount(correct);
    q.SetParticipantCount(participants);
    q.SetSubmitCount(submitted);
    q.SetStudentName(student);
    return q;
}

// Gives one entry per logged request of this API, in the order they were sent, so comparing with a
// list checks the number of requests as well. The whole lesson is asked for with an empty id,
// hence the expected list with one empty string.
QStringList ClassIds(const BoxSimulator* box, const QString& api) {
    QStringList out;
    for (const QJsonObject& r : Requests(box, api)) out << r.value(QStringLiteral("ClassId")).toString();
    return out;
}

// Counts over the whole HTTP log. The callers note the count before their action and compare the
// difference, so pictures fetched earlier do not disturb the result.
int PictureRequests(const BoxSimulator* box) {
    int n = 0;
    for (const QString& line : box->HttpRequests()) n += line.startsWith(kGetImage) ? 1 : 0;
    return n;
}

// One pixel from the middle identifies a picture, away from the edges where scaling may blend
// colours. The alpha bits are set so that the value compares with an opaque colour. The picture
// must not be null, as there would be no pixel to read; callers wait for it first.
QRgb Centre(const QPixmap& picture) {
    const QImage image = picture.toImage();
    return image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000u;
}

// A paint device that keeps the texts and pictures drawn on it.
class RecordingEngine : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating missing ones, which could break a
    // drawing into other primitives. Texts and pictures therefore arrive at drawTextItem() and
    // drawPixmap() as they were asked for.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // QPainter stays inactive if the engine's begin() returns false, and then nothing would be
    // recorded.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap& pm, const QRectF&) override { pixmaps << pm; }
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    // QPaintEngine needs at least one drawPolygon() overload from its subclass. Shapes such as
    // backgrounds and frames are dropped here because the tests look at texts and pictures alone.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }
    QStringList texts;
    QList<QPixmap> pixmaps;
};

// Joins the recording engine to something QPainter can open. A test paints on it, ends the painter
// and then reads Engine(). The engine collects over the device's whole life, so cards to be told
// apart need a device of their own, as in cardPainting().
class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    RecordingEngine& Engine() { return m_engine; }

protected:
    // QPainter asks for these while it sets up. The 1000 by 1000 area is larger than a 400 by 265
    // card, and a pixel ratio of 1 leaves coordinates unscaled.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return 1000;
            case PdmHeight: return 1000;
            case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
            case PdmDepth: return 32;
            case PdmDevicePixelRatio: return 1;
            // Qt divides this metric by the same scale to get the fractional pixel ratio, so the
            // result is 1 again.
            case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
            default: return 1;
        }
    }

private:
    // Mutable because paintEngine() is const in QPaintDevice but must hand out an engine that can
    // be written to.
    mutable RecordingEngine m_engine;
};
}  // namespace

// Runs the statistics, question detail and course creation windows against one simulated box that
// lives for the whole run. init() resets what the box answers and empties its logs before a test,
// and cleanup() drops the windows after it. Windows opened through the Open helpers are owned by
// the fields below, so the pointers the helpers return stay usable until the next opening or
// cleanup(). Functions ending in _data give the rows for the test of the same name. The lesson
// status is not reset between tests, and createdClosesContainer() takes it over as it finds it.
class TestLessonStatistics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void stripLayouts_data();
    void stripLayouts();
    void stripRates_data();
    void stripRates();
    void stripJump_data();
    void stripJump();

    void cardSizesAndTypes();
    void cardResults_data();
    void cardResults();
    void cardPainting();

    void wholeLessonLoads();
    void heights_data();
    void heights();
    void cardsCentred_data();
    void cardsCentred();
    void onlineSegments();
    void signInClickable_data();
    void signInClickable();
    void clicks_data();
    void clicks();
    void managerOpensWindows();
    void picturesOncePerId();
    void pictureKeyIsExact();
    void oddStemPaths();
    void failuresToast_data();
    void failuresToast();
    void reopenMarksChosenSegment();

    void detailBottomFrame_data();
    void detailBottomFrame();
    void detailStemPaths_data();
    void detailStemPaths();
    void detailHeads_data();
    void detailHeads();
    void detailOnlineHeads_data();
    void detailOnlineHeads();
    void detailResult_data();
    void detailResult();
    void detailResize();
    void detailNamesArePlainText();

    void createSteps_data();
    void createSteps();
    void createConfirmAble();
    void createLists();
    void createTitlesInOneColumn();
    void createButtonsOnScale_data();
    void createButtonsOnScale();
    void createRequests_data();
    void createRequests();
    void createResults_data();
    void createResults();
    void createDroppedAnswer();
    void createdWithoutClassGivesInputsBack();
    void createdClosesContainer();

private:
    CourseDetailWidgetConroller* OpenStatistics();
    void EnterLesson(int kind, int mode, int status);
    void LoadRoom();
    void SetSyncData();
    QuestionDetailWidgetController* OpenDetail(const QJsonObject& question);
    CourseCreateWidgetController* OpenCreate();

    // The box's file folder. WritePictures() puts files here and detailResize() reads one back by
    // its path.
    QTemporaryDir m_sandbox;
    // The box's own question list, taken before any test replaces it. init() puts it back, so
    // tests may set other questions without restoring them.
    QJsonArray m_lessonQuestions;
    BoxSimulator* m_box = nullptr;
    BoxClassroom* m_classroom = nullptr;
    BoxLessonStatistics* m_stats = nullptr;
    std::unique_ptr<CourseDetailWidgetConroller> m_detail;
    std::unique_ptr<QuestionDetailWidgetController> m_question;
    std::unique_ptr<CourseCreateWidgetController> m_create;
    // Parent handed to the course creation controller. cleanup() drops m_create before it, so the
    // controller does not outlive the widget it was given.
    std::unique_ptr<QWidget> m_host;
};

// The order matters: the environment is prepared before the first Manager() call makes the
// manager, the box listens before the login, and the lesson header is set before the classroom
// manager is made. If one step fails, QVERIFY leaves the function and the tests do not run.
void TestLessonStatistics::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_lesson_statistics"), testnet::Port(1));
    QVERIFY(Manager());  // the manager first: it hands its settings to the connection when made
    // Long enough for the box to draw a lesson's question pictures on a busy machine; the dropped
    // answers below wait it out.
    shell::SetRequestTimeout(5000);
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(2), testnet::Port(1));
    // detailHeads() builds its head picture address with this same port; change both together.
    o.httpPort = 9072;
    o.sandbox = m_sandbox.path();
    m_box = new BoxSimulator(o, this);
    QVERIFY(m_box->Start());
    m_classroom = BoxClassroom::Of(m_box);
    m_stats = BoxLessonStatistics::Of(m_box);
    QVERIFY(m_classroom && m_stats);
    // Read before the first init(), which writes this list back to the box.
    m_lessonQuestions = m_stats->Questions(QString());
    QVERIFY(LogInToSimulatedBox(o.address, 1280, 720, kWaitMs));
    // The classroom manager is made outside an online lesson: made first inside one, its sign-in
    // asks for the room through the central manager, which would make it again.
    SetHeader(1, 0);
    QVERIFY(Classroom());
    // The box's address, as the login window leaves it.
    Device device;
    device.SetIpv4(o.address);
    Data()->UpdateDevice(device);
}

// The controllers go before the box, so none of them is left to talk to a deleted one. Deleting
// the box here also takes it out of its parent's child list, so it is not deleted a second time
// with this object.
void TestLessonStatistics::cleanupTestCase() {
    m_detail.reset();
    m_question.reset();
    m_create.reset();
    m_host.reset();
    delete m_box;
}

// Back to a leading, non-online lesson with no room, the standard questions and a create call that
// succeeds. The logs are cleared last, so tests can count requests from zero. Online tests call
// SetHeader(1, 2) or EnterLesson() and then LoadRoom() themselves.
void TestLessonStatistics::init() {
    SetHeader(1, 0);
    m_classroom->SetRoom(QJsonObject());
    m_stats->SetQuestions(QString(), m_lessonQuestions);
    m_stats->SetCreateResult(0);
    m_box->ClearRequestLog();
    m_box->ClearRefusals();
    shell::ClearLog();
}

void TestLessonStatistics::cleanup() {
    m_detail.reset();
    m_question.reset();
    m_create.reset();
    m_host.reset();
    // A round trip after the windows are gone lets traffic they started settle within this test
    // instead of running into the next one's request log.
    QVERIFY(BoxRoundTrip(m_box));
}

// Header and room must be set before this call, because Show() picks the online or plain layout
// and sends the first requests. It returns without waiting for the answers; callers wait on the
// row count or on the request log.
CourseDetailWidgetConroller* TestLessonStatistics::OpenStatistics() {
    m_detail.reset(new CourseDetailWidgetConroller(nullptr, nullptr));
    m_detail->Show();
    return m_detail.get();
}

void TestLessonStatistics::EnterLesson(int kind, int mode, int status) {
    // The classroom manager reloads the header on a new status: the box's header is the test's.
    // The status never falls back to 0, which would end the lesson and log out of the box.
    m_classroom->SetLessonHeader(QJsonObject{
        {"Type", kind}, {"LessonMode", mode}, {"ClassTeacherId", kTeacher}, {"LessonId", "lesson-7"}});
    // Setting the status in the data centre is what makes the classroom manager react, so the
    // box's header has to be in place already.
    ClassroomStatus lesson;
    lesson.SetStatus(status);
    lesson.SetPassive(true);
    Data()->UpdateHDKTStatus(lesson);
    // Two round trips leave time for the header reload to be asked for and answered. SetHeader()
    // comes after them, since a late answer would overwrite the header it writes.
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(BoxRoundTrip(m_box));
    SetHeader(kind, mode);
    // Requests caused by entering the lesson are removed, so the test counts only what its own
    // steps send.
    m_box->ClearRequestLog();
}

// Online tests call this after setting the header and before opening a window. It returns once the
// three members of Room() have arrived, because the segments and the classroom of a student are
// worked out from that list.
void TestLessonStatistics::LoadRoom() {
    m_classroom->SetRoom(Room());
    Manager()->LoadCourseInClass();
    QTRY_COMPARE_WITH_TIMEOUT(Manager()->GetOLCRRoom().GetMemberList().size(), 3, kWaitMs);
}

// ---- the summary strip ----

void TestLessonStatistics::stripLayouts_data() {
    QTest::addColumn<bool>("temporary");
    QTest::addColumn<QString>("signIns");
    // With a roster the sign-ins read as signed in over students, 3 of 10. A temporary lesson
    // shows the bare number, and the class name and the sign-in bar are hidden.
    QTest::newRow("with roster") << false << "3/10";
    QTest::newRow("temporary") << true << "3";
}

void TestLessonStatistics::stripLayouts() {
    QFETCH(bool, temporary);
    QFETCH(QString, signIns);
    // The lesson kind is set before the strip is made, and IsTemporary() is checked below to
    // confirm that the strip took it from the header.
    SetHeader(1, 0, temporary);
    QWidget host;
    auto* strip = new CoursePreviewWidget(&host);
    host.resize(864, 60);
    strip->resize(864, 60);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QString title = QStringLiteral("Grade 3 A class with a name far too long for the strip to show whole");
    strip->SetPreviewData(title, 3, 10, 30, 66.67f);
    QCOMPARE(strip->IsTemporary(), temporary);
    QCOMPARE(strip->SignInLabel()->text(), signIns);
    QCOMPARE(strip->SecondRateLabel()->text(), QStringLiteral("67%"));
    QVERIFY(strip->SecondRateBar()->isVisible());
    QCOMPARE(strip->ClassNameLabel()->isVisible(), !temporary);
    QCOMPARE(strip->SignInRateBar()->isVisible(), !temporary);
    if (temporary) return;
    QFont font = strip->ClassNameLabel()->font();
    QCOMPARE(font.pixelSize(), 16);
    // A long title takes two lines of 200 px, broken at a blank, the rest elided.
    const QFontMetrics metrics(font);
    // The label's text carries the line break itself, so the lines can be checked one by one. The
    // title starting with the first line plus a blank proves that no word was cut, and the
    // ellipsis at the end of the second line shows that the rest was dropped. The tool tip keeps
    // the full title.
    const QStringList lines = strip->ClassNameLabel()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY(title.startsWith(lines.at(0) + QLatin1Char(' ')));
    QVERIFY(lines.at(1).endsWith(QChar(0x2026)));
    for (const QString& line : lines) QVERIFY(metrics.horizontalAdvance(line) <= 200);
    QCOMPARE(strip->ClassNameLabel()->toolTip(), title);
    // A class with its subject that is too wide for one line is shown whole on two.
    const QString classTitle = QStringLiteral("Grade 3 Class 1 class Mathematics");
    // Guards the case itself: if the font made this title fit in 200 px, the two-line check below
    // would prove nothing.
    QVERIFY(metrics.horizontalAdvance(classTitle) > 200);
    strip->SetPreviewData(classTitle, 3, 10, 30, 66.67f);
    QCOMPARE(strip->ClassNameLabel()->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), classTitle);
    strip->SetPreviewData(title, 3, 10, 30, 66.67f);
    QCOMPARE(strip->SignInRateLabel()->text(), QStringLiteral("30%"));
}

void TestLessonStatistics::stripRates_data() {
    QTest::addColumn<float>("rate");
    QTest::addColumn<int>("percent");
    QTest::newRow("below zero") << -4.0f << 0;
    QTest::newRow("zero") << 0.0f << 0;
    QTest::newRow("two thirds") << 66.67f << 67;
    QTest::newRow("just below half") << 12.4f << 12;
    QTest::newRow("99.5") << 99.5f << 100;
    QTest::newRow("whole") << 100.0f << 100;
}

void TestLessonStatistics::stripRates() {
    QFETCH(float, rate);
    QFETCH(int, percent);
    CoursePreviewWidget strip(nullptr);
    // One of two students signed in would be 50%, yet the expected value is the rate passed in.
    // The strip shows the rate it is given and does not work it out from the counts.
    strip.SetPreviewData(QStringLiteral("Class"), 1, 2, rate, rate);
    for (DownloadProgressBar* bar : {strip.SignInRateBar(), strip.SecondRateBar()}) QCOMPARE(bar->value(), percent);
    for (QLabel* label : {strip.SignInRateLabel(), strip.SecondRateLabel()})
        QCOMPARE(label->text(), QStringLiteral("%1%").arg(percent));
}

// A jump to the sign-in needs three things at once: jumping enabled, the left button, and a point
// inside the sign-in block. Each of the last three rows takes one of them away.
void TestLessonStatistics::stripJump_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("jumps");
    QTest::newRow("left inside") << true << int(Qt::LeftButton) << true << true;
    QTest::newRow("disabled") << false << int(Qt::LeftButton) << true << false;
    QTest::newRow("right button") << true << int(Qt::RightButton) << true << false;
    QTest::newRow("outside") << true << int(Qt::LeftButton) << false << false;
}

void TestLessonStatistics::stripJump() {
    QFETCH(bool, enabled);
    QFETCH(int, button);
    QFETCH(bool, inside);
    QFETCH(bool, jumps);
    CoursePreviewWidget strip(nullptr);
    strip.resize(864, 60);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    strip.SetJumpEnabled(enabled);
    QSignalSpy jump(&strip, &CoursePreviewWidget::jumpSignin);
    const QPoint at = inside ? strip.SignInFrame()->geometry().center() : strip.ClassNameLabel()->geometry().center();
    // Checks the chosen point itself, so that a changed layout fails here and not as a puzzling
    // signal count below.
    QVERIFY(inside == strip.SignInFrame()->geometry().contains(at));
    // A release without a press is enough, and it is sent to the strip itself, so the point is in
    // the strip's coordinates.
    QTest::mouseRelease(&strip, Qt::MouseButton(button), Qt::NoModifier, at);
    QCOMPARE(jump.count(), jumps ? 1 : 0);
}

// ---- the cards ----

void TestLessonStatistics::cardSizesAndTypes() {
    // The model is filled by hand because the size depends on the item's kind alone. A heading is
    // 800 wide, as much as two cards of 400, which gives it a row of its own above cards that
    // stand in pairs.
    CourseDetailItemModel model;
    auto* header = new QStandardItem;
    header->setData(CourseDetailItemModel::KindHeader, CourseDetailItemModel::KindRole);
    auto* card = new QStandardItem;
    card->setData(CourseDetailItemModel::KindQuestion, CourseDetailItemModel::KindRole);
    model.appendRow(header);
    model.appendRow(card);
    CourseDetailItemDelegate delegate;
    QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), model.index(0, 0)), QSize(800, 30));
    QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), model.index(1, 0)), QSize(400, 265));
    // The index is the question type. Types 1 to 9 have a name; 0 and 10 lie just outside and must
    // give an empty text.
    const QStringList names{"",      "#1052", "#1053", "#1054", "#1055", "#1063",
                            "#1065", "#1056", "#1075", "#1076", ""};
    for (int type = 0; type <= 10; ++type) QCOMPARE(delegate.TypeName(type), names.at(type));
}

// Choices and similar types show right answers over submitted ones: 2 right of 3 submitted is 67%,
// although 5 took part. With nothing submitted the result is 0% and no division takes place.
// Without a right answer a warning text stands instead. Types 5 and 6 show the student and the
// judgement, 7 and 9 show submitted over participants, and 8 shows nothing.
void TestLessonStatistics::cardResults_data() {
    QTest::addColumn<HDKTLessonQuestionData>("question");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warning");
    QTest::newRow("3 of 4") << Question(1, 3, "A", 3, 4, 4) << "#1405: 75%" << false;
    QTest::newRow("2 of 3") << Question(2, 3, "AB", 2, 5, 3) << "#1405: 67%" << false;
    QTest::newRow("none submitted") << Question(4, 3, "12", 0, 5, 0) << "#1405: 0%" << false;
    QTest::newRow("no right answer") << Question(3, 3, "", 2, 4, 4) << "#1404" << true;
    QTest::newRow("rush right") << Question(6, 3, "1", 0, 0, 0, "Ada") << "Ada #1443" << false;
    QTest::newRow("rush wrong") << Question(6, 3, "0", 0, 0, 0, "Ada") << "Ada #1444" << false;
    QTest::newRow("rush unjudged") << Question(6, 3, "", 0, 0, 0, "Ada") << "Ada" << false;
    QTest::newRow("random pick") << Question(5, 3, "1", 0, 0, 0, "Bo") << "Bo #1443" << false;
    QTest::newRow("vote") << Question(7, 3, "", 0, 30, 24) << "#1445: 24/30" << false;
    QTest::newRow("short answer") << Question(9, 3, "", 0, 30, 7) << "#1445: 7/30" << false;
    QTest::newRow("write board") << Question(8, 3, "", 0, 30, 7) << "" << false;
}

void TestLessonStatistics::cardResults() {
    QFETCH(HDKTLessonQuestionData, question);
    QFETCH(QString, text);
    QFETCH(bool, warning);
    // Starts as the opposite of what is expected, so the check passes only if ResultText() really
    // writes the flag.
    bool isWarning = !warning;
    QCOMPARE(CourseDetailItemDelegate::ResultText(question, &isWarning), text);
    QCOMPARE(isWarning, warning);
    // What reaches the painter is that text, whole.
    RecordingDevice device;
    QPainter painter(&device);
    CourseDetailItemDelegate().DrawResult(&painter, question, QRect(0, 0, 400, 40));
    painter.end();
    // The list must hold exactly one text, so a result drawn in pieces or shortened would fail,
    // and an empty result must draw no text at all.
    QCOMPARE(device.Engine().texts, text.isEmpty() ? QStringList() : QStringList{text});
}

void TestLessonStatistics::cardPainting() {
    CourseDetailItemModel model;
    // Adds a card with the roles the delegate reads: kind, question, number and picture. The model
    // owns the item after appendRow(). A null picture stands for one that has not arrived.
    auto add = [&model](int number, int status, const QPixmap& picture) {
        auto* card = new QStandardItem;
        card->setData(CourseDetailItemModel::KindQuestion, CourseDetailItemModel::KindRole);
        card->setData(QVariant::fromValue(Question(1, status, "A", 1, 2, 2)), CourseDetailItemModel::DataRole);
        card->setData(number, CourseDetailItemModel::NumberRole);
        card->setData(picture, Qt::DecorationRole);
        model.appendRow(card);
    };
    QPixmap stem(64, 36);
    stem.fill(Qt::darkCyan);
    // Status 1 is a running question and must carry the "#1403" mark; the second card, with status
    // 3, must not. The numbers 7 and 12 show that a single digit is padded to "07" while two
    // digits stay as they are.
    add(7, 1, QPixmap());
    add(12, 3, stem);
    CourseDetailItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 400, 265);
    RecordingDevice first, second;
    // The painter is made inside the loop, so it ends with each pass and the recordings are
    // complete when they are read below. Each card has its own device, which keeps the texts
    // apart.
    for (auto pair : {qMakePair(&first, 0), qMakePair(&second, 1)}) {
        QPainter painter(pair.first);
        delegate.paint(&painter, option, model.index(pair.second, 0));
    }
    QVERIFY(first.Engine().texts.contains("07"));
    QVERIFY(first.Engine().texts.contains("#1403"));
    QVERIFY(second.Engine().texts.contains("12"));
    QVERIFY(!second.Engine().texts.contains("#1403"));
    QVERIFY(second.Engine().texts.contains("#1052"));
    // No picture yet: the default one; then the card's own.
    QCOMPARE(first.Engine().pixmaps.size(), 1);
    QCOMPARE(first.Engine().pixmaps.first().toImage(), QPixmap(":/question_default_bg.png").toImage());
    QCOMPARE(second.Engine().pixmaps.first().toImage(), stem.toImage());
}

// ---- the statistics window ----

void TestLessonStatistics::wholeLessonLoads() {
    // In a lesson that is not online, opening sends one summary request and then one question
    // request, both with an empty class id. The ten rows are the heading and nine questions.
    CourseDetailWidgetConroller* detail = OpenStatistics();
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 10, kWaitMs);
    QCOMPARE(Sent(m_box, {"KTGetCourseInfo", "KTGetQueList"}), (QStringList{"KTGetCourseInfo", "KTGetQueList"}));
    QCOMPARE(ClassIds(m_box, "KTGetCourseInfo"), QStringList{""});
    QCOMPARE(ClassIds(m_box, "KTGetQueList"), QStringList{""});
    CourseDetailWidget* window = detail->Window();
    QVERIFY(window->isVisible());
    QVERIFY(!window->SegmentWidget()->isVisible());
    // Nine cards, two to a row, need five rows of 275, plus 130 for the rest: 1505. The fifth row
    // holds a single card.
    QCOMPARE(window->ContentWidget()->height(), 5 * 275 + 130);
    QCOMPARE(detail->Model()->index(0, 0).data(CourseDetailItemModel::KindRole).toInt(), 0);
    QCOMPARE(detail->Model()->index(0, 0).data(CourseDetailItemModel::DataRole).toString(), QStringLiteral("#1398"));
    // The newest question comes first, so the numbers run down from 9 in row 1 to 1 in row 9.
    QCOMPARE(detail->Model()->index(1, 0).data(CourseDetailItemModel::NumberRole).toInt(), 9);
    QCOMPARE(detail->Model()->index(9, 0).data(CourseDetailItemModel::NumberRole).toInt(), 1);
    QCOMPARE(detail->Model()->index(1, 0).data(CourseDetailItemModel::KeyRole).toString(), QStringLiteral("9"));
    CoursePreviewWidget* strip = window->PreviewWidget();
    // Retried because the summary has its own answer, which the row count above does not wait for.
    // The checks after it rely on that answer being in.
    QTRY_COMPARE(strip->SignInLabel()->text(), QStringLiteral("28/30"));
    QCOMPARE(strip->CountLabel()->text(), QStringLiteral("9"));
    QCOMPARE(strip->ClassNameLabel()->toolTip(), QStringLiteral("Grade 3 Class 1#941 Maths"));
    QCOMPARE(strip->SecondRateLabel()->text(), QStringLiteral("75%"));
    QVERIFY(strip->JumpEnabled() && strip->ArrowLabel()->isVisible());
}

void TestLessonStatistics::cardsCentred_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("smallest window") << 864;
    QTest::newRow("wider") << 1000;
    QTest::newRow("wider still") << 1200;
}

// The cards stand two to a row under the heading row, and the rows sit centred with equal blanks
// either side, however wide the window.
void TestLessonStatistics::cardsCentred() {
    QFETCH(int, width);
    CourseDetailWidgetConroller* detail = OpenStatistics();
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 10, kWaitMs);
    CourseDetailWidget* window = detail->Window();
    window->resize(width, 700);
    QListView* list = window->GetListView();
    auto card = [&](int row) { return list->visualRect(detail->Model()->index(row, 0)); };
    auto blanks = [&] {
        const int left = list->viewport()->mapTo(list, card(1).topLeft()).x();
        // The right edge reported for a card is its last pixel, so one more is taken off to count
        // blank pixels. In a list 864 wide, a card ending at pixel 831 leaves 864 - 831 - 1 = 32.
        const int right = list->width() - list->viewport()->mapTo(list, card(2).topRight()).x() - 1;
        return qAbs(left - right);
    };
    // Retried until the list has laid itself out after the resize. It asks that cards 1 and 2
    // share a row below the heading and that the blanks differ by 3 pixels at most, which leaves
    // room for rounding.
    QTRY_VERIFY(card(2).top() == card(1).top() && card(1).top() > card(0).top() && blanks() <= 3);
    QVERIFY(card(3).top() > card(1).top());
}

// Three and four cards both fill two rows, 2 * 275 + 130 = 680, and no cards leave the bare 130.
// With an empty list the strip's count stays at the 3 of the load before.
void TestLessonStatistics::heights_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("shownCount");
    QTest::newRow("none") << 0 << 130 << "3";
    QTest::newRow("three") << 3 << 680 << "3";
    QTest::newRow("four") << 4 << 680 << "4";
}

void TestLessonStatistics::heights() {
    QFETCH(int, count);
    QFETCH(int, height);
    QFETCH(QString, shownCount);
    QJsonArray three;
    for (int i = 3; i >= 1; --i) three.append(BoxLessonStatistics::MakeQuestion(QString::number(i), 1, 3));
    // Three questions are loaded first in every row, so the second load is a change from a known
    // state. Without it the kept count in the empty case could not be seen.
    m_stats->SetQuestions(QString(), three);
    CourseDetailWidgetConroller* detail = OpenStatistics();
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 4, kWaitMs);
    QJsonArray list;
    for (int i = count; i >= 1; --i) list.append(BoxLessonStatistics::MakeQuestion(QString::number(i), 1, 3));
    m_stats->SetQuestions(QString(), list);
    detail->LoadCourse();
    // With three questions the row count is the same before and after the second load. Waiting for
    // the second request, and for a round trip further down, makes sure that the checks look at
    // the new answer.
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KTGetQueList").size(), 2, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), count + 1, kWaitMs);
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(detail->Window()->ContentWidget()->height(), height);
    QCOMPARE(detail->Window()->PreviewWidget()->CountLabel()->text(), shownCount);
    QList<int> numbers;
    for (int row = 1; row < detail->Model()->rowCount(); ++row)
        numbers << detail->Model()->index(row, 0).data(CourseDetailItemModel::NumberRole).toInt();
    QList<int> expected;
    for (int i = count; i >= 1; --i) expected << i;
    QCOMPARE(numbers, expected);
}

// Walks through the segments of an online lesson: the whole lesson, the own classroom, one without
// classes, and back. The request log is cleared before each click so that the comparisons cover
// that click alone.
void TestLessonStatistics::onlineSegments() {
    SetHeader(1, 2);
    LoadRoom();
    CourseDetailWidgetConroller* detail = OpenStatistics();
    CustomSegmentWidget* bar = detail->Window()->SegmentWidget();
    QVERIFY(bar->isVisible());
    QCOMPARE(detail->Window()->MainLayout()->indexOf(bar), 0);
    QStringList texts;
    for (int i = 0; i < bar->ButtonCount(); ++i) texts << bar->Button(i)->text();
    QCOMPARE(texts, (QStringList{"#1419", "#1421", "#1420", "#1420"}));
    QCOMPARE(bar->SelectedIndex(), 0);
    // The whole lesson: both requests with an empty class id, the questions first.
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 10, kWaitMs);
    // Online the questions are asked for before the summary, the reverse of the plain lesson in
    // wholeLessonLoads().
    QCOMPARE(Sent(m_box, {"KTGetCourseInfo", "KTGetQueList"}), (QStringList{"KTGetQueList", "KTGetCourseInfo"}));
    QCOMPARE(ClassIds(m_box, "KTGetQueList"), QStringList{""});
    QTRY_COMPARE(detail->Window()->PreviewWidget()->ClassNameLabel()->toolTip(), QStringLiteral("#1419"));
    // A classroom: its first class.
    m_box->ClearRequestLog();
    bar->Button(1)->click();
    // The summary request is the second of the pair, so once it is logged the question request is
    // there too and both can be compared without another wait.
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KTGetCourseInfo").size(), 1, kWaitMs);
    QCOMPARE(Sent(m_box, {"KTGetCourseInfo", "KTGetQueList"}), (QStringList{"KTGetQueList", "KTGetCourseInfo"}));
    // The master's classroom has class-a and class-b, but one request for the first class is
    // expected.
    QCOMPARE(ClassIds(m_box, "KTGetQueList"), QStringList{"class-a"});
    QCOMPARE(ClassIds(m_box, "KTGetCourseInfo"), QStringList{"class-a"});
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 4, kWaitMs);
    QTRY_COMPARE(detail->Window()->PreviewWidget()->ClassNameLabel()->toolTip(), QStringLiteral("#1421"));
    // A classroom without classes: nothing asked, an empty grid and summary.
    m_box->ClearRequestLog();
    bar->Button(3)->click();
    // There is no answer to wait for when nothing is sent. The round trip gives a wrongly sent
    // request the time to show up in the log before it is checked for emptiness.
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(Requests(m_box, "KTGetCourseInfo").isEmpty() && Requests(m_box, "KTGetQueList").isEmpty());
    QCOMPARE(detail->Model()->rowCount(), 0);
    QCOMPARE(detail->Window()->PreviewWidget()->SignInLabel()->text(), QStringLiteral("0/0"));
    QCOMPARE(detail->Window()->PreviewWidget()->ClassNameLabel()->toolTip(), QStringLiteral("#1420"));
    // Back to the whole lesson: empty class ids again.
    bar->Button(0)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KTGetCourseInfo").size(), 1, kWaitMs);
    QCOMPARE(ClassIds(m_box, "KTGetQueList"), QStringList{""});
    QCOMPARE(ClassIds(m_box, "KTGetCourseInfo"), QStringList{""});
}

// When leading, the sign-in can be opened from the whole lesson and the own classroom, but not
// from another classroom. A member lesson allows it from the own classroom alone, and not while
// the status is 2, the sign-in itself.
void TestLessonStatistics::signInClickable_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("segment");
    QTest::addColumn<bool>("clickable");
    QTest::newRow("member lesson at sign-in, all") << 2 << 2 << 0 << false;
    QTest::newRow("member lesson at sign-in, own") << 2 << 2 << 1 << false;
    QTest::newRow("member lesson, own classroom") << 2 << 4 << 1 << true;
    QTest::newRow("member lesson, all") << 2 << 4 << 0 << false;
    QTest::newRow("leading, all") << 1 << 4 << 0 << true;
    QTest::newRow("leading at sign-in, all") << 1 << 2 << 0 << true;
    QTest::newRow("leading, own classroom") << 1 << 4 << 1 << true;
    QTest::newRow("leading, another classroom") << 1 << 4 << 2 << false;
}

void TestLessonStatistics::signInClickable() {
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(int, segment);
    QFETCH(bool, clickable);
    EnterLesson(kind, 2, status);
    LoadRoom();
    m_box->ClearRequestLog();
    CourseDetailWidgetConroller* detail = OpenStatistics();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KTGetCourseInfo").size(), 1, kWaitMs);
    // Cleared between opening and clicking, so the next wait is for the click's own load. The rows
    // with segment 0 click the segment already chosen, and that too must load again.
    m_box->ClearRequestLog();
    detail->Window()->SegmentWidget()->Button(segment)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KTGetCourseInfo").size(), 1, kWaitMs);
    QVERIFY(BoxRoundTrip(m_box));
    CoursePreviewWidget* strip = detail->Window()->PreviewWidget();
    QCOMPARE(strip->JumpEnabled(), clickable);
    QCOMPARE(strip->ArrowLabel()->isVisible(), clickable);
}

// A finished question opens its detail. The running question and the heading row both lead to the
// current question instead.
void TestLessonStatistics::clicks_data() {
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("signal");
    QTest::newRow("header row") << false << 0 << "jumpCurrentQuestion";
    QTest::newRow("running question") << false << 1 << "jumpCurrentQuestion";
    QTest::newRow("finished question") << false << 2 << "showQuestion";
    QTest::newRow("online, header row") << true << 0 << "jumpCurrentQuestion";
    QTest::newRow("online, finished question") << true << 4 << "showQuestion";
}

void TestLessonStatistics::clicks() {
    QFETCH(bool, online);
    QFETCH(int, row);
    QFETCH(QString, signal);
    if (online) {
        SetHeader(1, 2);
        LoadRoom();
    }
    CourseDetailWidgetConroller* detail = OpenStatistics();
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 10, kWaitMs);
    if (online) {
        // The own classroom is chosen so that the signals have a classroom to carry: its id
        // "master" is expected below, where a plain lesson gives an empty id.
        detail->Window()->SegmentWidget()->Button(1)->click();
        QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 4, kWaitMs);
    }
    QSignalSpy jump(detail, &CourseDetailWidgetConroller::jumpCurrentQuestion);
    QSignalSpy show(detail, &CourseDetailWidgetConroller::showQuestion);
    QListView* view = detail->Window()->GetListView();
    // The row is limited to what the model has. The online case asks for row 4, but class-a has
    // three questions and the heading, so min(4, 3) picks row 3, the last card.
    const QModelIndex index = detail->Model()->index(qMin(row, detail->Model()->rowCount() - 1), 0);
    QTRY_VERIFY(view->visualRect(index).isValid());
    // Item views take their mouse events on the viewport, and visualRect() is given in the
    // viewport's coordinates, so the click goes there.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    const QString uuid = online ? QStringLiteral("master") : QString();
    if (signal == "jumpCurrentQuestion") {
        QCOMPARE(jump.count(), 1);
        QCOMPARE(show.count(), 0);
        QCOMPARE(jump.first().first().value<OLCRAttendClass>().GetEduUuid(), uuid);
    } else {
        QCOMPARE(show.count(), 1);
        QCOMPARE(jump.count(), 0);
        const auto question = show.first().first().value<HDKTLessonQuestionData>();
        QCOMPARE(question.GetCurrentStatus(), 3);
        QCOMPARE(question.GetLessonQuestionId(), index.data(CourseDetailItemModel::KeyRole).toString());
        QCOMPARE(show.first().at(1).value<OLCRAttendClass>().GetEduUuid(), uuid);
    }
}

// Follows the windows as the classroom manager opens them: panel, statistics, question detail,
// statistics again, sign-in. These controllers belong to the manager and not to the fields of this
// class, so QPointers tell when they are gone. Signals are emitted by hand; the clicks behind them
// are covered by clicks().
void TestLessonStatistics::managerOpensWindows() {
    EnterLesson(1, 0, 4);
    HDKTClassroomManager* classroom = Classroom();
    // The in-class panel opens the statistics.
    classroom->HavingClassroom();
    QVERIFY(classroom->InClassPanel());
    emit classroom->InClassPanel()->courseDetail();
    QTRY_VERIFY(classroom->CourseDetail());
    QPointer<CourseDetailWidgetConroller> detail = classroom->CourseDetail();
    QVERIFY(detail);
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 10, kWaitMs);
    // A finished rush answer: its detail; closing it loads the statistics again.
    const HDKTLessonQuestionData rush = detail->Model()->index(4, 0).data(CourseDetailItemModel::DataRole).value<HDKTLessonQuestionData>();
    // Row 4 holds question 6, as the rows run down from question 9 in row 1. Type 6 has a student
    // to show in the detail.
    QCOMPARE(rush.GetQuestionType(), 6);
    emit detail->showQuestion(rush, OLCRAttendClass());
    QTRY_VERIFY(classroom->QuestionDetail());
    QPointer<QuestionDetailWidgetController> shown = classroom->QuestionDetail();
    QVERIFY(shown->Widget()->isVisible());
    QCOMPARE(shown->Question().GetLessonQuestionId(), QStringLiteral("6"));
    // Cleared while the detail is open, so the single question request awaited below must come
    // from the reload after closing.
    m_box->ClearRequestLog();
    shown->Close();
    QTRY_VERIFY(!shown);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KTGetQueList").size(), 1, kWaitMs);
    // The sign-in block: the statistics go, the sign-in comes.
    emit detail->jumpSignin();
    QTRY_VERIFY(!detail);
    QTRY_VERIFY(classroom->SignInController() && classroom->SignInController()->Widget()->isVisible());
    // cleanup() does not know this window, so the test closes it itself.
    classroom->SignInController()->Close();
}

void TestLessonStatistics::picturesOncePerId() {
    SetHeader(1, 2);
    LoadRoom();
    const int before = PictureRequests(m_box);
    CourseDetailWidgetConroller* detail = OpenStatistics();
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 10, kWaitMs);
    // Starts at row 1 because row 0 is the heading, which has no picture.
    auto arrived = [detail] {
        for (int row = 1; row < detail->Model()->rowCount(); ++row) {
            if (detail->Model()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().isNull()) return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(arrived(), kWaitMs);
    // Nine questions, nine requests. The difference to the count taken before opening is used, as
    // the log may hold earlier pictures.
    QCOMPARE(PictureRequests(m_box) - before, 9);
    for (int row = 1; row < detail->Model()->rowCount(); ++row) {
        const QModelIndex index = detail->Model()->index(row, 0);
        // Each question's thumbnail has its own colour, so a picture that landed on the wrong card
        // is found here and not just a missing one.
        QCOMPARE(Centre(index.data(Qt::DecorationRole).value<QPixmap>()),
                 BoxLessonStatistics::ThumbnailColour(index.data(CourseDetailItemModel::KeyRole).toString()));
    }
    // Another segment, back, and a reload: the same pictures, none fetched again.
    detail->Window()->SegmentWidget()->Button(1)->click();
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 4, kWaitMs);
    // Checked at once, without a retry: the pictures must already be on the cards when the rows
    // appear, since they were fetched for the whole lesson before.
    QVERIFY(arrived());
    detail->Window()->SegmentWidget()->Button(0)->click();
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 10, kWaitMs);
    detail->LoadCourse();
    QVERIFY(BoxRoundTrip(m_box));
    QVERIFY(arrived());
    QCOMPARE(PictureRequests(m_box) - before, 9);
}

void TestLessonStatistics::pictureKeyIsExact() {
    // Only question 12 has a picture; the card of 123 comes first.
    QJsonArray list{BoxLessonStatistics::MakeQuestion("123", 1, 3), BoxLessonStatistics::MakeQuestion("12", 1, 3, "keys")};
    m_stats->SetQuestions(QString(), list);
    // Built here and not by OpenStatistics(), because the spy has to be attached before Show()
    // starts the loading.
    m_detail.reset(new CourseDetailWidgetConroller(nullptr, nullptr));
    CourseDetailWidgetConroller* detail = m_detail.get();
    QSignalSpy changed(detail->Model(), &QAbstractItemModel::dataChanged);
    detail->Show();
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 3, kWaitMs);
    const QModelIndex card12 = detail->Model()->index(2, 0);
    QCOMPARE(card12.data(CourseDetailItemModel::KeyRole).toString(), QStringLiteral("12"));
    QTRY_VERIFY_WITH_TIMEOUT(!card12.data(Qt::DecorationRole).value<QPixmap>().isNull(), kWaitMs);
    QCOMPARE(Centre(card12.data(Qt::DecorationRole).value<QPixmap>()), BoxLessonStatistics::ThumbnailColour("12"));
    // "12" is also the beginning of "123", so a search by prefix or by part of the key would have
    // put the picture on this card, which comes first.
    QVERIFY(detail->Model()->index(1, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    // The same card repaints: the model says its picture changed.
    QTRY_VERIFY(changed.count() >= 1);
    QCOMPARE(changed.last().first().toModelIndex(), card12);
}

void TestLessonStatistics::oddStemPaths() {
    CourseDetailWidgetConroller* detail = OpenStatistics();
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 10, kWaitMs);
    // Question 6's stem lies in "lesson 7/Q&A #1+ä".
    const QModelIndex card6 = detail->Model()->index(4, 0);
    QCOMPARE(card6.data(CourseDetailItemModel::KeyRole).toString(), QStringLiteral("6"));
    QTRY_VERIFY_WITH_TIMEOUT(!card6.data(Qt::DecorationRole).value<QPixmap>().isNull(), kWaitMs);
    QCOMPARE(Centre(card6.data(Qt::DecorationRole).value<QPixmap>()), BoxLessonStatistics::ThumbnailColour("6"));
    // The path is encoded as a whole, slashes included: a blank becomes %20, "/" becomes %2F, and
    // "ä" its two UTF-8 bytes, %C3%A4. Left as they are, "&" and "#" would end the path parameter
    // early.
    const QString path = BoxLessonStatistics::ThumbnailPath(QStringLiteral("lesson 7/Q&A #1+ä"), "6");
    QVERIFY(m_box->HttpRequests().contains(kGetImage + QString::fromLatin1(QUrl::toPercentEncoding(path))));
}

// A refusal shows the message sent by the box, whichever of the two requests was refused; the test
// gives both the same text. For a dropped answer no wording is fixed, so the empty expectation
// means that some text must appear.
void TestLessonStatistics::failuresToast_data() {
    QTest::addColumn<QString>("api");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("toast");
    QTest::newRow("summary refused") << "KTGetCourseInfo" << true << "summary refused";
    QTest::newRow("questions refused") << "KTGetQueList" << true << "summary refused";
    QTest::newRow("summary dropped") << "KTGetCourseInfo" << false << "";
}

void TestLessonStatistics::failuresToast() {
    QFETCH(QString, api);
    QFETCH(bool, refused);
    QFETCH(QString, toast);
    CourseDetailWidgetConroller* detail = OpenStatistics();
    QTRY_COMPARE_WITH_TIMEOUT(detail->Model()->rowCount(), 10, kWaitMs);
    CoursePreviewWidget* strip = detail->Window()->PreviewWidget();
    QTRY_COMPARE(strip->SignInLabel()->text(), QStringLiteral("28/30"));
    // Made after the first load has finished, so that it records the toasts of the failing reload
    // alone.
    ToastRecorder toasts;
    if (refused) {
        m_box->RefuseRequest(api, 7, QStringLiteral("summary refused"));
        detail->LoadCourse();
    } else {
        // The summary is asked for first in a plain lesson, so it is the one that loses its
        // answer. The toast appears when the request times out after 5000 ms.
        m_box->DropAnswers(1);
        detail->LoadCourse();
    }
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts.size(), 1, kWaitMs);
    if (!toast.isEmpty()) QCOMPARE(toasts.texts.first(), toast);
    else QVERIFY(!toasts.texts.first().isEmpty());
    QCOMPARE(toasts.targets.first(), detail->Window());
    // The view keeps what it showed.
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(strip->SignInLabel()->text(), QStringLiteral("28/30"));
    QCOMPARE(strip->CountLabel()->text(), QStringLiteral("9"));
    QCOMPARE(detail->Model()->rowCount(), 10);
}

// Showing the same controller again must keep the chosen segment and load its data once more.
// Segment 2 is member-1, whose single class is class-c.
void TestLessonStatistics::reopenMarksChosenSegment() {
    SetHeader(1, 2);
    LoadRoom();
    CourseDetailWidgetConroller* detail = OpenStatistics();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KTGetCourseInfo").size(), 1, kWaitMs);
    detail->Window()->SegmentWidget()->Button(2)->click();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KTGetCourseInfo").size(), 2, kWaitMs);
    m_box->ClearRequestLog();
    detail->Show();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "KTGetCourseInfo").size(), 1, kWaitMs);
    QCOMPARE(ClassIds(m_box, "KTGetCourseInfo"), QStringList{"class-c"});
    QCOMPARE(ClassIds(m_box, "KTGetQueList"), QStringList{"class-c"});
    QCOMPARE(detail->Window()->SegmentWidget()->SelectedIndex(), 2);
    QCOMPARE(detail->SelectedSegment(), 2);
}

// ---- the answered-question detail ----

QuestionDetailWidgetController* TestLessonStatistics::OpenDetail(const QJsonObject& question) {
    // The question is set before Show(), which builds the window from it. The stem picture arrives
    // later, so callers that need it wait for StemPicture().
    m_question.reset(new QuestionDetailWidgetController(nullptr, nullptr));
    m_question->SetQuestionData(Record(question));
    m_question->Show();
    return m_question.get();
}

void TestLessonStatistics::detailBottomFrame_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("bottom");
    // The frame with the student belongs to the random pick and the rush answer, types 5 and 6,
    // which go to one student.
    for (int type = 1; type <= 9; ++type) QTest::addRow("type %d", type) << type << (type == 5 || type == 6);
}

void TestLessonStatistics::detailBottomFrame() {
    QFETCH(int, type);
    QFETCH(bool, bottom);
    QuestionDetailWidgetController* detail = OpenDetail(BoxLessonStatistics::MakeQuestion("1", type, 3));
    QCOMPARE(detail->Window()->BottomFrame()->isVisible(), bottom);
    QVERIFY(detail->Window()->QuestionImageLabel()->isVisible());
    QCOMPARE(detail->Window()->windowTitle(), QStringLiteral("#1024"));
}

// The card's thumbnail name is turned into the full picture taken when the question stopped:
// "1_Thumbnail.jpg" becomes "1_screenShotWhenStop.jpg" in the same folder. Another name is fetched
// unchanged, and an empty one fetches nothing.
void TestLessonStatistics::detailStemPaths_data() {
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("fetched");
    QTest::newRow("thumbnail") << "lesson-7/1_Thumbnail.jpg" << "lesson-7/1_screenShotWhenStop.jpg";
    QTest::newRow("other name") << "lesson-7/1_screenShotWhenStop.jpg" << "lesson-7/1_screenShotWhenStop.jpg";
    QTest::newRow("odd folder") << "lesson 7/Q&A #1+ä/6_Thumbnail.jpg" << "lesson 7/Q&A #1+ä/6_screenShotWhenStop.jpg";
    QTest::newRow("none") << "" << "";
}

void TestLessonStatistics::detailStemPaths() {
    QFETCH(QString, stem);
    QFETCH(QString, fetched);
    // The box has written the pictures of its lesson.
    m_stats->WritePictures(m_stats->Questions(QString()));
    // Question 1 is written in the folder "lesson-7" as well, since the first two rows fetch it
    // from there.
    m_stats->WritePictures(QJsonArray{BoxLessonStatistics::MakeQuestion("1", 1, 3, "lesson-7")});
    QJsonObject question = BoxLessonStatistics::MakeQuestion("1", 1, 3);
    question.insert("StemContent", stem);
    const int before = PictureRequests(m_box);
    QuestionDetailWidgetController* detail = OpenDetail(question);
    if (fetched.isEmpty()) {
        QVERIFY(BoxRoundTrip(m_box));
        QCOMPARE(PictureRequests(m_box), before);
        QVERIFY(detail->Window()->StemPicture().isNull());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!detail->Window()->StemPicture().isNull(), kWaitMs);
    QCOMPARE(m_box->HttpRequests().last(), kGetImage + QString::fromLatin1(QUrl::toPercentEncoding(fetched)));
    // The file name up to its first underscore is the question id, "6" for
    // "6_screenShotWhenStop.jpg", and the id decides the colour expected in the picture.
    const QString id = QFileInfo(fetched).fileName().section('_', 0, 0);
    QCOMPARE(Centre(detail->Window()->StemPicture()), BoxLessonStatistics::StopPictureColour(id));
}

// Without a head picture the icon shows the last three digits of the student number, 234 for
// 20240234, or the whole number if it is shorter. The number 100000 and an empty one stand for a
// visitor, who gets a picture instead. A head address replaces the text.
void TestLessonStatistics::detailHeads_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("headUrl");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visitor");
    QTest::newRow("number") << "20240234" << false << "234" << false;
    QTest::newRow("short number") << "7" << false << "7" << false;
    QTest::newRow("visitor") << "100000" << false << "" << true;
    QTest::newRow("no number") << "" << false << "" << true;
    QTest::newRow("head picture") << "20240234" << true << "" << false;
}

void TestLessonStatistics::detailHeads() {
    QFETCH(QString, number);
    QFETCH(bool, headUrl);
    QFETCH(QString, text);
    QFETCH(bool, visitor);
    m_stats->WritePictures(m_stats->Questions(QString()));
    QJsonObject question = BoxLessonStatistics::MakeQuestion("6", 6, 3);
    question.insert("StudentName", "Ada");
    question.insert("StudentNumber", number);
    if (headUrl) {
        question.insert("StudentHeadImgUrl", QStringLiteral("http://%1:9072/file?path=%2")
                                                 .arg(m_box->GetOptions().address, BoxLessonStatistics::kHeadPath));
    }
    QuestionDetailWidgetController* detail = OpenDetail(question);
    QLabel* head = detail->Window()->HeadIcon();
    QCOMPARE(detail->Window()->NameLabel()->text(), QStringLiteral("Ada"));
    if (headUrl) {
        QTRY_VERIFY_WITH_TIMEOUT(head->pixmap() && !head->pixmap()->isNull(), kWaitMs);
        QCOMPARE(head->pixmap()->size(), QSize(48, 48));
        QCOMPARE(Centre(*head->pixmap()), BoxLessonStatistics::kHeadColour);
        return;
    }
    QCOMPARE(head->text(), text);
    // A label without a picture may return a null pointer or a null pixmap; both count as no
    // picture, which is what a numbered student must have.
    QCOMPARE(head->pixmap() && !head->pixmap()->isNull(), visitor);
    if (visitor) QCOMPARE(head->pixmap()->size(), QSize(48, 48));
}

// In an online lesson the icon names the classroom instead of the student number. Class-b is the
// master's second class, so the search must go past the first. A class that is in no member's list
// counts as another classroom and leaves the class line hidden.
void TestLessonStatistics::detailOnlineHeads_data() {
    QTest::addColumn<QString>("classId");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("classLine");
    QTest::newRow("master's class") << "class-b" << "#1421" << "Grade 3 Class class-b#941";
    QTest::newRow("member's class") << "class-c" << "#1420" << "Grade 3 Class class-c#941";
    QTest::newRow("unknown class") << "class-x" << "#1420" << "";
}

void TestLessonStatistics::detailOnlineHeads() {
    QFETCH(QString, classId);
    QFETCH(QString, head);
    QFETCH(QString, classLine);
    SetHeader(1, 2);
    LoadRoom();
    QJsonObject question = BoxLessonStatistics::MakeQuestion("6", 6, 3);
    question.insert("ClassId", classId);
    question.insert("StudentName", "Ada");
    question.insert("StudentNumber", "20240234");
    QuestionDetailWidgetController* detail = OpenDetail(question);
    QCOMPARE(detail->Window()->HeadIcon()->text(), head);
    QCOMPARE(detail->Window()->HeadIcon()->property("bMember").toInt(), 1);
    QCOMPARE(detail->Window()->ClassLabel()->isVisible(), !classLine.isEmpty());
    if (!classLine.isEmpty()) QCOMPARE(detail->Window()->ClassLabel()->text(), classLine);
}

// The right answer field holds the judgement here: "1" is right, "0" is wrong, and an empty one is
// not judged, which hides the label. The -1 marks that last case for the test and is no value of
// the property.
void TestLessonStatistics::detailResult_data() {
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("bTrue");
    QTest::addColumn<QString>("text");
    QTest::newRow("right") << "1" << 1 << "#1446#1443";
    QTest::newRow("wrong") << "0" << 0 << "#1447#1444";
    QTest::newRow("unjudged") << "" << -1 << "";
}

void TestLessonStatistics::detailResult() {
    QFETCH(QString, right);
    QFETCH(int, bTrue);
    QFETCH(QString, text);
    QJsonObject question = BoxLessonStatistics::MakeQuestion("6", 6, 3);
    question.insert("KTRightAnswer", right);
    QuestionDetailWidgetController* detail = OpenDetail(question);
    QLabel* result = detail->Window()->ResultLabel();
    QCOMPARE(result->isVisible(), bTrue >= 0);
    if (bTrue < 0) return;
    QCOMPARE(result->property("bTrue").toInt(), bTrue);
    QCOMPARE(result->text(), text);
}

void TestLessonStatistics::detailResize() {
    m_stats->WritePictures(m_stats->Questions(QString()));
    // The stem comes slowly, so that the window is resized before it arrives.
    const QString path = BoxLessonStatistics::StopPicturePath("lesson-7", "5");
    BoxSimulator::FileAnswer slow;
    slow.kind = BoxSimulator::FileAnswer::Trickle;
    QFile file(m_sandbox.filePath(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    slow.body = file.readAll();
    // Sending twice the file's size per second makes the picture take about half a second, enough
    // for the resize and the checks before it.
    slow.bytesPerSecond = slow.body.size() * 2;
    m_box->SetFileAnswer(path, slow);
    QuestionDetailWidgetController* detail = OpenDetail(BoxLessonStatistics::MakeQuestion("5", 5, 3, "lesson-7"));
    QuestionDetailWidget* window = detail->Window();
    QLabel* image = window->QuestionImageLabel();
    // The cache key identifies the pixmap's contents. The same key after the resize shows that the
    // default picture was left alone and not scaled as a stem would be.
    const qint64 defaultKey = image->pixmap()->cacheKey();
    window->resize(1000, 760);
    QCOMPARE(image->pixmap()->cacheKey(), defaultKey);
    QVERIFY(window->StemPicture().isNull());
    QTRY_VERIFY_WITH_TIMEOUT(!window->StemPicture().isNull(), kWaitMs);
    QCOMPARE(image->pixmap()->size(), image->size());
    window->resize(1200, 900);
    QTRY_COMPARE(image->pixmap()->size(), image->size());
    // Makes sure that the image really grew with the window; otherwise equal sizes would also hold
    // for a label that kept its old width.
    QVERIFY(image->size().width() > 1000 - 40);
    // init() does not remove file answers, so the slow one is taken away here before other tests
    // fetch the same picture.
    m_box->ClearFileAnswers();
}

void TestLessonStatistics::detailNamesArePlainText() {
    QJsonObject question = BoxLessonStatistics::MakeQuestion("6", 6, 3);
    question.insert("StudentName", "<b>x</b>");
    QuestionDetailWidgetController* detail = OpenDetail(question);
    // The markup must come back as typed, with the format set to plain text. With Qt's automatic
    // format a name like this would be shown as bold "x".
    QCOMPARE(detail->Window()->NameLabel()->text(), QStringLiteral("<b>x</b>"));
    QCOMPARE(detail->Window()->NameLabel()->textFormat(), Qt::PlainText);
    // The strip's title too.
    CoursePreviewWidget strip(nullptr);
    strip.SetPreviewData(QStringLiteral("<b>x</b>"), 1, 2, 3, 4);
    QCOMPARE(strip.ClassNameLabel()->text(), QStringLiteral("<b>x</b>"));
    QCOMPARE(strip.ClassNameLabel()->textFormat(), Qt::PlainText);
}

// ---- creating a course ----

void TestLessonStatistics::SetSyncData() {
    auto entry = [](const QString& classId, const QString& courseId, const QString& course) {
        EduCloudClassInfo info;
        info.SetClassId(classId);
        info.SetGradeName(QStringLiteral("Grade 4 "));
        info.SetClassName(QStringLiteral("Class ") + classId);
        ClassModelSyncData model;
        model.SetClassId(classId);
        model.SetCourseId(courseId);
        model.SetCourseName(course);
        model.SetEduClassInfo(info);
        return model;
    };
    // Maths twice for class a, once for b; physics for a; any other subject for c.
    Manager()->SetClassModelSyncData({entry("a", "maths", "Maths"), entry("a", "maths", "Maths"),
                                      entry("b", "maths", "Maths"), entry("a", "physics", "Physics"),
                                      entry("c", CourseCreateEditWidget::kOtherSubjectId, "Other")});
}

// The classes and courses are set first because the page's two lists are built from them. The host
// has no layout, so the page is given its size by hand. The caller gets a page that is already
// shown, with the defaults of 45 minutes and 4 rooms.
CourseCreateWidgetController* TestLessonStatistics::OpenCreate() {
    SetSyncData();
    m_host.reset(new QWidget);
    m_host->resize(700, 500);
    m_create.reset(new CourseCreateWidgetController(m_host.get(), nullptr));
    m_create->Widget()->resize(700, 500);
    m_host->show();
    m_create->Show();
    return m_create.get();
}

// The length moves by 5 and stays within 1 to 999: 3 - 5 ends at 1, and 996 + 5 ends at 999. The
// rooms move by 1 within 1 to 20. An empty field counts as 0, so plus gives 5 for the length and 1
// for the rooms, and minus gives 1.
void TestLessonStatistics::createSteps_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("increase");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("duration - on 3") << "duration" << false << "3" << "1";
    QTest::newRow("duration - on 45") << "duration" << false << "45" << "40";
    QTest::newRow("duration - on empty") << "duration" << false << "" << "1";
    QTest::newRow("duration + on 996") << "duration" << true << "996" << "999";
    QTest::newRow("duration + on empty") << "duration" << true << "" << "5";
    QTest::newRow("rooms + on 19") << "rooms" << true << "19" << "20";
    QTest::newRow("rooms + on 20") << "rooms" << true << "20" << "20";
    QTest::newRow("rooms - on 1") << "rooms" << false << "1" << "1";
    QTest::newRow("rooms + on empty") << "rooms" << true << "" << "1";
}

void TestLessonStatistics::createSteps() {
    QFETCH(QString, input);
    QFETCH(bool, increase);
    QFETCH(QString, before);
    QFETCH(QString, after);
    CourseCreateEditWidget* edit = OpenCreate()->Page()->EditWidget();
    const bool duration = input == "duration";
    KRInput* field = duration ? edit->DurationInput() : edit->RoomInput();
    QCOMPARE(field->lineEdit()->text(), duration ? QStringLiteral("45") : QStringLiteral("4"));
    field->lineEdit()->setText(before);
    QPushButton* button = duration ? (increase ? edit->DurationIncrease() : edit->DurationDecrease())
                                   : (increase ? edit->RoomIncrease() : edit->RoomDecrease());
    // The theme's one stepper.
    QCOMPARE(button->property("role").toString(), QStringLiteral("stepper"));
    QCOMPARE(button->text(), increase ? QStringLiteral("+") : QStringLiteral("-"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(field->lineEdit()->text(), after);
}

void TestLessonStatistics::createConfirmAble() {
    CourseCreateContainerWidget* page = OpenCreate()->Page();
    CourseCreateEditWidget* edit = page->EditWidget();
    QVERIFY(page->CreateButton()->isEnabled());
    for (KRInput* input : {edit->DurationInput(), edit->RoomInput()}) {
        const QString kept = input->lineEdit()->text();
        input->lineEdit()->clear();
        QTRY_VERIFY(!page->CreateButton()->isEnabled());
        QTest::keyClicks(input->lineEdit(), QStringLiteral("3"));
        QTRY_VERIFY(page->CreateButton()->isEnabled());
        // The value goes back before the other field is tried, so the button depends on one field
        // at a time. It also leaves the rooms at 4 for the last check.
        input->lineEdit()->setText(kept);
    }
    // Letters and numbers out of range never go in.
    QTest::keyClicks(edit->RoomInput()->lineEdit(), QStringLiteral("x9"));
    // The "x" is no digit, and the 9 would make 49, beyond the 20 rooms allowed, so the field
    // keeps its 4.
    QCOMPARE(edit->RoomInput()->lineEdit()->text(), QStringLiteral("4"));
}

void TestLessonStatistics::createLists() {
    CourseCreateEditWidget* edit = OpenCreate()->Page()->EditWidget();
    QComboBox* courses = edit->CourseInput()->comboBox();
    QComboBox* classes = edit->ClassInput()->comboBox();
    QCOMPARE(courses->count(), 3);
    QCOMPARE(courses->itemText(0), QStringLiteral("Maths"));
    QStringList shown;
    for (int i = 0; i < classes->count(); ++i) shown << classes->itemText(i);
    // Maths lists class a once although it is there twice, then class b, then the entry for no
    // class, which ends the list.
    QCOMPARE(shown, (QStringList{"Grade 4 Class a#941", "Grade 4 Class b#941", "#1438"}));
    courses->setCurrentIndex(1);
    // Choosing another course rebuilds the class list. Physics has class a alone, so with the
    // entry for no class there are two, and the first is selected.
    QCOMPARE(classes->count(), 2);
    QCOMPARE(classes->itemText(0), QStringLiteral("Grade 4 Class a#941"));
    QCOMPARE(edit->CurrentClassId(), QStringLiteral("a"));
    classes->setCurrentIndex(1);
    QCOMPARE(edit->CurrentClassId(), CourseCreateEditWidget::kNoClassId);
}

// Lists and steppers alike: the title left of its field, titles and fields starting and ending on one edge each.
void TestLessonStatistics::createTitlesInOneColumn() {
    CourseCreateEditWidget* edit = OpenCreate()->Page()->EditWidget();
    QTRY_VERIFY(edit->isVisible());
    // Positions are mapped to the edit page, because the fields sit in different parents and their
    // own coordinates could not be compared.
    const auto left = [edit](QWidget* w) { return w->mapTo(edit, QPoint(0, 0)).x(); };
    const auto middle = [edit](QWidget* w) { return w->mapTo(edit, w->rect().center()).y(); };
    const QList<QLabel*> labels = edit->findChildren<QLabel*>(QStringLiteral("pre-label"));
    // These two are the titles of the steppers. The lists carry their title inside the input,
    // under another object name, and are compared with the first of these.
    QCOMPARE(labels.size(), 2);
    const int fieldLeft = left(edit->DurationDecrease());
    QCOMPARE(left(edit->RoomDecrease()), fieldLeft);
    for (KRInput* input : {edit->CourseInput(), edit->ClassInput()}) {
        auto* title = input->findChild<QLabel*>(QStringLiteral("input-title"));
        QVERIFY(title && title->isVisible());
        QCOMPARE(left(title), left(labels.first()));
        QCOMPARE(title->width(), labels.first()->width());
        // Beside the list, not above it.
        QCOMPARE(middle(title), middle(input->comboBox()));
        QCOMPARE(left(input->comboBox()), fieldLeft);
        QCOMPARE(left(input->comboBox()) + input->comboBox()->width(),
                 left(edit->DurationIncrease()) + edit->DurationIncrease()->width());
    }
    // The two numbers share their edges, the rooms' with an empty unit column where the length has "min".
    QCOMPARE(left(edit->RoomInput()), left(edit->DurationInput()));
    QCOMPARE(edit->RoomInput()->width(), edit->DurationInput()->width());
    QCOMPARE(left(edit->RoomIncrease()), left(edit->DurationIncrease()));
}

void TestLessonStatistics::createButtonsOnScale_data() {
    QTest::addColumn<bool>("create");
    QTest::newRow("create") << true;
    QTest::newRow("close") << false;
}

// The bottom bar's buttons on the theme's one scale, as wide as the other course pages' buttons.
void TestLessonStatistics::createButtonsOnScale() {
    QFETCH(bool, create);
    CourseCreateContainerWidget* page = OpenCreate()->Page();
    QPushButton* button = create ? page->CreateButton() : page->CloseButton();
    QTRY_VERIFY(button->isVisible());
    QCOMPARE(button->height(), KRTheme::ButtonHeight());
    // The width follows the text once that needs more than the theme's minimum. The next check
    // holds only while both texts are short enough to stay at the minimum.
    QCOMPARE(button->width(), qMax(KRTheme::ButtonMinWidth(), button->sizeHint().width()));
    QCOMPARE(button->width(), KRTheme::ButtonMinWidth());  // short texts
}

// Minutes are sent as seconds: 45 * 60 = 2700. The other subject and the choice of no class both
// go out as empty ids, not as the ids the lists use for them.
void TestLessonStatistics::createRequests_data() {
    QTest::addColumn<int>("course");
    QTest::addColumn<int>("cls");  // -1: the last entry
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("courseId");
    QTest::addColumn<QString>("classId");
    QTest::addColumn<int>("seconds");
    QTest::newRow("maths, class b, 45 minutes") << 0 << 1 << "45" << "maths" << "b" << 2700;
    QTest::newRow("no class") << 0 << -1 << "40" << "maths" << "" << 2400;
    QTest::newRow("other subject") << 2 << 0 << "5" << "" << "c" << 300;
}

void TestLessonStatistics::createRequests() {
    QFETCH(int, course);
    QFETCH(int, cls);
    QFETCH(QString, duration);
    QFETCH(QString, courseId);
    QFETCH(QString, classId);
    QFETCH(int, seconds);
    // A refusing box still logs the request, but no online class starts that could reach into
    // later tests.
    m_stats->SetCreateResult(5);
    CourseCreateContainerWidget* page = OpenCreate()->Page();
    CourseCreateEditWidget* edit = page->EditWidget();
    edit->CourseInput()->comboBox()->setCurrentIndex(course);
    QComboBox* classes = edit->ClassInput()->comboBox();
    classes->setCurrentIndex(cls < 0 ? classes->count() - 1 : cls);
    edit->DurationInput()->lineEdit()->setText(duration);
    QTest::mouseClick(page->CreateButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRCreateCourse").size(), 1, kWaitMs);
    const QJsonObject sent = Requests(m_box, "OLCRCreateCourse").first();
    QCOMPARE(sent.value("CourseId").toString(), courseId);
    QCOMPARE(sent.value("ClassId").toString(), classId);
    QCOMPARE(sent.value("DurationSecond").toInt(), seconds);
    QCOMPARE(sent.value("ClassroomCount").toInt(), 4);
    m_stats->SetCreateResult(0);
}

// The code -404 returns to the inputs with a toast. Another refusal shows the failure page with
// its code, "#1442: 7", and no toast.
void TestLessonStatistics::createResults_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("toast");
    QTest::newRow("not found") << -404 << "edit" << "#875";
    QTest::newRow("refused") << 7 << "failed" << "";
}

void TestLessonStatistics::createResults() {
    QFETCH(int, code);
    QFETCH(QString, page);
    QFETCH(QString, toast);
    m_stats->SetCreateResult(code);
    CourseCreateWidgetController* create = OpenCreate();
    CourseCreateContainerWidget* widget = create->Page();
    CourseCreateEditWidget* edit = widget->EditWidget();
    // Values other than the defaults of 45 and 4, so that finding them again later proves the
    // inputs were kept and not reset.
    edit->DurationInput()->lineEdit()->setText(QStringLiteral("50"));
    edit->RoomInput()->lineEdit()->setText(QStringLiteral("6"));
    QSignalSpy closeEnable(create, &CourseCreateWidgetController::setCloseEnable);
    ToastRecorder toasts;
    QTest::mouseClick(widget->CreateButton(), Qt::LeftButton);
    // Sent: the loading page, the close button of the dialog off.
    QCOMPARE(closeEnable.count(), 1);
    QCOMPARE(closeEnable.first().first().toBool(), false);
    QVERIFY(widget->BottomBar()->isHidden());
    QCOMPARE(widget->Container()->CurrentWidget(), static_cast<QWidget*>(widget->LoadingWidget()));
    // The first signal turned the dialog's close button off and the second turns it on again. It
    // marks the end of the request, so the resulting page can be checked after it.
    QTRY_COMPARE_WITH_TIMEOUT(closeEnable.count(), 2, kWaitMs);
    QCOMPARE(closeEnable.last().first().toBool(), true);
    QVERIFY(widget->BottomBar()->isVisible() && widget->CloseButton()->isVisible());
    if (page == "edit") {
        QCOMPARE(widget->Container()->CurrentWidget(), static_cast<QWidget*>(edit));
        QVERIFY(widget->CreateButton()->isVisible());
        QCOMPARE(edit->DurationInput()->lineEdit()->text(), QStringLiteral("50"));
        QCOMPARE(edit->RoomInput()->lineEdit()->text(), QStringLiteral("6"));
        QTRY_COMPARE(toasts.texts, QStringList{toast});
    } else {
        QCOMPARE(widget->Container()->CurrentWidget(), static_cast<QWidget*>(widget->FailedWidget()));
        QVERIFY(!widget->CreateButton()->isVisible());
        QCOMPARE(widget->FailedWidget()->ResultLabel()->text(), QStringLiteral("#1442: %1").arg(code));
        QVERIFY(toasts.texts.isEmpty());
    }
    m_stats->SetCreateResult(0);
}

void TestLessonStatistics::createDroppedAnswer() {
    CourseCreateWidgetController* create = OpenCreate();
    CourseCreateContainerWidget* widget = create->Page();
    QSignalSpy closeEnable(create, &CourseCreateWidgetController::setCloseEnable);
    ToastRecorder toasts;
    // The request still reaches the box although its answer is dropped. With a refusing result the
    // box starts no class behind the test's back.
    m_stats->SetCreateResult(5);
    m_box->DropAnswers(1);
    QTest::mouseClick(widget->CreateButton(), Qt::LeftButton);
    QCOMPARE(widget->Container()->CurrentWidget(), static_cast<QWidget*>(widget->LoadingWidget()));
    QTRY_COMPARE_WITH_TIMEOUT(closeEnable.count(), 2, kWaitMs);
    QCOMPARE(closeEnable.last().first().toBool(), true);
    QCOMPARE(widget->Container()->CurrentWidget(), static_cast<QWidget*>(widget->EditWidget()));
    QVERIFY(widget->BottomBar()->isVisible() && widget->CreateButton()->isVisible());
    QTRY_COMPARE(toasts.texts.size(), 1);
    QVERIFY(!toasts.texts.first().isEmpty());
    m_stats->SetCreateResult(0);
}

// The box took the course but the online class never starts: after the wait the inputs come back,
// the dialog may be closed again, and the teacher is told.
void TestLessonStatistics::createdWithoutClassGivesInputsBack() {
    constexpr int kShortWaitMs = 300;
    QVERIFY(CourseCreateWidgetController::kStatusWaitMs > 0);
    m_stats->SetCreateResult(0);
    CourseCreateWidgetController* create = OpenCreate();
    // Replaces the normal wait for the class status, which would make this test slow. It must be
    // set before the click that starts the wait.
    create->SetStatusWaitMs(kShortWaitMs);
    CourseCreateContainerWidget* widget = create->Page();
    widget->EditWidget()->DurationInput()->lineEdit()->setText(QStringLiteral("50"));
    QSignalSpy closeEnable(create, &CourseCreateWidgetController::setCloseEnable);
    ToastRecorder toasts;
    m_box->ClearRequestLog();
    QTest::mouseClick(widget->CreateButton(), Qt::LeftButton);
    QCOMPARE(closeEnable.count(), 1);
    QCOMPARE(closeEnable.first().first().toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRCreateCourse").size(), 1, kWaitMs);
    // The box accepts the course, but this page hears of no started class, so the second signal
    // comes from the end of the short wait and not from the answer.
    QTRY_COMPARE_WITH_TIMEOUT(closeEnable.count(), 2, kWaitMs);
    QCOMPARE(closeEnable.last().first().toBool(), true);
    QCOMPARE(widget->Container()->CurrentWidget(), static_cast<QWidget*>(widget->EditWidget()));
    QVERIFY(widget->BottomBar()->isVisible() && widget->CreateButton()->isVisible() && widget->CloseButton()->isVisible());
    QCOMPARE(widget->EditWidget()->DurationInput()->lineEdit()->text(), QStringLiteral("50"));
    QTRY_COMPARE(toasts.texts, QStringList{"#91144"});
    // The simulated class that started on the box is not the next tests' business.
    m_classroom->SetOLCRStatus(0);
    QVERIFY(BoxRoundTrip(m_box));
}

void TestLessonStatistics::createdClosesContainer() {
    // The statuses are followed from here on; the box's lesson is the one the tests entered.
    m_classroom->SetHDKTStatus(Data()->GetHDKTStatus(), true);
    // From here the box's status reports reach the data centre, which the test before this one did
    // without. The subscription must be in place before the course is created, or the start of the
    // class could be missed.
    AppManager::DefaultManager()->StartStatusSync();
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("OLCRClassroomStatusNotify") >= 1, kWaitMs);
    QVERIFY(BoxRoundTrip(m_box));
    // The class must not have started yet; otherwise the status of 1 checked at the end would
    // prove nothing.
    QCOMPARE(Data()->GetOLCRStatus(), 0);
    SetSyncData();
    HDKTClassroomManager* classroom = Classroom();
    classroom->ShowCourseContainer();
    QPointer<CourseContainerWidgetController> container = classroom->CourseContainer();
    QVERIFY(container);
    container->ShowCreateCourse();
    QPointer<CourseCreateWidgetController> create = container->CreateIfAny();
    QVERIFY(create);
    QTest::mouseClick(create->Page()->CreateButton(), Qt::LeftButton);
    // Created: the page waits until the online class starts and the dialog goes.
    QCOMPARE(create->Page()->Container()->CurrentWidget(), static_cast<QWidget*>(create->Page()->LoadingWidget()));
    // The container is watched through a QPointer, which turns null when the dialog is deleted.
    // That must follow from the class status and not from the answer to the create request.
    QTRY_VERIFY_WITH_TIMEOUT(!container, kWaitMs);
    QCOMPARE(Requests(m_box, "OLCRCreateCourse").size(), 1);
    QCOMPARE(Data()->GetOLCRStatus(), 1);
}

QTEST_MAIN(TestLessonStatistics)
#include "tst_lesson_statistics.moc"
