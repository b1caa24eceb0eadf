// The main window's requests reach their reactions: box commands, the recording indicator, the
// classroom manager and the activity popup, against a simulated box.
#include <QtTest>

#include <QAbstractButton>
#include <QButtonGroup>
#include <functional>

#include "ActivitySelectWidget.h"
#include "BottomMenuWidget.h"
#include "ConnectManager.h"
#include "CourseContainerWidgetController.h"
#include "HDKTClassroomManager.h"
#include "DataCenter.h"
#include "HomeWidget.h"
#include "HomeWidgetController.h"
#include "OVManager.h"
#include "RecordWidgetController.h"
#include "ShellFixture.h"
#include "ShellLogin.h"
#include "TestNet.h"

using HomeRequest = std::function<void(HomeWidgetController*)>;
// QTest::addColumn and QFETCH carry row values in a QVariant, so the function type has to be
// declared as a metatype, and that must happen at global scope, before the anonymous namespace
// opens.
Q_DECLARE_METATYPE(HomeRequest)

namespace {

const quint16 kDiscoveryPort = testnet::Port(8);
// The id under which classroomRequests looks the activity button up in the bottom menu's button
// group.
const int kActivityButton = 7;

// Keeps the log's order and adds one element per matching entry, even when its "data" is absent
// (an empty object then), so size() is the number of requests sent for that api.
QList<QJsonObject> Requests(const BoxSimulator* box, const QString& api) {
    QList<QJsonObject> out;
    for (const QJsonObject& entry : box->RequestLog()) {
        if (entry.value("api").toString() == api) out << entry.value("data").toObject();
    }
    return out;
}

}  // namespace

// One manager and one simulated box serve the whole run. init logs in before each row, so every
// test starts with a main window, a connected box, classroom status 0 and an empty request log.
class TestHomeWiring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void requestReachesBox_data();
    void requestReachesBox();
    void recordOnShowsIndicatorCentred();
    void classroomRequests_data();
    void classroomRequests();
    void closeClassroomClosesItsWindows();

private:
    // A lesson that falls back to status 0 logs out of the box; the next init logs in again.
    void EndClass() {
        DataCenter* data = m_manager->GetDataCenter();
        // Read before the status is set to 0. Read afterwards it would be false each time, and the
        // wait for the logout would be skipped.
        const bool inClass = data->GetHDKTStatus() != 0;
        data->UpdateHDKTStatus(0);
        if (inClass) QTRY_VERIFY_WITH_TIMEOUT(!ConnectManager::ShareInstance()->IsConnected(), 15000);
    }
    // Needs a finished login: without a home controller there is nothing to take the window from.
    HomeWidget* Home() const { return m_manager->HomeController()->GetHomeWidget(); }

    OVManager* m_manager = nullptr;
    BoxSimulator* m_box = nullptr;
};

void TestHomeWiring::initTestCase() {
    // The same discovery port goes to the environment here and to the box below, which is how the
    // program comes to find the box.
    shell::PrepareEnvironment(QStringLiteral("tst_home_wiring"), kDiscoveryPort);
    m_manager = OVManager::ShareInstance();
    m_manager->GetSettings()->SetSilenceTimeout(1500);
    m_manager->GetSettings()->SetHeartbeatInterval(300);
    QVERIFY(m_manager->CanRun());
    QVERIFY(m_manager->Run());
    // The box has this object as parent and is also deleted in cleanupTestCase. Deleting a QObject
    // takes it out of its parent's children, so it is destroyed once.
    m_box = new BoxSimulator(shell::BoxOptions(testnet::Address(4), kDiscoveryPort), this);
    QVERIFY(m_box->Start());
    // The logins in init pick this device, so no test may start before discovery has delivered it
    // with a hardware id.
    QTRY_VERIFY_WITH_TIMEOUT(!shell::FoundDevice(m_box).GetHWId().isEmpty(), 20000);
}

void TestHomeWiring::cleanupTestCase() { delete m_box; }

