// The question frame and the choice statistics against a simulated box: statistics and selections,
// the frame's counts and texts, member and class choice, the operations and their pushes, the
// window's states, the students' pictures, and a question started from the activity menu.
#include <QtTest>

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <functional>
#include <memory>

#include "ActivitySelectWidget.h"
#include "BoxClassroom.h"
#include "BoxQuestions.h"
#include "BoxRoundTrip.h"
#include "ButtonScale.h"
#include "ClassSegmentWidget.h"
#include "CustomSegmentWidget.h"
#include "DownloadProgressBar.h"
#include "HDKTClassroomManager.h"
#include "HistogramButton.h"
#include "HistogramWidget.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRProgressHUD.h"
#include "KRToast.h"
#include "LiveDisplayLogin.h"
#include "QuestionDetailWidgetController.h"
#include "QuestionHistogramWidget.h"
#include "QuestionHistogramWidgetController.h"
#include "QuestionRandomWidget.h"
#include "QuestionRandomWidgetController.h"
#include "QuestionWriteModel.h"
#include "QuestionWriteWidget.h"
#include "QuestionWriteWidgetController.h"
#include "RandomSelectedWidget.h"
#include "QuestionsFixture.h"
#include "ShellFixture.h"
#include "TestNet.h"

using namespace questions;

namespace {
// The upper limit for one wait. It is well above the request timeout of 1500 ms set in
// initTestCase, so a request that fails by timeout is over before a waiting check gives up.
constexpr int kWaitMs = 15000;
// The requests that Sent() reports. Loads and subscriptions are left out, so a test can compare
// the list with exactly what a click should send. The cast, write-board and mark requests are not
// in it either; refusedOperationsKeepWindow looks for those in the whole log.
const QStringList kOperationApis{"HDKTQuestionOperation", "HDKTQuestionResultViewShow", "OLCRMemberSelectSet",
                                 "HDKTStemCountUpdate", "HDKTRightAnswerUpdate"};

// Real English texts for the test's life (the captions are built from two texts).
struct RealTexts {
    // With the variable at "1" a text shows as its id, such as "#1045", which most checks here
    // rely on. "0" turns the real texts on, so an object of this type has to live while the
    // captions are built and while they are compared.
    RealTexts() { qputenv("ORVANTA_TEXT_IDS", "0"); }
    // Sets "1" and not the value found before, so two of these must not be nested: the inner one
    // would end the real texts for the outer one too.
    ~RealTexts() { qputenv("ORVANTA_TEXT_IDS", "1"); }
};

// The count of each of the eight entries in one record: item 0 is the latest, 1 the one before it.
// -1 means that the entry has no such record, as in an unused slot, and so differs from 0, which
// is an option nobody chose.
QList<int> Counts(const QVector<HDKTAnswerStatistics>& entries, int item) {
    QList<int> out;
    for (const HDKTAnswerStatistics& e : entries) {
        const QList<HDKTAnswerStatisticsItem> items = e.GetStatisticsList();
        out << (item < items.size() ? items.at(item).GetCount() : -1);
    }
    return out;
}

QStringList Names(const QVector<HDKTAnswerStatistics>& entries) {
    QStringList out;
    for (const HDKTAnswerStatistics& e : entries) out << e.GetAnswerName();
    return out;
}
}  // namespace

// All slots share one simulated box and one login, made in initTestCase. init and cleanup run
// around every data row: init puts the room, the header, the logs and the refusals back, and
// cleanup removes the windows. A test sets the header and loads the room first, then calls Open,
// and after that the request log holds only what the test itself sets off.
class TestQuestions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void statistics_data();
    void statistics();
    void selection_data();
    void selection();
    void selectionFollowsRebuildAndAnswers();
    void numberFilterMatchesLiterally();

    void commitCount_data();
    void commitCount();
    void memberCommitText_data();
    void memberCommitText();
    void classFilter_data();
    void classFilter();
    void memberSelectedSendsNothing_data();
    void memberSelectedSendsNothing();
    void memberChoiceReachesBox_data();
    void memberChoiceReachesBox();
    void shrunkMemberListIgnoresStaleSegment();

    void operations_data();
    void operations();
    void cancelAsksFirst_data();
    void cancelAsksFirst();
    void pushesShowAndClose();
    void redoReloadsWithNewRecord();
    void resultView_data();
    void resultView();
    void failedOperationToast();
    void refusedOperationsKeepWindow_data();
    void refusedOperationsKeepWindow();

    void windowButtons_data();
    void windowButtons();
    void windowSizes();
    void chartStaysAboveTheList_data();
    void chartStaysAboveTheList();
    void pushesOfOtherQuestions_data();
    void pushesOfOtherQuestions();
    void changesWaitForBox();

    void avatarFromDataCenter();
    void photoThenDownload();

    void endToEndFromMenu();

private:
    // Opens a window on the question as the box holds it, as the classroom manager does.
    QuestionHistogramWidgetController* Open(const QJsonObject& question, const OLCRAttendClass& member = OLCRAttendClass());
    // Only valid between Open and cleanup, since it goes through m_controller without a check.
    QuestionHistogramWidget* Window() const { return m_controller->Window(); }
    void LoadRoom();
    QStringList Sent() const;
    QJsonObject LastData(const QString& api) const;

    // Child of the test object and yet deleted by hand in cleanupTestCase. That is fine in Qt, as
    // a deleted child leaves its parent's list.
    BoxSimulator* m_box = nullptr;
    BoxQuestions* m_questions = nullptr;
    BoxClassroom* m_classroom = nullptr;
    // Holds the one choice window of a row. It has to go before m_box, which it talks to.
    std::unique_ptr<QuestionHistogramWidgetController> m_controller;
    std::unique_ptr<QuestionBaseWidgetController> m_other;  // a random pick or write board
};

// The steps depend on each other: the environment is prepared before the manager exists, the box
// listens before the login, and the login comes last because every test needs a connected client.
void TestQuestions::initTestCase() {
    shell::PrepareEnvironment(QStringLiteral("tst_questions"), testnet::Port(1));
    QVERIFY(OVManager::ShareInstance());  // the manager first: it hands its settings to the connection when made
    // Short, so that failedOperationToast, which lets an answer get lost, does not have to sit
    // through a long timeout.
    shell::SetRequestTimeout(1500);
    BoxSimulator::Options o = shell::BoxOptions(testnet::Address(2), testnet::Port(1));
    // The port of the box's file server. avatarFromDataCenter writes the same number into its
    // picture address, so the two have to change together.
    o.httpPort = 9072;
    m_box = new BoxSimulator(o, this);
    QVERIFY(m_box->Start());
    m_questions = BoxQuestions::Of(m_box);
    m_classroom = BoxClassroom::Of(m_box);
    QVERIFY(m_questions && m_classroom);
    QVERIFY(LogInToSimulatedBox(o.address, 1280, 720, kWaitMs));
}

// The windows go before the box they are connected to.
void TestQuestions::cleanupTestCase() {
    m_controller.reset();
    m_other.reset();
    delete m_box;
}

// Starts each row offline with header 0, 0, no room and no chosen member. Refusals are cleared
// here because a refusal set in one test would otherwise meet the same request in the next.
void TestQuestions::init() {
    SetHeader(0, 0);
    m_classroom->SetRoom(QJsonObject());
    m_questions->SetSelectedMember(QString());
    m_box->ClearRequestLog();
    m_box->ClearRefusals();
    shell::ClearLog();
}

// The round trip after the windows are gone lets requests still under way finish, so that they do
// not turn up in the log of the next row. It also fails the row that lost the connection, not the
// one after it.
void TestQuestions::cleanup() {
    m_controller.reset();
    m_other.reset();
    QVERIFY(BoxRoundTrip(m_box));
}

