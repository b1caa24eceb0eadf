/*
 * Runs the storage settings page against a simulated box and checks its hard disk row, its cloud
 * disk row and the dialogs they open. A test changes the box's disks, waits until the data centre
 * shows the change, opens the page and clicks its buttons; the results are read back from the
 * rows, the toasts, the HUD and the box's request log. One box and one data centre serve the whole
 * run, so the disks are put back to a known state before each test and the page is built anew. The
 * page exists only after Open(), which also empties the request log, so the counts that follow
 * cover the test's own clicks.
 */
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>

#include "BoxDisks.h"
#include "CloudDiskLoginWidget.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "DiskFeed.h"
#include "DiskItemDelegate.h"
#include "DiskItemModel.h"
#include "DiskListWidget.h"
#include "KRForm.h"
#include "KRInput.h"
#include "KRLineEdit.h"
#include "KRMessageBox.h"
#include "SettingStorageWidget.h"
#include "SettingStorageWidgetController.h"
#include "SettingsFixture.h"

using namespace settings_test;
using W = SettingStorageWidget;

namespace {
// Milliseconds, the upper limit for each wait; the waits end as soon as their condition holds.
constexpr int kWait = 10000;
constexpr int kHardDiskBit = 4;
// Id of the first known cloud disk; the chooser test adds 1 and 2 to it so that its three disks
// stay distinct.
constexpr int kService = 11;
const char kAccount[] = "teacher";
const char kPassword[] = "pa ss";

DataCenter* Center() { return OVManager::ShareInstance()->GetDataCenter(); }

// Changes one bit and keeps the others: with bits 19, off gives 19 & ~16 = 3, and on turns 3 back
// into 19. The result goes straight into the data centre, not through the box, so it applies
// before the next page is built.
void SetHardDiskFeature(bool on) {
    FeatureSupport f = Center()->GetFeatureSupport();
    qlonglong bits = f.GetFeature1();
    bits = on ? (bits | (1 << kHardDiskBit)) : (bits & ~qlonglong(1 << kHardDiskBit));
    f.SetFeature1(bits);
    Center()->UpdateFeatureSupport(f);
}
}  // namespace

class TestStorageSettings : public QObject {
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so the controller goes before the disk feed and the
    // box.
    Box m_box;
    DiskFeed m_disks;
    std::unique_ptr<SettingStorageWidgetController> m_c;
    BoxSimulator* Sim() { return m_box.box.get(); }
    BoxDisks* Disks() { return BoxDisks::Of(Sim()); }
    // Valid only between Open() and cleanup(), as it goes through the controller without a check.
    W* Page() { return static_cast<W*>(m_c->Widget()); }
    // Null when the form has no such row. Look the row up again after a disk update, because the
    // update replaces the form and a kept pointer would dangle.
    KRFormItem* Row(int key) { return Page()->FindItem(key); }

