// Sending files to member groups against an in-process simulated box: the group chooser, the
// send request and the uploads, the rows of the send dialog, retry and stop.
#include <QCheckBox>
#include <QJsonArray>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

#include "BoxSendFile.h"
#include "DataCenter.h"
#include "ItemToolTip.h"
#include "KRNotificationCenter.h"
#include "SendGroupFileDelegate.h"
#include "SendGroupFileModel.h"
#include "ShareRecords.h"
#include "SendGroupFileWidget.h"
#include "SendGroupFileWidgetController.h"
#include "SendGroupSelectDelegate.h"
#include "SendGroupSelectWidget.h"
#include "SendGroupSelectWidgetController.h"
#include "ShareFixture.h"
#include "UploadToBoxManager.h"

using namespace sharetest;

namespace {
// The name is the last part of the path, so a test can work out the NameList it expects from the
// paths alone. The load type decides how the sender treats the file: in sendRequest, files with
// load type 1 are the ones that get uploaded.
PhotoModel File(const QString& path, int loadType) {
    PhotoModel photo;
    photo.SetLoadType(loadType);
    photo.SetFilePath(path);
    photo.SetFileName(QFileInfo(path).fileName());
    return photo;
}

}  // namespace

// All tests share one simulated box and one manager, started in initTestCase. What a test changes
// there outlives it, so init puts the groups, held uploads, delays, request log and refusals back
// before each test, and cleanup removes a leftover sender and resets the groups' result codes.
class TestSendFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void chooserListsMemberGroups();
    void allSelectStates();
    void okEmitsInSelectionOrder();
    void buttonsEndWithTheGrid();
    void surfaceChangeClearsChoice();
    void chosenGroupsAreSent();
    void sendRequest_data();
    void sendRequest();
    void earlierSendsPushesAreNotThisOnes();
    void rowTexts_data();
    void rowTexts();
    void allDoneClosesWithToast();
    void failuresOfferRetry();
    void refusedSendOffersRetry();
    void closingDuringUploadStops();
    void namesShowWholeAsToolTips_data();
    void namesShowWholeAsToolTips();

private:
    void SetGroups(const QList<QPair<QString, int>>& groups);
    // Asks the manager anew on each call. The sender can go away by itself when a send ends, so a
    // test either checks this for null after waiting or holds the sender in a QPointer.
    SendGroupFileWidgetController* Sender() const { return m_world.manager->SendGroupFileController(); }
    QStringList Uuids(const QList<SurfaceItem>& items) const;
    World m_world;
    // Obtained from the world's box in initTestCase, so it can be used only between Start and Stop
    // of the world.
    BoxSendFile* m_send = nullptr;
};

void TestSendFile::initTestCase() {
    m_world.Start(QStringLiteral("tst_send_file"), 62);
    // A failed check inside a helper returns from that helper alone. The flag is looked at here so
    // that setup ends before it uses a box that did not start.
    QVERIFY(!QTest::currentTestFailed());
    m_send = BoxSendFile::Of(m_world.box);
    QVERIFY(m_send);
}

void TestSendFile::cleanupTestCase() { m_world.Stop(); }

// The groups come first and the log is cleared after them, so a test that waits for exactly one
// SendFileToMember request counts from zero.
void TestSendFile::init() {
    SetGroups({{"Group A", 0}, {"Group B", 0}, {"Group C", 0}});
    m_send->SetHoldUploads(false);
    m_world.box->DelayAnswers(0);
    m_world.box->ClearRequestLog();
    m_world.box->ClearRefusals();
}

void TestSendFile::cleanup() {
    // A failed check leaves a test early, with its sender perhaps still open. Removing it here
    // keeps the next test from taking it for its own.
    if (Sender()) {
        delete Sender();
    }
    // The codes go back to 0 here and not at the end of the tests that set them, because a failed
    // check would skip a reset there.
    for (int i = 0; i < 3; ++i) m_send->SetGroupCode(m_send->GroupUuid(i), 0);
}

