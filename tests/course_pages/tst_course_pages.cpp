// The course pages: the course cards, today's online lessons, the local and temporary courses with
// the forced entry, the course tabs, the course container and applying for a course, against a
// simulated box; and the road from the account's hand-over to an entered lesson.
#include <QtTest>

#include <QButtonGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "BoxClassroom.h"
#include "BoxCourses.h"
#include "ClassroomFixture.h"
#include "ConnectManager.h"
#include "CourseContainerWidget.h"
#include "CourseContainerWidgetController.h"
#include "CourseItemWidget.h"
#include "CourseTabWidget.h"
#include "CourseTabWidgetController.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "KRContainer.h"
#include "KRHeadView.h"
#include "KRInput.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRProgressHUD.h"
#include "LocalCourseWidget.h"
#include "LocalCourseWidgetController.h"
#include "LocalSettings.h"
#include "OLCRApplyCourseConfirmWidget.h"
#include "OLCRApplyCourseWidget.h"
#include "RoundMark.h"
#include "OLCRApplyCourseWidgetController.h"
#include "OLCRClassItemDelegate.h"
#include "OLCRClassItemModel.h"
#include "OLCRCourseWidget.h"
#include "OLCRCourseWidgetController.h"
#include "OVManager.h"
#include "PageScrim.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"

using namespace classroom;

namespace {
// The application's environment and the simulated box are both set up with this port in
// initTestCase, so the two uses must stay the same or the client would look for the box in the
// wrong place.
const quint16 kDiscoveryPort = testnet::Port(51);
// Upper limit for a wait that depends on the box. The QTRY macros go on as soon as their condition
// holds, so a generous value costs time only when a test fails.
constexpr int kWaitMs = 15000;
const QString kTeacher = QStringLiteral("t-ada");
// The ampersand matters: noticeLink expects the address inside an href, where it has to appear as
// &amp;. An address without one would let a missing escape pass.
const QString kDefaultWeb = QStringLiteral("https://web.example.test/courses?a=1&b=2");

OVManager* Manager() { return OVManager::ShareInstance(); }
DataCenter* Data() { return Manager()->GetDataCenter(); }
HDKTClassroomManager* Classroom() { return Manager()->ClassroomManager(); }

// Builds the lesson header that decides which pages exist. In these tests mode 0 gives both tabs,
// while mode 2 leaves the local classes alone, without the temporary and the new card. The
// teacher's id and account type set here come back in the Data object of HDKTEnterCourse.
HDKTLessonHeaderData Header(int courseMode) {
    HDKTLessonHeaderData header;
    header.SetType(1);
    header.SetClassTeacherId(kTeacher);
    header.SetTeacherAccountType(1);
    header.SetCourseMode(courseMode);
    return header;
}

// Fills a record through its own JSON reader, so a card test works on a record read from JSON
// rather than one put together with setters. T needs a default constructor and
// SetPropertyWithJsonObject.
template <typename T>
T FromJson(const QJsonObject& json) {
    T record;
    record.SetPropertyWithJsonObject(json);
    return record;
}

// The teacher's name is Ada whatever teacherId says. Whether a card treats the lesson as the
// teacher's own must therefore follow from the id, as the "another teacher" row of
// lessonCardTeachers shows.
OLCRLessonDetail Lesson(const QString& id, const QString& name, const QString& teacherId, int type = 1) {
    return FromJson<OLCRLessonDetail>(BoxCourses::MakeLesson(id, name, teacherId, QStringLiteral("Ada"), type));
}

// Derives the other values from the class id: "c7" gives the subject id "subject-c7" and the class
// name "Class c7". The grade name ends in a space because the card joins grade and class without a
// separator, giving "Grade 4 Class c7".
ClassModelSyncData ClassModel(const QString& classId, const QString& course) {
    EduCloudClassInfo info;
    info.SetClassId(classId);
    info.SetGradeName(QStringLiteral("Grade 4 "));
    info.SetClassName(QStringLiteral("Class %1").arg(classId));
    ClassModelSyncData model;
    model.SetClassId(classId);
    model.SetCourseId(QStringLiteral("subject-%1").arg(classId));
    model.SetCourseName(course);
    model.SetEduClassInfo(info);
    return model;
}

// The cards of a page, in their order.
QList<CourseItemWidget*> Cards(QWidget* content) {
    QList<CourseItemWidget*> out;
    QLayout* layout = content->layout();
    for (int i = 0; i < layout->count(); ++i) {
        // A layout also holds items that are not cards, such as the empty page. A spacer's
        // widget() is null, and qobject_cast turns both null and a foreign widget into null, so
        // those are skipped while the order of the cards is kept.
        if (auto* card = qobject_cast<CourseItemWidget*>(layout->itemAt(i)->widget())) out << card;
    }
    return out;
}

// The text as a label shows it cut at width pixels.
QString Elided(const QLabel* label, const QString& text, int width) {
    // Measures with the label's own font, since the cut depends on it. A text that fits comes back
    // unchanged, so callers can use this for short and long texts alike.
    return QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, width);
}

// Reduces a page to its card types, so that one comparison checks number, kind and order. {4, 4,
// 3} means two lessons followed by the join card.
QList<int> Types(const QList<CourseItemWidget*>& cards) {
    QList<int> out;
    for (CourseItemWidget* c : cards) out << c->ItemType();
    return out;
}

// The same texts with the text table's real wording (text ids show no arguments).
struct RealTexts {
    // Must be alive before the texts under test are looked up. The destructor sets the variable to
    // 1 rather than to its former value, so the guard belongs in tests that otherwise run with
    // text ids; leaving the scope early through a failed check still restores the ids.
    RealTexts() { qputenv("ORVANTA_TEXT_IDS", "0"); }
    ~RealTexts() { qputenv("ORVANTA_TEXT_IDS", "1"); }
};
}  // namespace

// The tests share one running application, one simulated box and one login, since starting and
// logging in for each would be slow. What a test changes in the data centre, the settings or the
// box lasts until something resets it: init() does so for the common values, and a test that
// changes anything else has to put it back itself.
class TestCoursePages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void cardTypes_data();
    void cardTypes();
    void cardElisions_data();
    void cardElisions();
    void lessonCardTeachers_data();
    void lessonCardTeachers();
    void lessonOnOtherCardOnlyLogs();
    void namesArePlainText();
    void badgeWordsFitTheirCircleInADialog();

    void todayBeforeFirstAnswer();
    void todayAnswers_data();
    void todayAnswers();
    void enterOnlineLesson_data();
    void enterOnlineLesson();

    void localCards_data();
    void localCards();
    void localEnterRequests_data();
    void localEnterRequests();
    void forceEntry_data();
    void forceEntry();

    void tabsLocalOnly();
    void tabsReloadOnlineOnly();

    void containerTitlesAndPages();
    void createWithoutClassesToasts();
    void applyCloseRebuildsTabs();
    void closingTabsClosesDialog();

    void applyButtonState_data();
    void applyButtonState();
    void classListOrderAndSelection();
    void classChipsTellClassesApart();
    void applyFormTitlesBeside();
    void noClassSendsEmptyId();
    void confirmation_data();
    void confirmation();
    void noticeDropsOpenConfirmation();
    void applyResults_data();
    void applyResults();
    void notEnteredReopensContainer();
    void applyFailures();
    void messageGrowthDoesNotAddUp();
    void noticeLink_data();
    void noticeLink();

    void handOverToLocalLesson();
    void onlineLessonFromCard();

private:
    void ResetLesson();
    // Parent for the controllers that tests create on the stack, and the widget on which progress
    // displays, toasts and the scrim are looked for. It outlives each test, so a test that shows
    // it hides it again.
    QWidget m_host;
    // Owned through its QObject parent as well, but deleted in cleanupTestCase. The deletion takes
    // it out of the parent's children, so it is not deleted a second time.
    BoxSimulator* m_box = nullptr;
    BoxClassroom* m_classroom = nullptr;
    BoxCourses* m_courses = nullptr;
    // A completed round trip with the box. Tests run it before asserting that something did not
    // happen, because an immediate check for "no request" or "no signal" would pass merely by
    // being too early.
    RoundTrip m_trip;
};

// The order counts: the environment is prepared before the manager is first asked for, the box
// runs before the login needs it, and the two simulator parts are fetched from the box before a
// test uses them.
void TestCoursePages::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_course_pages"), kDiscoveryPort);
    // Both values are set before Run(). 1500 is five times the 300 of the heartbeat; bringing the
    // two close together would let a single late beat count as silence.
    Manager()->GetSettings()->SetSilenceTimeout(1500);
    Manager()->GetSettings()->SetHeartbeatInterval(300);
    QVERIFY(Manager()->CanRun());
    QVERIFY(Manager()->Run());
    m_box = new BoxSimulator(shell::BoxOptions(testnet::Address(51), kDiscoveryPort), this);
    QVERIFY(m_box->Start());
    m_classroom = BoxClassroom::Of(m_box);
    m_courses = BoxCourses::Of(m_box);
    QVERIFY(m_classroom && m_courses);
    shell::LoginThroughWindow(Manager(), m_box, false);
    // A failed check inside a helper returns from that helper only. Without this line the set-up
    // would carry on with a login that never happened, and the failure would surface in unrelated
    // tests.
    QVERIFY(!QTest::currentTestFailed());
    m_host.resize(900, 600);
}

void TestCoursePages::cleanupTestCase() { delete m_box; }