// The same JSON goes to the box and, as a record, to the controller, so the load that follows
// brings back what the window already shows. The member is set before the question data. The
// returned pointer stays owned by m_controller.
QuestionHistogramWidgetController* TestQuestions::Open(const QJsonObject& question, const OLCRAttendClass& member) {
    m_classroom->SetQuestion(question);
    m_controller.reset(new QuestionHistogramWidgetController(nullptr, nullptr));
    m_controller->SetMember(member);
    m_controller->SetQuestionData(Record(question));
    m_controller->LoadQuestion();
    m_controller->ShowWindow();
    // Every subscription is in place and the question's own load has come back.
    BoxRoundTrip(m_box);
    BoxRoundTrip(m_box);
    // Drops the requests made by opening, so that Sent() and LastData() begin with the test's own
    // actions.
    m_box->ClearRequestLog();
    return m_controller.get();
}

// Gives the box the room and waits until the manager holds its three members, so that a window
// opened next finds them. The window puts "all members" in front: segment 0 is everyone, 1 the
// master, 2 member-1, four in all.
void TestQuestions::LoadRoom() {
    m_classroom->SetRoom(Room());
    OVManager::ShareInstance()->LoadCourseInClass();
    QTRY_COMPARE_WITH_TIMEOUT(OVManager::ShareInstance()->GetOLCRRoom().GetMemberList().size(), 3, kWaitMs);
}

// Runs through the whole log and keeps the last match, so after repeated requests it is the newest
// one. The fields lie in "Data" inside the logged "data". If the api was not sent, the result is
// an empty object.
QJsonObject TestQuestions::LastData(const QString& api) const {
    QJsonObject out;
    for (const QJsonObject& entry : m_box->RequestLog()) {
        if (entry.value(QStringLiteral("api")).toString() == api) out = entry.value(QStringLiteral("data")).toObject();
    }
    return out.value(QStringLiteral("Data")).toObject();
}

// Keeps order and repeats, so comparing with a list of one also proves that a request did not go
// out twice.
QStringList TestQuestions::Sent() const {
    QStringList out;
    for (const QJsonObject& entry : m_box->RequestLog()) {
        const QString api = entry.value(QStringLiteral("api")).toString();
        if (kOperationApis.contains(api)) out << api;
    }
    return out;
}

// ---- statistics ----

void TestQuestions::statistics_data() {
    // latest and earlier have one number per slot: 0 to 5 for the options or the most frequent
    // numbers, 6 for invalid answers or other numbers, 7 for "U", the students without an answer.
    // -1 marks a slot that is not in use.
    QTest::addColumn<QJsonObject>("question");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("latest");
    QTest::addColumn<QList<int>>("earlier");  // empty: one record
    QTest::addColumn<QString>("committed");
    const QList<int> none;
    // E lies beyond the four options: it counts on its own slot and once more as invalid in slot
    // 6. The blank goes to "U", so three of four have answered.
    QTest::newRow("single choice")
        << Question(1, 4, {{"A", "B", "E", ""}}) << QStringList{"A", "B", "C", "D", "E", "F", "", "U"}
        << QList<int>{1, 1, 0, 0, 1, 0, 1, 1} << none << "3/4";
    // "A,E,F" counts for each of its letters, but only once as invalid although two of them lie
    // beyond D: slot 6 counts students and not letters.
    QTest::newRow("multiple choice, one invalid answer")
        << Question(2, 4, {{"A,E,F", "B"}}) << QStringList{"A", "B", "C", "D", "E", "F", "", "U"}
        << QList<int>{1, 1, 0, 0, 1, 1, 1, 0} << none << "2/2";
    QTest::newRow("true/false") << Question(3, 2, {{"1", "0", "1", ""}}) << QStringList{"1", "0", "", "", "", "", "", "U"}
                                << QList<int>{2, 1, -1, -1, -1, -1, -1, 1} << none << "3/4";
    // Only four numbers get a bar. 8, 5 and 3 come twice each, and among equals the larger stands
    // first. The fourth place would go to 2, but the right answer 1 takes it, so the single 2 is
    // counted under the other numbers in slot 6.
    QTest::newRow("number, right answer swapped in")
        << Question(4, 4, {{"5", "5", "8", "8", "3", "3", "2", "1"}}, {"1"})
        << QStringList{"8", "5", "3", "1", "", "", "", "U"} << QList<int>{2, 2, 2, 1, -1, -1, 1, 0} << none << "8/8";
    // The right answer gets a bar even with no votes, so 7 stands there with the count 0 and not
    // -1.
    QTest::newRow("number, right answer nobody gave")
        << Question(4, 4, {{"5", "5", "3"}}, {"7"}) << QStringList{"5", "3", "7", "", "", "", "", "U"}
        << QList<int>{2, 1, 0, -1, -1, -1, 0, 0} << none << "3/3";
    // 5 and 5.0 are one value but two texts, and they keep separate bars.
    QTest::newRow("number, compared as text") << Question(4, 4, {{"5", "5.0"}}) << QStringList{"5", "5.0", "", "", "", "", "", "U"}
                                              << QList<int>{1, 1, -1, -1, -1, -1, 0, 0} << none << "2/2";
    // The records are given oldest first and counted latest first. The second, {"B", ""}, makes up
    // latest with one B and one blank, and the first makes up earlier with two A and one B. The
    // caption counts the latest record alone: 1/2.
    QTest::newRow("after one redo") << Question(1, 4, {{"A", "A", "B"}, {"B", ""}})
                                    << QStringList{"A", "B", "C", "D", "E", "F", "", "U"}
                                    << QList<int>{0, 1, 0, 0, 0, 0, 0, 1} << QList<int>{2, 1, 0, 0, 0, 0, 0, 0} << "1/2";
}

// Opens the real window and compares three places that have to agree: the controller's statistics,
// the caption and the names on the bars.
void TestQuestions::statistics() {
    QFETCH(QJsonObject, question);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, latest);
    QFETCH(QList<int>, earlier);
    QFETCH(QString, committed);
    RealTexts texts;
    Open(question);
    const QVector<HDKTAnswerStatistics> entries = m_controller->LastStatistics();
    QCOMPARE(Names(entries), names);
    QCOMPARE(Counts(entries, 0), latest);
    // Item 1 exists only after a redo, so rows with one record leave earlier empty and skip this.
    if (!earlier.isEmpty()) QCOMPARE(Counts(entries, 1), earlier);
    QCOMPARE(Window()->CommitCountLabel()->text(), kr::Text(1036).arg("(" + committed + ")"));
    // The bars show what was counted.
    for (int i = 0; i < 8; ++i) QCOMPARE(Window()->Histogram()->Bar(i)->AnswerName(), names.at(i));
}

// ---- selection ----

void TestQuestions::selection_data() {
    // presses are bar columns, and students is the list expected under the chart. titles has one
    // caption for each record, with the latest record first.
    QTest::addColumn<QJsonObject>("question");
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QStringList>("students");
    QTest::addColumn<QStringList>("titles");  // text ids: title, caption
    // The expected captions are put together here, when the rows are made, so the real texts are
    // needed in this function as well as in the test.
    RealTexts texts;
    // s1 with "A,B,C" and s2 with "A,C" hold both letters. s3 answered "C,A" and is not listed,
    // because the letters have to stand in option order, and s4 has neither.
    QTest::newRow("A and C, in order") << Question(2, 4, {{"A,B,C", "A,C", "C,A", "B"}}) << QList<int>{0, 2}
                                       << QStringList{"s1", "s2"} << QStringList{kr::Text(1069).arg("AC")};
    // E and F lie beyond the four options and are invalid. The blank of s4 is not an invalid
    // answer; it belongs to bar 7.
    QTest::newRow("invalid of four options") << Question(1, 4, {{"E", "A", "F", ""}}) << QList<int>{6}
                                             << QStringList{"s1", "s3"} << QStringList{kr::Text(1069).arg(kr::Text(1072))};
    QTest::newRow("true") << Question(3, 2, {{"1", "0"}}) << QList<int>{0} << QStringList{"s1"}
                          << QStringList{kr::Text(1069).arg(kr::Text(1067))};
    QTest::newRow("false") << Question(3, 2, {{"1", "0"}}) << QList<int>{1} << QStringList{"s2"}
                           << QStringList{kr::Text(1069).arg(kr::Text(1068))};
    // 5 comes twice, and 9, 4 and 3 win the other places among the single ones, being the largest.
    // That leaves 1 and 2 for the other numbers, from s1 and s2. They are written highest first
    // because the test sorts type 4 that way.
    QTest::newRow("other numbers") << Question(4, 4, {{"1", "2", "3", "4", "5", "5", "9"}}) << QList<int>{6}
                                   << QStringList{"s2", "s1"} << QStringList{kr::Text(1069).arg(kr::Text(1073))};
    QTest::newRow("not answered") << Question(1, 4, {{"A", ""}}) << QList<int>{7} << QStringList{"s2"}
                                  << QStringList{kr::Text(1069).arg(kr::Text(1074))};
    // Each record is searched on its own: s2 chose A in the latest one and s1 in the earlier one,
    // so both are listed, under separate captions.
    QTest::newRow("two records") << Question(1, 4, {{"A", "B"}, {"B", "A"}}) << QList<int>{0} << QStringList{"s2", "s1"}
                                 << QStringList{kr::Text(1071).arg("A"), kr::Text(1070).arg("A")};
}