void TestHomeWiring::init() {
    // A lesson left by the last test ends first: its logout must not meet the next login.
    EndClass();
    // A test may leave the program logged in or without a login window. Either way it goes back to
    // the login window, which LoginThroughWindow needs.
    if (!m_manager->LoginController() || m_manager->GetDataCenter()->GetLoginInfo().IsLoggedIn()) {
        m_manager->ResetToLogin();
    }
    QTRY_VERIFY(!ConnectManager::ShareInstance()->IsConnected());
    m_box->ClearRequestLog();
    shell::LoginThroughWindow(m_manager, m_box, false);
    // A failed check inside a helper only returns from the helper. This check stops init as well,
    // before it waits on a login that never came.
    QVERIFY(!QTest::currentTestFailed());
    // The box's answer to the login's status question would undo a status a test sets.
    shell::WaitForClassroomStatus(m_box);
    QVERIFY(!QTest::currentTestFailed());
    // Drops the requests the login itself made, since the tests count exact numbers of requests.
    m_box->ClearRequestLog();
    shell::ClearLog();
}

// Each row names the signal to emit, the api the box must receive and the fields that matter.
// Fields left out of a row are not compared.
void TestHomeWiring::requestReachesBox_data() {
    QTest::addColumn<HomeRequest>("request");
    QTest::addColumn<QString>("api");
    QTest::addColumn<QVariantMap>("fields");

    // The flag is the state before the click: not recording, so Operate 1 goes out. With true no
    // request is sent, see recordOnShowsIndicatorCentred.
    QTest::newRow("record off starts") << HomeRequest([](HomeWidgetController* h) { emit h->recordClicked(false); })
                                       << "RecordControl" << QVariantMap{{"Operate", 1}};
    // Share, annotation and whiteboard report the state before the click, as the cast button does.
    QTest::newRow("share on") << HomeRequest([](HomeWidgetController* h) { emit h->shareClicked(false, {"u1", "u2"}); })
                              << "ShareControl"
                              << QVariantMap{{"Start", true}, {"FileList", QStringList{"u1", "u2"}}};
    QTest::newRow("share off") << HomeRequest([](HomeWidgetController* h) { emit h->shareClicked(true, {}); })
                               << "ShareControl" << QVariantMap{{"Start", false}};
    QTest::newRow("annotation on") << HomeRequest([](HomeWidgetController* h) { emit h->anotationClicked(false); })
                                   << "AnnotationControl" << QVariantMap{{"Start", true}, {"BoardType", 1}};
    QTest::newRow("annotation off") << HomeRequest([](HomeWidgetController* h) { emit h->anotationClicked(true); })
                                    << "AnnotationControl" << QVariantMap{{"Start", false}, {"BoardType", 1}};
    // Whiteboard and annotation share one api and differ in BoardType: 2 here, 1 for annotation.
    QTest::newRow("whiteboard on") << HomeRequest([](HomeWidgetController* h) { emit h->whiteboardClicked(false); })
                                   << "AnnotationControl" << QVariantMap{{"Start", true}, {"BoardType", 2}};
    // The cast button reports the state before the click.
    QTest::newRow("cast on") << HomeRequest([](HomeWidgetController* h) { emit h->castClicked(false); })
                             << "CastControl" << QVariantMap{{"Start", true}};
    QTest::newRow("cast off") << HomeRequest([](HomeWidgetController* h) { emit h->castClicked(true); })
                              << "CastControl" << QVariantMap{{"Start", false}};
    // Stand-by keeps the lesson for a return; a logout ends it.
    QTest::newRow("logout stand-by") << HomeRequest([](HomeWidgetController* h) { emit h->logout(true); })
                                     << "Logout" << QVariantMap{{"EndLesson", false}};
    QTest::newRow("logout") << HomeRequest([](HomeWidgetController* h) { emit h->logout(false); })
                            << "Logout" << QVariantMap{{"EndLesson", true}};
}

void TestHomeWiring::requestReachesBox() {
    QFETCH(HomeRequest, request);
    QFETCH(QString, api);
    QFETCH(QVariantMap, fields);
    request(m_manager->HomeController());
    // Waits for exactly one request. None at all, or a doubled one, runs into the timeout.
    QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, api).size(), 1, 15000);
    const QJsonObject sent = Requests(m_box, api).first();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        // Checked apart from the value, so that a missing field is reported by its name and not as
        // a mismatch with an empty value.
        QVERIFY2(sent.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(sent.value(it.key()).toVariant(), it.value());
    }
}

