#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "BoxServers.h"
#include "ConnectManager.h"
#include "KRNotificationCenter.h"
#include "OVManager.h"
#include "RemoteCCMSUpdateWidget.h"
#include "RemoteCCMSUpdateWidgetController.h"
#include "SettingsFixture.h"

using namespace settings_test;

namespace {
constexpr int kWait = 10000;
// Fast ticks for the tests that run the whole count.
constexpr int kFastTickMs = 20;

QString Seconds(int n) { return QStringLiteral("#1153 %1").arg(n); }
}  // namespace

// The management server's update prompt: the central manager's listener, its countdown and the
// choice that goes back to the box.
class TestRemoteUpdate : public QObject {
    Q_OBJECT
private:
    Box m_box;

    BoxSimulator* Sim() { return m_box.box.get(); }
    BoxServers* Servers() { return BoxServers::Of(Sim()); }
    // The prompt's controller that the central manager made for this box.
    RemoteCCMSUpdateWidgetController* Controller() { return OVManager::ShareInstance()->RemoteUpdatePrompt(); }
    RemoteCCMSUpdateWidget* Prompt() { return static_cast<RemoteCCMSUpdateWidget*>(Controller()->Widget()); }
    QList<int> Choices() {
        QList<int> out;
        for (const QJsonObject& r : m_box.Logged("RemoteCMSUpdateSet")) out.append(r.value("Confirm").toInt());
        return out;
    }
    void Ask() {
        Servers()->RequestRemoteUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(Prompt()->isVisible(), kWait);
    }
    bool LogIn() {
        // The box offers the remote update: the central manager listens from the login on.
        QJsonObject state = Sim()->State("feature");
        QJsonObject feature = state.value("Feature").toObject();
        feature.insert("RemoteCMSUpdate", true);
        state.insert("Feature", feature);
        Sim()->SetState("feature", state, false);
        if (!LogInToSimulatedBox(Sim()->GetOptions().address, 320, 240)) return false;
        // The central manager reads the flags and makes the prompt's controller when the status is in.
        OVManager::ShareInstance()->StartStatusSync();
        return true;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(99));
        // The first login read no flags: log in again with the flag.
        OVManager::ShareInstance()->ResetToLogin();
        QVERIFY(LogIn());
        QTRY_VERIFY_WITH_TIMEOUT(Controller(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(Sim()->SubscriberCount("RemoteCMSUpdateConfirm") > 0, kWait);
    }
    void cleanupTestCase() { m_box.box.reset(); }
    void init() {
        RemoteCCMSUpdateWidget::SetTickInterval(RemoteCCMSUpdateWidget::kTickMs);
        Sim()->ClearRefusals();
        Servers()->SetSettleOnAnswer(true);
        if (Prompt()->isVisible()) Servers()->SettleRemoteUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(!Prompt()->isVisible(), kWait);
        m_box.Settle();
    }

    void startListenSubscribesBoth() {
        Controller()->StartListen();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RemoteCMSUpdate").size(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RemoteCMSUpdateConfirm").size(), 1, kWait);
        m_box.RoundTrip();
        // Nothing asked yet: the answers open nothing.
        QVERIFY(!Prompt()->isVisible());
        QCOMPARE(Sim()->SubscriberCount("RemoteCMSUpdate"), 1);
    }

    void promptCountsDown() {
        Ask();
        QCOMPARE(Prompt()->title(), Text(1151));
        QCOMPARE(Prompt()->AcceptButton()->text(), Seconds(10));
        QCOMPARE(Prompt()->CancelButton()->text(), Text(3));
        QCOMPARE(Prompt()->CountdownTimer()->interval(), 1000);
        QVERIFY(Prompt()->CountdownTimer()->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(Prompt()->AcceptButton()->text(), Seconds(9), 3000);
        QVERIFY(Choices().isEmpty());
    }

    // Ten ticks without a click confirm; the box's settling closes the prompt.
    void countdownConfirms() {
        RemoteCCMSUpdateWidget::SetTickInterval(kFastTickMs);
        QSignalSpy ticks(Prompt()->CountdownTimer(), &QTimer::timeout);
        Ask();
        QTRY_COMPARE_WITH_TIMEOUT(Choices(), QList<int>{1}, kWait);
        QCOMPARE(ticks.count(), 10);
        QVERIFY(!Prompt()->CountdownTimer()->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!Prompt()->isVisible(), kWait);
        QVERIFY(!Servers()->RemoteUpdateRequested());
    }

    void clicks_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirm") << true;
        QTest::newRow("cancel") << false;
    }
    void clicks() {
        QFETCH(bool, confirm);
        Ask();
        QTest::mouseClick(confirm ? Prompt()->AcceptButton() : Prompt()->CancelButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Choices(), QList<int>{confirm ? 1 : 2}, kWait);
        QVERIFY(!Prompt()->CountdownTimer()->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!Prompt()->isVisible(), kWait);
        m_box.RoundTrip();
        QCOMPARE(Choices().size(), 1);
    }

    void secondRequestRestarts() {
        Ask();
        QTRY_COMPARE_WITH_TIMEOUT(Prompt()->SecondsLeft(), 9, 3000);
        Servers()->RequestRemoteUpdate();
        m_box.RoundTrip();
        QCOMPARE(Prompt()->SecondsLeft(), 10);
        QCOMPARE(Prompt()->AcceptButton()->text(), Seconds(10));
        QVERIFY(Prompt()->isVisible());
    }

    // Settled by the box while open: the prompt closes, the count stops, nothing is sent.
    void settlingClosesWithoutAChoice() {
        Servers()->SetSettleOnAnswer(false);
        RemoteCCMSUpdateWidget::SetTickInterval(kFastTickMs * 10);
        Ask();
        Servers()->SettleRemoteUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(!Prompt()->isVisible(), kWait);
        QVERIFY(!Prompt()->CountdownTimer()->isActive());
        const int seconds = Prompt()->SecondsLeft();
        QSignalSpy ticks(Prompt()->CountdownTimer(), &QTimer::timeout);
        m_box.RoundTrip();
        QVERIFY(!ticks.wait(kFastTickMs * 30));
        QCOMPARE(Prompt()->SecondsLeft(), seconds);
        QVERIFY(Choices().isEmpty());
    }

    // A refusal is no request: no prompt, no choice.
    void refusedAnswerOpensNothing() {
        Sim()->RefuseRequest("RemoteCMSUpdate", 3, "No management server");
        Controller()->StartListen();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RemoteCMSUpdate").size(), 1, kWait);
        m_box.RoundTrip();
        QVERIFY(!Prompt()->isVisible());
        QVERIFY(Choices().isEmpty());
    }

    void reconnectListensAgain() {
        KRNotificationCenter::DefaultCenter()->SendNotification("reconnect and logged in");
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RemoteCMSUpdate").size(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RemoteCMSUpdateConfirm").size(), 1, kWait);
    }

    // The prompt belongs to the central manager: a logout leaves it (and its question) standing,
    // and the next login listens again.
    void promptOutlivesALogout() {
        Ask();
        QPointer<RemoteCCMSUpdateWidgetController> controller = Controller();
        QPointer<RemoteCCMSUpdateWidget> prompt = Prompt();
        OVManager::ShareInstance()->ResetToLogin();
        QCoreApplication::processEvents();
        QVERIFY(controller);
        QVERIFY(prompt && prompt->isVisible());
        QVERIFY(LogIn());
        QTRY_VERIFY_WITH_TIMEOUT(m_box.Logged("RemoteCMSUpdate").size() >= 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_box.Logged("RemoteCMSUpdateConfirm").size() >= 1, kWait);
        QCOMPARE(Controller(), controller.data());
    }
};

QTEST_MAIN(TestRemoteUpdate)
#include "tst_remote_update.moc"