// Brings the application back to "logged in, no lesson" after a test that really entered one. It
// takes the lesson away on the box, waits for the logout that follows, and logs in anew through
// the login window. Its checks leave only this method on failure, so the caller has to ask
// currentTestFailed().
void TestCoursePages::ResetLesson() {
    // The usual case: no local lesson, no online lesson and still logged in. Returning here spares
    // most tests a complete login.
    if (Data()->GetHDKTStatus() == 0 && Data()->GetOLCRStatus() == 0 && Data()->GetLoginInfo().IsLoggedIn()) return;
    // A lesson that a test entered ends; the shell then logs out of the box and in again.
    Classroom()->ResetCloudLogin();
    // Both statuses are cleared on the box itself. Changing only the client's data would not last,
    // as the next status answer would report the lesson again.
    m_classroom->SetOLCRStatus(0);
    m_classroom->SetHDKTStatus(0);
    // Accepts either sign of progress, a cleared status or a finished logout, and the next line
    // then insists on the logout. Waiting in two stages gives each one its own time limit.
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetHDKTStatus() == 0 || !Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!Data()->GetLoginInfo().IsLoggedIn(), kWaitMs);
    // The login helper works through the login window, so the login controller has to exist before
    // it is called.
    QTRY_VERIFY_WITH_TIMEOUT(Manager()->LoginController(), kWaitMs);
    // The logout may leave the connection to the box open. The login is meant to start
    // unconnected, so the connection is dropped and its end awaited first.
    if (ConnectManager::ShareInstance()->IsConnected()) Manager()->ResetToLogin();
    QTRY_VERIFY(!ConnectManager::ShareInstance()->IsConnected());
    shell::LoginThroughWindow(Manager(), m_box, false);
}

// Qt Test calls this before each test function and again for each data row. The lesson is reset
// first, then the values that tests commonly change, and last the logs, so that requests counted
// in a test are its own.
void TestCoursePages::init() {
    ResetLesson();
    QVERIFY(!QTest::currentTestFailed());
    // Undoes the mode 2 that tabsLocalOnly and a row of localCards leave in the data centre.
    Data()->UpdateHDKTLessonHeaderData(Header(0));
    Manager()->GetSettings()->SetOLCRWebServerUrl(kDefaultWeb);
    m_courses->SetTodayLessons({});
    m_courses->SetOpenLessons(0);
    m_courses->SetApplyNeedsConfirm(false);
    m_courses->SetApplyResult(1);
    m_courses->SetApplyCourse(QJsonObject{{"CourseId", "course-88"},
                                          {"OnlineCourseId", "online-88"},
                                          {"Name", "Physics online"},
                                          {"School", QJsonObject{{"SchoolName", "North School"}}}});
    // Chosen to exercise the class list: class 12 comes twice, the ids are out of order, and both
    // grade ids (2, 10) and class ids (5, 12) sort differently as text than as numbers.
    // classListOrderAndSelection depends on exactly this set, and other tests pick classes by
    // their row in it.
    m_courses->SetOwnClasses(QJsonArray{
        QJsonObject{{"ClassId", "12"}, {"GradeId", "2"}, {"GradeName", "G2 "}, {"ClassName", "C12"}},
        QJsonObject{{"ClassId", "3"}, {"GradeId", "10"}, {"GradeName", "G10 "}, {"ClassName", "C3"}},
        QJsonObject{{"ClassId", "12"}, {"GradeId", "2"}, {"GradeName", "G2 "}, {"ClassName", "C12"}},
        QJsonObject{{"ClassId", "5"}, {"GradeId", "2"}, {"GradeName", "G2 "}, {"ClassName", "C5"}, {"Remark", " R"}}});
    // Prepared answers go first; left in place, one from the previous test could answer a request
    // of the next. The round trip then lets outstanding traffic finish before the request log is
    // emptied. Emptying the log earlier could leave a late request in it and spoil counts such as
    // "exactly one".
    m_box->ClearRefusals();
    QVERIFY(m_trip.Run());
    m_box->ClearRequestLog();
    shell::ClearLog();
}

// ---- the card ----

void TestCoursePages::cardTypes_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("iconText");
    QTest::addColumn<QString>("button");
    // Compared after sorting, so the order in which the labels are found does not matter.
    QTest::addColumn<QStringList>("labels");  // the text labels shown
    QTest::addColumn<QString>("signal");
    // A text written as "#1424" is the id of an entry in the text table, shown in place of its
    // wording. "ID" on the join card is expected literally and is no such id.
    QTest::newRow("class") << 0 << QSize(350, 76) << "icon-local-normal" << "#1424" << "#1429"
                           << QStringList{"course-title", "course-description"} << "localCourse";
    QTest::newRow("temporary") << 1 << QSize(350, 76) << "icon-local-temp" << "#1015" << "#1428"
                               << QStringList{"course-description"} << "tempCourse";
    QTest::newRow("new") << 2 << QSize(350, 76) << "icon-online-create" << "#1425" << "#1428"
                         << QStringList{"course-description"} << "createCourse";
    QTest::newRow("join") << 3 << QSize(350, 68) << "icon-online-id" << "ID" << "#1431"
                          << QStringList{"course-description"} << "joinCourse";
    QTest::newRow("lesson") << 4 << QSize(350, 80) << "icon-online-normal" << "#1425" << "#1429"
                            << QStringList{"course-title", "course-subtitle", "course-description", "course-time"}
                            << "onlineCourse";
}

// Checks a card of each type from its looks to its click. Only types 0 and 4 are handed data; the
// other three must show their texts from the type alone.
void TestCoursePages::cardTypes() {
    QFETCH(int, type);
    QFETCH(QSize, size);
    QFETCH(QString, icon);
    QFETCH(QString, iconText);
    QFETCH(QString, button);
    QFETCH(QStringList, labels);
    QFETCH(QString, signal);
    CourseItemWidget card(type, nullptr);
    if (type == 0) {
        EduCloudSubjectInfo subject;
        subject.SetClassId(QStringLiteral("class-1"));
        subject.SetSubjectId(QStringLiteral("subject-1"));
        subject.SetSubjectName(QStringLiteral("Maths"));
        card.SetItemData(ClassModel("class-1", "Maths").GetEduClassInfo(), subject);
    } else if (type == 4) {
        card.SetItemData(Lesson("l-1", "Optics", kTeacher));
    }
    // isVisible() is true only once the parent window is shown, so the collection of labels
    // further down would come out empty without this.
    card.show();
    QCOMPARE(card.size(), size);
    QCOMPARE(card.IconLabel()->objectName(), icon);
    QCOMPARE(card.IconLabel()->text(), iconText);
    QCOMPARE(card.EnterButton()->text(), button);
    QStringList shown;
    for (QLabel* label : card.findChildren<QLabel*>()) {
        // The badge is checked separately above, and labels without an object name are not part of
        // what the table describes. Giving a new label an object name thus means extending the
        // table.
        if (label != card.IconLabel() && label->isVisible() && !label->objectName().isEmpty()) shown << label->objectName();
    }
    shown.sort();
    labels.sort();
    QCOMPARE(shown, labels);

    QSignalSpy local(&card, &CourseItemWidget::localCourse);
    QSignalSpy temp(&card, &CourseItemWidget::tempCourse);
    QSignalSpy create(&card, &CourseItemWidget::createCourse);
    QSignalSpy join(&card, &CourseItemWidget::joinCourse);
    QSignalSpy online(&card, &CourseItemWidget::onlineCourse);
    QTest::mouseClick(card.EnterButton(), Qt::LeftButton);
    // Counting each of the five signals by name also catches a click that emits the right signal
    // together with a wrong one.
    const QMap<QString, int> counts{{"localCourse", local.count()}, {"tempCourse", temp.count()},
                                    {"createCourse", create.count()}, {"joinCourse", join.count()},
                                    {"onlineCourse", online.count()}};
    for (auto it = counts.begin(); it != counts.end(); ++it) QCOMPARE(it.value(), it.key() == signal ? 1 : 0);
    if (type == 0) {
        QCOMPARE(local.first().at(0).toString(), QStringLiteral("class-1"));
        QCOMPARE(local.first().at(1).toString(), QStringLiteral("subject-1"));
        QCOMPARE(local.first().at(2).toInt(), 0);
        QCOMPARE(card.TitleLabel()->text(), QStringLiteral("Maths"));
        // Grade "Grade 4 ", class "Class class-1" and the text #941 joined without separators. The
        // expectation is cut with the same font and width as the card's, so the check holds
        // whether or not the text fits on the machine at hand.
        QCOMPARE(card.DescriptionLabel()->text(), Elided(card.DescriptionLabel(), "Grade 4 Class class-1#941", CourseItemWidget::kClassDescriptionWidth));
    } else if (type == 4) {
        QCOMPARE(online.first().at(0).value<OLCRLessonDetail>().GetLessonId(), QStringLiteral("l-1"));
    }
}

void TestCoursePages::cardElisions_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("width");
    QTest::newRow("class title") << 0 << "course-title" << CourseItemWidget::kClassTitleWidth;
    QTest::newRow("class description") << 0 << "course-description" << CourseItemWidget::kClassDescriptionWidth;
    // -1: a lesson's names take what the card's right column leaves.
    QTest::newRow("lesson title") << 4 << "course-title" << -1;
    QTest::newRow("lesson subtitle") << 4 << "course-subtitle" << -1;
    QTest::newRow("lesson description") << 4 << "course-description" << -1;
}

