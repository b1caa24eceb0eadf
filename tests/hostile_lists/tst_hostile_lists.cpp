// Lists as long as a hostile box makes them: a room of 50,000 member classrooms, one of them with
// 5,000 classes, lesson lists of 5,000 cards, a flood of answer pushes and source names of 5 MB.
// The windows open with what they can show, and the event loop keeps turning.
#include <QtTest>

#include <QPushButton>

#include "BoxClassroom.h"
#include "BoxSimulator.h"
#include "ClassSegmentWidget.h"
#include "ClassroomItemModel.h"
#include "CourseItemWidget.h"
#include "DataCenter.h"
#include "HDKTClassroomManager.h"
#include "KRNotificationCenter.h"
#include "LocalCourseWidget.h"
#include "OLCRCourseWidget.h"
#include "OLCRInClassWidgetController.h"
#include "OVManager.h"
#include "ProcessProbes.h"
#include "QuestionBaseWidget.h"
#include "QuestionWriteWidgetController.h"
#include "RemoteEditWidgetController.h"
#include "RemoteMemberlistWidgetController.h"
#include "HomeWidgetController.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "SignInWidgetController.h"
#include "TestNet.h"
#include "TextBound.h"

namespace {

constexpr int kWaitMs = 30000;
constexpr qint64 kLongestGapMs = 100;
constexpr int kMembers = 50000;
constexpr int kClassesOfOne = 5000;
constexpr int kCards = 5000;
constexpr int kAnswers = 2000;
constexpr int kPushes = 200;
constexpr int kWriteBoard = 8;
constexpr int kHugeNameBytes = 5000000;
constexpr qint64 kGrowthBoundKiB = 64 * 1024;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// The sources of every list of the box's source update, as the program holds them.
QList<SurfaceItem> AllSources(const SurfaceItemData& d) {
    return d.GetTopList() + d.GetFixedList() + d.GetNormalTopList() + d.GetNormalList() + d.GetGroupList() +
           d.GetExtendScreenList() + d.GetWQLBTeacherList() + d.GetWQLBStudentList() + d.GetFileList();
}

int NameLength(int id) {
    for (const SurfaceItem& item : AllSources(Data()->GetSurfaceItemData()))
        if (item.GetId() == id) return item.GetName().size();
    return -1;
}

HDKTStudentAnswerData Answer(int i, bool answered) {
    HDKTStudentAnswerData answer;
    answer.SetStudentAccountId(QStringLiteral("s%1").arg(i));
    answer.SetStudentName(QStringLiteral("Student %1").arg(i));
    answer.SetClassId(QStringLiteral("c%1").arg(i % kMembers));
    answer.SetAnsweredStamp(answered ? 1000 + i : 0);
    return answer;
}

}  // namespace

class TestHostileLists : public QObject {
    Q_OBJECT
    OVManager* m_manager = nullptr;
    BoxSimulator* m_box = nullptr;

private slots:
    void initTestCase() {
        shell::PrepareEnvironment(QStringLiteral("tst_hostile_lists"), testnet::Port(7));
        m_manager = OVManager::ShareInstance();
        QVERIFY(m_manager->CanRun());
        QVERIFY(m_manager->Run());
        m_box = new BoxSimulator(shell::BoxOptions(testnet::Address(8), testnet::Port(7)), this);
        QVERIFY(m_box->Start());
        shell::LoginThroughWindow(m_manager, m_box, false);
        QVERIFY(!QTest::currentTestFailed());
        const QJsonObject header{{"Type", 1}, {"LessonMode", 2}, {"TeacherAccountType", 1},
                                 {"LessonId", "lesson-1"}, {"ClassTeacherId", "T-1"}};
        BoxClassroom* classroom = BoxClassroom::Of(m_box);
        classroom->SetLessonHeader(header);
        HDKTLessonHeaderData record;
        record.SetPropertyWithJsonObject(header);
        Data()->UpdateHDKTLessonHeaderData(record);
        // Short names: the whole room fits one frame of the box (8 MiB).
        QJsonArray many;
        for (int i = 0; i < kClassesOfOne; ++i) many.append(QJsonObject{{"ClassId", QStringLiteral("c%1").arg(i)}});
        const QJsonObject master{{"EduUuid", "master"}, {"LessonIdentityType", 1}, {"ClassList", many}};
        QJsonArray slaves;
        for (int i = 1; i < kMembers; ++i) {
            slaves.append(QJsonObject{{"EduUuid", QStringLiteral("m%1").arg(i)}, {"LessonIdentityType", 2},
                                      {"ClassList", QJsonArray{QJsonObject{{"ClassId", QStringLiteral("c%1").arg(i)}}}}});
        }
        QJsonArray all = slaves;
        all.prepend(master);
        classroom->SetRoom(QJsonObject{{"MasterClass", master}, {"SlaveClasses", slaves}, {"MemberList", all}});
        m_manager->ClassroomManager()->LoadCourseInClass();
        QTRY_COMPARE_WITH_TIMEOUT(m_manager->GetOLCRRoom().GetMemberList().size(), kMembers, kWaitMs);
    }
    void cleanupTestCase() { delete m_box; }

