/*
 * Drives the cast policy page through its controller against a simulated box, and checks both the
 * requests the box logged and the rows the page shows. All tests but the last go through Open,
 * which stores a policy on the box, builds a new controller, waits for the form and clears the
 * request log. A test then clicks a row or the keypad, WaitChange waits for request and answer,
 * and the test compares box state, controller data and rows. The box is started once and shared,
 * so delays and refusals set by one test must be undone before the next. Policies and rows run in
 * opposite directions: policy 2 is row 0, policy 1 is row 1 and policy 0 is row 2.
 */
#include <QLabel>
#include <QRadioButton>

#include "CastSettingsWidget.h"
#include "CastSettingsWidgetController.h"
#include "PinCodeKeyboard.h"
#include "SettingsFixture.h"

using namespace settings_test;

class TestCastSettings : public QObject {
    Q_OBJECT
private:
    Box m_box;
    std::unique_ptr<CastSettingsWidgetController> m_c;

    CastSettingsWidget* Page() { return static_cast<CastSettingsWidget*>(m_c->Widget()); }
    KRForm* Form() { return Page()->PolicyForm(); }
    // Takes a row index from 0 to 2, not a policy number. The form must exist already, because
    // Form() is null until the box's policy has arrived.
    KRFormItem* Row(int id) { return Form()->Items().at(id); }

    void SetStored(int policy, const QString& pin) {
        m_box.box->SetState("castpolicy", {{"Policy", policy}, {"Password", pin}, {"PolicyStatus", 1},
                                           {"PasswordStatus", 1}}, false);
    }
    // Opens the page and waits until the box's policy has built it.
    void Open(int policy, const QString& pin) {
        // Stored before the controller exists, so that its first load already reads these values.
        SetStored(policy, pin);
        m_c = std::make_unique<CastSettingsWidgetController>();
        QWidget* w = m_c->Widget();
        QVERIFY(HasHud(w));
        w->resize(480, 400);
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->PolicyForm() && Page()->PolicyForm()->isVisible(), 10000);
        QVERIFY(!HasHud(w));
        // Drops the page's own loading requests, so that later checks see nothing but what the
        // test itself caused.
        m_box.box->ClearRequestLog();
    }
    void Click(int id) { QTest::mouseClick(Row(id)->CheckButton(), Qt::LeftButton); }
    // Waits for a change request and its answer.
    void WaitChange(int count = 1) {
        // The count is the total since the log was cleared, not the number of new requests. The
        // log fills when the box receives the request; the page is done with the answer when its
        // HUD has gone.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("ChangeCastPolicy").size(), count, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), 10000);
    }