// Gives the box its groups and brings the data centre to the same state. The number beside each
// name is 0 for a group that can be chosen; a group with 1 is listed in the chooser but cannot be
// selected.
void TestSendFile::SetGroups(const QList<QPair<QString, int>>& groups) {
    m_send->SetGroups(groups);
    // The surfaces as the box answers them reach the data centre the way the home window takes
    // them (it loads them; the program follows no surface push yet).
    SurfaceItemData data;
    data.SetPropertyWithJsonObject(m_world.box->State(QStringLiteral("surfaces")).value(QStringLiteral("Data")).toObject());
    m_world.manager->GetDataCenter()->UpdateSurfaceItemData(data);
    // The sizes show that the data centre took the new list. A mismatch marks the running test as
    // failed but returns only from this helper, so the caller's next lines still run.
    QCOMPARE(m_world.manager->GetDataCenter()->GetSurfaceItemData().GetGroupList().size(), groups.size());
}

// Keeps the order of the items, on which okEmitsInSelectionOrder depends.
QStringList TestSendFile::Uuids(const QList<SurfaceItem>& items) const {
    QStringList uuids;
    for (const SurfaceItem& item : items) uuids << item.GetUUID();
    return uuids;
}

// ---- the chooser ----

void TestSendFile::chooserListsMemberGroups() {
    SetGroups({{"Group A", 0}, {"Group B", 1}, {"Group C", 0}});
    // A surface of another type among the groups is no group.
    SurfaceItemData data = m_world.manager->GetDataCenter()->GetSurfaceItemData();
    QList<SurfaceItem> list = data.GetGroupList();
    SurfaceItem other;
    other.SetType(7);
    other.SetName(QStringLiteral("Screen"));
    // Placed between Group A and Group B, so if it were listed it would push Group B from row 1 to
    // row 2 and both the count and the text below would fail.
    list.insert(1, other);
    data.SetGroupList(list);
    m_world.manager->GetDataCenter()->UpdateSurfaceItemData(data);
    SendGroupSelectWidgetController chooser(nullptr);
    chooser.ShowChooser();
    QStandardItemModel* model = chooser.Model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->item(1)->text(), QStringLiteral("Group B"));
    // The group set up with 1 keeps its row, but the view must not let it be chosen.
    QVERIFY(!(model->item(1)->flags() & Qt::ItemIsSelectable));
    QVERIFY(model->item(0)->flags() & Qt::ItemIsSelectable);
}

// Walks the "all" box through its states. With two of three groups selectable, selecting all of
// them still leaves one row out, so the box shows partly checked; fully checked needs every row
// selected.
void TestSendFile::allSelectStates() {
    SetGroups({{"Group A", 0}, {"Group B", 1}, {"Group C", 0}});
    SendGroupSelectWidgetController chooser(nullptr);
    chooser.ShowChooser();
    SendGroupSelectWidget* dialog = chooser.Dialog();
    QVERIFY(!dialog->button(QMessageBox::Ok)->isEnabled());
    dialog->AllSelect()->click();
    // Rows 0 and 2 are selected; Group B at row 1 stays out because it was set up with 1.
    QCOMPARE(dialog->ListView()->selectionModel()->selectedIndexes().size(), 2);
    QCOMPARE(dialog->AllSelect()->checkState(), Qt::PartiallyChecked);
    QVERIFY(dialog->button(QMessageBox::Ok)->isEnabled());
    // Partly checked, a click selects the selectable groups again.
    dialog->AllSelect()->click();
    QCOMPARE(dialog->ListView()->selectionModel()->selectedIndexes().size(), 2);
    QCOMPARE(dialog->AllSelect()->checkState(), Qt::PartiallyChecked);
    // The chooser is still open and follows the change of groups. Now all three rows can be
    // selected, so the same click reaches the fully checked state.
    SetGroups({{"Group A", 0}, {"Group B", 0}, {"Group C", 0}});
    dialog->AllSelect()->click();
    QCOMPARE(dialog->AllSelect()->checkState(), Qt::Checked);
    QCOMPARE(dialog->ListView()->selectionModel()->selectedIndexes().size(), 3);
    // From fully checked, a click clears the choice, and OK is disabled again since there is no
    // group to send to.
    dialog->AllSelect()->click();
    QCOMPARE(dialog->AllSelect()->checkState(), Qt::Unchecked);
    QCOMPARE(dialog->ListView()->selectionModel()->selectedIndexes().size(), 0);
    QVERIFY(!dialog->button(QMessageBox::Ok)->isEnabled());
}

