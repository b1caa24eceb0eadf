/*
 * Runs the RTMP settings page against a simulated box and checks what the page shows, what it
 * sends and what ends up in DataCenter. A test seeds the box's lists, lets the controller read
 * them, then clicks and types in the page's forms and dialogs as a user would. The request log
 * tells what was sent, and the simulator's own lists tell what the box kept. One box, one
 * DataCenter and one ConnectManager serve the whole run, so init() and cleanup() put their lists,
 * live flag, refusals and timeout back between tests. Seeding has to come before the controller is
 * made, because the lists are read when the page opens.
 */
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "BoxServers.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "KRInput.h"
#include "KRMessageBox.h"
#include "OVManager.h"
#include "RtmpEditWidget.h"
#include "SettingRTMPServerWidget.h"
#include "SettingRTMPServerWidgetController.h"
#include "SettingsFixture.h"

using namespace settings_test;
using W = SettingRTMPServerWidget;

namespace {
// The value cleanup() puts back after a test has shortened the request timeout.
constexpr int kRequestTimeoutMs = 15000;
// Must stay well below kWait, so that a dropped answer runs into the request timeout while the
// test is still waiting for the toast.
constexpr int kShortTimeoutMs = 400;
constexpr int kWait = 10000;

DataCenter* Data() { return OVManager::ShareInstance()->GetDataCenter(); }

// Changes a copy of the flags and stores it whole, so the other features keep their values. The
// page must be made after this call for a test to rely on the flag.
void SetLive(bool on) {
    FeatureSupport f = Data()->GetFeatureSupport();
    f.SetLiveStreaming(on);
    Data()->UpdateFeatureSupport(f);
}

// Without an id the entry has no "Id" key at all, which lets a test check that an id read back
// later came from the box.
QJsonObject Server(const QString& name, const QString& address, const QString& id = QString()) {
    QJsonObject server{{"Name", name}, {"Address", address}};
    if (!id.isEmpty()) server.insert("Id", id);
    return server;
}

// Keeps the list's order, so comparing with expected names checks the positions and the count as
// well.
QStringList Names(const QList<RTMPInfo>& servers) {
    QStringList names;
    for (const RTMPInfo& s : servers) names.append(s.GetName());
    return names;
}

// The same for the box's own JSON lists. An entry without a name still adds an empty string, so
// the count stays right.
QStringList Names(const QJsonArray& servers) {
    QStringList names;
    for (const QJsonValue& s : servers) names.append(s.toObject().value("Name").toString());
    return names;
}
}  // namespace

// The RTMP page: the box's push and pull lists, read into DataCenter, and their changes by id.
class TestRtmpSettings : public QObject {
    Q_OBJECT
private:
    Box m_box;
    // Made anew by the tests and dropped in cleanup(). It is declared after m_box, so it would
    // also be destroyed before the box.
    std::unique_ptr<SettingRTMPServerWidgetController> m_c;

    BoxSimulator* Sim() { return m_box.box.get(); }
    BoxServers* Servers() { return BoxServers::Of(Sim()); }
    W* Page() { return static_cast<W*>(m_c->Widget()); }
    // An index outside the form gives a null pointer, so callers have to know how many rows there
    // are. Servers come first and the add row is last.
    KRFormItem* Row(KRForm* form, int index) { return form->Items().value(index); }