private slots:
    void initTestCase() { QVERIFY(m_box.Start(71)); }
    void cleanupTestCase() {
        // The controller goes before the box it talks to.
        m_c.reset();
        m_box.box.reset();
    }
    void init() {
        m_box.box->ClearRefusals();
        m_box.Settle();
        shell::ClearLog();
    }
    void cleanup() { m_c.reset(); }

    void storedPolicyChecksItsRow_data() {
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("id");
        QTest::newRow("2") << 2 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("0") << 0 << 2;
        // Policy 5 belongs to no row, so the checked id is -1 and the comparison with each row
        // index expects all three rows to be off.
        QTest::newRow("outside") << 5 << -1;
    }
    void storedPolicyChecksItsRow() {
        QFETCH(int, policy);
        QFETCH(int, id);
        Open(policy, "1234");
        QCOMPARE(Form()->CheckedId(), id);
        QCOMPARE(Form()->Items().size(), 3);
        for (int i = 0; i < 3; ++i) QCOMPARE(Row(i)->ItemData().on, i == id);
        // The PIN row shows the stored PIN under each of the tested policies, not just under
        // policy 1.
        QCOMPARE(Row(1)->ItemData().description, QString("1234"));
        QCOMPARE(Row(0)->ItemData().title, Text(70));
        QCOMPARE(Form()->TitleLabel()->text(), Text(114));
    }

    void choosingOpenPolicySends() {
        Open(2, "1234");
        // Holds the answer back long enough for the HUD to be seen; it is set back to 0 below
        // because the box is shared with the other tests.
        m_box.box->DelayAnswers(300);
        Click(2);
        QVERIFY(HasHud(Page()));  // until the box answers
        WaitChange();
        m_box.box->DelayAnswers(0);
        const QJsonObject sent = m_box.Logged("ChangeCastPolicy").first();
        // Row 2 stands for policy 0. Both flags are set although the policy alone changes, and the
        // box's PIN must come through as it was.
        QCOMPARE(sent.value("Policy").toInt(), 0);
        QCOMPARE(sent.value("PolicyFlag").toInt(), 1);
        QCOMPARE(sent.value("PasswordFlag").toInt(), 1);
        QCOMPARE(sent.value("Password").toString(), QString("***"));  // sent, but never logged
        QCOMPARE(m_box.box->State("castpolicy").value("Password").toString(), QString("1234"));
        // Key 36 reads the policy and key 37 the PIN.
        QCOMPARE(m_c->GetData(36).toInt(), 0);
        QCOMPARE(Form()->CheckedId(), 2);
    }

    // A click on the PIN row checks it at once and opens the keypad with the stored PIN, but
    // nothing is sent before accept. Cancelling must therefore move the check back to row 0, the
    // row of policy 2.
    void pinKeypadCancelRestoresStoredRow() {
        Open(2, "1234");
        Click(1);
        PinCodeKeyboard* keypad = Page()->Keypad();
        QVERIFY(keypad);
        QCOMPARE(keypad->GetPinCode(), QString("1234"));
        QCOMPARE(keypad->PinLength(), 4);
        QCOMPARE(keypad->title(), Text(273));
        QCOMPARE(Form()->CheckedId(), 1);
        keypad->reject();
        QCOMPARE(Form()->CheckedId(), 0);
        QTRY_VERIFY(!Page()->Keypad());
        QVERIFY(m_box.Logged("ChangeCastPolicy").isEmpty());
    }

    void pinKeypadAcceptSendsPinPolicy() {
        Open(2, "1234");
        Click(1);

        PinCodeKeyboard* keypad = Page()->Keypad();
        QVERIFY(keypad);
        // Replaces the stored PIN the keypad was filled with. Policy 1 and the new PIN then reach
        // the box in a single ChangeCastPolicy.
        keypad->SetText("5678");
        keypad->accept();
        WaitChange();
        QCOMPARE(m_box.Logged("ChangeCastPolicy").first().value("Policy").toInt(), 1);
        QCOMPARE(m_box.box->State("castpolicy").value("Password").toString(), QString("5678"));
        QCOMPARE(Row(1)->ItemData().description, QString("5678"));
        QCOMPARE(m_c->GetData(37).toString(), QString("5678"));
        QCOMPARE(Form()->CheckedId(), 1);
        // The PIN stays out of the program's log and of the box's request log.
        QVERIFY(!shell::LogContains("5678"));
        for (const QJsonObject& e : m_box.box->RequestLog())
            QVERIFY(!QJsonDocument(e).toJson().contains("5678"));
    }

    void unchangedPolicySendsNothing() {
        Open(1, "1234");
        // ChangeData returns false when the value equals the stored one.
        QVERIFY(!m_c->ChangeData(36, 1));
        QVERIFY(!m_c->ChangeData(37, "1234"));
        Click(1);  // the current PIN row opens the keypad to change the PIN
        PinCodeKeyboard* keypad = Page()->Keypad();
        QVERIFY(keypad);
        keypad->accept();
        QVERIFY(!HasHud(Page()));
        m_box.Settle();
        QVERIFY(m_box.Logged("ChangeCastPolicy").isEmpty());
    }

    void noStoredPinTakesFourDigits() {
        Open(0, "");
        Click(1);
        PinCodeKeyboard* keypad = Page()->Keypad();
        QVERIFY(keypad);
        QCOMPARE(keypad->PinLength(), CastSettingsWidget::kDefaultPinLength);
        // The digits are pressed in falling order, so that the stored "4321" also proves the order
        // in which the keypad joins them.
        for (int d : {4, 3, 2, 1}) keypad->PressKey(d);
        keypad->accept();
        WaitChange();
        QCOMPARE(m_box.box->State("castpolicy").value("Password").toString(), QString("4321"));
        QCOMPARE(m_c->GetData(36).toInt(), 1);
    }

    // A refused or failed change shows the reason and keeps the stored policy, PIN and row.
    void refusedChangeKeepsStoredPolicy_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("pin");
        QTest::addColumn<QString>("reason");
        QTest::newRow("PIN policy, status") << "status" << true << "PIN not accepted";
        QTest::newRow("PIN policy, refused") << "refuse" << true << "busy";
        QTest::newRow("other policy, status") << "status" << false << "PIN not accepted";
        QTest::newRow("other policy, refused") << "refuse" << false << "busy";
        QTest::newRow("failed request") << "malformed" << false << "the box's answer could not be read";
        QTest::newRow("failed PIN request") << "malformed" << true << "the box's answer could not be read";
    }
    void refusedChangeKeepsStoredPolicy() {
        QFETCH(QString, fault);
        QFETCH(bool, pin);
        QFETCH(QString, reason);
        Open(2, "1234");
        // A refusal can come in two forms: result 0 with PasswordStatus 0, or a result other than
        // 0, here 7. Both carry a reason for the toast, while a malformed answer brings none from
        // the box.
        if (fault == "status")
            m_box.box->RefuseRequest("ChangeCastPolicy", 0, reason, {{"PolicyStatus", 1}, {"PasswordStatus", 0}});
        if (fault == "refuse") m_box.box->RefuseRequest("ChangeCastPolicy", 7, reason);
        if (fault == "malformed") m_box.box->MalformNextAnswer("ChangeCastPolicy");
        if (pin) {
            Click(1);
            QVERIFY(Page()->Keypad());
            Page()->Keypad()->SetText("9999");
            Page()->Keypad()->accept();
        } else {
            Click(2);
        }
        // The request is logged even when its answer is refused or cannot be read, so the same
        // wait serves all the faults.
        WaitChange();
        QTRY_COMPARE(ToastText(Page()), reason);
        QCOMPARE(Form()->CheckedId(), 0);
        QVERIFY(Row(0)->ItemData().on);
        QVERIFY(!Row(pin ? 1 : 2)->ItemData().on);
        QCOMPARE(m_c->GetData(36).toInt(), 2);
        QCOMPARE(m_c->GetData(37).toString(), QString("1234"));
        QCOMPARE(Row(1)->ItemData().description, QString("1234"));
        // Choosing the stored policy again is no change.
        QVERIFY(!m_c->ChangeData(36, 2));
    }

    void unreadablePolicyLeavesPageUnbuilt() {
        m_box.box->RefuseRequest("GetCastPolicy", 0, QString(), {{"Policy", 1}, {"PolicyStatus", 0},
                                                                  {"PasswordStatus", 1}});
        // Open cannot be used here: it waits for the form, and with PolicyStatus 0 none is built
        // and the HUD stays.
        m_c = std::make_unique<CastSettingsWidgetController>();
        m_c->Widget()->show();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("GetCastPolicy").size(), 1, 10000);
        m_box.Settle();
        QVERIFY(!Page()->PolicyForm());
        QVERIFY(HasHud(Page()));
    }
};

QTEST_MAIN(TestCastSettings)
#include "tst_cast_settings.moc"