// The lower row is clicked first, so the order of choosing (2, 0) differs from the order of the
// rows (0, 2) and the two cannot be mixed up.
void TestSendFile::okEmitsInSelectionOrder() {
    SendGroupSelectWidgetController chooser(nullptr);
    chooser.ShowChooser();
    SendGroupSelectWidget* dialog = chooser.Dialog();
    QSignalSpy chosen(&chooser, &SendGroupSelectWidgetController::selectGroup);
    QListView* view = dialog->ListView();
    for (int row : {2, 0}) {
        const QRect rect = view->visualRect(chooser.Model()->index(row, 0));
        // No modifier key is held: the second plain click has to add its row to the first one
        // rather than replace it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QCOMPARE(dialog->AllSelect()->checkState(), Qt::PartiallyChecked);
    dialog->button(QMessageBox::Ok)->click();
    QCOMPARE(chosen.count(), 1);
    // The first argument of the first emission. A QVariant that holds another type would give an
    // empty list here, and the comparison below would fail.
    const QList<SurfaceItem> groups = chosen.first().first().value<QList<SurfaceItem>>();
    QStringList expected;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
        expected << index.data(SendGroupSelectWidgetController::SurfaceRole).value<SurfaceItem>().GetUUID();
    QCOMPARE(Uuids(groups), expected);
    // The comparison above only shows that the signal agrees with the view's selection. This one
    // fixes the order itself: third group, then first.
    QCOMPARE(Uuids(groups), (QStringList{m_send->GroupUuid(2), m_send->GroupUuid(0)}));
}

// The cells do not fill the list's width; the box's buttons end where the last column ends, not
// at the list's empty right strip.
void TestSendFile::buttonsEndWithTheGrid() {
    SendGroupSelectWidgetController chooser(nullptr);
    chooser.ShowChooser();
    SendGroupSelectWidget* dialog = chooser.Dialog();
    QListView* view = dialog->ListView();
    // The cells have valid rectangles only after the view has laid them out, so the measuring
    // waits for the shown dialog.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible() && view->visualRect(chooser.Model()->index(2, 0)).isValid(), kWaitMs);
    const QRect first = view->visualRect(chooser.Model()->index(0, 0));
    const QRect last = view->visualRect(chooser.Model()->index(2, 0));
    // All three cells stand in one line, which makes row 2 the last column. If they wrapped, its
    // right edge would say nothing about the grid's.
    QCOMPARE(last.top(), first.top());
    // The test needs free room beside the grid. Without it, buttons aligned to the list's edge
    // would pass as well.
    QVERIFY2(last.right() < view->viewport()->width() - 2, "no strip to the right of the last column: nothing to check");
    // The cell is measured in the viewport and the button in itself, so both edges are mapped to
    // the dialog before they are compared.
    const int gridRight = view->viewport()->mapTo(dialog, last.topRight()).x();
    QPushButton* ok = dialog->button(QMessageBox::Ok);
    // QRect counts its right edge as the last pixel inside, hence the width less one: a button 80
    // px wide at x 100 ends at 179, not 180. The check below lets the two edges differ by one
    // pixel.
    const int okRight = ok->mapTo(dialog, QPoint(ok->width() - 1, 0)).x();
    QVERIFY2(qAbs(okRight - gridRight) <= 1, qPrintable(QStringLiteral("OK ends at %1, the grid at %2").arg(okRight).arg(gridRight)));
}

void TestSendFile::surfaceChangeClearsChoice() {
    SendGroupSelectWidgetController chooser(nullptr);
    chooser.ShowChooser();
    SendGroupSelectWidget* dialog = chooser.Dialog();
    dialog->AllSelect()->click();
    QVERIFY(dialog->button(QMessageBox::Ok)->isEnabled());
    SetGroups({{"Group A", 0}, {"Group B", 0}});
    // The model may be filled again some time after the data centre has changed, so the row count
    // is waited for before the selection is read.
    QTRY_COMPARE_WITH_TIMEOUT(chooser.Model()->rowCount(), 2, kWaitMs);
    // The old choice must not survive: it could name a group that is gone, and OK would send to
    // it.
    QCOMPARE(dialog->ListView()->selectionModel()->selectedIndexes().size(), 0);
    QCOMPARE(dialog->AllSelect()->checkState(), Qt::Unchecked);
    QVERIFY(!dialog->button(QMessageBox::Ok)->isEnabled());
}

void TestSendFile::chosenGroupsAreSent() {
    const QString path = m_world.LocalFile(QStringLiteral("chosen.txt"), "chosen words");
    // With false the sender first asks for the groups through the chooser; with true, as in the
    // tests further down, it sends to all member groups at once.
    m_world.manager->OnSendGroupFile({File(path, 1)}, false);
    QTRY_VERIFY_WITH_TIMEOUT(Sender() && Sender()->Chooser() && Sender()->Chooser()->Dialog()->isVisible(), kWaitMs);
    // Both objects are deleted by the program and not by the test. A QPointer turns null then,
    // which is how the lines below see that the chooser has gone while the sender is still there.
    QPointer<SendGroupSelectWidgetController> chooser = Sender()->Chooser();
    QPointer<SendGroupFileWidgetController> sender = Sender();
    QListView* view = chooser->Dialog()->ListView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(chooser->Model()->index(1, 0)).center());
    chooser->Dialog()->button(QMessageBox::Ok)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!chooser, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_world.Requests(QStringLiteral("SendFileToMember")).size(), 1, kWaitMs);
    QCOMPARE(m_world.Requests(QStringLiteral("SendFileToMember")).first().value(QStringLiteral("UUIDList")).toVariant().toStringList(),
             QStringList{m_send->GroupUuid(1)});
    QVERIFY(sender);
    // The send runs to its end (the sender closes then) and the file arrived whole.
    QTRY_VERIFY_WITH_TIMEOUT(!m_send->IsSending(m_send->LastSendId()), kWaitMs);
    QCOMPARE(m_send->Received(m_send->LastSendId()), QStringList{"chosen.txt"});
}