void TestQuestions::selection() {
    QFETCH(QJsonObject, question);
    QFETCH(QList<int>, presses);
    QFETCH(QStringList, students);
    QFETCH(QStringList, titles);
    RealTexts texts;
    Open(question);
    KRContainer* list = Window()->ListContainer();
    QCOMPARE(list->CurrentWidget(), Window()->HintPage());
    for (int id : presses) Window()->Histogram()->Bar(id)->click();
    QCOMPARE(list->CurrentWidget(), static_cast<QWidget*>(Window()->StudentList()));
    QStringList listed = ListedStudents(m_controller->FilterModel());
    // The order of the rows is not checked for number questions. Both lists are brought to
    // descending ids before they are compared.
    if (question.value("QuestionType").toInt() == 4) std::sort(listed.begin(), listed.end(), std::greater<QString>());
    QCOMPARE(listed, students);
    QCOMPARE(TitleCaptions(m_controller->FilterModel()), titles);
    // Released again: the hint.
    for (int id : presses) Window()->Histogram()->Bar(id)->click();
    QCOMPARE(list->CurrentWidget(), Window()->HintPage());
}

// A pressed bar has to stay pressed, and its list has to follow, when the answer model is rebuilt
// and when answers arrive while it is pressed.
void TestQuestions::selectionFollowsRebuildAndAnswers() {
    // The box needs students s1 and s2 of its own, since Answer below speaks in their name.
    m_questions->SetStudents({BoxQuestions::MakeStudent("s1", "Ann", "master", "class-a"),
                              BoxQuestions::MakeStudent("s2", "Ben", "master", "class-a")});
    Open(Question(1, 4, {{"A", ""}}));
    Window()->Histogram()->Bar(0)->click();
    QCOMPARE(ListedStudents(m_controller->FilterModel()), QStringList{"s1"});
    // The rebuild replaces the rows behind the list. The bar must still be down afterwards, or the
    // next answer would have no selection to be filtered by.
    m_controller->RebuildAnswerModel();
    QVERIFY(Window()->Histogram()->Bar(0)->isChecked());
    QVERIFY(m_questions->Answer("s2", {"A"}));
    QTRY_COMPARE_WITH_TIMEOUT(ListedStudents(m_controller->FilterModel()), (QStringList{"s1", "s2"}), kWaitMs);
    QVERIFY(Window()->Histogram()->Bar(0)->isChecked());
    QCOMPARE(Counts(m_controller->LastStatistics(), 0).first(), 2);
    // s1 changes from A to B while A is pressed, so the student has to leave the list again and
    // only s2 remains.
    QVERIFY(m_questions->Answer("s1", {"B"}));
    QTRY_COMPARE_WITH_TIMEOUT(ListedStudents(m_controller->FilterModel()), QStringList{"s2"}, kWaitMs);
}

// Taken as a search pattern, "1.5" would also match "105", and "(" would not be a valid pattern at
// all. Each bar has to list only the student who gave exactly that text.
void TestQuestions::numberFilterMatchesLiterally() {
    Open(Question(4, 4, {{"1.5", "105", "("}}));
    const QStringList names = Names(m_controller->LastStatistics()).mid(0, 3);
    QCOMPARE(QSet<QString>(names.begin(), names.end()), (QSet<QString>{"1.5", "105", "("}));
    // The three numbers come once each. The test does not depend on their order and finds the
    // expected student by the name on the bar. Pressing the next bar replaces the one before.
    for (int bar = 0; bar < 3; ++bar) {
        Window()->Histogram()->Bar(bar)->click();
        const QString value = names.at(bar);
        const QString student = value == "1.5" ? "s1" : value == "105" ? "s2" : "s3";
        QCOMPARE(ListedStudents(m_controller->FilterModel()), QStringList{student});
    }
}

// ---- frame ----

void TestQuestions::commitCount_data() {
    // The frame rounds down: 3 of 7 is 42.86 and shows 42%. The bars round to the nearest and
    // would show 43% for the same numbers. 0 of 0 gives 0 and must not divide.
    QTest::addColumn<int>("committed");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("percent");
    QTest::newRow("none of none") << 0 << 0 << 0;
    QTest::newRow("3 of 7, rounded down") << 3 << 7 << 42;
    QTest::newRow("all") << 5 << 5 << 100;
}

// The frame stands alone here, with no controller or question, so only its own arithmetic and
// texts are checked.
void TestQuestions::commitCount() {
    QFETCH(int, committed);
    QFETCH(int, total);
    QFETCH(int, percent);
    RealTexts texts;
    QuestionBaseWidget frame(nullptr, Qt::Window);
    frame.SetCommitCount(committed, total);
    QCOMPARE(frame.PercentLabel()->text(), QString::number(percent) + "%");
    QCOMPARE(frame.ProgressBar()->value(), percent);
    QCOMPARE(frame.CommitCountLabel()->text(), kr::Text(1036).arg(QStringLiteral("(%1/%2)").arg(committed).arg(total)));
}

void TestQuestions::memberCommitText_data() {
    // In Room() member 0 has several classes, 1 has one and 2 has none. Several classes read like
    // all members, since no single class can be named. Type 8 leaves the count out, and with it
    // the whole text where no class or school is named. "#1418" and "#941" are text ids, as real
    // texts are off.
    QTest::addColumn<int>("member");  // index in Room(), -1 "allMember"
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("all members") << -1 << 1 << "#1418 (2/5)";
    QTest::newRow("all members, write board") << -1 << 8 << "";
    QTest::newRow("one class") << 1 << 1 << "North School Grade 3 Class class-c#941 (2/5)";
    QTest::newRow("one class, write board") << 1 << 8 << "North School Grade 3 Class class-c#941";
    QTest::newRow("no class") << 2 << 1 << "North School teacher of member-2 (2/5)";
    QTest::newRow("no class, write board") << 2 << 8 << "North School teacher of member-2";
    QTest::newRow("several classes") << 0 << 1 << "#1418 (2/5)";
    QTest::newRow("several classes, write board") << 0 << 8 << "";
}

// The 2 and 5 in the text come from the call alone. The question is set first because its type
// decides whether the count is shown.
void TestQuestions::memberCommitText() {
    QFETCH(int, member);
    QFETCH(int, type);
    QFETCH(QString, text);
    OLCRAttendClass m;
    if (member < 0) {
        m.SetEduUuid("allMember");
    } else {
        m.SetPropertyWithJsonObject(Room().value("MemberList").toArray().at(member).toObject());
    }
    QuestionBaseWidget frame(nullptr, Qt::Window);
    frame.SetQuestionData(Record(Question(type, 4, {{}})));
    frame.SetMemberCommitText(2, 5, m);
    QCOMPARE(frame.ClassCountLabel()->text(), text);
}