    // The write board's window over the huge room, then a flood of answer pushes: the segments
    // hold what they can show, and no push keeps the event loop away long.
    void questionFrameUnderAnswerFlood() {
        QList<HDKTStudentAnswerData> answers;
        for (int i = 0; i < kAnswers; ++i) answers << Answer(i, i % 2 == 0);
        HDKTLessonQuestionData question;
        question.SetPropertyWithJsonObject(QJsonObject{{"LessonQuestionId", "Q-1"}, {"InteractiveLessonId", "L-1"},
                                                       {"QuestionType", kWriteBoard}, {"CurrentStatus", 1}});
        HDKTAnswerRecordData record;
        record.SetStudentAnswers(answers);
        question.SetAnswerRecords({record});
        QuestionWriteWidgetController write(nullptr, nullptr);
        write.SetQuestionData(question);
        write.LoadQuestion();
        write.ShowWindow();
        QVERIFY(write.Members().size() <= QuestionBaseWidgetController::kMaxMembers + 1);
        // The master classroom with its 5,000 classes selected: a segment of at most its bound.
        write.SetMemberSelected(QStringLiteral("master"));
        const QList<QPushButton*> buttons = write.Frame()->ClassSegment()->findChildren<QPushButton*>();
        QVERIFY2(buttons.size() <= QuestionBaseWidget::kMaxClassButtons, qPrintable(QString::number(buttons.size())));
        QVERIFY(!buttons.isEmpty());
        probes::EventLoopGap gap;
        int handled = 0;
        // One push a turn of the event loop, as fast as it turns: as pushes come off the socket.
        QTimer flood;
        flood.setInterval(0);
        connect(&flood, &QTimer::timeout, &write, [&write, &handled, &flood] {
            write.OnStudentAnswer(Answer(handled, true));
            if (++handled == kPushes) flood.stop();
        });
        flood.start();
        QTRY_COMPARE_WITH_TIMEOUT(handled, kPushes, kWaitMs);
        qInfo("event loop away %lld ms at most over %d pushes", gap.LongestMs(), kPushes);
#ifdef ORVANTA_SANITIZED
        QSKIP("the event loop's longest gap is a bound on time, which an instrumented build does not keep");
#endif
        QVERIFY2(gap.LongestMs() < kLongestGapMs, qPrintable(QString::number(gap.LongestMs())));
    }