// ---- sending ----

void TestSendFile::sendRequest_data() {
    QTest::addColumn<QList<int>>("loadTypes");
    // The file source expected in the request: load type 1 goes with 2, load type 4 with 3 and
    // load type 2 with 1. The mixed row has one file of each and expects 2, the value for files of
    // this computer.
    QTest::addColumn<int>("fileFrom");
    QTest::addColumn<QStringList>("uploaded");
    QTest::newRow("this computer") << QList<int>{1, 1} << 2 << QStringList{"f0.txt", "f1.txt"};
    QTest::newRow("cloud") << QList<int>{4} << 3 << QStringList{};
    QTest::newRow("box") << QList<int>{2} << 1 << QStringList{};
    // Only the file chosen on this computer goes up, though the others name local files too.
    QTest::newRow("mixed") << QList<int>{1, 4, 2} << 2 << QStringList{"f0.txt"};
}

void TestSendFile::sendRequest() {
    QFETCH(QList<int>, loadTypes);
    QFETCH(int, fileFrom);
    QFETCH(QStringList, uploaded);
    // A surface of another type among the groups: no uuid of it goes out.
    SurfaceItemData data = m_world.manager->GetDataCenter()->GetSurfaceItemData();
    QList<SurfaceItem> list = data.GetGroupList();
    SurfaceItem other;
    other.SetType(7);
    other.SetUUID(QStringLiteral("not-a-group"));
    list.append(other);
    data.SetGroupList(list);
    m_world.manager->GetDataCenter()->UpdateSurfaceItemData(data);
    QList<PhotoModel> files;
    QStringList paths, names;
    for (int i = 0; i < loadTypes.size(); ++i) {
        // Each file gets its own size and letter: f0.txt has 1000 times "a", f1.txt 1001 times
        // "b", f2.txt 1002 times "c".
        const QString path = m_world.LocalFile(QStringLiteral("f%1.txt").arg(i), QByteArray(1000 + i, char('a' + i)));
        files << File(path, loadTypes.at(i));
        paths << path;
        names << QFileInfo(path).fileName();
    }
    m_world.manager->OnSendGroupFile(files, true);
    QTRY_COMPARE_WITH_TIMEOUT(m_world.Requests(QStringLiteral("SendFileToMember")).size(), 1, kWaitMs);
    const QJsonObject sent = m_world.Requests(QStringLiteral("SendFileToMember")).first();
    // The three groups go out in the order of the data centre's list, without the added surface.
    QCOMPARE(sent.value(QStringLiteral("UUIDList")).toVariant().toStringList(),
             (QStringList{m_send->GroupUuid(0), m_send->GroupUuid(1), m_send->GroupUuid(2)}));
    QCOMPARE(sent.value(QStringLiteral("FileFrom")).toInt(), fileFrom);
    // The count and both lists cover every file, also those that are not uploaded: the mixed row
    // sends 3 here although one file goes up.
    QCOMPARE(sent.value(QStringLiteral("FileCount")).toInt(), files.size());
    QCOMPARE(sent.value(QStringLiteral("PathList")).toVariant().toStringList(), paths);
    QCOMPARE(sent.value(QStringLiteral("NameList")).toVariant().toStringList(), names);
    // A new send carries the id 0; a retry carries the id of the send it repeats. The default of
    // -1 keeps a missing field from passing as 0.
    QCOMPARE(sent.value(QStringLiteral("SendFileToMemberId")).toInt(-1), 0);
    const int id = m_send->LastSendId();
    // Files of this computer go up under the send's id; the others are never read here.
    QTRY_COMPARE_WITH_TIMEOUT(m_send->Received(id), uploaded, kWaitMs);
    if (fileFrom != 2) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_send->IsSending(id), kWaitMs);
        // With nothing to upload no upload manager is made. The sender may already have closed
        // with the end of the send, which is just as good.
        QVERIFY(!Sender() || !Sender()->UploadManager());
    }
}