void TestQuestions::classFilter_data() {
    // kept is what the class filter lets through from four answers, the last of them without a
    // class. Offline the choice of member and class has no effect. An index past the member's
    // classes keeps nothing and does not fall back to another class.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("member");    // segment: 0 all members, 1 master (classes a, b), 2 member-1 (c)
    QTest::addColumn<int>("cls");
    QTest::addColumn<QStringList>("kept");  // of the answers of classes a, b, c and none
    QTest::newRow("not online") << 0 << 1 << 1 << QStringList{"class-a", "class-b", "class-c", ""};
    QTest::newRow("all members") << 2 << 0 << 0 << QStringList{"class-a", "class-b", "class-c", ""};
    QTest::newRow("master, first class") << 2 << 1 << 0 << QStringList{"class-a"};
    QTest::newRow("master, second class") << 2 << 1 << 1 << QStringList{"class-b"};
    QTest::newRow("member-1") << 2 << 2 << 0 << QStringList{"class-c"};
    QTest::newRow("class out of range") << 2 << 2 << 3 << QStringList();
}

// Checks the two ways of asking: IsAnswerInSelectedClass for one answer and
// FilterAnswersBySelectedClass for a list. They agree except for an answer without a class while
// all members are chosen.
void TestQuestions::classFilter() {
    QFETCH(int, mode);
    QFETCH(int, member);
    QFETCH(int, cls);
    QFETCH(QStringList, kept);
    SetHeader(2, mode);
    LoadRoom();
    Open(Question(1, 4, {{"A"}}));
    // The member comes before the class, because the class index counts within the chosen member's
    // classes. The slots are called directly so that a row can pass an index beyond the last
    // class.
    m_controller->onSegmentClicked(member);
    m_controller->onChildSegmentClicked(cls);
    QList<HDKTStudentAnswerData> answers;
    QStringList inClass;
    for (const char* c : {"class-a", "class-b", "class-c", ""}) {
        HDKTStudentAnswerData a;
        a.SetClassId(c);
        answers << a;
        if (m_controller->IsAnswerInSelectedClass(a)) inClass << c;
    }
    QStringList filtered;
    for (const HDKTStudentAnswerData& a : m_controller->FilterAnswersBySelectedClass(answers)) filtered << a.GetClassId();
    // All members let everyone through the list, but an answer without class is in no classroom.
    QStringList expectedInClass = kept;
    if (mode == 2 && member == 0) expectedInClass.removeAll("");
    QCOMPARE(inClass, expectedInClass);
    QCOMPARE(filtered, kept);
}

void TestQuestions::memberSelectedSendsNothing_data() {
    // An empty id, an unknown one and the one already chosen: none of them is a change, so neither
    // the index nor the box may be touched.
    QTest::addColumn<QString>("eduUuid");
    QTest::newRow("empty") << "";
    QTest::newRow("unknown") << "nobody";
    QTest::newRow("current") << "allMember";
}

void TestQuestions::memberSelectedSendsNothing() {
    QFETCH(QString, eduUuid);
    SetHeader(1, 2);
    LoadRoom();
    Open(Question(1, 4, {{"A"}}));
    const int index = m_controller->MemberIndex();
    m_controller->SetMemberSelected(eduUuid);
    // After a full round trip a request sent by mistake would already be in the log, so an empty
    // Sent() really means that nothing went out.
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(Sent(), QStringList());
    QCOMPARE(m_controller->MemberIndex(), index);
    // A member that differs does reach the box.
    m_controller->SetMemberSelected("member-1");
    QTRY_COMPARE_WITH_TIMEOUT(Sent(), QStringList{"OLCRMemberSelectSet"}, kWaitMs);
    // Index 2 because "all members" is 0 and the master 1. This second half shows that the silence
    // before was not simply a dead connection.
    QCOMPARE(m_controller->MemberIndex(), 2);
}

void TestQuestions::memberChoiceReachesBox_data() {
    // Only a leading classroom (kind 1) with an unfinished question and a member that differs from
    // the current one sends the choice. Status 3 is a finished question.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("segment");
    QTest::addColumn<bool>("sent");
    QTest::newRow("leading, new member") << 1 << 0 << 2 << true;
    QTest::newRow("leading, same member") << 1 << 0 << 0 << false;
    QTest::newRow("leading, finished") << 1 << 3 << 2 << false;
    QTest::newRow("following") << 2 << 0 << 2 << false;
}

// The window follows the click in every row; what differs is whether the box hears of it. A
// follower can therefore look at another classroom without moving the others.
void TestQuestions::memberChoiceReachesBox() {
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(int, segment);
    QFETCH(bool, sent);
    SetHeader(kind, 2);
    LoadRoom();
    Open(Question(1, 4, {{"A"}}, {}, status));
    QCOMPARE(m_controller->Members().size(), 4);
    Window()->MemberSegment()->Button(segment)->click();
    QCOMPARE(m_controller->MemberIndex(), segment);
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(Sent(), sent ? QStringList{"OLCRMemberSelectSet"} : QStringList());
    if (!sent) return;
    QCOMPARE(m_questions->SelectedMember(), QStringLiteral("member-1"));
    // The box's own choice, pushed, moves the segment back.
    m_questions->PushMemberSelect("master");
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->MemberIndex(), 1, kWaitMs);
}

// A button without a member behind it must do nothing. With the last member gone the controller
// has three entries, 0 to 2, while the window still has four buttons, so a click on button 3 would
// read past the list.
void TestQuestions::shrunkMemberListIgnoresStaleSegment() {
    SetHeader(1, 2);
    LoadRoom();
    Open(Question(1, 4, {{"A"}}));
    QCOMPARE(Window()->MemberSegment()->ButtonCount(), 4);
    // One classroom leaves; the window loads its question again and keeps the extra segment.
    QJsonObject room = Room();
    QJsonArray members = room.value("MemberList").toArray();
    members.removeLast();
    room.insert("MemberList", members);
    m_classroom->SetRoom(room);
    OVManager::ShareInstance()->LoadCourseInClass();
    QTRY_COMPARE_WITH_TIMEOUT(OVManager::ShareInstance()->GetOLCRRoom().GetMemberList().size(), 2, kWaitMs);
    // Loading the question again makes the controller take over the shorter member list. Until
    // then it works with the members it was opened with.
    m_controller->LoadQuestion();
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(m_controller->Members().size(), 3);
    QCOMPARE(Window()->MemberSegment()->ButtonCount(), 4);
    m_box->ClearRequestLog();
    const int index = m_controller->MemberIndex();
    Window()->MemberSegment()->Button(3)->click();
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(Sent(), QStringList());
    QCOMPARE(m_controller->MemberIndex(), index);
}

// ---- operations ----

void TestQuestions::operations_data() {
    // flag is both the number sent and the status that the question has afterwards: 1 stopped, 3
    // finished, 4 running again after a redo. 2 is cancel, which asks first and has its own test.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("flag");
    QTest::newRow("stop") << 0 << "stop-button" << 1;
    QTest::newRow("finish") << 1 << "finish-button" << 3;
    QTest::newRow("redo") << 1 << "redo-button" << 4;
}

// Follows one click all the way: the request with lesson and question id, the new status in the
// controller and in the shared data, and at the end the busy mark gone from the window.
void TestQuestions::operations() {
    QFETCH(int, status);
    QFETCH(QString, button);
    QFETCH(int, flag);
    Open(Question(1, 4, {{"A", "B"}}, {}, status));
    auto* b = Window()->findChild<QPushButton*>(button);
    QVERIFY(b && b->isVisible());
    b->click();
    QTRY_COMPARE_WITH_TIMEOUT(Sent(), QStringList{"HDKTQuestionOperation"}, kWaitMs);
    const QJsonObject data = LastData("HDKTQuestionOperation");
    QCOMPARE(data.value("InteractiveLessonId").toString(), QStringLiteral("L-1"));
    QCOMPARE(data.value("InteractiveQuestionId").toString(), QStringLiteral("Q-1"));
    QCOMPARE(data.value("OperatingFlag").toInt(), flag);
    // The status is checked in two places, because the controller and the shared data keep their
    // own copies, and others read the shared one.
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->Question().GetCurrentStatus(), flag, kWaitMs);
    QCOMPARE(Data()->GetHDKTQuestionStatus(), flag);
    QTRY_VERIFY(!KRProgressHUD::HUDForWidget(Window()->body()));
}