// Gives each label a name that cannot fit, works out the cut text independently and compares, then
// checks that the tool tip still holds the whole text.
void TestCoursePages::cardElisions() {
    QFETCH(int, type);
    QFETCH(QString, label);
    QFETCH(int, width);
    const QString longName = QStringLiteral("A very long name that no card can show in one line of its text");
    CourseItemWidget card(type, nullptr);
    QString whole;
    if (type == 0) {
        EduCloudSubjectInfo subject;
        subject.SetSubjectName(longName);
        EduCloudClassInfo info;
        info.SetGradeName(longName);
        info.SetClassName(QStringLiteral("B"));
        card.SetItemData(info, subject);
        // Grade and class are joined directly, so the description is the long name followed by "B"
        // and the text #941, with no space between them.
        whole = label == "course-title" ? longName : longName + QStringLiteral("B#941");
    } else {
        // The teacher id is deliberately not kTeacher: for another teacher's lesson the
        // description starts with "#1427: ", which the expected text below includes.
        OLCRLessonDetail lesson = Lesson("l-1", longName, QStringLiteral("someone-else"));
        lesson.SetOnlineCourseName(longName);
        lesson.SetMasterTeacherName(longName);
        card.SetItemData(lesson);
        whole = label == "course-description" ? QStringLiteral("#1427: ") + longName : longName;
    }
    auto* shown = card.findChild<QLabel*>(label);
    QVERIFY(shown);
    if (width < 0) {
        width = card.LessonTextWidth();
        // More than the fixed room the names once had, and the card still holds it all.
        QVERIFY2(width > 190, qPrintable(QString::number(width)));
        // The time and the enter button share the right column, so the wider of the two decides
        // how much room the names lose.
        const int right = qMax(card.TimeLabel()->sizeHint().width(), card.EnterButton()->sizeHint().width());
        // The margins and gaps come to 15 + 5 + 5 + 15 = 40 pixels. On the lesson card's 350
        // pixels, badge, names and right column may therefore take 310 together; a wider value
        // would push the column off the card.
        QVERIFY(15 + card.IconLabel()->width() + 5 + width + 5 + right + 15 <= card.width());
        // The laid-out names are at least that wide.
        card.layout()->activate();
        QVERIFY2(shown->width() >= width, qPrintable(QStringLiteral("%1 < %2").arg(shown->width()).arg(width)));
    }
    const QString expected = QFontMetrics(shown->font()).elidedText(whole, Qt::ElideRight, width);
    // Makes sure that the name really is too long for this font. If it fitted, the comparison
    // below would pass without any cut having been tested.
    QVERIFY(expected != whole);
    QCOMPARE(shown->text(), expected);
    QCOMPARE(shown->toolTip(), whole);
}

void TestCoursePages::lessonCardTeachers_data() {
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("classId");
    QTest::addColumn<int>("lessonType");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("local");
    // The first row is another teacher's lesson, which changes both the description and the
    // button. The other two are the teacher's own, and of these the one with a class is drawn as
    // local. Its "Grade 3 Class 1" comes from the simulator's lesson JSON, as the test itself sets
    // only the class id.
    QTest::newRow("another teacher") << "t-bob" << "class-9" << 1 << "#1427: Ada" << "#1430" << false;
    QTest::newRow("own without class") << kTeacher << "" << 1 << "Ada" << "#1429" << false;
    QTest::newRow("own with class") << kTeacher << "class-9" << 0 << "Ada Grade 3 Class 1#941" << "#1429" << true;
}