// The pushes of an earlier send (begins, news, all done) can still be on their way when the
// next send starts; they come before that send's answer, which names it. The new sender
// keeps going and uploads its file instead of closing on them.
void TestSendFile::earlierSendsPushesAreNotThisOnes() {
    const QString path = m_world.LocalFile(QStringLiteral("next.txt"), "the next send");
    // This send's answer is held back while an earlier send's pushes go out.
    m_world.box->DelayAnswers(1000);
    m_world.manager->OnSendGroupFile({File(path, 1)}, true);
    QTRY_COMPARE_WITH_TIMEOUT(m_world.Requests(QStringLiteral("SendFileToMember")).size(), 1, kWaitMs);
    // A member entry with status 2 and code 0, which is how a group that has taken its files is
    // reported.
    const QJsonObject member{{"UUID", m_send->GroupUuid(0)}, {"Status", 2}, {"Code", 0}, {"FileList", QJsonArray()}};
    // None of the three pushes carries a send id, so their content does not tell whose they are.
    // What sets them apart is that they come before the answer to this sender's own request.
    m_world.box->Push(QStringLiteral("SendFileToMemberNotify"), QJsonObject{{"Status", 1}});
    m_world.box->Push(QStringLiteral("SendFileToMemberNotify"), QJsonObject{{"Status", 2}, {"MemberInfo", member}});
    m_world.box->Push(QStringLiteral("SendFileToMemberNotify"), QJsonObject{{"Status", 3}});
    QPointer<SendGroupFileWidgetController> sender = Sender();
    QVERIFY(sender);
    // Read once the request is known to have reached the box, so the id belongs to this send. The
    // file arriving under it shows that the earlier "all done" did not end the sender.
    const int id = m_send->LastSendId();
    QTRY_COMPARE_WITH_TIMEOUT(m_send->Received(id), QStringList{"next.txt"}, kWaitMs);
    // Its own pushes end it: the sender closes once the box reports the send done.
    QTRY_VERIFY_WITH_TIMEOUT(!m_send->IsSending(id), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!sender, kWaitMs);
}

void TestSendFile::rowTexts_data() {
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("text");
    QTest::newRow("one file") << QList<int>{40} << 40 << "40%";
    // The percentage counts finished files and is no average: two of three give 200 / 3, cut to
    // 66, where the mean of 100, 100 and 30 would be 76.
    QTest::newRow("three files, two done") << QList<int>{100, 100, 30} << 66 << "2/3";
    // A member without files must give 0 and no text instead of dividing by the number of files.
    QTest::newRow("no file") << QList<int>{} << 0 << "";
}

void TestSendFile::rowTexts() {
    QFETCH(QList<int>, progress);
    // Starts at a value no row expects, so a percentage that was never written cannot pass, not
    // even in the row that expects 0.
    int percent = -1;
    QString text;
    SendGroupFileDelegate::Progress(Member(1, 0, progress), &percent, &text);
    QTEST(percent, "percent");
    QTEST(text, "text");
    // The result text depends on the code: 110 has a text of its own, any other code tried here
    // that is not 0 gets the general failure text, and 0 means sent.
    QCOMPARE(SendGroupFileDelegate::ResultTextId(Member(2, 110, {})), 1211);
    QCOMPARE(SendGroupFileDelegate::ResultTextId(Member(2, 5, {})), 1210);
    QCOMPARE(SendGroupFileDelegate::ResultTextId(Member(2, 0, {})), 1208);
}