    // Waits until the data centre has the box's latest disks.
    void WaitDisks(bool cloudPresent) {
        // A timeout here leaves only this helper, not the calling test, though the test is still
        // marked as failed.
        QTRY_COMPARE_WITH_TIMEOUT(Center()->GetCurrentCloudDisk().IsValid(), cloudPresent, kWait);
        // The comparison can hold at once when the cloud disk's presence did not change, so the
        // round trip is what gives other changes, such as the hard disk's, time to arrive.
        m_box.RoundTrip();
    }
    void Open() {
        m_c = std::make_unique<SettingStorageWidgetController>();
        QWidget* w = m_c->Widget();
        w->resize(560, 500);
        w->show();
        // The form must exist and the HUD be gone before a test looks for rows or checks the HUD
        // itself.
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Form() && !HasHud(w), kWait);
        // Drops the requests made so far, so that at(0) and size() in the tests refer to what the
        // user's clicks sent.
        Sim()->ClearRequestLog();
    }
    // Goes from the cloud disk row through the chooser to the login dialog. It needs at least one
    // known cloud disk and a page in the add state; null means that a dialog did not open.
    CloudDiskLoginWidget* OpenLogin() {
        Row(W::kCloudDiskKey)->ImageButton()->click();
        DiskListWidget* chooser = Page()->Chooser();
        if (!chooser) return nullptr;
        // Ok without a current tile opens no login, so the first one is selected beforehand.
        chooser->ListView()->setCurrentIndex(chooser->Model()->index(0, 0));
        chooser->button(QMessageBox::Ok)->click();
        // The login opens at once, inside the chooser's acceptance.
        return Page()->Login();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_box.Start(61));
        m_disks.Start();
        // The tests start from a data centre that already knows a hard disk, which proves that the
        // feed works.
        QTRY_VERIFY_WITH_TIMEOUT(Center()->GetHardDisk().IsValid(), kWait);
    }
    void cleanupTestCase() {
        m_c.reset();
        m_box.box.reset();
    }
    void init() {
        // A refusal set by an earlier test would otherwise also hit this test's requests.
        Sim()->ClearRefusals();
        SetHardDiskFeature(true);
        Disks()->ClearKnownCloudDisks();
        Disks()->SetDiskPresent(BoxDisks::kCloudDiskId, false);
        Disks()->SetDiskPresent(BoxDisks::kHardDiskId, true);
        // Size first, then free space: 500 GB with 400 GB free, which the page shows as 100 GB
        // used of 500 GB.
        Disks()->SetHardDisk(BoxDisks::kHardDiskReady, 500LL << 30, 400LL << 30);
        WaitDisks(false);
        m_box.Settle();
    }
    void cleanup() { m_c.reset(); }

    // Type -1 stands for no row at all. State 2 shows the usage, 1 a fixed text and 0 an empty
    // description; a missing disk gives a plain text row whatever its state.
    void hardDiskRow_data() {
        QTest::addColumn<bool>("feature");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::newRow("no feature") << false << true << 2 << -1 << QString() << QString();
        QTest::newRow("no hard disk") << true << false << 2 << int(KRFormItemText) << Text(276) << QString();
        QTest::newRow("ready") << true << true << 2 << int(KRFormItemEdit) << Text(277) << "100 GB / 500 GB";
        QTest::newRow("preparing") << true << true << 1 << int(KRFormItemEdit) << Text(277) << Text(278);
        QTest::newRow("other state") << true << true << 0 << int(KRFormItemEdit) << Text(277) << QString();
    }
    void hardDiskRow() {
        QFETCH(bool, feature);
        QFETCH(bool, present);
        QFETCH(int, state);
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, description);
        SetHardDiskFeature(feature);
        Disks()->SetDiskPresent(BoxDisks::kHardDiskId, present);
        Disks()->SetHardDisk(state, 500LL << 30, 400LL << 30);
        // Without a disk the data centre reports state 0, so that is awaited instead of the state
        // set on the box.
        QTRY_COMPARE_WITH_TIMEOUT(Center()->GetHardDisk().GetState(), present ? state : 0, kWait);
        Open();
        QCOMPARE(Page()->Form()->TitleLabel()->text(), Text(116));
        KRFormItem* row = Row(W::kHardDiskKey);
        QCOMPARE(row != nullptr, type >= 0);
        // The cloud disk row is always there, last.
        QCOMPARE(Page()->Form()->Items().size(), type >= 0 ? 2 : 1);
        // The case without the feature ends here, as there is no row to read.
        if (!row) return;
        QCOMPARE(row->ItemData().type, type);
        QCOMPARE(row->ItemData().title, title);
        QCOMPARE(row->ItemData().description, description);
        // The edit button starts formatting, so it belongs only to a row with a disk behind it.
        QCOMPARE(row->EditButton() != nullptr, present);
    }

    void format_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("formatted") << false;
        QTest::newRow("refused") << true;
    }
    // Formatting asks first, then sends one request under a HUD. Both outcomes remove the HUD and
    // the question; a refusal also shows the box's own message as a toast.
    void format() {
        QFETCH(bool, refused);
        Open();
        if (refused) Sim()->RefuseRequest("HardDiskFormat", 7, "the disk is busy");
        Row(W::kHardDiskKey)->EditButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Confirmation(), kWait);
        // Guarded pointer, because the page deletes the question later and the test waits for
        // exactly that.
        QPointer<KRMessageBox> question = Page()->Confirmation();
        QCOMPARE(question->title(), Text(279));
        QCOMPARE(question->message(), Text(280));
        // A second click while the question is open changes nothing.
        Row(W::kHardDiskKey)->EditButton()->click();
        QCOMPARE(Page()->Confirmation(), question.data());
        question->button(QMessageBox::Ok)->click();
        // Checked without waiting: the HUD must appear within the click, before the answer can
        // come in.
        QVERIFY(HasHud(Page()));
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("HardDiskFormat").size(), 1, kWait);
        QCOMPARE(m_box.Logged("HardDiskFormat").at(0).value("DiskId").toInt(), int(BoxDisks::kHardDiskId));
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(question.isNull(), kWait);
        QCOMPARE(ToastText(Page()), refused ? QString("the disk is busy") : QString());
    }

    void removeCloudDisk_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("removed") << false;
        QTest::newRow("refused") << true;
    }
    void removeCloudDisk() {
        QFETCH(bool, refused);
        Disks()->AddKnownCloudDisk(kService, "School drive", kAccount, kPassword);
        Disks()->SetDiskPresent(BoxDisks::kCloudDiskId, true);
        // The page has to be built with the cloud disk known, or its row would offer adding
        // instead of removing.
        WaitDisks(true);
        Open();
        KRFormItem* row = Row(W::kCloudDiskKey);
        QCOMPARE(row->ItemData().value, int(W::kRemoveValue));
        QCOMPARE(row->ItemData().title, Center()->GetCurrentCloudDisk().DisplayName());
        QCOMPARE(row->ItemData().type, int(KRFormItemImageButton));
        if (refused) Sim()->RefuseRequest("RemoveDisk", 8, "the disk is in use");
        // The question names the disk (in the words of the text table).
        qputenv("ORVANTA_TEXT_IDS", "0");
        row->ImageButton()->click();
        // Restored before the next check, since a failing check returns from the test and would
        // leave the setting on for later tests.
        qputenv("ORVANTA_TEXT_IDS", "1");
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Confirmation(), kWait);
        QVERIFY(Page()->Confirmation()->message().contains(Center()->GetCurrentCloudDisk().DisplayName()));
        Page()->Confirmation()->button(QMessageBox::Ok)->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_box.Logged("RemoveDisk").size(), 1, kWait);
        QCOMPARE(m_box.Logged("RemoveDisk").at(0).value("DiskId").toInt(), int(BoxDisks::kCloudDiskId));
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
        if (refused) {
            QCOMPARE(ToastText(Page()), QString("the disk is in use"));
            // A refused removal leaves the disk in place, so the row still offers removal.
            QCOMPARE(Row(W::kCloudDiskKey)->ItemData().value, int(W::kRemoveValue));
        } else {
            // The disk update rebuilds the form with the add row.
            QTRY_COMPARE_WITH_TIMEOUT(Row(W::kCloudDiskKey)->ItemData().value, int(W::kAddValue), kWait);
            QCOMPARE(Row(W::kCloudDiskKey)->ItemData().title, Text(283));
        }
        // Without a cloud disk nothing is sent.
        Disks()->SetDiskPresent(BoxDisks::kCloudDiskId, false);
        // After a refusal the disk is still there and is taken away by hand; after a removal this
        // changes nothing. ChangeData then has to return false.
        WaitDisks(false);
        QVERIFY(!m_c->ChangeData(W::kRemoveCloudDiskKey, 0));
    }

    // init() has emptied the list of known disks, so the click gives a toast in place of an empty
    // chooser.
    void addWithoutKnownDisks() {
        Open();
        Row(W::kCloudDiskKey)->ImageButton()->click();
        QCOMPARE(ToastText(Page()), Text(283));
        QVERIFY(!Page()->Chooser());
    }

    void chooserWithoutTileOpensNothing() {
        Disks()->AddKnownCloudDisk(kService, "School drive", kAccount, kPassword);
        Disks()->AddKnownCloudDisk(kService + 1, "Teacher drive", kAccount, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(Center()->GetCloudDisks().size(), 2, kWait);
        Open();
        Row(W::kCloudDiskKey)->ImageButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(Page()->Chooser(), kWait);
        QPointer<DiskListWidget> chooser = Page()->Chooser();
        QCOMPARE(chooser->title(), Text(284));
        QCOMPARE(chooser->Model()->rowCount(), 2);
        QCOMPARE(chooser->ListView()->sizeHintForIndex(chooser->Model()->index(0, 0)), QSize(162, 111));
        QCOMPARE(chooser->Model()->index(1, 0).data().toString(), QString("Teacher drive"));
        // A disk update while it is open reloads the tiles.
        Disks()->AddKnownCloudDisk(kService + 2, "Third drive", kAccount, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(chooser->Model()->rowCount(), 3, kWait);
        // The reload must not select a tile by itself, or Ok would go on to the login.
        QVERIFY(!chooser->CurrentDisk().IsValid());
        chooser->button(QMessageBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(chooser.isNull(), kWait);
        QVERIFY(!Page()->Login());
    }

    void login() {
        Disks()->AddKnownCloudDisk(kService, "School drive", kAccount, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(Center()->GetCloudDisks().size(), 1, kWait);
        Open();
        QPointer<CloudDiskLoginWidget> login = OpenLogin();
        QVERIFY(login);
        QCOMPARE(login->title(), Text(285));
        QCOMPARE(login->NameLabel()->text(), QString("School drive"));
        QCOMPARE(login->GetDisk().GetId(), kService);
        // The centred tip stands clear of the left-aligned field title under it.
        auto* tip = login->findChild<QLabel*>(QStringLiteral("tip"));
        auto* accountTitle = login->AccountInput()->findChild<QLabel*>(QStringLiteral("input-title"));
        QVERIFY(tip && accountTitle);
        // Positions are meaningful only once the dialog is shown and laid out.
        QTRY_VERIFY_WITH_TIMEOUT(login->isVisible() && accountTitle->isVisible(), kWait);
        // Top of the account title minus bottom of the tip, both in the dialog's coordinates: a
        // tip ending at 100 and a title starting at 118 give 18, which passes.
        const int gap = accountTitle->mapTo(login, QPoint(0, 0)).y() - tip->mapTo(login, QPoint(0, tip->height())).y();
        QVERIFY2(gap >= 16, qPrintable(QStringLiteral("tip and account title %1 px apart").arg(gap)));
        // At most 200 characters each.
        QTest::keyClicks(login->AccountInput()->lineEdit(), QString(250, 'a'));
        QCOMPARE(login->Account().size(), 200);
        // Replaces the 200 typed characters, so the request carries the real account.
        login->AccountInput()->setText(kAccount);
        login->PasswordInput()->setText("wrong");

        // A refusal shows under the password and keeps the dialog open.
        login->button(QMessageBox::Ok)->click();
        QTRY_COMPARE_WITH_TIMEOUT(login->PasswordInput()->error(), Text(325), kWait);
        QVERIFY(!login.isNull() && login->isVisible());
        QVERIFY(!HasHud(Page()));
        // The first AddDisk since Open(), that is, the refused one. The log holds the password
        // masked, so only its presence is checked.
        const QJsonObject sent = m_box.Logged("AddDisk").at(0);
        QCOMPARE(sent.value("DiskId").toInt(), kService);
        QCOMPARE(sent.value("Account").toString(), QString(kAccount));
        QCOMPARE(sent.value("Password").toString(), QString("***"));

        // The retry uses the same dialog, which has to accept new input after a refusal.
        login->PasswordInput()->setText(kPassword);
        login->button(QMessageBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(login.isNull(), kWait);
        // The dialog closes on the answer, while the row changes with the disk update, so each has
        // its own wait.
        QTRY_COMPARE_WITH_TIMEOUT(Row(W::kCloudDiskKey)->ItemData().value, int(W::kRemoveValue), kWait);
        QCOMPARE(Row(W::kCloudDiskKey)->ItemData().title, QString("School drive"));
        // The password never reaches the program's log.
        QVERIFY(!shell::LogContains(kPassword));
    }

    void cancelClosesLogin() {
        Disks()->AddKnownCloudDisk(kService, "School drive", kAccount, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(Center()->GetCloudDisks().size(), 1, kWait);
        Open();
        QPointer<CloudDiskLoginWidget> login = OpenLogin();
        QVERIFY(login);
        login->button(QMessageBox::Cancel)->click();
        QTRY_VERIFY_WITH_TIMEOUT(login.isNull(), kWait);
        QVERIFY(m_box.Logged("AddDisk").isEmpty());
    }

    void diskUpdateRebuilds() {
        Open();
        // The pointer turns null only if the old form is deleted, which tells a rebuild from a
        // change made in place.
        QPointer<KRForm> form = Page()->Form();
        Disks()->SetDiskPresent(BoxDisks::kHardDiskId, false);
        QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(Row(W::kHardDiskKey)->ItemData().type, int(KRFormItemText), kWait);
    }

    void droppedAnswers_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("add") << "add";
        QTest::newRow("remove") << "remove";
        QTest::newRow("format") << "format";
    }
    // With no answer from the box, each action has to end by its timeout: adding shows an error in
    // the open login, while removing and formatting show a toast and drop the HUD.
    void droppedAnswers() {
        QFETCH(QString, what);
        Disks()->AddKnownCloudDisk(kService, "School drive", kAccount, kPassword);
        if (what == "remove") Disks()->SetDiskPresent(BoxDisks::kCloudDiskId, true);
        WaitDisks(what == "remove");
        Open();
        ConnectManager* connection = ConnectManager::ShareInstance();
        const int timeout = connection->GetRequestTimeout();
        QPointer<CloudDiskLoginWidget> login;
        if (what == "add") {
            // Opened while the box still answers; only the request sent by Ok is meant to go
            // unanswered.
            login = OpenLogin();
            QVERIFY(login);
        }
        // One second lets the request fail well within the ten seconds of kWait.
        connection->SetRequestTimeout(1000);
        // Nothing is answered until the page has shown the failure.
        Sim()->SetSilent(true);
        if (what == "add") {
            login->AccountInput()->setText(kAccount);
            login->PasswordInput()->setText(kPassword);
            login->button(QMessageBox::Ok)->click();
            QTRY_VERIFY_WITH_TIMEOUT(!login->PasswordInput()->error().isEmpty(), kWait);
            QVERIFY(login->isVisible());
        } else {
            if (what == "remove") Row(W::kCloudDiskKey)->ImageButton()->click();
            else Row(W::kHardDiskKey)->EditButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(Page()->Confirmation(), kWait);
            Page()->Confirmation()->button(QMessageBox::Ok)->click();
            QVERIFY(HasHud(Page()));
            QTRY_VERIFY_WITH_TIMEOUT(!ToastText(Page()).isEmpty(), kWait);
        }
        Sim()->SetSilent(false);
        // The connection is shared by the whole run, so the saved timeout is put back for the
        // tests that follow.
        connection->SetRequestTimeout(timeout);
        QTRY_VERIFY_WITH_TIMEOUT(!HasHud(Page()), kWait);
    }
};

QTEST_MAIN(TestStorageSettings)
#include "tst_storage_settings.moc"