void TestCoursePages::lessonCardTeachers() {
    QFETCH(QString, teacher);
    QFETCH(QString, classId);
    QFETCH(int, lessonType);
    QFETCH(QString, description);
    QFETCH(QString, button);
    QFETCH(bool, local);
    CourseItemWidget card(4, nullptr);
    OLCRLessonDetail lesson = Lesson("l-2", "Waves", teacher, lessonType);
    lesson.SetClassId(classId);
    card.SetItemData(lesson);
    QCOMPARE(card.DescriptionLabel()->text(), Elided(card.DescriptionLabel(), description, card.LessonTextWidth()));
    // The tool tip is filled when the text was cut and is empty when it fits. Taking whichever
    // holds the whole description keeps the check independent of the font.
    QCOMPARE(card.DescriptionLabel()->toolTip().isEmpty() ? card.DescriptionLabel()->text() : card.DescriptionLabel()->toolTip(),
             description);
    QVERIFY(!card.DescriptionLabel()->wordWrap());
    // The date above the time and duration; no wrap can leave the time alone on a line.
    QVERIFY(!card.TimeLabel()->wordWrap());
    const QStringList time = card.TimeLabel()->text().split(QLatin1Char('\n'));
    QCOMPARE(time.size(), 2);
    QCOMPARE(time.at(0), lesson.GetLessonStartTimeWithFormat(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(time.at(1), lesson.GetLessonStartTimeWithFormat(QStringLiteral("HH:mm")) + QLatin1Char(' ') + lesson.GetLessonDuration());
    QCOMPARE(card.EnterButton()->text(), button);
    QCOMPARE(card.IconLabel()->property("bLocal").toBool(), local);
    QCOMPARE(card.IconLabel()->text(), QString(local ? "#1424" : "#1425"));
    QSignalSpy online(&card, &CourseItemWidget::onlineCourse);
    // Whoever the teacher is, and whether the badge says local or not, the click must emit the
    // same signal with the lesson in it.
    QTest::mouseClick(card.EnterButton(), Qt::LeftButton);
    QCOMPARE(online.count(), 1);
    QCOMPARE(online.first().at(0).value<OLCRLessonDetail>().GetMasterTeacherId(), teacher);
}

// A card of the class type that is handed a lesson keeps the record but fills no label from it.
// The misuse is reported in the log instead of being shown half filled.
void TestCoursePages::lessonOnOtherCardOnlyLogs() {
    CourseItemWidget card(0, nullptr);
    card.SetItemData(Lesson("l-3", "Heat", kTeacher));
    // Matched letter for letter against the log message, spelling included, so the text here and
    // the one in the card must change together.
    QVERIFY(shell::LogContains(QStringLiteral("itme type is not TYPE_ONLINE_CLASS")));
    QCOMPARE(card.Lesson().GetLessonId(), QStringLiteral("l-3"));
    QVERIFY(card.TimeLabel()->text().isEmpty());
    QVERIFY(card.TitleLabel()->text().isEmpty());
}

// The badge's word keeps the inset from its circle once the card sits in a dialog whose sheet
// gives labels another size; the one text of a card stays on one line when it fits.
void TestCoursePages::badgeWordsFitTheirCircleInADialog() {
    QWidget dialog;
    dialog.setStyleSheet(QStringLiteral("QLabel { font-size: 16px; }"));
    auto* layout = new QVBoxLayout(&dialog);
    QList<CourseItemWidget*> cards;
    for (int type : {1, 2, 3}) {
        // Created without a parent; adding it to the dialog's layout makes the dialog its parent,
        // which then deletes it and passes on the style sheet.
        auto* card = new CourseItemWidget(type, nullptr);
        layout->addWidget(card);
        cards << card;
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (CourseItemWidget* card : cards) {
        QLabel* badge = card->IconLabel();
        // A style sheet's font takes effect when the widget is polished. Measuring before that
        // could use the font the badge had outside the dialog and miss a word that has become too
        // wide.
        badge->ensurePolished();
        const int room = badge->width() - 2 * RoundMark::kTextInset;
        QVERIFY2(badge->fontMetrics().horizontalAdvance(badge->text()) <= room,
                 qPrintable(QStringLiteral("%1 at %2 px").arg(badge->text()).arg(badge->font().pixelSize())));
        QVERIFY(!card->DescriptionLabel()->wordWrap());
    }
}

// A QLabel left at its default guesses the format, and would render a name such as <b>x</b> as
// bold text without its tags. Lesson and course carry the same name here, so it does not matter
// which of the title labels shows which.
void TestCoursePages::namesArePlainText() {
    CourseItemWidget card(4, nullptr);
    OLCRLessonDetail lesson = Lesson("l-4", "<b>x</b>", QStringLiteral("t-bob"));
    lesson.SetOnlineCourseName(QStringLiteral("<b>x</b>"));
    lesson.SetMasterTeacherName(QStringLiteral("<i>y</i>"));
    card.SetItemData(lesson);
    for (QLabel* label : {card.TitleLabel(), card.SubtitleLabel(), card.DescriptionLabel()}) {
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QCOMPARE(card.TitleLabel()->text(), QStringLiteral("<b>x</b>"));
    QCOMPARE(card.SubtitleLabel()->text(), QStringLiteral("<b>x</b>"));
    QCOMPARE(card.DescriptionLabel()->text(), QStringLiteral("#1427: <i>y</i>"));
}

// ---- today's online lessons ----

void TestCoursePages::todayBeforeFirstAnswer() {
    // Creating the controller must not fetch anything by itself; lessons are loaded on request.
    // The page starts with the empty message and without even the join card, which appears with
    // the first usable answer.
    OLCRCourseWidgetController online(&m_host, nullptr);
    OLCRCourseWidget* page = online.Page();
    QVERIFY(Cards(page->Content()).isEmpty());
    QVERIFY(!page->EmptyWidget()->isHidden());
    QCOMPARE(page->EmptyWidget()->findChild<QLabel*>("empty-msg-label")->text(), QStringLiteral("#922"));
    QVERIFY(m_trip.Run());
    QVERIFY(Requests(m_box, "OLCRGetTodayCourse").isEmpty());
}

void TestCoursePages::todayAnswers_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("lessons");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("toast");
    // Code 403 counts as a usable answer: its lessons are shown, the join card follows and no
    // toast appears. Another error code leaves the page without cards and shows the box's message.
    // The refused row still sends a lesson along, to show that it is ignored.
    QTest::newRow("two lessons") << 0 << 2 << QList<int>{4, 4, 3} << false << "";
    QTest::newRow("no lesson") << 0 << 0 << QList<int>{3} << true << "";
    QTest::newRow("403 with a lesson") << 403 << 1 << QList<int>{4, 3} << false << "";
    QTest::newRow("403 empty") << 403 << 0 << QList<int>{3} << true << "";
    QTest::newRow("refused") << 500 << 1 << QList<int>{} << true << "lessons refused";
}

void TestCoursePages::todayAnswers() {
    QFETCH(int, code);
    QFETCH(int, lessons);
    QFETCH(QList<int>, types);
    QFETCH(bool, empty);
    QFETCH(QString, toast);
    QJsonArray list;
    for (int i = 0; i < lessons; ++i) {
        list.append(BoxCourses::MakeLesson(QStringLiteral("l-%1").arg(i), QStringLiteral("Lesson %1").arg(i), kTeacher,
                                           QStringLiteral("Ada")));
    }
    // A plain answer comes from the simulator's own list. The others are prepared answers carrying
    // the same list under "Lessones"; the spelling of this key counts, because the card in the 403
    // row can come only from there.
    if (code == 0) {
        m_courses->SetTodayLessons(list);
    } else {
        m_box->RefuseRequest("OLCRGetTodayCourse", code, code == 403 ? QString() : toast, QJsonObject{{"Lessones", list}});
    }
    // Created before the request, so that a toast shown as soon as the answer arrives is not
    // missed.
    ToastRecorder toasts;
    OLCRCourseWidgetController online(&m_host, nullptr);
    online.LoadTodayLessons();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRGetTodayCourse").size(), 1, kWaitMs);
    QVERIFY(m_trip.Run());
    QCOMPARE(Types(Cards(online.Page()->Content())), types);
    QCOMPARE(!online.Page()->EmptyWidget()->isHidden(), empty);
    // The empty page comes after the cards and is kept across refills.
    const int emptyAt = online.Page()->Content()->layout()->indexOf(online.Page()->EmptyWidget());
    // The index of the empty page equals the number of cards before it: for two lessons these are
    // two lesson cards and the join card, so 3. Without a usable answer there are no cards and it
    // stays at 0.
    QCOMPARE(emptyAt, code == 0 || code == 403 ? types.size() : 0);
    QCOMPARE(toasts.texts, toast.isEmpty() ? QStringList() : QStringList{toast});
    // The progress display must be gone after a refusal just as after a success, or the page would
    // stay blocked.
    QVERIFY(!KRProgressHUD::HUDForWidget(&m_host));
}

void TestCoursePages::enterOnlineLesson_data() {
    QTest::addColumn<int>("code");
    QTest::newRow("entered") << 0;
    QTest::newRow("refused") << 7;
}

void TestCoursePages::enterOnlineLesson() {
    QFETCH(int, code);
    m_courses->SetTodayLessons(QJsonArray{BoxCourses::MakeLesson("l-7", "Optics", "t-bob", "Bob", 1)});
    OLCRCourseWidgetController online(&m_host, nullptr);
    online.LoadTodayLessons();
    // Two cards for one lesson: the lesson card comes first and the join card after it.
    QTRY_COMPARE_WITH_TIMEOUT(Cards(online.Page()->Content()).size(), 2, kWaitMs);
    // A refusal answers without a status change; an entry through the box sets the online status.
    if (code != 0) m_box->RefuseRequest("OLCREnterCourse", code, "no entry");
    else m_box->RefuseRequest("OLCREnterCourse", 0, QString());
    ToastRecorder toasts;
    QSignalSpy entered(&online, &OLCRCourseWidgetController::enterCourseSuccessful);
    QTest::mouseClick(Cards(online.Page()->Content()).first()->EnterButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCREnterCourse").size(), 1, kWaitMs);
    const QJsonObject sent = Requests(m_box, "OLCREnterCourse").first();
    // The lesson's course id travels as SubjectId. The expected values follow from the lesson id:
    // MakeLesson turns "l-7" into "course-l-7", "class-l-7" and "no-l-7", so two swapped fields
    // would show up.
    QCOMPARE(sent.value("SubjectId").toString(), QStringLiteral("course-l-7"));
    QCOMPARE(sent.value("ClassId").toString(), QStringLiteral("class-l-7"));
    QCOMPARE(sent.value("LessonId").toString(), QStringLiteral("l-7"));
    QCOMPARE(sent.value("LessonType").toInt(), 1);
    QCOMPARE(sent.value("CourseNo").toString(), QStringLiteral("no-l-7"));
    QCOMPARE(sent.value("CourseName").toString(), QStringLiteral("Course of Optics"));
    QCOMPARE(sent.value("Lesson").toObject().value("MasterTeacherId").toString(), QStringLiteral("t-bob"));
    // In the refused row the signal must stay away. Its count means something only after the
    // answer has been handled, which the round trip allows for.
    QVERIFY(m_trip.Run());
    QCOMPARE(entered.count(), code == 0 ? 1 : 0);
    QCOMPARE(toasts.texts, code == 0 ? QStringList() : QStringList{"no entry"});
}

// ---- local and temporary courses ----

void TestCoursePages::localCards_data() {
    QTest::addColumn<int>("courseMode");
    QTest::addColumn<int>("classes");
    QTest::addColumn<QList<int>>("types");
    // Types 0 to 2 are the class, temporary and new cards. Mode 2 drops the last two, whereas an
    // empty class list in mode 0 keeps them, so a teacher without classes can still start a
    // temporary course.
    QTest::newRow("two classes") << 0 << 2 << QList<int>{0, 0, 1, 2};
    QTest::newRow("local classes only") << 2 << 2 << QList<int>{0, 0};
    QTest::newRow("no class") << 0 << 0 << QList<int>{1, 2};
}

void TestCoursePages::localCards() {
    QFETCH(int, courseMode);
    QFETCH(int, classes);
    QFETCH(QList<int>, types);
    // Set before the controller is created, since the cards are chosen by the mode found in the
    // data centre.
    Data()->UpdateHDKTLessonHeaderData(Header(courseMode));
    QList<ClassModelSyncData> list;
    for (int i = 0; i < classes; ++i) list << ClassModel(QStringLiteral("c%1").arg(i), QStringLiteral("Course %1").arg(i));
    LocalCourseWidgetController local(&m_host);
    local.SetClassModelSyncData(list);
    QCOMPARE(Types(Cards(local.Page()->Content())), types);
    // Handed again, the list shows once.
    local.SetClassModelSyncData(list);
    QCOMPARE(Types(Cards(local.Page()->Content())), types);
    QCOMPARE(local.ClassModel(), list);
}

void TestCoursePages::localEnterRequests_data() {
    QTest::addColumn<bool>("temporary");
    QTest::newRow("class card") << false;
    QTest::newRow("temporary card") << true;
}

void TestCoursePages::localEnterRequests() {
    QFETCH(bool, temporary);
    LocalCourseWidgetController local(&m_host);
    local.SetClassModelSyncData({ClassModel("c7", "Chemistry")});
    // Code 0 makes this a prepared success. The box is not really put into a lesson, so the status
    // stays 0 and the next test needs no new login.
    m_box->RefuseRequest("HDKTEnterCourse", 0, QString());
    QSignalSpy entered(&local, &LocalCourseWidgetController::enterCourseSuccessful);
    const QList<CourseItemWidget*> cards = Cards(local.Page()->Content());
    // With one class handed in, the cards are class, temporary and new in that order, which makes
    // index 1 the temporary one.
    QTest::mouseClick(cards.at(temporary ? 1 : 0)->EnterButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(entered.count(), 1, kWaitMs);
    const QList<QJsonObject> sent = Requests(m_box, "HDKTEnterCourse");
    QCOMPARE(sent.size(), 1);
    const QJsonObject data = sent.first().value("Data").toObject();
    QCOMPARE(data.value("TeacherAccountId").toString(), kTeacher);
    QCOMPARE(data.value("TeacherAccountType").toInt(), 1);
    // A temporary course belongs to no class, so both ids go out empty, and IsTemp 1 and
    // StudentTerminalType 3 mark it. The class card sends its ids with 0 for both.
    QCOMPARE(data.value("ClassId").toString(), temporary ? QString() : QStringLiteral("c7"));
    QCOMPARE(data.value("SubjectId").toString(), temporary ? QString() : QStringLiteral("subject-c7"));
    QCOMPARE(data.value("IsTemp").toInt(), temporary ? 1 : 0);
    QCOMPARE(data.value("ForceEnter").toInt(), 0);
    QCOMPARE(data.value("StudentTerminalType").toInt(), temporary ? 3 : 0);
}

void TestCoursePages::forceEntry_data() {
    QTest::addColumn<bool>("temporary");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accept");
    QTest::newRow("class, accepted") << false << 3 << true;
    QTest::newRow("temporary, accepted") << true << 3 << true;
    QTest::newRow("class, cancelled") << false << 3 << false;
    // With no open lesson counted, the force-entry code leads to no question at all: no message
    // box, no second request and no entry.
    QTest::newRow("count 0") << false << 0 << false;
}

// The first request is answered with the force-entry code, which must open a question naming the
// lesson limit and the number of open lessons. Accepting repeats the request with ForceEnter set
// to 1, while cancelling sends nothing more.
void TestCoursePages::forceEntry() {
    QFETCH(bool, temporary);
    QFETCH(int, count);
    QFETCH(bool, accept);
    // The message's numbers show only in the real wording.
    RealTexts real;
    FeatureSupport feature = Data()->GetFeatureSupport();
    // The limit of 7 differs from the count of 3 on purpose: had they been equal, a message with
    // the two numbers swapped would look right.
    feature.SetMaxInteractiveLessons(7);
    Data()->UpdateFeatureSupport(feature);
    LocalCourseWidgetController local(&m_host);
    local.SetClassModelSyncData({ClassModel("c8", "Biology")});
    m_box->RefuseRequest("HDKTEnterCourse", LocalCourseWidgetController::kResultForceEnter, "open lessons",
                         QJsonObject{{"Count", count}});
    QSignalSpy entered(&local, &LocalCourseWidgetController::enterCourseSuccessful);
    QTest::mouseClick(Cards(local.Page()->Content()).at(temporary ? 1 : 0)->EnterButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTEnterCourse").size(), 1, kWaitMs);
    QVERIFY(m_trip.Run());
    if (count == 0) {
        QVERIFY(!local.MessageBox());
        QCOMPARE(entered.count(), 0);
        return;
    }
    // A QPointer, because the box is deleted after the click. The pointer becoming null is how the
    // test sees that it is gone.
    QPointer<KRMessageBox> box = local.MessageBox();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    KRLocalization* texts = KRLocalization::ShareInstance();
    QCOMPARE(box->title(), texts->krString(1089));
    const QString expected = texts->krString(1090).arg(7).arg(3);
    // Proves that the wording has both placeholders. On a text without them arg() changes nothing,
    // and the comparison below would pass for a message that shows no numbers.
    QVERIFY(expected.contains(QLatin1Char('7')) && expected.contains(QLatin1Char('3')));
    QCOMPARE(box->message(), expected);
    // Replaces the prepared answer before the button is pressed. Otherwise the repeated request
    // would meet the force-entry code again and the question would come back.
    m_box->RefuseRequest("HDKTEnterCourse", 0, QString());
    const QList<QAbstractButton*> buttons = box->buttons();
    QCOMPARE(buttons.size(), 2);
    for (QAbstractButton* b : buttons) {
        if (box->buttonRole(b) == (accept ? QMessageBox::AcceptRole : QMessageBox::RejectRole)) QTest::mouseClick(b, Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!box, kWaitMs);
    QVERIFY(m_trip.Run());
    const QList<QJsonObject> sent = Requests(m_box, "HDKTEnterCourse");
    QCOMPARE(sent.size(), accept ? 2 : 1);
    QCOMPARE(entered.count(), accept ? 1 : 0);
    if (!accept) return;
    QJsonObject first = sent.at(0).value("Data").toObject();
    const QJsonObject second = sent.at(1).value("Data").toObject();
    QCOMPARE(first.value("ForceEnter").toInt(), 0);
    QCOMPARE(second.value("ForceEnter").toInt(), 1);
    // Putting the one permitted difference into the first request and comparing the whole objects
    // shows that the repeat alters nothing else, including fields this test does not name.
    first.insert("ForceEnter", 1);
    QCOMPARE(second, first);
    QCOMPARE(second.value("IsTemp").toInt(), temporary ? 1 : 0);
    QCOMPARE(second.value("StudentTerminalType").toInt(), temporary ? 3 : 0);
}

// ---- the tabs ----

void TestCoursePages::tabsLocalOnly() {
    // Has to come before the controller is created, which decides from the mode whether there is
    // an online page. Here it gives tab mode 1: no tab buttons, the local page in front and no
    // request for online lessons.
    Data()->UpdateHDKTLessonHeaderData(Header(2));
    CourseTabWidgetController tabs(&m_host, nullptr);
    auto* widget = static_cast<CourseTabWidget*>(tabs.Widget());
    widget->show();
    QCOMPARE(widget->TabMode(), 1);
    QVERIFY(widget->OnlineTabButton()->isHidden());
    QVERIFY(widget->LocalTabButton()->isHidden());
    QCOMPARE(widget->PageContainer()->CurrentWidget(), tabs.GetWidget(1));
    QVERIFY(!tabs.GetWidget(2));
    QVERIFY(m_trip.Run());
    QVERIFY(Requests(m_box, "OLCRGetTodayCourse").isEmpty());
}

// Follows the number of lesson requests through the tabs: 1 when the page opens on the online tab,
// still 1 after going to the local tab, 2 on coming back, and 3 after clicking the online tab that
// is already in front, which works as a refresh.
void TestCoursePages::tabsReloadOnlineOnly() {
    CourseTabWidgetController tabs(&m_host, nullptr);
    auto* widget = static_cast<CourseTabWidget*>(tabs.Widget());
    widget->show();
    QCOMPARE(widget->TabMode(), 2);
    QVERIFY(!widget->OnlineTabButton()->isHidden() && !widget->LocalTabButton()->isHidden());
    QCOMPARE(widget->PageContainer()->CurrentWidget(), tabs.GetWidget(0));
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRGetTodayCourse").size(), 1, kWaitMs);
    QTest::mouseClick(widget->LocalTabButton(), Qt::LeftButton);
    QCOMPARE(widget->PageContainer()->CurrentWidget(), tabs.GetWidget(1));
    // Gives a wrongly sent request time to reach the box, so that the count of 1 below really
    // means the local tab asked for nothing.
    QVERIFY(m_trip.Run());
    QCOMPARE(Requests(m_box, "OLCRGetTodayCourse").size(), 1);
    QTest::mouseClick(widget->OnlineTabButton(), Qt::LeftButton);
    QCOMPARE(widget->PageContainer()->CurrentWidget(), tabs.GetWidget(0));
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRGetTodayCourse").size(), 2, kWaitMs);
    QTest::mouseClick(widget->OnlineTabButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRGetTodayCourse").size(), 3, kWaitMs);
    // An index outside the pages gives null instead of reading past them.
    QVERIFY(!tabs.GetWidget(-1));
}

// ---- the container ----

void TestCoursePages::containerTitlesAndPages() {
    // At least one class is needed here, because with an empty list the create page does not open
    // and the container closes, as createWithoutClassesToasts shows.
    Manager()->SetClassModelSyncData({ClassModel("c1", "Art")});
    m_host.show();
    CourseContainerWidgetController container(&m_host, nullptr);
    container.Show();
    CourseContainerWidget* dialog = container.Dialog();
    QVERIFY(dialog->isVisible());
    // The page under the dialog is shaded while it shows.
    QVERIFY(PageScrim::CoverOn(&m_host));
    QCOMPARE(dialog->Body()->size(), QSize(408, 380));
    QCOMPARE(dialog->title(), QStringLiteral("#1020"));
    QCOMPARE(dialog->Body()->CurrentWidget(), container.CourseTabController()->Widget());

    // Walks through the three pages of the one dialog. Each sets its own title, and closing the
    // apply or the create page leads back to the tabs with their title while the dialog stays
    // open.
    container.ShowApplyCourse();
    QCOMPARE(dialog->title(), QStringLiteral("#930"));
    QPointer<OLCRApplyCourseWidgetController> apply = container.ApplyIfAny();
    QVERIFY(apply);
    QCOMPARE(dialog->Body()->CurrentWidget(), apply->Widget());
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRGetOwnClasses").size(), 1, kWaitMs);
    QTest::mouseClick(apply->Page()->CancelButton(), Qt::LeftButton);
    // The controller goes away some time after the click, so its end is awaited rather than
    // checked at once.
    QTRY_VERIFY(!apply);
    QCOMPARE(dialog->title(), QStringLiteral("#1020"));
    QCOMPARE(dialog->Body()->CurrentWidget(), container.CourseTabController()->Widget());

    emit container.CourseTabController()->createCourse();
    QTRY_COMPARE(dialog->title(), QStringLiteral("#1439"));
    QPointer<CourseCreateWidgetController> create = container.CreateIfAny();
    QVERIFY(create);
    QCOMPARE(dialog->Body()->CurrentWidget(), create->Widget());
    // Asked twice while it stays open: the same page.
    emit container.CourseTabController()->createCourse();
    QVERIFY(m_trip.Run(1));
    QCOMPARE(container.CreateIfAny(), create.data());
    // The create page asks for the dialog's head button to be blocked and released by a signal, so
    // it needs no knowledge of the dialog around it.
    emit create->setCloseEnable(false);
    QTRY_VERIFY(!dialog->IsHeadCloseButtonEnabled());
    emit create->setCloseEnable(true);
    QTRY_VERIFY(dialog->IsHeadCloseButtonEnabled());
    create->Widget()->close();
    QTRY_VERIFY(!create);
    QCOMPARE(dialog->title(), QStringLiteral("#1020"));
    QCOMPARE(dialog->Body()->CurrentWidget(), container.CourseTabController()->Widget());
    QVERIFY(dialog->isVisible());
    dialog->close();
    // The shade has to leave with the dialog. The host is shared by the tests, and a cover left on
    // it would show up in later ones.
    QTRY_VERIFY(!PageScrim::CoverOn(&m_host));
    m_host.hide();
}

void TestCoursePages::createWithoutClassesToasts() {
    Manager()->SetClassModelSyncData({});
    CourseContainerWidgetController container(&m_host, nullptr);
    container.Show();
    QSignalSpy closed(&container, &KRWidgetController::widgetClosed);
    ToastRecorder toasts;
    emit container.CourseTabController()->createCourse();
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(toasts.texts, QStringList{"#1450"});
    // The toast belongs to the host and not to the dialog, which closes at the same moment and
    // would take the message with it.
    QCOMPARE(toasts.targets.first(), &m_host);
    QVERIFY(!container.CreateIfAny());
    QVERIFY(!container.Dialog()->isVisible());
}

// The tab controller is deleted while the apply page is in front. Cancelling must then build new
// tabs instead of going back to a dead page. TabsIfAny() is the call to use here, as it answers
// null for missing tabs instead of building them.
void TestCoursePages::applyCloseRebuildsTabs() {
    CourseContainerWidgetController container(&m_host, nullptr);
    container.Show();
    container.ShowApplyCourse();
    QPointer<CourseTabWidgetController> oldTabs = container.TabsIfAny();
    delete oldTabs.data();
    QVERIFY(!container.TabsIfAny());
    QTest::mouseClick(container.ApplyIfAny()->Page()->CancelButton(), Qt::LeftButton);
    QTRY_VERIFY(container.TabsIfAny());
    QTRY_VERIFY(!container.ApplyIfAny());
    QCOMPARE(container.Dialog()->Body()->CurrentWidget(), container.TabsIfAny()->Widget());
    QCOMPARE(container.Dialog()->title(), QStringLiteral("#1020"));
}

// The tabs' bottom button ends the whole dialog: widgetClosed is emitted exactly once and the tab
// controller is deleted afterwards.
void TestCoursePages::closingTabsClosesDialog() {
    CourseContainerWidgetController container(&m_host, nullptr);
    container.Show();
    QSignalSpy closed(&container, &KRWidgetController::widgetClosed);
    QPointer<CourseTabWidgetController> tabs = container.TabsIfAny();
    QTest::mouseClick(static_cast<CourseTabWidget*>(tabs->Widget())->BottomButton(), Qt::LeftButton);
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!container.Dialog()->isVisible());
    QTRY_VERIFY(!tabs);
}

// ---- applying ----

void TestCoursePages::applyButtonState_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("spaces") << "   " << false;
    QTest::newRow("number") << " 42 " << true;
}

void TestCoursePages::applyButtonState() {
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    OLCRApplyCourseWidget page(nullptr);
    page.show();
    QVERIFY(!page.ApplyButton()->isEnabled());
    // Setting an empty message keeps the earlier one, so an error is not wiped before it is read.
    // Typing in the field is what clears it.
    page.SetMessageText(QStringLiteral("earlier error"));
    page.SetMessageText(QString());
    QCOMPARE(page.MessageLabel()->text(), QStringLiteral("earlier error"));
    QSignalSpy applied(&page, &OLCRApplyCourseWidget::applyCourse);
    QTest::keyClicks(page.CourseNumberInput()->lineEdit(), typed);
    QTRY_VERIFY(page.MessageLabel()->text().isEmpty());
    QTRY_COMPARE(page.ApplyButton()->isEnabled(), enabled);
    // click() does nothing on a disabled button, so the row with spaces must count no signal. The
    // row " 42 " sends "42", without the blanks around it.
    page.ApplyButton()->click();
    QCOMPARE(applied.count(), enabled ? 1 : 0);
    if (enabled) QCOMPARE(applied.first().at(0).toString(), typed.trimmed());
}

void TestCoursePages::classListOrderAndSelection() {
    OLCRApplyCourseWidgetController apply(&m_host, nullptr);
    apply.Page()->resize(400, 300);
    // Show() is also what loads the classes; calling it again below asks the box a second time.
    apply.Show();
    OLCRClassItemModel* model = apply.Page()->ClassModel();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 3, kWaitMs);
    QCOMPARE(apply.Page()->ClassContainer()->CurrentWidget(), apply.Page()->ClassList());
    QStringList order;
    for (int i = 0; i < model->rowCount(); ++i) {
        order << model->index(i, 0).data(OLCRClassItemModel::kClassRole).value<OLCRClass>().GetClassId();
    }
    // The repeated class 12 appears once. Grade 2 comes before grade 10, and within grade 2 class
    // 5 comes before 12, so numbers are compared. Sorted as text, the order would be 3, 12, 5.
    QCOMPARE(order, (QStringList{"5", "12", "3"}));
    QVERIFY(!model->CurrentIndex().isValid());
    // Click "12", apply with it; the next load selects it again; a second click deselects.
    QListView* list = apply.Page()->ClassList();
    // The view has no valid rectangle for a row until it has laid out its items, and a click
    // computed too early would miss the card.
    QTRY_VERIFY(list->visualRect(model->index(1, 0)).isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(1, 0)).center());
    QCOMPARE(apply.Page()->SelectedClass().GetClassId(), QStringLiteral("12"));
    // A refused application leaves the page open, so the list can be loaded again with the applied
    // class still remembered.
    m_box->RefuseRequest("OLCRApplyCourse", 9, "no");
    apply.Page()->CourseNumberInput()->setText(QStringLiteral("77"));
    emit apply.Page()->applyCourse(QStringLiteral("77"));
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRApplyCourse").size(), 1, kWaitMs);
    QCOMPARE(Requests(m_box, "OLCRApplyCourse").first().value("ClassId").toString(), QStringLiteral("12"));
    apply.Show();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRGetOwnClasses").size(), 2, kWaitMs);
    // The number of requests tells only that the box was asked. The selection is restored when the
    // answer fills the model, hence the round trip before looking at it.
    QVERIFY(m_trip.Run());
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->CurrentIndex().row(), 1);
    QVERIFY(model->index(1, 0).data(OLCRClassItemModel::kSelectedRole).toBool());
    QTRY_VERIFY(list->visualRect(model->index(1, 0)).isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(1, 0)).center());
    QVERIFY(!model->CurrentIndex().isValid());
    QVERIFY(!model->index(1, 0).data(OLCRClassItemModel::kSelectedRole).toBool());
    QVERIFY(apply.Page()->SelectedClass().GetClassId().isEmpty());
}

void TestCoursePages::classChipsTellClassesApart() {
    // A short name, and two long ones that share their start.
    const QString stream = QStringLiteral("Grade 2 of the natural science stream, east wing ");
    m_courses->SetOwnClasses(QJsonArray{
        QJsonObject{{"ClassId", "5"}, {"GradeId", "2"}, {"GradeName", "G2 "}, {"ClassName", "C5"}},
        QJsonObject{{"ClassId", "11"}, {"GradeId", "2"}, {"GradeName", stream}, {"ClassName", "Class 11"}},
        QJsonObject{{"ClassId", "12"}, {"GradeId", "2"}, {"GradeName", stream}, {"ClassName", "Class 12"}}});
    OLCRApplyCourseWidgetController apply(&m_host, nullptr);
    apply.Page()->resize(700, 400);
    apply.Show();
    OLCRClassItemModel* model = apply.Page()->ClassModel();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 3, kWaitMs);
    QListView* list = apply.Page()->ClassList();
    QTRY_VERIFY(list->visualRect(model->index(2, 0)).isValid());
    // Rows are looked up by class id, so this test does not rest on the sort order checked
    // elsewhere.
    QHash<QString, QModelIndex> byId;
    for (int i = 0; i < model->rowCount(); ++i)
        byId.insert(model->index(i, 0).data(OLCRClassItemModel::kClassRole).value<OLCRClass>().GetClassId(), model->index(i, 0));
    // The short name keeps the card's least width and shows whole; the long ones reach the bound.
    const QRect shortCard = list->visualRect(byId.value("5"));
    QCOMPARE(shortCard.width(), int(OLCRClassItemDelegate::kItemWidth));
    QVERIFY(!OLCRClassItemDelegate::TextCut(list->font(), byId.value("5")));
    for (const QString& id : {QStringLiteral("11"), QStringLiteral("12")}) {
        const QRect card = list->visualRect(byId.value(id));
        QCOMPARE(card.width(), int(OLCRClassItemDelegate::kMaxItemWidth));
        // Cards flow into rows within the list, none over another.
        QVERIFY(card.right() < list->viewport()->width());
        QVERIFY(!card.intersects(shortCard));
        QVERIFY(OLCRClassItemDelegate::TextCut(list->font(), byId.value(id)));
        // The whole name is the tool tip of a cut card.
        QHelpEvent help(QEvent::ToolTip, card.center(), list->viewport()->mapToGlobal(card.center()));
        QApplication::sendEvent(list->viewport(), &help);
        const QString whole = OLCRClassItemDelegate::ClassText(byId.value(id));
        // The two long names differ only in their last characters, which the cut removes. On the
        // cards they look alike, so the tool tip has to carry the part that tells them apart.
        QVERIFY2(whole.startsWith(stream) && whole.contains(QStringLiteral("Class ") + id),
                 qPrintable(whole));
        QTRY_COMPARE(QToolTip::text(), whole);
    }
    QVERIFY(!list->visualRect(byId.value("11")).intersects(list->visualRect(byId.value("12"))));
    QToolTip::hideText();
}

// Both titles stand beside what they name, in one type; the field, the class cards and the
// message start on one edge.
void TestCoursePages::applyFormTitlesBeside() {
    OLCRApplyCourseWidgetController apply(&m_host, nullptr);
    OLCRApplyCourseWidget* page = apply.Page();
    // The size that containerTitlesAndPages finds for the dialog's body. The alignment and the two
    // cards per row are meant for this width.
    page->setFixedSize(408, 380);
    apply.Show();
    QTRY_COMPARE_WITH_TIMEOUT(page->ClassModel()->rowCount(), 3, kWaitMs);
    QListView* list = page->ClassList();
    QTRY_VERIFY(list->isVisible() && list->visualRect(page->ClassModel()->index(0, 0)).isValid());
    QLineEdit* field = page->CourseNumberInput()->lineEdit();
    auto* title = page->CourseNumberInput()->findChild<QLabel*>(QStringLiteral("input-title"));
    auto* pre = page->findChild<QLabel*>(QStringLiteral("pre-label"));
    QVERIFY(title && pre);
    // Positions are compared in page coordinates, because the widgets have different parents. The
    // optional point covers a class card, which is no widget but a rectangle in the list's
    // viewport.
    const auto left = [page](QWidget* w, QPoint at = QPoint()) { return w->mapTo(page, at).x(); };
    const QRect fieldRect(field->mapTo(page, QPoint()), field->size());
    const QRect titleRect(title->mapTo(page, QPoint()), title->size());
    // Beside means that the title ends left of the field and that its middle lies within the
    // field's height; a title set above the field fails the second part.
    QVERIFY2(titleRect.right() < fieldRect.left() && titleRect.center().y() >= fieldRect.top() &&
                 titleRect.center().y() <= fieldRect.bottom(),
             "the course number's title is not beside its field");
    QCOMPARE(left(title), left(pre));
    QCOMPARE(left(list->viewport(), list->visualRect(page->ClassModel()->index(0, 0)).topLeft()), fieldRect.left());
    QCOMPARE(left(page->MessageLabel()), fieldRect.left());
    // QFontInfo reports the size really in use. QFont::pixelSize() would give -1 for a font that
    // was set in points.
    QCOMPARE(QFontInfo(pre->font()).pixelSize(), QFontInfo(title->font()).pixelSize());
    // Two class cards still share a row on the page's fixed width.
    QCOMPARE(list->visualRect(page->ClassModel()->index(1, 0)).top(), list->visualRect(page->ClassModel()->index(0, 0)).top());
}

void TestCoursePages::noClassSendsEmptyId() {
    m_courses->SetOwnClasses({});
    OLCRApplyCourseWidgetController apply(&m_host, nullptr);
    apply.Show();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRGetOwnClasses").size(), 1, kWaitMs);
    QVERIFY(m_trip.Run());
    // An empty answer swaps the list for a label, and applying must still work without a
    // selection: the request then goes out with an empty class id and without confirmation.
    QCOMPARE(apply.Page()->ClassContainer()->CurrentWidget(), apply.Page()->NoClassLabel());
    QCOMPARE(apply.Page()->NoClassLabel()->text(), QStringLiteral("#940"));
    m_courses->SetApplyResult(3);
    emit apply.Page()->applyCourse(QStringLiteral("51"));
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRApplyCourse").size(), 1, kWaitMs);
    const QJsonObject sent = Requests(m_box, "OLCRApplyCourse").first();
    QCOMPARE(sent.value("OnlineCourseNo").toString(), QStringLiteral("51"));
    QCOMPARE(sent.value("ClassId").toString(), QString());
    QCOMPARE(sent.value("Confirm").toBool(), false);
}

void TestCoursePages::confirmation_data() {
    QTest::addColumn<QString>("school");
    QTest::addColumn<bool>("withClass");
    QTest::addColumn<bool>("section");
    QTest::newRow("school and class") << "North School" << true << true;
    QTest::newRow("neither") << "" << false << false;
}

// With confirmation required, the first application only brings up the question. The OK button
// repeats the request with the same number and class and Confirm set to true, and the answer to
// that one decides what the page shows.
void TestCoursePages::confirmation() {
    QFETCH(QString, school);
    QFETCH(bool, withClass);
    QFETCH(bool, section);
    m_courses->SetApplyNeedsConfirm(true);
    m_courses->SetApplyCourse(QJsonObject{{"CourseId", "course-88"}, {"Name", "Physics online"},
                                          {"School", QJsonObject{{"SchoolName", school}}}});
    OLCRApplyCourseWidgetController apply(&m_host, nullptr);
    apply.Page()->resize(400, 300);
    apply.Show();
    QTRY_COMPARE_WITH_TIMEOUT(apply.Page()->ClassModel()->rowCount(), 3, kWaitMs);
    // Row 0 after sorting is class 5, which explains both the "G2 C5" in the box, made of "G2 "
    // and "C5", and the class id "5" in the second request. Without the click and without a school
    // name, the section is hidden.
    if (withClass) apply.Page()->ClassModel()->ClickClass(apply.Page()->ClassModel()->index(0, 0));
    emit apply.Page()->applyCourse(QStringLiteral("88"));
    QTRY_VERIFY_WITH_TIMEOUT(apply.ConfirmWidget() && apply.ConfirmWidget()->isVisible(), kWaitMs);
    QPointer<OLCRApplyCourseConfirmWidget> box = apply.ConfirmWidget();
    QCOMPARE(box->title(), QStringLiteral("#930"));
    QCOMPARE(box->CourseLabel()->toolTip(), QStringLiteral("Physics online"));
    QCOMPARE(!box->SchoolClassSection()->isHidden(), section);
    if (section) {
        QCOMPARE(box->SchoolLabel()->toolTip(), school);
        QCOMPARE(box->ClassLabel()->toolTip(), QStringLiteral("G2 C5"));
    }
    // Set before the click, so the confirmed request is answered with type 2 and the notice takes
    // the place of the form.
    m_courses->SetApplyResult(2);
    QTest::mouseClick(box->OkButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRApplyCourse").size(), 2, kWaitMs);
    QTRY_VERIFY(!box);
    const QJsonObject second = Requests(m_box, "OLCRApplyCourse").at(1);
    QCOMPARE(second.value("Confirm").toBool(), true);
    QCOMPARE(second.value("OnlineCourseNo").toString(), QStringLiteral("88"));
    QCOMPARE(second.value("ClassId").toString(), withClass ? QStringLiteral("5") : QString());
    QTRY_VERIFY_WITH_TIMEOUT(!apply.Page()->Notice()->isHidden(), kWaitMs);
}

void TestCoursePages::noticeDropsOpenConfirmation() {
    m_courses->SetApplyNeedsConfirm(true);
    OLCRApplyCourseWidgetController apply(&m_host, nullptr);
    // The first application opens the confirmation. The second is sent while it is still open, and
    // its notice must delete the box, or the teacher could confirm an application that has already
    // been answered.
    emit apply.Page()->applyCourse(QStringLiteral("90"));
    QTRY_VERIFY_WITH_TIMEOUT(apply.ConfirmWidget() && apply.ConfirmWidget()->isVisible(), kWaitMs);
    QPointer<OLCRApplyCourseConfirmWidget> box = apply.ConfirmWidget();
    // An answer of type 2 while the confirmation is still open.
    m_box->RefuseRequest("OLCRApplyCourse", 0, QString(), QJsonObject{{"Data", QJsonObject{{"ResultType", 2}}}});
    emit apply.Page()->applyCourse(QStringLiteral("90"));
    QTRY_VERIFY_WITH_TIMEOUT(!box, kWaitMs);
    QVERIFY(!apply.Page()->Notice()->isHidden());
    QVERIFY(apply.Page()->Form()->isHidden());
}

void TestCoursePages::applyResults_data() {
    QTest::addColumn<int>("resultType");
    QTest::addColumn<QString>("courseId");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("enter with course id") << 1 << "course-88" << "enter";
    // Without a course id the entry falls back to the online course id, so the expected SubjectId
    // is "online-88" instead of "course-88".
    QTest::newRow("enter without course id") << 1 << "" << "enter";
    QTest::newRow("notice") << 2 << "course-88" << "notice";
    QTest::newRow("not entered") << 5 << "course-88" << "not entered";
}

void TestCoursePages::applyResults() {
    QFETCH(int, resultType);
    QFETCH(QString, courseId);
    QFETCH(QString, outcome);
    m_courses->SetApplyResult(resultType);
    m_courses->SetApplyCourse(QJsonObject{{"CourseId", courseId}, {"OnlineCourseId", "online-88"}, {"Name", "Physics"}});
    // A prepared success: the entry request can be inspected without the box really going into a
    // lesson.
    m_box->RefuseRequest("OLCREnterCourse", 0, QString());
    OLCRApplyCourseWidgetController apply(&m_host, nullptr);
    QSignalSpy enterLesson(&apply, &OLCRApplyCourseWidgetController::enterLesson);
    apply.Page()->resize(400, 300);
    apply.Show();
    QTRY_COMPARE_WITH_TIMEOUT(apply.Page()->ClassModel()->rowCount(), 3, kWaitMs);
    // Row 2 after sorting is class 3 of grade 10. Its id has to travel from the application into
    // the entry request checked below.
    apply.Page()->ClassModel()->ClickClass(apply.Page()->ClassModel()->index(2, 0));
    emit apply.Page()->applyCourse(QStringLiteral("88"));
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRApplyCourse").size(), 1, kWaitMs);
    QVERIFY(m_trip.Run());
    const QList<QJsonObject> entered = Requests(m_box, "OLCREnterCourse");
    QCOMPARE(entered.size(), outcome == "enter" ? 1 : 0);
    QCOMPARE(!apply.Page()->Notice()->isHidden(), outcome == "notice");
    QCOMPARE(apply.Page()->Form()->isHidden(), outcome == "notice");
    // Type 5 sends no entry request; the controller reports false through enterLesson.
    // notEnteredReopensContainer, with type 4, shows the container being replaced after such a
    // result.
    QCOMPARE(enterLesson.count(), outcome == "not entered" ? 1 : 0);
    if (outcome == "not entered") QCOMPARE(enterLesson.first().at(0).toBool(), false);
    if (outcome == "enter") {
        QCOMPARE(entered.first().value("ClassId").toString(), QStringLiteral("3"));
        QCOMPARE(entered.first().value("LessonId").toString(), QStringLiteral("lesson-88"));
        QCOMPARE(entered.first().value("LessonType").toInt(), 1);
        QCOMPARE(entered.first().value("SubjectId").toString(), courseId.isEmpty() ? QStringLiteral("online-88") : courseId);
    }
}

// Uses the classroom's own container, since it is the classroom that replaces it. The first one
// goes away, a new one opens, and the toast joins the same two texts as the notice, without a
// link.
void TestCoursePages::notEnteredReopensContainer() {
    m_courses->SetApplyResult(4);
    ToastRecorder toasts;
    Classroom()->ShowCourseContainer();
    QPointer<CourseContainerWidgetController> first = Classroom()->CourseContainer();
    QVERIFY(first);
    emit first->CourseTabController()->applyCourse();
    QTRY_VERIFY(first->ApplyIfAny());
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRGetOwnClasses").size(), 1, kWaitMs);
    emit first->ApplyIfAny()->Page()->applyCourse(QStringLiteral("12"));
    // Awaited before the container is asked for again; until the first is gone, CourseContainer()
    // might still hand out the old one.
    QTRY_VERIFY_WITH_TIMEOUT(!first, kWaitMs);
    QTRY_VERIFY(Classroom()->CourseContainer());
    QTRY_VERIFY(toasts.texts.contains(QStringLiteral("#943#944")));
    QVERIFY(Classroom()->CourseContainer()->Dialog()->isVisible());
    QPointer<CourseContainerWidgetController> second = Classroom()->CourseContainer();
    // Closed and awaited, so that later tests do not start with this container still open.
    second->Close();
    QTRY_VERIFY(!second);
}

void TestCoursePages::applyFailures() {
    OLCRApplyCourseWidgetController apply(&m_host, nullptr);
    apply.Show();
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCRGetOwnClasses").size(), 1, kWaitMs);
    // A first attempt that gets no readable answer: the message under the input.
    m_box->MalformNextAnswer("OLCRApplyCourse");
    emit apply.Page()->applyCourse(QStringLiteral("61"));
    QTRY_VERIFY_WITH_TIMEOUT(!apply.Page()->MessageLabel()->text().isEmpty(), kWaitMs);
    // A confirmed attempt: a toast, not the message line.
    const QString firstMessage = apply.Page()->MessageLabel()->text();
    m_courses->SetApplyNeedsConfirm(true);
    emit apply.Page()->applyCourse(QStringLiteral("61"));
    QTRY_VERIFY_WITH_TIMEOUT(apply.ConfirmWidget() && apply.ConfirmWidget()->isVisible(), kWaitMs);
    // Emptied by hand so that the last checks can tell whether the confirmed attempt wrote here.
    // The text of the first attempt would otherwise still be standing.
    apply.Page()->MessageLabel()->clear();
    ToastRecorder toasts;
    // Armed only once the confirmation is showing, because it spoils the next answer: the
    // application before it had to be answered properly for the question to appear.
    m_box->MalformNextAnswer("OLCRApplyCourse");
    QTest::mouseClick(apply.ConfirmWidget()->OkButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts.size(), 1, kWaitMs);
    QVERIFY(!toasts.texts.first().isEmpty());
    QCOMPARE(toasts.texts.first(), firstMessage);
    QVERIFY(apply.Page()->MessageLabel()->text().isEmpty());
    QVERIFY(!KRProgressHUD::HUDForWidget(&m_host));
}

void TestCoursePages::messageGrowthDoesNotAddUp() {
    OLCRApplyCourseWidget page(nullptr);
    page.resize(408, 380);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const int base = page.height();
    const int empty = page.MessageLabel()->height();
    QVERIFY(empty > 0);
    const QString line = QStringLiteral("The course number was not found on the cloud. ");
    // The text grows, grows further and then shrinks. A page that added each growth to its current
    // height would be right the first time and too tall from the second on.
    for (int lines : {3, 6, 2}) {
        page.SetMessageText(line.repeated(lines));
        // The page is taller than its base by the label's growth plus 4 pixels. If the empty label
        // were 16 pixels high and grew to 48, the page would gain 48 + 4 - 16 = 36.
        QTRY_VERIFY(page.height() == base + qMax(0, page.MessageLabel()->height() + 4 - empty));
        QVERIFY(page.MessageLabel()->height() > empty);
    }
    // Set on the label directly, because SetMessageText keeps the old message when given an empty
    // one. The page must follow the label back to exactly its first height.
    page.MessageLabel()->setText(QString());
    QTRY_COMPARE(page.height(), base);
}

void TestCoursePages::noticeLink_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("link");
    // A proper web address is used as it is. The other rows fall back to the address from the
    // settings: one could break out of the href attribute although its scheme is https, two have
    // schemes that must not be opened from a link, and the last is empty.
    QTest::newRow("box web site") << "https://box.example.test/olcr" << "https://box.example.test/olcr";
    QTest::newRow("quote") << "https://x.test/\"><img src=x>" << kDefaultWeb;
    QTest::newRow("file scheme") << "file:///etc/passwd" << kDefaultWeb;
    QTest::newRow("script scheme") << "javascript:alert(1)" << kDefaultWeb;
    QTest::newRow("empty") << "" << kDefaultWeb;
}

void TestCoursePages::noticeLink() {
    QFETCH(QString, address);
    QFETCH(QString, link);
    m_courses->SetWebAddress(address);
    // The status record reaches the data centre with the next status answer.
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetOLCRWebServerInfo().GetKRYAddr(), address, kWaitMs);
    OLCRApplyCourseWidget page(nullptr);
    page.ShowNotice();
    const QString text = page.NoticeLabel()->text();
    // The link is compared in its escaped form. In the fallback rows the default address ends in
    // "a=1&amp;b=2" inside the href.
    QCOMPARE(text, QStringLiteral("<p style='font-size:12px'>#943 <a href=\"%1\">#944</a></p>").arg(link.toHtmlEscaped()));
    QVERIFY(page.NoticeLabel()->openExternalLinks());
    QVERIFY(!page.Notice()->isHidden());
    QVERIFY(page.Form()->isHidden());
    // No default either: no link at all.
    QCOMPARE(OLCRApplyCourseWidget::NoticeText(QStringLiteral("ftp://x.test"), QString()),
             QStringLiteral("<p style='font-size:12px'>#943 #944</p>"));
}