void TestSendFile::allDoneClosesWithToast() {
    ToastRecorder toasts;
    const QString path = m_world.LocalFile(QStringLiteral("done.txt"), "done");
    m_world.manager->OnSendGroupFile({File(path, 1)}, true);
    // Texts show up in these tests as "#" and their id, so this is the same text 1208 that a
    // single finished row carries.
    QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains(QStringLiteral("#1208")), kWaitMs);
    // The dialog may be hidden shortly before the sender is deleted, or both may be gone by the
    // time of the check; either state counts as closed.
    QTRY_VERIFY_WITH_TIMEOUT(!Sender() || !Sender()->Dialog()->isVisible(), kWaitMs);
    // Closing after a finished send must not tell the box to stop it.
    QVERIFY(m_world.Requests(QStringLiteral("SendFileStop")).isEmpty());
}

void TestSendFile::failuresOfferRetry() {
    // Set before the send starts, because the box reports these codes as the results of the
    // groups. The first group keeps 0, so the rows show one success and two kinds of failure.
    m_send->SetGroupCode(m_send->GroupUuid(1), 110);
    m_send->SetGroupCode(m_send->GroupUuid(2), 9);
    const QString path = m_world.LocalFile(QStringLiteral("fail.txt"), "fail");
    m_world.manager->OnSendGroupFile({File(path, 1)}, true);
    // The sender and its dialog appear only during the wait, so the pointers are tested first in
    // each round. The button is checked against the dialog, apart from whether the dialog itself
    // is on screen.
    QTRY_VERIFY_WITH_TIMEOUT(Sender() && Sender()->Dialog() && Sender()->Dialog()->RetryButton()->isVisibleTo(Sender()->Dialog()) &&
                                 Sender()->Dialog()->isVisible(),
                             kWaitMs);
    SendGroupFileModel* model = Sender()->Model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(SendGroupFileDelegate::ResultTextId(model->MemberAt(0)), 1208);
    QCOMPARE(SendGroupFileDelegate::ResultTextId(model->MemberAt(1)), 1211);
    QCOMPARE(SendGroupFileDelegate::ResultTextId(model->MemberAt(2)), 1210);
    QCOMPARE(Sender()->Dialog()->CloseButton()->text(), QStringLiteral("#624"));
    // The id is kept because the sender may be gone after the retry, and the log is emptied so
    // that the first request found later is the retry's.
    const int id = Sender()->SendId();
    m_world.box->ClearRequestLog();
    // Both groups must accept again before the click, since the retry starts at once.
    m_send->SetGroupCode(m_send->GroupUuid(1), 0);
    m_send->SetGroupCode(m_send->GroupUuid(2), 0);
    Sender()->Dialog()->RetryButton()->click();
    // The dialog turns to sending at the click; the sender may be gone once the box has answered.
    QCOMPARE(Sender()->Dialog()->CloseButton()->text(), QStringLiteral("#3"));
    QTRY_COMPARE_WITH_TIMEOUT(m_world.Requests(QStringLiteral("SendFileToMember")).size(), 1, kWaitMs);
    // The retry goes out under the old id, not 0, so the box can tie it to the send that failed.
    QCOMPARE(m_world.Requests(QStringLiteral("SendFileToMember")).first().value(QStringLiteral("SendFileToMemberId")).toInt(), id);
    // Now every group takes the files: the dialog closes with the sender.
    QTRY_VERIFY_WITH_TIMEOUT(!Sender(), kWaitMs);
}

void TestSendFile::refusedSendOffersRetry() {
    ToastRecorder toasts;
    // The box turns down the request itself, so no group gets a result and there is no upload to
    // start. The text of the refusal is what the user sees in the toast.
    m_world.box->RefuseRequest(QStringLiteral("SendFileToMember"), 12, QStringLiteral("groups busy"));
    const QString path = m_world.LocalFile(QStringLiteral("refused.txt"), "refused");
    m_world.manager->OnSendGroupFile({File(path, 1)}, true);
    QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains(QStringLiteral("groups busy")), kWaitMs);
    QVERIFY(!Sender()->Dialog()->isVisible());
    // The dialog is not on screen, so isVisible would be false for any of its buttons. isHidden
    // looks at the button's own state, which must be ready for when the dialog is shown.
    QVERIFY(!Sender()->Dialog()->RetryButton()->isHidden());
    QVERIFY(!Sender()->UploadManager());
}