    // Needs the live streaming flag: without it no pull form appears and the wait runs out. The
    // pull list is read second, so its form with the HUD gone marks the end of both reads.
    void Open() {
        m_c = std::make_unique<SettingRTMPServerWidgetController>();
        Page()->resize(560, 640);
        Page()->show();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->PullForm() && !HasHud(Page()), kWait);
        m_box.RoundTrip();
    }
    // Waits for the lists read again after a change.
    void Reread(int queries) {
        // The count covers all RTMPOperate requests since the log was last cleared, the change
        // itself included. One add followed by a push and a pull query makes 3, so callers clear
        // the log just before they click Ok.
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RTMPOperate").size(), queries, kWait);
        m_box.RoundTrip();
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
    }
    // The add row is the last one: with two servers the form has 3 items and row 2 is clicked. The
    // dialog is there as soon as the click returns, so nothing is waited for.
    RtmpEditWidget* OpenAdd(bool pull) {
        KRForm* form = pull ? Page()->PullForm() : Page()->PushForm();
        QTest::mouseClick(Row(form, form->Items().size() - 1)->ImageButton(), Qt::LeftButton);
        return Page()->EditDialog();
    }
    // Clears first because a dialog opened on an existing entry already holds its text. The new
    // text is typed key by key, so the inputs' limits and the Ok button react as they do for a
    // user.
    void Fill(RtmpEditWidget* dialog, const QString& name, const QString& address) {
        dialog->NameInput()->lineEdit()->clear();
        dialog->AddressInput()->lineEdit()->clear();
        QTest::keyClicks(dialog->NameInput()->lineEdit(), name);
        QTest::keyClicks(dialog->AddressInput()->lineEdit(), address);
    }
    // The changes in the order they were sent, without the list queries that opening and rereading
    // add to the same log.
    QList<QJsonObject> Operations() {
        QList<QJsonObject> out;
        for (const QJsonObject& r : m_box.Logged("RTMPOperate"))
            if (r.value("OperateType").toInt() != SettingRTMPServerWidgetController::kQuery) out.append(r);
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(m_box.Start(98)); }
    // The controller goes first, while the box it talks to still exists.
    void cleanupTestCase() {
        m_c.reset();
        m_box.box.reset();
    }
    // Undoes what an earlier test may have left: scripted refusals, dropped answers, box lists, a
    // live flag switched off, and lists kept in the shared DataCenter. Settling comes last, after
    // all the state is in place.
    void init() {
        Sim()->ClearRefusals();
        Sim()->DropAnswers(0);
        Servers()->Reset();
        SetLive(true);
        Data()->UpdateRTMPServers({});
        Data()->UpdateRTMPPullServers({});
        m_box.Settle();
    }
    // Runs after a failed test too, so a short timeout or a pending drop does not reach the next
    // one. The page is destroyed before these settings change back.
    void cleanup() {
        m_c.reset();
        ConnectManager::ShareInstance()->SetRequestTimeout(kRequestTimeoutMs);
        Sim()->DropAnswers(0);
        m_box.Settle();
    }

    // The pull list is asked for after the push list's answer; both land in DataCenter.
    void listsReadInTurn() {
        Servers()->SetRtmpList(0, {Server("Hall", "rtmp://127.0.0.9/live/hall")});
        Servers()->SetRtmpList(1, {Server("Gym", "rtmp://127.0.0.9/live/gym"), Server("Lab", "rtmp://127.0.0.9/live/lab")});
        Open();
        // Type 0 is the push list and 1 the pull list; OperateType 4 is the query.
        const QList<QJsonObject> queries = m_box.Logged("RTMPOperate");
        QCOMPARE(queries.size(), 2);
        QCOMPARE(queries.at(0).value("Type").toInt(), 0);
        QCOMPARE(queries.at(1).value("Type").toInt(), 1);
        QCOMPARE(queries.at(0).value("OperateType").toInt(), 4);
        QCOMPARE(queries.at(1).value("OperateType").toInt(), 4);
        QCOMPARE(Names(Data()->GetRTMPServers()), QStringList{"Hall"});
        QCOMPARE(Names(Data()->GetRTMPPullServers()), (QStringList{"Gym", "Lab"}));
        // The seeded entry had no id, so this one was given by the box.
        QVERIFY(!Data()->GetRTMPServers().first().GetId().isEmpty());
        QCOMPARE(Page()->PushForm()->TitleLabel()->text(), Text(125));
        QCOMPARE(Page()->PullForm()->TitleLabel()->text(), Text(126));
        // One server plus the add row gives 2; the two pull servers plus theirs give 3.
        QCOMPARE(Page()->PushForm()->Items().size(), 2);
        QCOMPARE(Page()->PullForm()->Items().size(), 3);
        KRFormItem* lab = Row(Page()->PullForm(), 1);
        QCOMPARE(lab->TitleLabel()->text(), QString("Lab"));
        QCOMPARE(lab->ItemData().description, QString("rtmp://127.0.0.9/live/lab"));
        QCOMPARE(lab->ItemData().normalImage, QString(":/icon_delete_blue_normal.png"));
    }

    // With no servers the add row is the only row, so it sits at index 0 in both forms.
    void emptyListsKeepTheirAddRows() {
        Open();
        QCOMPARE(Page()->PushForm()->Items().size(), 1);
        QCOMPARE(Page()->PullForm()->Items().size(), 1);
        QCOMPARE(Row(Page()->PushForm(), 0)->TitleLabel()->text(), Text(1225));
        QCOMPARE(Row(Page()->PullForm(), 0)->TitleLabel()->text(), Text(1226));
        QCOMPARE(Row(Page()->PushForm(), 0)->ItemData().key, W::kPushAddKey);
        QCOMPARE(Row(Page()->PullForm(), 0)->ItemData().key, W::kPullAddKey);
    }

    // The flag is cleared before the controller is made. Open() cannot be used here, as it waits
    // for a pull form that must not appear.
    void withoutTheFlagThePageIsEmpty() {
        SetLive(false);
        m_c = std::make_unique<SettingRTMPServerWidgetController>();
        Page()->show();
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
        // Gives a request sent by mistake time to reach the log before the log is checked to be
        // empty.
        m_box.RoundTrip();
        QVERIFY(!Page()->PushForm());
        QVERIFY(!Page()->PullForm());
        QVERIFY(m_box.Logged("RTMPOperate").isEmpty());
    }

    // The name takes ten characters; blanks keep Ok disabled.
    void editDialogInputs() {
        Open();
        RtmpEditWidget* dialog = OpenAdd(false);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), Text(1221));
        QCOMPARE(dialog->NameInput()->title(), Text(1223));
        QCOMPARE(dialog->AddressInput()->title(), Text(1224));
        // Eleven letters are typed and the K is dropped. Ok stays disabled because the address is
        // still empty.
        QTest::keyClicks(dialog->NameInput()->lineEdit(), "ABCDEFGHIJK");
        QCOMPARE(dialog->NameInput()->text(), QString("ABCDEFGHIJ"));
        QVERIFY(!dialog->button(QMessageBox::Ok)->isEnabled());
        // Now the name is good and the address is blank; the next step turns this round, so both
        // fields are shown to count on their own.
        QTest::keyClicks(dialog->AddressInput()->lineEdit(), "   ");
        QVERIFY(!dialog->button(QMessageBox::Ok)->isEnabled());
        Fill(dialog, "   ", "rtmp://127.0.0.9/x");
        QVERIFY(!dialog->button(QMessageBox::Ok)->isEnabled());
        Fill(dialog, "Hall", "rtmp://127.0.0.9/x");
        QVERIFY(dialog->button(QMessageBox::Ok)->isEnabled());
        QTest::mouseClick(dialog->button(QMessageBox::Cancel), Qt::LeftButton);
        QTRY_VERIFY(!Page()->EditDialog());
        QVERIFY(Operations().isEmpty());
        RtmpEditWidget* pullDialog = OpenAdd(true);
        QVERIFY(pullDialog);
        QCOMPARE(pullDialog->title(), Text(1222));
    }

    // Adding sends the trimmed entry; the box's lists are read again and everyone sees them.
    void addServer_data() {
        QTest::addColumn<bool>("pull");
        QTest::newRow("push") << false;
        QTest::newRow("pull") << true;
    }
    void addServer() {
        QFETCH(bool, pull);
        Open();
        RtmpEditWidget* dialog = OpenAdd(pull);
        // Turns null when the dialog is deleted, which shows that it is really gone and not just
        // hidden.
        QPointer<RtmpEditWidget> guard(dialog);
        Fill(dialog, " Hall ", "  rtmp://127.0.0.9/live/hall ");
        // Drops the two queries made by opening, so that Reread(3) counts the add and the two
        // reads after it.
        Sim()->ClearRequestLog();
        QTest::mouseClick(dialog->button(QMessageBox::Ok), Qt::LeftButton);
        Reread(3);
        // If nothing was sent this is an empty object, whose missing OperateType reads as 0 and
        // fails the comparison with 1.
        const QJsonObject add = Operations().value(0);
        QCOMPARE(add.value("Type").toInt(), pull ? 1 : 0);
        QCOMPARE(add.value("OperateType").toInt(), 1);
        QCOMPARE(add.value("Server").toObject().value("Name").toString(), QString("Hall"));
        QCOMPARE(add.value("Server").toObject().value("Address").toString(), QString("rtmp://127.0.0.9/live/hall"));
        QTRY_VERIFY(!guard);
        const QList<RTMPInfo> list = pull ? Data()->GetRTMPPullServers() : Data()->GetRTMPServers();
        QCOMPARE(Names(list), QStringList{"Hall"});
        KRForm* form = pull ? Page()->PullForm() : Page()->PushForm();
        QCOMPARE(form->Items().size(), 2);
        QCOMPARE(Row(form, 0)->TitleLabel()->text(), QString("Hall"));
    }

    // A refused add keeps the dialog and its text, and shows the box's reason over it.
    void refusedAddKeepsTheDialog() {
        Open();
        RtmpEditWidget* dialog = OpenAdd(false);
        // No refusal is scripted: the simulated box itself turns down this address, which has a
        // space inside it.
        Fill(dialog, "Hall", "rtmp://127.0.0.9/live hall");
        QTest::mouseClick(dialog->button(QMessageBox::Ok), Qt::LeftButton);
        // The toast is looked for on the dialog, not on the page, because the dialog stays open
        // after a refused add.
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(dialog), QString("Not a server address"), kWait);
        QTRY_VERIFY(!HasHud(Page()));
        QCOMPARE(Page()->EditDialog(), dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->Name(), QString("Hall"));
        QCOMPARE(dialog->Address(), QString("rtmp://127.0.0.9/live hall"));
        QVERIFY(Servers()->RtmpList(0).isEmpty());
    }

    // A change names its entry by the id the box gave.
    void changeKeepsTheId() {
        Servers()->SetRtmpList(1, {Server("Gym", "rtmp://127.0.0.9/gym", "pull-7"), Server("Lab", "rtmp://127.0.0.9/lab")});
        Open();
        // A click on the row itself opens the entry for editing; a click on its image button asks
        // to delete it.
        QTest::mouseClick(Row(Page()->PullForm(), 0), Qt::LeftButton);
        RtmpEditWidget* dialog = Page()->EditDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), Text(1222));
        QCOMPARE(dialog->Name(), QString("Gym"));
        QCOMPARE(dialog->Address(), QString("rtmp://127.0.0.9/gym"));
        Fill(dialog, "Gym 2", "rtmp://127.0.0.9/gym2");
        Sim()->ClearRequestLog();
        QTest::mouseClick(dialog->button(QMessageBox::Ok), Qt::LeftButton);
        Reread(3);
        const QJsonObject change = Operations().value(0);
        QCOMPARE(change.value("OperateType").toInt(), 3);
        QCOMPARE(change.value("Type").toInt(), 1);
        // The name and address are both new, so the id is what still ties the request to the
        // entry. The box then changes it in place, ahead of Lab.
        QCOMPARE(change.value("Server").toObject().value("Id").toString(), QString("pull-7"));
        QCOMPARE(Names(Servers()->RtmpList(1)), (QStringList{"Gym 2", "Lab"}));
        QCOMPARE(Names(Data()->GetRTMPPullServers()), (QStringList{"Gym 2", "Lab"}));
        QTRY_VERIFY(!Page()->EditDialog());
    }

    // The question keeps the entry shown: a box list changed meanwhile never loses another one.
    void deleteTheEntryShown() {
        Servers()->SetRtmpList(0, {Server("A", "rtmp://127.0.0.9/a", "a"), Server("B", "rtmp://127.0.0.9/b", "b")});
        Open();
        // The box gets X in front while the page still shows A and B. Row 0 is A on the page but X
        // on the box, so a delete by position would remove the wrong entry.
        Servers()->SetRtmpList(0, {Server("X", "rtmp://127.0.0.9/x", "x"), Server("A", "rtmp://127.0.0.9/a", "a"),
                                   Server("B", "rtmp://127.0.0.9/b", "b")});
        QTest::mouseClick(Row(Page()->PushForm(), 0)->ImageButton(), Qt::LeftButton);
        KRMessageBox* box = Page()->DeleteBox();
        QVERIFY(box);
        QCOMPARE(box->title(), Text(1241));
        QCOMPARE(box->message(), Text(1242));
        // A second question is not opened while one is.
        QTest::mouseClick(Row(Page()->PushForm(), 1)->ImageButton(), Qt::LeftButton);
        QCOMPARE(Page()->DeleteBox(), box);
        Sim()->ClearRequestLog();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        Reread(3);
        QCOMPARE(Operations().value(0).value("OperateType").toInt(), 2);
        QCOMPARE(Operations().value(0).value("Server").toObject().value("Id").toString(), QString("a"));
        QCOMPARE(Names(Servers()->RtmpList(0)), (QStringList{"X", "B"}));
        // X was never on the page before; it arrives with the lists read after the delete.
        QCOMPARE(Names(Data()->GetRTMPServers()), (QStringList{"X", "B"}));
    }

    // An entry gone from the list the page knows sends nothing.
    void deleteOfAnEntryGoneSendsNothing() {
        Servers()->SetRtmpList(1, {Server("A", "rtmp://127.0.0.9/a", "a")});
        Open();
        QTest::mouseClick(Row(Page()->PullForm(), 0)->ImageButton(), Qt::LeftButton);
        KRMessageBox* box = Page()->DeleteBox();
        QVERIFY(box);
        QCOMPARE(box->title(), Text(1243));
        QCOMPARE(box->message(), Text(1244));
        // Empties the page's source of entries while the question is open. The box still has A, so
        // a request sent anyway would delete it and the last check would see that.
        Data()->UpdateRTMPPullServers({});
        Sim()->ClearRequestLog();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        m_box.RoundTrip();
        QVERIFY(Operations().isEmpty());
        QVERIFY(!HasHud(Page()));
        QCOMPARE(Servers()->RtmpList(1).size(), 1);
    }

    // Refused deletes and changes: the toast by list and code, the lists as they were.
    void refusals_data() {
        QTest::addColumn<bool>("pull");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("text");
        // Code -2 has its own text for push and pull, for example 1230 and 1232 on delete. With
        // any other code, here 5, both lists share one text: 1231 for delete and 1228 for change.
        QTest::newRow("delete push, gone") << false << true << -2 << 1230;
        QTest::newRow("delete pull, gone") << true << true << -2 << 1232;
        QTest::newRow("delete push, other") << false << true << 5 << 1231;
        QTest::newRow("delete pull, other") << true << true << 5 << 1231;
        QTest::newRow("change push, gone") << false << false << -2 << 1227;
        QTest::newRow("change pull, gone") << true << false << -2 << 1229;
        QTest::newRow("change push, other") << false << false << 5 << 1228;
        QTest::newRow("change pull, other") << true << false << 5 << 1228;
    }
    void refusals() {
        QFETCH(bool, pull);
        QFETCH(bool, remove);
        QFETCH(int, code);
        QFETCH(int, text);
        Servers()->SetRtmpList(pull ? 1 : 0, {Server("A", "rtmp://127.0.0.9/a", "a")});
        Open();
        KRForm* form = pull ? Page()->PullForm() : Page()->PushForm();
        // Set after Open(), so the reads that fill the page are not the ones refused.
        Sim()->RefuseRequest("RTMPOperate", code, "refused");
        if (remove) {
            QTest::mouseClick(Row(form, 0)->ImageButton(), Qt::LeftButton);
            QVERIFY(Page()->DeleteBox());
            QTest::mouseClick(Page()->DeleteBox()->button(QMessageBox::Ok), Qt::LeftButton);
        } else {
            QTest::mouseClick(Row(form, 0), Qt::LeftButton);
            RtmpEditWidget* dialog = Page()->EditDialog();
            QVERIFY(dialog);
            Fill(dialog, "B", "rtmp://127.0.0.9/b");
            QTest::mouseClick(dialog->button(QMessageBox::Ok), Qt::LeftButton);
            // Unlike a refused add, a refused change closes the dialog, so its toast is looked for
            // on the page.
            QTRY_VERIFY_WITH_TIMEOUT(!Page()->EditDialog(), kWait);
        }
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), Text(text), kWait);
        QTRY_VERIFY(!HasHud(Page()));
        QCOMPARE(Names(Servers()->RtmpList(pull ? 1 : 0)), QStringList{"A"});
    }

    // Reads that fail keep DataCenter's lists and end with the reason shown.
    void failedReads_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("refused") << false;
        QTest::newRow("dropped") << true;
    }
    void failedReads() {
        QFETCH(bool, dropped);
        // Kept exists in DataCenter alone and New on the box alone, so the name found at the end
        // tells whether a failed read overwrote the list.
        RTMPInfo kept;
        kept.SetName("Kept");
        Data()->UpdateRTMPServers({kept});
        Servers()->SetRtmpList(0, {Server("New", "rtmp://127.0.0.9/new")});
        // Has to be set before the controller is made, since that starts the reads. The dropped
        // case then ends after 400 ms instead of 15 seconds, which is longer than kWait.
        ConnectManager::ShareInstance()->SetRequestTimeout(kShortTimeoutMs);
        if (dropped) Sim()->DropAnswers(1);
        else Sim()->RefuseRequest("RTMPOperate", 1, "Lists unavailable");
        m_c = std::make_unique<SettingRTMPServerWidgetController>();
        Page()->show();
        // A refusal shows the box's own words; a dropped answer has none, so the timeout's text is
        // expected instead.
        QTRY_COMPARE_WITH_TIMEOUT(ToastText(Page()), dropped ? QString("the box did not answer in time") : QString("Lists unavailable"), kWait);
        QVERIFY(!HasHud(Page()));
        QCOMPARE(Names(Data()->GetRTMPServers()), QStringList{"Kept"});
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestRtmpSettings)
#include "tst_rtmp_settings.moc"