// ---- end to end ----

void TestCoursePages::handOverToLocalLesson() {
    // Header and classes are stored on the box this time instead of the client, so they have to
    // arrive through the account's synchronisation, as in real use.
    m_classroom->SetLessonHeader(QJsonObject{{"Type", 1}, {"ClassTeacherId", kTeacher}, {"TeacherAccountType", 1}});
    m_classroom->SetClassModel(QJsonArray{
        QJsonObject{{"ClassId", "c-31"}, {"CourseId", "s-31"}, {"CourseName", "History"},
                    {"EduClassInfo", QJsonObject{{"ClassId", "c-31"}, {"GradeName", "G5 "}, {"ClassName", "C31"}}}}});
    m_courses->SetOpenLessons(2);
    NamePwdInfo account;
    account.SetName(QStringLiteral("ada"));
    account.SetAccountId(kTeacher);
    account.SetLoginType(1);
    // The account and the cloud login status are in place before BeginClassroom(), which starts
    // the hand-over for that account.
    Data()->UpdateLoginAccount(account);
    Data()->UpdateCloudLoginStatus(1);
    Classroom()->BeginClassroom(true);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "HDKTSyncAccount").size(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Classroom()->CourseContainer(), kWaitMs);
    QPointer<CourseContainerWidgetController> container = Classroom()->CourseContainer();
    QTRY_VERIFY(container->Dialog()->isVisible());
    LocalCourseWidgetController* local = container->CourseTabController()->LocalController();
    const QList<CourseItemWidget*> cards = Cards(local->Page()->Content());
    // One class was stored on the box and the header carries no course mode, so the class card is
    // followed by the temporary and the new card.
    QCOMPARE(Types(cards), (QList<int>{0, 1, 2}));
    QCOMPARE(cards.first()->TitleLabel()->text(), QStringLiteral("History"));
    QTest::mouseClick(cards.first()->EnterButton(), Qt::LeftButton);
    // Two lessons are open on the box: the teacher forces the entry.
    QTRY_VERIFY_WITH_TIMEOUT(local->MessageBox(), kWaitMs);
    for (QAbstractButton* b : local->MessageBox()->buttons()) {
        if (local->MessageBox()->buttonRole(b) == QMessageBox::AcceptRole) QTest::mouseClick(b, Qt::LeftButton);
    }
    // No answer is prepared here: the box really enters the lesson, and its status of 2 comes back
    // to the client. The container then closes by itself, without the test asking for it.
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTStatus(), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!container, kWaitMs);
    const QList<QJsonObject> sent = Requests(m_box, "HDKTEnterCourse");
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.last().value("Data").toObject().value("ClassId").toString(), QStringLiteral("c-31"));
    QCOMPARE(sent.last().value("Data").toObject().value("ForceEnter").toInt(), 1);
    // init() does not reset the login account, so it is cleared here for the tests that follow.
    Data()->UpdateLoginAccount(NamePwdInfo());
}

// The online counterpart, starting from the container. The entry request is left to the simulator
// itself, so the online status really changes, and that must close the container. The lesson left
// by the test before has already been ended by ResetLesson().
void TestCoursePages::onlineLessonFromCard() {
    m_courses->SetTodayLessons(QJsonArray{BoxCourses::MakeLesson("l-41", "Stars", kTeacher, "Ada", 1)});
    Classroom()->ShowCourseContainer();
    QPointer<CourseContainerWidgetController> container = Classroom()->CourseContainer();
    QVERIFY(container);
    OLCRCourseWidgetController* online = container->CourseTabController()->OnlineController();
    QTRY_COMPARE_WITH_TIMEOUT(Cards(online->Page()->Content()).size(), 2, kWaitMs);
    QTest::mouseClick(Cards(online->Page()->Content()).first()->EnterButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, "OLCREnterCourse").size(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(Data()->GetOLCRStatus() != 0, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!container, kWaitMs);
}

// The test class is declared in this source file, so the .moc file has to be included after it;
// without that, the meta-object code that Q_OBJECT calls for would be missing at link time.
QTEST_MAIN(TestCoursePages)
#include "tst_course_pages.moc"