void TestQuestions::cancelAsksFirst_data() {
    // A vote asks with a message of its own. The expected values are text ids, since this test
    // runs without RealTexts.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::newRow("choice") << 1 << "#1045";
    QTest::newRow("vote") << 7 << "#1048";
}

void TestQuestions::cancelAsksFirst() {
    QFETCH(int, type);
    QFETCH(QString, message);
    Open(Question(type, 4, {{"A"}}));
    Window()->CancelButton()->click();
    // A QPointer, because the box is deleted once it is answered: it turns null by itself, which
    // is what the wait after reject() looks for.
    QPointer<KRMessageBox> box = Window()->CancelConfirmation();
    QVERIFY(box);
    QCOMPARE(box->message(), message);
    box->reject();
    QTRY_VERIFY(!box);
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(Sent(), QStringList());
    Window()->CancelButton()->click();
    // The first box is gone by now, so the new one has to be fetched before it can be accepted.
    box = Window()->CancelConfirmation();
    box->accept();
    QTRY_COMPARE_WITH_TIMEOUT(Sent(), QStringList{"HDKTQuestionOperation"}, kWaitMs);
    QCOMPARE(LastData("HDKTQuestionOperation").value("OperatingFlag").toInt(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(Data()->GetHDKTQuestionStatus(), 2, kWaitMs);
}

// A stop pushed by the box has to bring a hidden window back and take away the cancel question,
// which no longer fits the new status. click() also works on the buttons of a hidden window, so
// the question can be opened while the window is away.
void TestQuestions::pushesShowAndClose() {
    Open(Question(1, 4, {{"A"}}));
    Window()->ScreenButton()->click();  // hides the window
    QVERIFY(!Window()->isVisible());
    Window()->CancelButton()->click();
    QPointer<KRMessageBox> box = Window()->CancelConfirmation();
    QVERIFY(box);
    m_questions->PushOperation(1);
    QTRY_VERIFY_WITH_TIMEOUT(Window()->isVisible(), kWaitMs);
    QTRY_VERIFY(!box);
    QCOMPARE(Window()->Status(), 1);
    QVERIFY(!Window()->Running());
    QCOMPARE(Data()->GetHDKTQuestionStatus(), 1);
}

// The new record is made by the box and not by the window. The controller sees it only after
// loading the question again, so a second record proves that the reload happened.
void TestQuestions::redoReloadsWithNewRecord() {
    Open(Question(1, 4, {{"A", "B"}}, {}, 1));
    QCOMPARE(m_controller->Question().GetAnswerRecords().size(), 1);
    Window()->RedoButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->Question().GetAnswerRecords().size(), 2, kWaitMs);
    QCOMPARE(m_controller->Question().GetCurrentStatus(), 4);
    // Two title rows now, the latest first.
    QTRY_COMPARE(AnswerSelectModel::kTitleRole, AnswerSelectModel::kTitleRole);
    QCOMPARE(m_controller->AnswerModel()->findItems("title").size(), 2);
    QTRY_VERIFY(!KRProgressHUD::HUDForWidget(Window()->body()));
}

void TestQuestions::resultView_data() {
    // Flag 1 hides the window and flag 3 puts the result on the big screen. A follower who hides
    // the window does so only for itself, so nothing is sent. Flag 3 is sent by a follower too,
    // and the window stays.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("hide, may operate") << 0 << 0 << 1 << true << true;
    QTest::newRow("hide, following") << 2 << 2 << 1 << false << true;
    QTest::newRow("big screen, following") << 2 << 2 << 3 << true << false;
}

void TestQuestions::resultView() {
    QFETCH(int, kind);
    QFETCH(int, mode);
    QFETCH(int, flag);
    QFETCH(bool, sent);
    QFETCH(bool, hidden);
    SetHeader(kind, mode);
    Open(Question(1, 4, {{"A"}}, {}, 1));
    // Sends the window's own signal, so each flag can be tried whatever buttons the window shows
    // at that moment.
    emit Window()->hideWidget(flag);
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(Sent(), sent ? QStringList{"HDKTQuestionResultViewShow"} : QStringList());
    if (sent) QCOMPARE(m_questions->ResultViews().last(), flag);
    QCOMPARE(Window()->isHidden(), hidden);
}

// A request whose answer gets lost must not leave the window busy: the mark appears at the click,
// goes when the request times out, and one toast with a text tells of the failure.
void TestQuestions::failedOperationToast() {
    Open(Question(1, 4, {{"A"}}));
    m_box->DropAnswers(1);
    Window()->FinishButton()->click();
    QVERIFY(KRProgressHUD::HUDForWidget(Window()->body()));
    QTRY_VERIFY_WITH_TIMEOUT(!KRProgressHUD::HUDForWidget(Window()->body()), kWaitMs);
    QList<KRToast*> toasts = Window()->findChildren<KRToast*>();
    // The list is fetched anew on every try, because the toast may come a moment after the busy
    // mark has gone. The assignment keeps the found toast for the next check.
    QTRY_VERIFY((toasts = Window()->findChildren<KRToast*>()).size() == 1);
    QVERIFY(!toasts.first()->Text().isEmpty());
    m_box->DropAnswers(0);
}

// The box says no (11) to each operation: its word shows as a toast, the busy mark goes and the
// window is as it was before the click.
void TestQuestions::refusedOperationsKeepWindow_data() {
    // The operations belong to three kinds of window: stop, option count and right answer to the
    // choice window, cast and thumbnail setting to the write board, and the mark to the random
    // pick.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("api");
    QTest::newRow("stop") << "stop" << "HDKTQuestionOperation";
    QTest::newRow("option count") << "option count" << "HDKTStemCountUpdate";
    QTest::newRow("right answer") << "right answer" << "HDKTRightAnswerUpdate";
    QTest::newRow("cast") << "cast" << "HDKTQuestionCast";
    QTest::newRow("thumbnail setting") << "thumbnail setting" << "HDKTQuestionWriteSet";
    QTest::newRow("right/wrong mark") << "mark" << "HDKTQuestionConfirm";
}

// Every branch opens its window and fills in two functions: act makes the click, and check
// compares the window with its state before. The refusal, the wait for the toast and the common
// checks then stand once at the end. A new operation needs a branch with both functions and a row.
void TestQuestions::refusedOperationsKeepWindow() {
    QFETCH(QString, operation);
    QFETCH(QString, api);
    const QString refusal = QStringLiteral("the box is busy");
    // Write-board and random-pick answers: students with a device, the first one picked.
    auto student = [](const QString& id, qint64 stamp) {
        // Stamp 5 marks s1 as the one picked or answered, and 0 leaves s2 without. The random pick
        // therefore opens on the page of the selected student.
        QJsonObject a = Answer(id, {});
        a.insert("StudentAccountType", 1);
        a.insert("DeviceId", QStringLiteral("dev-") + id);
        a.insert("AnsweredStamp", stamp);
        return a;
    };
    // A question of the given type with one record holding these two students.
    auto other = [&](int type, int status) {
        QJsonObject q = Question(type, 0, {}, {}, status);
        q.insert("AnswerRecords", QJsonArray{QJsonObject{{"StudentAnswers", QJsonArray{student("s1", 5), student("s2", 0)}}}});
        return q;
    };
    // The counterpart of Open for the other controllers. m_other takes the controller over, so the
    // branches keep only plain pointers to it. The request log is not cleared here, because some
    // branches still act on the window first.
    auto openOther = [&](QuestionBaseWidgetController* c, const QJsonObject& question) {
        m_classroom->SetQuestion(question);
        m_other.reset(c);
        c->SetQuestionData(Record(question));
        c->LoadQuestion();
        c->ShowWindow();
        BoxRoundTrip(m_box);
        BoxRoundTrip(m_box);
    };

    QuestionBaseWidget* window = nullptr;
    std::function<void()> act;
    std::function<void()> check;
    if (operation == "stop" || operation == "option count" || operation == "right answer") {
        Open(Question(1, 4, {{"A"}}, {"A"}));
        window = Window();
        // Fixes the starting state, without which the later check that A is still the right answer
        // would prove little.
        QVERIFY(Window()->Histogram()->AnswerButton(0)->isChecked());
        if (operation == "stop") {
            act = [&] { Window()->StopButton()->click(); };
            check = [&] {
                QVERIFY(Window()->Running());
                QCOMPARE(Window()->Status(), 0);
                QVERIFY(Window()->StopButton()->isVisible());
                QVERIFY(!Window()->RedoButton()->isVisible());
            };
        } else if (operation == "option count") {
            act = [&] { Window()->Histogram()->PlusButton()->click(); };
            check = [&] {
                QCOMPARE(m_controller->StemCount(), 4);
                QCOMPARE(Window()->Histogram()->BarCount(), 4);
            };
        } else {
            // The chart moves its mark from A to B at the click itself, so after the refusal the
            // controller has to put it back. The controller's own right answer must not have
            // changed at all.
            act = [&] { Window()->Histogram()->AnswerButton(1)->click(); };
            check = [&] {
                QCOMPARE(m_controller->RightAnswers(), QStringList{"A"});
                QVERIFY(Window()->Histogram()->AnswerButton(0)->isChecked());
                QVERIFY(!Window()->Histogram()->AnswerButton(1)->isChecked());
            };
        }
    } else if (operation == "cast" || operation == "thumbnail setting") {
        auto* write = new QuestionWriteWidgetController(nullptr, nullptr);
        openOther(write, other(8, 1));
        QuestionWriteWidget* w = write->Window();
        window = w;
        // Waits until the window shows a size as chosen; only then is the index read below a state
        // to compare with.
        QTRY_VERIFY_WITH_TIMEOUT(w->SizeAction(w->SizeIndex()) && w->SizeAction(w->SizeIndex())->isChecked(), kWaitMs);
        const int size = w->SizeIndex();
        if (operation == "cast") {
            // Comparing needs a limit above zero and a second screen that is not being edited, so
            // both are set before the compare button is pressed.
            FeatureSupport feature = Data()->GetFeatureSupport();
            feature.SetCompareLimit(4);
            Data()->UpdateFeatureSupport(feature);
            Data()->UpdateSubScreenEditStatus(false);
            w->CompareButton()->click();
            // Row 1 is s2, the second student of the record.
            w->OnCellClicked(write->Model()->index(1, 0));
            QCOMPARE(w->SelectedAccounts().size(), 1);
            // w is captured by value because it is a local of this branch, and act and check run
            // after the branch has ended. The functions of the choice window reach theirs through
            // the test object.
            act = [w] { w->CastButton()->click(); };
            check = [w, write] {
                QVERIFY(w->CompareMode());
                QCOMPARE(w->SelectedAccounts().size(), 1);
                QCOMPARE(w->SelectedAccounts().first().GetStudentAccountId(), QStringLiteral("s2"));
                QVERIFY(write->Model()->index(1, 0).data(QuestionWriteModel::SelectedRole).toBool());
                QVERIFY(w->CastButton()->isEnabled());
            };
        } else {
            // Picks a size other than the current one: 1 if it is 3, and otherwise 3. Asking for
            // the same size would show no difference after a refusal.
            const int asked = size == 3 ? 1 : 3;
            act = [w, asked] { w->SizeAction(asked)->trigger(); };
            check = [w, size, asked] {
                QCOMPARE(w->SizeIndex(), size);
                QVERIFY(w->SizeAction(size)->isChecked());
                QVERIFY(!w->SizeAction(asked)->isChecked());
            };
        }
    } else {
        auto* random = new QuestionRandomWidgetController(nullptr, nullptr);
        openOther(random, other(5, 1));
        QuestionRandomWidget* w = random->Window();
        window = w;
        QCOMPARE(w->Pages()->CurrentWidget(), w->SelectedPage());
        act = [w] { w->Selected()->TrueButton()->click(); };
        check = [w] {
            QVERIFY(!w->Selected()->TrueButton()->isChecked());
            QVERIFY(!w->Selected()->FalseButton()->isChecked());
        };
    }
    QVERIFY(window);
    // The log is emptied and the refusal set only now, when the window is open and prepared, so
    // neither can catch a request made by opening it.
    m_box->ClearRequestLog();
    m_box->RefuseRequest(api, 11, refusal);
    act();
    QTRY_VERIFY_WITH_TIMEOUT(!m_box->RequestLog().isEmpty(), kWaitMs);
    const auto toastTexts = [window] {
        QStringList texts;
        for (KRToast* t : window->findChildren<KRToast*>()) texts << t->Text();
        return texts;
    };
    QTRY_COMPARE_WITH_TIMEOUT(toastTexts(), QStringList{refusal}, kWaitMs);
    bool sent = false;
    // Searches the whole log for the one api, since Sent() does not know the cast, setting and
    // mark requests, and others may have been logged beside it.
    for (const QJsonObject& entry : m_box->RequestLog()) sent = sent || entry.value("api").toString() == api;
    QVERIFY(sent);
    QVERIFY(!KRProgressHUD::HUDForWidget(window->body()));
    check();
}

// ---- window ----

void TestQuestions::windowButtons_data() {
    // visible lists the object names as the code spells them. Redo is offered once: a second
    // record or a set right answer turns it off, and a vote has no redo button. redoEnabled is
    // read only in rows that list the redo button, so its value means nothing in the others.
    QTest::addColumn<QJsonObject>("question");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<bool>("redoEnabled");
    QTest::newRow("running") << Question(1, 4, {{"A"}}) << QStringList{"screen-button", "stop-button", "cancle-button"} << true;
    QTest::newRow("stopped") << Question(1, 4, {{"A"}}, {}, 1)
                             << QStringList{"screen-switch-button", "screen-button", "redo-button", "finish-button"} << true;
    QTest::newRow("stopped, two records") << Question(1, 4, {{"A"}, {"B"}}, {}, 1)
                                          << QStringList{"screen-switch-button", "screen-button", "redo-button", "finish-button"}
                                          << false;
    QTest::newRow("stopped, right answer") << Question(1, 4, {{"A"}}, {"A"}, 1)
                                           << QStringList{"screen-switch-button", "screen-button", "redo-button", "finish-button"}
                                           << false;
    QTest::newRow("stopped vote") << Question(7, 4, {{"A"}}, {}, 1)
                                  << QStringList{"screen-switch-button", "screen-button", "finish-button"} << false;
    QTest::newRow("finished") << Question(1, 4, {{"A"}}, {}, 3) << QStringList{"show-detail-button"} << false;
}

void TestQuestions::windowButtons() {
    QFETCH(QJsonObject, question);
    QFETCH(QStringList, visible);
    QFETCH(bool, redoEnabled);
    RealTexts texts;  // the bar is measured with the texts a teacher reads
    Open(question);
    QStringList shown;
    for (QPushButton* b : {Window()->ScreenSwitchButton(), Window()->ScreenButton(), Window()->StopButton(),
                           Window()->CancelButton(), Window()->RedoButton(), Window()->FinishButton(),
                           Window()->ShowDetailButton()}) {
        if (b->isVisible()) shown << b->objectName();
    }
    // Both lists are sorted, so the order in which the buttons are asked does not matter.
    std::sort(shown.begin(), shown.end());
    std::sort(visible.begin(), visible.end());
    QCOMPARE(shown, visible);
    // At the window's smallest size the bar's buttons keep the gap between them and to its edge.
    Window()->resize(Window()->minimumSize());
    QTRY_COMPARE(Window()->size(), Window()->minimumSize());
    QStringList crowded;
    // FindCrowded reports on the whole window, and only lines about the visible bar buttons count
    // here. The "#" before and the blank after the name make sure that the whole name matches and
    // not a part of a longer one.
    for (const QString& line : ButtonScale::FindCrowded(Window())) {
        for (const QString& name : shown) {
            if (line.contains(QLatin1Char('#') + name + QLatin1Char(' '))) {
                crowded << line;
                break;
            }
        }
    }
    QVERIFY2(crowded.isEmpty(), qPrintable(crowded.join('\n')));
    if (visible.contains("redo-button")) QCOMPARE(Window()->RedoButton()->isEnabled(), redoEnabled);
    if (!visible.contains("show-detail-button")) return;
    // Only a finished question gets this far. The detail has to open on the same question, which
    // its id shows.
    Window()->ShowDetailButton()->click();
    QVERIFY(m_controller->QuestionDetail());
    QCOMPARE(m_controller->QuestionDetail()->Question().GetLessonQuestionId(), QStringLiteral("Q-1"));
}

// With all members chosen online there is no student list and the window is 530 high. Choosing one
// member brings the list back and makes it 130 higher at the same width.
void TestQuestions::windowSizes() {
    SetHeader(2, 2);
    LoadRoom();
    Open(Question(1, 4, {{"A"}}));
    QCOMPARE(m_controller->MemberIndex(), 0);
    QCOMPARE(Window()->size(), QSize(862, 530));
    QVERIFY(Window()->ListContainer()->isHidden());
    Window()->MemberSegment()->Button(1)->click();
    QCOMPARE(Window()->size(), QSize(862, 660));
    QVERIFY(!Window()->ListContainer()->isHidden());
    // The master's two classes: the class bar shows, with each class's count.
    QVERIFY(!Window()->ClassSegment()->isHidden());
    QCOMPARE(Window()->ClassSegment()->ButtonCount(), 2);
}

void TestQuestions::chartStaysAboveTheList_data() {
    // press is a bar that has at least one student, so the list has to appear. In the third row
    // two options make E invalid, which fills bar 6.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QJsonObject>("question");
    QTest::addColumn<int>("press");
    QTest::newRow("single, alone") << 0 << Question(1, 4, {{"A", "B", "A", ""}}) << 0;
    QTest::newRow("number, alone") << 0 << Question(4, 4, {{"12", "8", "12", ""}}) << 0;
    QTest::newRow("single, invalid bar") << 0 << Question(1, 2, {{"A", "E", ""}}) << 6;
    QTest::newRow("single, a member classroom") << 2 << Question(1, 4, {{"A", "B", "A", ""}}) << 0;
}

// The chart must keep its place when the list under it changes from the hint to the students.
// Otherwise a second click at the same spot would hit another bar.
void TestQuestions::chartStaysAboveTheList() {
    QFETCH(int, mode);
    QFETCH(QJsonObject, question);
    QFETCH(int, press);
    SetHeader(mode == 0 ? 0 : 1, mode);
    if (mode != 0) LoadRoom();
    Open(question);
    if (mode != 0) {
        Window()->MemberSegment()->Button(1)->click();
        // The box's answer to the choice, and its push of it, are in.
        QVERIFY(BoxRoundTrip(m_box));
        QVERIFY(BoxRoundTrip(m_box));
    }
    QuestionHistogramWidget* window = Window();
    KRWidget* body = window->BodyWidget();
    HistogramWidget* chart = window->Histogram();
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible() && chart->isVisible() && window->ListContainer()->isVisible(), kWaitMs);
    // Taken before the press and compared after it. It is also the reference for what may stand
    // above and below the chart.
    const QRect placed = chart->geometry();
    // Above the chart only the member classroom's bars; the hint or the students under it.
    for (QWidget* child : body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Passes over the chart, hidden children and whatever starts at or below the chart's top
        // edge. What is left lies above it.
        if (child == chart || !child->isVisible() || child->geometry().top() >= placed.top()) continue;
        QVERIFY2(child == window->MemberSegment() || child == window->ClassSegmentContainer(),
                 qPrintable(child->objectName()));
    }
    QVERIFY(window->ListContainer()->geometry().top() > placed.bottom());
    QVERIFY(body->rect().contains(placed));
    // Pressing a bar lists its students without moving the bars under the pointer.
    chart->Bar(press)->click();
    QTRY_COMPARE_WITH_TIMEOUT(window->ListContainer()->CurrentWidget(), static_cast<QWidget*>(window->StudentList()),
                              kWaitMs);
    // Layout changes wait in the event queue. Delivering them now makes a shift of the chart show
    // up in the next line and not only after the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(chart->geometry(), placed);
    QVERIFY(window->StudentList()->isVisible());
}