void TestHomeWiring::recordOnShowsIndicatorCentred() {
    QWidget* home = m_manager->HomeController()->Widget();
    emit m_manager->HomeController()->recordClicked(true);
    QTRY_VERIFY(m_manager->RecordIndicator() && m_manager->RecordIndicator()->Widget()->isVisible());
    QWidget* dialog = m_manager->RecordIndicator()->Widget();
    // Half of the space left on each side: a main window 1000 wide and a dialog 300 wide give x =
    // 350. mapToGlobal then turns the point into screen coordinates, which pos() of a top-level
    // window uses.
    const QPoint inside((home->width() - dialog->width()) / 2, (home->height() - dialog->height()) / 2);
    QCOMPARE(dialog->pos(), home->mapToGlobal(inside));
    // A click while recording only opens the indicator. Stopping is left to the indicator's own
    // buttons.
    QVERIFY(Requests(m_box, "RecordControl").isEmpty());
}

// An empty api means that no request is awaited. The two activity rows differ only in the
// classroom status, 2 against 0, which decides whether the popup opens.
void TestHomeWiring::classroomRequests_data() {
    QTest::addColumn<HomeRequest>("request");
    QTest::addColumn<int>("classroomStatus");
    QTest::addColumn<QString>("api");
    QTest::addColumn<bool>("popup");

    const HomeRequest activity([](HomeWidgetController* h) { emit h->activityCheck(); });
    const HomeRequest question([](HomeWidgetController* h) { emit h->showQuestion(3); });
    QTest::newRow("activity in class") << activity << 2 << QString() << true;
    QTest::newRow("activity without class") << activity << 0 << QString() << false;
    QTest::newRow("question") << question << 4 << "HDKTStartQuestion" << false;
}

void TestHomeWiring::classroomRequests() {
    QFETCH(HomeRequest, request);
    QFETCH(int, classroomStatus);
    QFETCH(QString, api);
    QFETCH(bool, popup);
    // Set directly in the data center, without the box. This is why init first waits for the box's
    // own status answer.
    m_manager->GetDataCenter()->UpdateHDKTStatus(classroomStatus);
    QAbstractButton* button = Home()->BottomMenu()->ButtonGroup()->button(kActivityButton);
    QVERIFY(button);
    // Button and menu start from a known state, so what is checked below comes from this request
    // alone.
    button->setChecked(false);
    ActivitySelectWidget* menu = Home()->ActivityMenu();
    menu->hide();

    request(m_manager->HomeController());
    if (!api.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(Requests(m_box, api).size(), 1, 15000);
    }
    if (popup) {
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(button->isChecked());
    } else {
        // The queued request was handled once the event loop turned.
        QCoreApplication::processEvents();
        QVERIFY(!menu->isVisible());
        // A started question marks the activity button on the box's answer; no menu opens.
        if (api.isEmpty()) QVERIFY(!button->isChecked());
    }
    menu->hide();
    EndClass();
}

// The home window's request to close the classroom windows closes the classroom manager's windows.
void TestHomeWiring::closeClassroomClosesItsWindows() {
    HDKTClassroomManager* classroom = m_manager->ClassroomManager();
    classroom->ShowCourseContainer();
    // A QPointer turns null when its object is destroyed, so the wait below proves the deletion,
    // and the last check proves that the manager dropped its own pointer too.
    QPointer<CourseContainerWidgetController> courses = classroom->CourseContainer();
    QVERIFY(courses);
    emit m_manager->HomeController()->closeClassroomWidget();
    QTRY_VERIFY(!courses);
    QVERIFY(!classroom->CourseContainer());
}

// The class is declared in a .cpp file, so its generated meta-object code has to be included after
// it. Without that include the test slots would not link.
QTEST_MAIN(TestHomeWiring)
#include "tst_home_wiring.moc"