void TestSendFile::closingDuringUploadStops() {
    // A held upload stays under way until the test is done with it. Otherwise the file could
    // arrive before the click, and there would be nothing left to stop.
    m_send->SetHoldUploads(true);
    const QString big = m_world.LocalFile(QStringLiteral("big.bin"), QByteArray(8 * 1024 * 1024, 'x'));
    m_world.manager->OnSendGroupFile({File(big, 1)}, true);
    QTRY_VERIFY_WITH_TIMEOUT(Sender() && Sender()->Dialog() && Sender()->Dialog()->isVisible(), kWaitMs);
    // Waits until the upload has reached the box and is held there; only then is closing the
    // dialog certain to fall into a running upload.
    QTRY_COMPARE_WITH_TIMEOUT(m_send->HeldUploads(), 1, kWaitMs);
    QVERIFY(Sender()->UploadManager()->IsUploading());
    // Read before the click, as the sender may delete itself on closing.
    const int id = Sender()->SendId();
    Sender()->Dialog()->CloseButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_world.Requests(QStringLiteral("SendFileStop")).size(), 1, kWaitMs);
    QCOMPARE(m_world.Requests(QStringLiteral("SendFileStop")).first().value(QStringLiteral("SendFileToMemberId")).toInt(), id);
    QTRY_VERIFY_WITH_TIMEOUT(!Sender() || !Sender()->UploadManager()->IsUploading(), kWaitMs);
    QVERIFY(!m_send->IsSending(id));
    // Stopping also removes the folder of the send in the box, so no part of the file stays
    // behind.
    QVERIFY(!QDir(m_send->Folder(id)).exists());
}

// Group names are elided in both lists; the row's tooltip gives the whole name, as written.
void TestSendFile::namesShowWholeAsToolTips_data() {
    // Two lists times two names make four rows. The long name ends in a blank, which must also
    // come back unchanged.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("name");
    for (const char* list : {"chooser", "sender"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, long").arg(list)))
            << list << QStringLiteral("Science wing, second floor, room ").repeated(4);
        QTest::newRow(qPrintable(QStringLiteral("%1, looks like HTML").arg(list)))
            << list << QStringLiteral("<b>x</b><img src=\"/dev/zero\">");
    }
}

void TestSendFile::namesShowWholeAsToolTips() {
    QFETCH(QString, list);
    QFETCH(QString, name);
    SetGroups({{"Group A", 0}, {name, 0}, {"Group C", 0}});
    QListView* view = nullptr;
    // Declared outside the branch so that the chooser, and with it the view taken from its dialog,
    // lives until the last check.
    std::unique_ptr<SendGroupSelectWidgetController> chooser;
    if (list == "chooser") {
        chooser = std::make_unique<SendGroupSelectWidgetController>(nullptr);
        chooser->ShowChooser();
        view = chooser->Dialog()->ListView();
    } else {
        // Every group refuses the file: the dialog stays open with its rows.
        for (int i = 0; i < 3; ++i) m_send->SetGroupCode(m_send->GroupUuid(i), 9);
        m_world.manager->OnSendGroupFile({File(m_world.LocalFile(QStringLiteral("tip.txt"), "tip"), 1)}, true);
        QTRY_VERIFY_WITH_TIMEOUT(Sender() && Sender()->Dialog() && Sender()->Dialog()->isVisible() &&
                                     !Sender()->Dialog()->RetryButton()->isHidden(),
                                 kWaitMs);
        view = Sender()->Dialog()->ListView();
    }
    QVERIFY(view->isVisible());
    QCOMPARE(view->model()->rowCount(), 3);
    const ShownToolTip tip = ToolTipOver(view, view->model()->index(1, 0));
    QVERIFY(tip.shown);
    QCOMPARE(tip.text, name);
    // The text alone could match and still be drawn as HTML, so the format is checked too.
    QCOMPARE(tip.format, Qt::PlainText);
    // A neighbouring row gives its own name, so the tooltip follows the row under the mouse.
    QCOMPARE(ToolTipOver(view, view->model()->index(0, 0)).text, QStringLiteral("Group A"));
}

// Builds the main function with a QApplication, which the dialogs need. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestSendFile)
#include "tst_send_file.moc"