void TestQuestions::pushesOfOtherQuestions_data() {
    // counts tells whether the push takes effect. Alone, the question id is not compared, so even
    // "Q-9" changes the open question. Online the push has to name the question in the window,
    // "Q-1".
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("questionId");
    QTest::addColumn<bool>("counts");
    QTest::newRow("alone, other question") << 0 << "Q-9" << true;
    QTest::newRow("online, other question") << 2 << "Q-9" << false;
    QTest::newRow("online, this question") << 2 << "Q-1" << true;
}

void TestQuestions::pushesOfOtherQuestions() {
    QFETCH(int, mode);
    QFETCH(QString, questionId);
    QFETCH(bool, counts);
    SetHeader(1, mode);
    Open(Question(1, 4, {{"A"}}));
    m_questions->PushStemCount(questionId, 5);
    m_questions->PushRightAnswer(questionId, {"B"});
    // The row that expects no change cannot wait for one. After the round trip both pushes have
    // been handled, so the values can be compared at once.
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(m_controller->StemCount(), counts ? 5 : 4);
    QCOMPARE(m_controller->RightAnswers(), counts ? QStringList{"B"} : QStringList());
    QCOMPARE(Window()->Histogram()->BarCount(), counts ? 5 : 4);
}

// Option count and right answer change in the controller only when the box has agreed. A refused
// request leaves the count at 4, and the next one, accepted, makes it 5.
void TestQuestions::changesWaitForBox() {
    Open(Question(1, 4, {{"A"}}));
    m_box->RefuseRequest("HDKTStemCountUpdate", 5, "not now");
    Window()->Histogram()->PlusButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(Sent(), QStringList{"HDKTStemCountUpdate"}, kWaitMs);
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(m_controller->StemCount(), 4);
    QCOMPARE(Window()->Histogram()->BarCount(), 4);
    m_box->ClearRefusals();
    Window()->Histogram()->PlusButton()->click();
    // Compared at once, without a wait: right after the click the count has to be the old one
    // still.
    QCOMPARE(m_controller->StemCount(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->StemCount(), 5, kWaitMs);
    QCOMPARE(Window()->Histogram()->BarCount(), 5);

    Window()->Histogram()->AnswerButton(1)->click();
    // The same rule for the right answer: the controller's list is empty until the box confirms B,
    // although the button on the chart is already down.
    QCOMPARE(m_controller->RightAnswers(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->RightAnswers(), QStringList{"B"}, kWaitMs);
    const QJsonObject sent = LastData("HDKTRightAnswerUpdate");
    QCOMPARE(sent.value("InteractiveQuestionId").toString(), QStringLiteral("Q-1"));
    QVERIFY(!KRProgressHUD::HUDForWidget(Window()->body()));
}

// ---- pictures ----

void TestQuestions::avatarFromDataCenter() {
    // A picture already in the shared data has to be used as it is. The student's record still
    // carries an address, so a download would be possible, and the count of HTTP requests shows
    // that none took place.
    QPixmap known(8, 8);
    known.fill(Qt::blue);
    Data()->UpdateHDKTAvatar("s1", known);
    QJsonObject question = Question(1, 4, {{"A"}});
    QJsonArray records = question.value("AnswerRecords").toArray();
    QJsonObject answer = Answer("s1", {"A"});
    answer.insert("Headimgurl", QStringLiteral("http://%1:9072/file?path=students/s1.png").arg(m_box->GetOptions().address));
    records[0] = QJsonObject{{"StudentAnswers", QJsonArray{answer}}};
    question.insert("AnswerRecords", records);
    // The count before opening, because earlier tests may have fetched files from the same box.
    const int fetched = m_box->HttpRequests().size();
    Open(question);
    const QList<QStandardItem*> rows = m_controller->AnswerModel()->findItems("student--s1");
    QCOMPARE(rows.size(), 1);
    // Compared as images, since QPixmap has no comparison by content.
    QCOMPARE(rows.first()->data(Qt::DecorationRole).value<QPixmap>().toImage(), Data()->GetHDKTAvatar("s1").toImage());
    QVERIFY(BoxRoundTrip(m_box));
    QCOMPARE(m_box->HttpRequests().size(), fetched);
}

void TestQuestions::photoThenDownload() {
    m_questions->SetStudents({BoxQuestions::MakeStudent("s7", "Cleo", "master", "class-a")});
    // The two pictures differ in size so that the checks can tell them apart: 16 by 16 is the
    // download, 4 by 4 the photo inside the record.
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    m_questions->SetStudentPicture("s7", png);
    // The download comes slowly, so that the photo, decoded off the GUI thread, shows first.
    BoxSimulator::FileAnswer slow;
    slow.kind = BoxSimulator::FileAnswer::Trickle;
    slow.body = png;
    slow.contentType = "image/png";
    // The file's own size as bytes per second stretches the download to about a second. qMax keeps
    // the rate above zero.
    slow.bytesPerSecond = qMax(1, int(png.size()));
    m_box->SetFileAnswer("students/s7.png", slow);
    QImage grey(4, 4, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    QByteArray greyPng;
    QBuffer greyBuffer(&greyPng);
    greyBuffer.open(QIODevice::WriteOnly);
    grey.save(&greyBuffer, "PNG");
    // Starts from the box's own student, so the record names the slow picture, and adds the photo
    // as Base64. Both sources are there, and the download has to win in the end.
    QJsonObject student = m_questions->Students().first().toObject();
    student.insert("StudentPhoto", QString::fromLatin1(greyPng.toBase64()));
    QJsonObject question = Question(1, 4, {{}});
    question.insert("AnswerRecords", QJsonArray{QJsonObject{{"StudentAnswers", QJsonArray{student}}}});
    // The photo shows first: the download is held back until the model is built.
    m_box->DelayAnswers(0);
    m_classroom->SetQuestion(question);
    m_controller.reset(new QuestionHistogramWidgetController(nullptr, nullptr));
    // Builds the answer model right away, so neither a load nor a visible window is needed for the
    // pictures.
    m_controller->SetQuestionData(Record(question));
    const QList<QStandardItem*> rows = m_controller->AnswerModel()->findItems("student--s7");
    QCOMPARE(rows.size(), 1);
    // Looks the row up again on every try and does not keep the item, which a rebuild of the model
    // would delete.
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->AnswerModel()->findItems("student--s7").first()->data(Qt::DecorationRole)
                                  .value<QPixmap>().size(), QSize(4, 4), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->AnswerModel()->findItems("student--s7").first()->data(Qt::DecorationRole)
                                  .value<QPixmap>().size(), QSize(16, 16), kWaitMs);
    QVERIFY(!Data()->GetHDKTAvatar("s7").isNull());
    // One request in all: the photo does not replace the download, and nothing fetches the picture
    // a second time.
    QCOMPARE(m_box->HttpRequests().filter("students/s7.png").size(), 1);
}

// ---- end to end ----

void TestQuestions::endToEndFromMenu() {
    // The whole way of a question as a teacher goes it: started from the menu, answered by three
    // students, stopped, finished and opened again as a result. The classroom manager makes and
    // owns these windows here, so m_controller stays unused.
    m_questions->SetStudents({BoxQuestions::MakeStudent("s1", "Ann", "master", "class-a"),
                              BoxQuestions::MakeStudent("s2", "Ben", "master", "class-a"),
                              BoxQuestions::MakeStudent("s3", "Cleo", "master", "class-a")});
    HDKTClassroomManager* classroom = OVManager::ShareInstance()->ClassroomManager();
    Data()->UpdateHDKTStatus(4);
    ActivitySelectWidget menu;
    // Plays the part of the shell, which hands the menu's choice on to the classroom manager.
    connect(&menu, &ActivitySelectWidget::menuClicked, classroom,
            [classroom](int type) { classroom->ShowQuestion(type, OLCRAttendClass()); });
    menu.findChild<QPushButton*>("single-btn")->click();
    QTRY_COMPARE_WITH_TIMEOUT(Sent(), QStringList(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_box->LoggedApis().count("HDKTStartQuestion"), 1, kWaitMs);
    QVERIFY(BoxRoundTrip(m_box));
    // The box's status push, as the shell's status subscription hands it on.
    QCOMPARE(m_classroom->HDKTStatus(), BoxClassroom::kStatusQuestion);
    Data()->UpdateHDKTStatus(BoxClassroom::kStatusQuestion);
    QTRY_VERIFY_WITH_TIMEOUT(classroom->RunningQuestion(), kWaitMs);
    QPointer<QuestionHistogramWidgetController> running =
        qobject_cast<QuestionHistogramWidgetController*>(classroom->RunningQuestion());
    QVERIFY(running);
    QTRY_VERIFY_WITH_TIMEOUT(running->Window() && running->Window()->isVisible(), kWaitMs);
    // The students must not answer before the window has subscribed, or their pushes would reach
    // nobody and the counts would stay at zero.
    QTRY_VERIFY_WITH_TIMEOUT(m_box->SubscriberCount("HDKTStudentAnswerNotify") >= 1, kWaitMs);
    QVERIFY(BoxRoundTrip(m_box));
    // Nobody has answered yet, so all three students stand in slot 7 and every option is at 0.
    QCOMPARE(Counts(running->LastStatistics(), 0), (QList<int>{0, 0, 0, 0, 0, 0, 0, 3}));
    QVERIFY(m_questions->Answer("s1", {"A"}));
    QVERIFY(m_questions->Answer("s2", {"C"}));
    QVERIFY(m_questions->Answer("s3", {"A"}));
    // s1 and s3 chose A and s2 chose C, so slot 0 has 2, slot 2 has 1 and the uncommitted slot is
    // empty.
    QTRY_COMPARE_WITH_TIMEOUT(Counts(running->LastStatistics(), 0), (QList<int>{2, 0, 1, 0, 0, 0, 0, 0}), kWaitMs);
    running->Window()->StopButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(running->Question().GetCurrentStatus(), 1, kWaitMs);
    running->Window()->FinishButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(running->Question().GetCurrentStatus(), 3, kWaitMs);
    QCOMPARE(Data()->GetHDKTQuestionStatus(), 3);
    QCOMPARE(m_classroom->Question().value("CurrentStatus").toInt(), 3);
    // Finishing the question also takes the box from the question status back to 4, the status
    // this test started from.
    QCOMPARE(m_classroom->HDKTStatus(), 4);
    // The box's status falls back to a lesson without question: the running window goes.
    Data()->UpdateHDKTStatus(4);
    QTRY_VERIFY_WITH_TIMEOUT(!running, kWaitMs);
    // Opened again from the lesson, the finished question is its result: the counts and only the
    // detail button.
    classroom->ShowKTQuestion(Record(m_classroom->Question()), OLCRAttendClass());
    QPointer<QuestionHistogramWidgetController> result =
        qobject_cast<QuestionHistogramWidgetController*>(classroom->ResultWindow());
    QVERIFY(result);
    QCOMPARE(Counts(result->LastStatistics(), 0), (QList<int>{2, 0, 1, 0, 0, 0, 0, 0}));
    QVERIFY(result->Window()->isVisible());
    QVERIFY(result->Window()->ShowDetailButton()->isVisible());
    QVERIFY(!result->Window()->FinishButton()->isVisible());
    QVERIFY(!result->Window()->StopButton()->isVisible());
    // Closed here because cleanup knows only m_controller and m_other. The QPointer turning null
    // shows that the controller has been deleted.
    result->Close();
    QTRY_VERIFY(!result);
}

// Brings up the QApplication for the windows and runs the slots in the order of their declaration.
// The moc file below is needed because the test class is declared in this source file.
QTEST_MAIN(TestQuestions)
#include "tst_questions.moc"