    // Windows filled from the huge room keep their bound: the in-class rows, the member list, the
    // remote display editor and the sign-in classroom strip.
    void roomWindowsBounded() {
        OLCRInClassWidgetController inClass(m_manager->HomeController()->Widget(), nullptr);
        inClass.Show();
        QTRY_COMPARE_WITH_TIMEOUT(inClass.InClassList().size(), OLCRInClassWidgetController::kMaxRows + 1, kWaitMs);  // and the master
        RemoteMemberlistWidgetController memberList;
        memberList.Widget()->show();
        memberList.StartListen();
        QTRY_COMPARE_WITH_TIMEOUT(memberList.Slaves().size(), RemoteMemberlistWidgetController::kMaxMembers, kWaitMs);
        RemoteEditWidgetController editor;
        editor.StartListen();
        QTRY_COMPARE_WITH_TIMEOUT(editor.AllMembers().size(), RemoteEditWidgetController::kMaxMembers, kWaitMs);
        SignInWidgetController signIn(nullptr, nullptr);
        KRNotificationCenter::DefaultCenter()->SendNotification("NOTIFY_OLCR_MEMBER_LIST_UPDATE", nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(signIn.ClassroomModel()->rowCount() > 0, kWaitMs);
        QVERIFY(signIn.ClassroomModel()->rowCount() <= SignInWidgetController::kMaxClassrooms + 1);
    }

    // A source named with 5 MB in each list of the box's source update: the program keeps a name of
    // one line, grows by less than 64 MB and its event loop keeps turning.
    void hugeSourceNameKeepsWindowAnswering_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("type");
        for (const char* list : {"TopList", "FixedList", "NormalTopList", "NormalList", "GroupList", "ExtendScreenList",
                                 "WQLBTeacherList", "WQLBStudentList"})
            QTest::newRow(list) << list << 1;
        QTest::newRow("FileList") << "FileList" << 7;
    }
    void hugeSourceNameKeepsWindowAnswering() {
        QFETCH(QString, list);
        QFETCH(int, type);
        static int id = 900;
        ++id;
        const QJsonObject source{{"Id", id}, {"UUID", QStringLiteral("u-%1").arg(id)}, {"Type", type},
                                 {"Name", QString(kHugeNameBytes, QLatin1Char('n'))}};
        // The simulated box encodes its push here, on this thread: before the probes start.
        m_box->SetState(QStringLiteral("surfaces"), QJsonObject{{"Data", QJsonObject{{list, QJsonArray{source}}}}});
        probes::ResetPeak();
        const qint64 before = probes::StatusKiB("VmHWM");
        probes::EventLoopGap gap;
        QTRY_VERIFY_WITH_TIMEOUT(NameLength(id) >= 0, kWaitMs);
        QCoreApplication::processEvents();  // and whatever the update posted
        QCoreApplication::sendPostedEvents();
        const qint64 grown = probes::StatusKiB("VmHWM") - before;
        const QString measured = QStringLiteral("event loop away %1 ms at most, peak grew %2 KiB, name of %3")
                                     .arg(gap.LongestMs()).arg(grown).arg(NameLength(id));
        qInfo("%s: %s", qPrintable(list), qPrintable(measured));
        QVERIFY2(grown < kGrowthBoundKiB, qPrintable(measured));
#ifndef ORVANTA_SANITIZED  // the event loop's longest gap is a bound on time, which an instrumented build does not keep
        QVERIFY2(gap.LongestMs() < kLongestGapMs, qPrintable(measured));
#endif
        QVERIFY2(NameLength(id) <= text_bound::kMaxNameLength, qPrintable(measured));
    }

    // 5,000 lesson cards: a page of cards at most.
    void courseCardsBounded_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("online lessons") << "online";
        QTest::newRow("local classes") << "local";
    }
    void courseCardsBounded() {
        QFETCH(QString, page);
        std::unique_ptr<QWidget> widget;
        if (page == "online") {
            QList<OLCRLessonDetail> lessons;
            for (int i = 0; i < kCards; ++i) {
                OLCRLessonDetail lesson;
                lesson.SetLessonId(QStringLiteral("lesson-%1").arg(i));
                lesson.SetLessonName(QStringLiteral("Lesson %1").arg(i));
                lessons << lesson;
            }
            auto* online = new OLCRCourseWidget(nullptr);
            widget.reset(online);
            online->SetLessonList(lessons, false);
        } else {
            QList<ClassModelSyncData> classes;
            for (int i = 0; i < kCards; ++i) {
                ClassModelSyncData cls;
                cls.SetClassId(QStringLiteral("class-%1").arg(i));
                classes << cls;
            }
            auto* local = new LocalCourseWidget(nullptr);
            widget.reset(local);
            local->SetClassModels(classes);
        }
        // Besides the cards of the list, a page has cards of its own (a new class, a visitor).
        constexpr int kOwnCards = 2;
        const int cards = widget->findChildren<CourseItemWidget*>().size();
        QVERIFY2(cards > kOwnCards && cards <= OLCRCourseWidget::kMaxCards + kOwnCards, qPrintable(QString::number(cards)));
    }
};

QTEST_MAIN(TestHostileLists)
#include "tst_hostile_lists.moc"
