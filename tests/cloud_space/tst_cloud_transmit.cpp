// The transfer page with a fake controller: rows, headers, clicks, the context menu and edit mode.
#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "CloudBottomBarWidget.h"
#include "CloudTopBarWidget.h"
#include "CloudTransmitDelegate.h"
#include "CloudTransmitMainWidget.h"
#include "CloudTransmitModel.h"
#include "CloudTransmitWidgetCallBack.h"

namespace {
// Records each call as "<operation>:<record id>".
struct FakeController : CloudTransmitWidgetCallBack {
    // The calls stay in the order they came in. Tests such as actionClick compare the whole list,
    // so an extra or repeated call fails them just as a missing one does.
    QStringList calls;
    void SwitchTransmitType() override { calls << QStringLiteral("switch"); }
    // The two group calls carry the group's status instead of an id: "fold:0" for a running group,
    // "fold:1" for a finished one. Downloads and uploads cannot be told apart by this text.
    void FoldGroup(const CloudTransmitDataModel& g) override { calls << QStringLiteral("fold:%1").arg(g.GetStatus()); }
    void OperateGroup(const CloudTransmitDataModel& g) override { calls << QStringLiteral("operate:%1").arg(g.GetStatus()); }
    void PauseOrResumeDownload(const CloudDownloadModel& d) override { calls << QStringLiteral("pause:") + d.GetID(); }
    void SelectDownload(const CloudDownloadModel& d) override { calls << QStringLiteral("select:") + d.GetID(); }
    void SelectUpload(const CloudUploadModel& u) override { calls << QStringLiteral("selectUpload:") + u.GetID(); }
    void SelectAll() override { calls << QStringLiteral("selectAll"); }
    void ClearSelection() override { calls << QStringLiteral("clear"); }
    void DeleteSelected() override { calls << QStringLiteral("deleteSelected"); }
    void DeleteDownload(const CloudDownloadModel& d) override { calls << QStringLiteral("deleteDownload:") + d.GetID(); }
    void DeleteUpload(const CloudUploadModel& u) override { calls << QStringLiteral("deleteUpload:") + u.GetID(); }
};

// Name and path both come from the id, so id "done" gives "/box/cloud/done.mp4", the path
// finishedDownloadShowsSizeAndPath expects in the row. The default sizes make a download that is a
// quarter done.
CloudDownloadModel Download(const QString& id, int status, qlonglong size = 4096, qlonglong done = 1024) {
    CloudDownloadModel d;
    d.SetID(id);
    d.SetName(id + QStringLiteral(".mp4"));
    d.SetPath(QStringLiteral("/box/cloud/") + id + QStringLiteral(".mp4"));
    d.SetType(2);
    d.SetSize(size);
    d.SetTransferred(done);
    d.SetSpeed(2048);
    // The status decides how the row behaves. The tests here use 1 for running, 3 for paused and 5
    // for finished.
    d.SetStatus(status);
    return d;
}

// Uploads have a model of their own, whose kind is set with SetFileType where a download has
// SetType. The record is half done: 500 of 1000 bytes.
CloudUploadModel Upload(const QString& id, int status) {
    CloudUploadModel u;
    u.SetID(id);
    u.SetName(id + QStringLiteral(".pdf"));
    u.SetFileType(4);
    u.SetSize(1000);
    u.SetTransferred(500);
    u.SetStatus(status);
    return u;
}

// Builds the record behind a header row. The count is whatever the caller gives and is not checked
// against the rows, which lets headerTexts ask for "(3)" without adding three records.
CloudTransmitDataModel Group(int downOrUpload, int status, int count, bool transmitting = false) {
    CloudTransmitDataModel g;
    g.SetDownOrUpload(downOrUpload);
    g.SetStatus(status);
    g.SetDataCount(count);
    g.SetHasTransmitting(transmitting);
    return g;
}

// Sends one event straight to the widget. sendEvent returns after the handlers have run, so a test
// can look at the state right after the release, as clickSurvivesRebuild does.
void SendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton) {
    // Qt's buttons state is the one after the event: a press lists the button as down, while a
    // release of the sole button leaves none.
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// The record row of the model's second row painted into a 600 x 60 picture.
QImage PaintRow(CloudTransmitDelegate* delegate, const QModelIndex& index) {
    QImage image(600, 60, QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Without this fill, counting colours on the picture would
    // mean nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // The row fills the whole picture, so a layout worked out from image.rect() gives the same
    // coordinates the delegate painted at.
    option.rect = image.rect();
    delegate->paint(&painter, option, index);
    return image;
}

// Counts the pixels of one colour on the middle line of a rectangle.
int ColourOnMiddleLine(const QImage& image, const QRect& r, const QColor& colour) {
    int count = 0;
    const int y = r.center().y();
    // QRect::right() is left + width - 1, so the loop needs <= to take in the last column. A null
    // rectangle has right -1 and gives a count of 0.
    for (int x = r.left(); x <= r.right(); ++x)
        count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}
}  // namespace

// Each test, and each data row of a test, runs between its own init() and cleanup() and so has a
// new page. The tests fill the page's model by hand, since the fake controller records calls and
// changes nothing.
class TestCloudTransmit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsOnDownloadsEmpty();
    void rowHeights_data();
    void rowHeights();
    void headerTexts_data();
    void headerTexts();
    void finishedDownloadShowsSizeAndPath();
    void runningDownloadShowsDoneOfSize();
    void emptyDownloadShowsEmptyBar();
    void actionClick_data();
    void actionClick();
    void clickSurvivesRebuild();
    void headerClicks();
    void contextMenuOnRecordsOnly();
    void bottomBarIds_data();
    void bottomBarIds();
    void editModeDrivesBars();

private:
    void Fill(const QList<CloudDownloadModel>& downloads);
    QPoint ActionPoint(int row) const;

    // The page is given this object's address. It is declared before m_page, so it is destroyed
    // after it and the address stays good for the page's whole life.
    FakeController m_controller;
    std::unique_ptr<CloudTransmitMainWidget> m_page;
};

void TestCloudTransmit::init() {
    m_controller.calls.clear();
    m_page = std::make_unique<CloudTransmitMainWidget>();
    m_page->SetCallback(&m_controller);
    m_page->resize(640, 480);
    // The page has to be on screen: child widgets report isVisible() as false while their window
    // is hidden, and editModeDrivesBars checks exactly that.
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestCloudTransmit::cleanup() { m_page.reset(); }

// Rebuilds the model the way a controller would: the header at row 0, then the downloads from row
// 1 in the order given. The header is a running group with the list's length as its count, even
// when a test adds finished records under it.
void TestCloudTransmit::Fill(const QList<CloudDownloadModel>& downloads) {
    CloudTransmitModel* model = m_page->Model();
    model->clear();
    model->AppendHeader(Group(0, 0, downloads.size()));
    for (const CloudDownloadModel& d : downloads)
        model->AppendDownload(d);
    m_page->ShowEmpty(false);
    // A list view puts its layout off until the event loop runs. Doing it here makes visualRect()
    // right for the new rows at once.
    m_page->ListView()->doItemsLayout();
}

// Gives the middle of a record row's action area in viewport coordinates. It uses the delegate's
// own layout, which depends on whether the record is running, so the record is read from the model
// first. The row must already be laid out.
QPoint TestCloudTransmit::ActionPoint(int row) const {
    const QModelIndex index = m_page->Model()->index(row, 0);
    const QRect rect = m_page->ListView()->visualRect(index);
    const auto t = CloudTransmitDelegate::TransferOf(index.data(CloudTransmitModel::kRecordRole));
    return CloudTransmitDelegate::RecordLayoutOf(rect, t.running()).action.center();
}

void TestCloudTransmit::startsOnDownloadsEmpty() {
    QVERIFY(m_page->DownloadButton()->isChecked());
    QVERIFY(!m_page->UploadButton()->isChecked());
    // A new page is empty before anyone calls ShowEmpty, and shows a text of its own, "#1608".
    // ShowEmpty(true) changes it to "#1629" on the download tab and "#1630" on the upload tab.
    QVERIFY(m_page->IsShowingEmpty());
    QCOMPARE(m_page->EmptyLabel()->text(), QStringLiteral("#1608"));
    QCOMPARE(m_page->TopBar()->BackButton()->text(), QStringLiteral("#1598"));
    QVERIFY(!m_page->BottomBar()->isVisible());
    m_page->ShowEmpty(true);
    QCOMPARE(m_page->EmptyLabel()->text(), QStringLiteral("#1629"));
    m_page->UploadButton()->click();
    QVERIFY(m_page->UploadButton()->isChecked());
    QVERIFY(!m_page->DownloadButton()->isChecked());
    // One click both moves the checked state to the other tab and tells the controller once. Tests
    // that click a tab must allow for this "switch" entry in the list.
    QCOMPARE(m_controller.calls, QStringList{QStringLiteral("switch")});
    m_page->ShowEmpty(true);
    QCOMPARE(m_page->EmptyLabel()->text(), QStringLiteral("#1630"));
}

void TestCloudTransmit::rowHeights_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("narrow") << 120;
    QTest::newRow("wide") << 1600;
}

void TestCloudTransmit::rowHeights() {
    QFETCH(int, width);
    Fill({Download(QStringLiteral("a"), 1)});
    QStyleOptionViewItem option;
    // The height of 10 is there to be ignored: sizeHint takes the width from this rectangle and
    // the height from the kind of row, 40 for a header and 60 for a record.
    option.rect = QRect(0, 0, width, 10);
    CloudTransmitDelegate* delegate = m_page->Delegate();
    QCOMPARE(delegate->sizeHint(option, m_page->Model()->index(0, 0)), QSize(width, 40));
    QCOMPARE(delegate->sizeHint(option, m_page->Model()->index(1, 0)), QSize(width, 60));
}

void TestCloudTransmit::headerTexts_data() {
    QTest::addColumn<int>("downOrUpload");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("transmitting");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("operation");
    // In a running download group the flag picks the operation: "#1634" when nothing is going,
    // "#1635" when something is. Finished groups offer "#1633", and a running upload group has an
    // empty text, so no operation to show.
    QTest::newRow("running downloads, all paused") << 0 << 0 << false << "#1631 (3)" << "#1634";
    QTest::newRow("running downloads, some going") << 0 << 0 << true << "#1631 (3)" << "#1635";
    QTest::newRow("finished downloads") << 0 << 1 << false << "#1632 (3)" << "#1633";
    QTest::newRow("running uploads") << 1 << 0 << true << "#1631 (3)" << "";
    QTest::newRow("finished uploads") << 1 << 1 << false << "#1632 (3)" << "#1633";
}

void TestCloudTransmit::headerTexts() {
    QFETCH(int, downOrUpload);
    QFETCH(int, status);
    QFETCH(bool, transmitting);
    QFETCH(QString, title);
    QFETCH(QString, operation);
    const auto l = CloudTransmitDelegate::HeaderLayoutOf(QRect(0, 0, 600, 40), Group(downOrUpload, status, 3, transmitting));
    QCOMPARE(l.title, title);
    QCOMPARE(l.operation, operation);
    // The operation area is 100 wide and ends 20 short of the right edge: 480 + 100 = 580 of 600.
    // It stays the same when the operation text is empty.
    QCOMPARE(l.operationRect, QRect(480, 0, 100, 40));
}

void TestCloudTransmit::runningDownloadShowsDoneOfSize() {
    // The two sizes are set apart by spaces round the slash.
    const auto t = CloudTransmitDelegate::TransferOf(QVariant::fromValue(Download(QStringLiteral("run"), 1, 4096, 1024)));
    QCOMPARE(CloudTransmitDelegate::InfoText(t), QStringLiteral("1 KB / 4 KB"));
}

void TestCloudTransmit::finishedDownloadShowsSizeAndPath() {
    // Status 5 changes the info text from "done / size" to the size, two spaces and the path: 2048
    // bytes become "2 KB".
    const CloudDownloadModel d = Download(QStringLiteral("done"), 5, 2048, 2048);
    const auto t = CloudTransmitDelegate::TransferOf(QVariant::fromValue(d));
    QCOMPARE(CloudTransmitDelegate::InfoText(t), QStringLiteral("2 KB  /box/cloud/done.mp4"));
    QVERIFY(CloudTransmitDelegate::RecordLayoutOf(QRect(0, 0, 600, 60), false).bar.isNull());
    // Nothing of a bar is painted where a running record has it.
    Fill({d});
    const QImage image = PaintRow(m_page->Delegate(), m_page->Model()->index(1, 0));
    // The layout is asked for as if the record were running, to learn where a bar would be. The
    // finished layout has a null bar, and counting on that would give 0 whatever was painted.
    const QRect bar = CloudTransmitDelegate::RecordLayoutOf(image.rect(), true).bar;
    QCOMPARE(ColourOnMiddleLine(image, bar, QColor("#DDDDDD")), 0);
    QCOMPARE(ColourOnMiddleLine(image, bar, QColor("#0078FF")), 0);
}

void TestCloudTransmit::emptyDownloadShowsEmptyBar() {
    // The arguments are full width, bytes done and size. A size of 0 gives width 0 instead of a
    // division by zero, even with 50 bytes done; 1 of 4 bytes on a width of 300 gives 75.
    QCOMPARE(CloudTransmitDelegate::ProgressWidth(300, 0, 0), 0);
    QCOMPARE(CloudTransmitDelegate::ProgressWidth(300, 50, 0), 0);
    QCOMPARE(CloudTransmitDelegate::ProgressWidth(300, 1, 4), 75);
    Fill({Download(QStringLiteral("zero"), 1, 0, 0)});
    const QImage image = PaintRow(m_page->Delegate(), m_page->Model()->index(1, 0));
    const QRect bar = CloudTransmitDelegate::RecordLayoutOf(image.rect(), true).bar;
    // A running download of size 0 still gets the grey track but none of the blue progress. More
    // than half the width is asked for, since the count takes exact colour matches and blended
    // pixels do not count.
    QVERIFY(ColourOnMiddleLine(image, bar, QColor("#DDDDDD")) > bar.width() / 2);
    QCOMPARE(ColourOnMiddleLine(image, bar, QColor("#0078FF")), 0);
}

void TestCloudTransmit::actionClick_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("call");
    // Running and paused rows expect the same call, because the controller has a single method for
    // both and decides by the record's status. In edit mode, on a finished record or on an upload,
    // the same spot selects instead.
    QTest::newRow("running, pause") << false << false << 1 << "pause:r";
    QTest::newRow("paused, resume") << false << false << 3 << "pause:r";
    QTest::newRow("paused, editing") << true << false << 3 << "select:r";
    QTest::newRow("finished") << false << false << 5 << "select:r";
    QTest::newRow("upload") << false << true << 1 << "selectUpload:r";
}

void TestCloudTransmit::actionClick() {
    QFETCH(bool, edit);
    QFETCH(bool, upload);
    QFETCH(int, status);
    QFETCH(QString, call);
    CloudTransmitModel* model = m_page->Model();
    model->clear();
    // The delegate is switched by hand. Clicking the upload tab would add "switch" to the calls,
    // and the comparison of the whole list at the end would fail.
    m_page->Delegate()->SetUploadMode(upload);
    model->AppendHeader(Group(upload ? 1 : 0, 0, 1));
    if (upload)
        model->AppendUpload(Upload(QStringLiteral("r"), status));
    else
        model->AppendDownload(Download(QStringLiteral("r"), status));
    m_page->ShowEmpty(false);
    m_page->SetEditMode(edit);
    m_page->ListView()->doItemsLayout();
    QWidget* viewport = m_page->ListView()->viewport();
    SendMouse(viewport, QEvent::MouseButtonPress, ActionPoint(1));
    SendMouse(viewport, QEvent::MouseButtonRelease, ActionPoint(1));
    // The controller is called after the release event has been handled, so the test has to let
    // the event loop run; a plain QCOMPARE here would still see an empty list.
    QTRY_COMPARE(m_controller.calls, QStringList{call});
}

// A push rebuilds the model between the click and the queued call: the call still names the record
// that was clicked, not the one that now sits in its row.
void TestCloudTransmit::clickSurvivesRebuild() {
    Fill({Download(QStringLiteral("clicked"), 1), Download(QStringLiteral("other"), 1)});
    QWidget* viewport = m_page->ListView()->viewport();
    // The point is worked out once, before the model changes, while row 1 is the record "clicked".
    const QPoint point = ActionPoint(1);
    SendMouse(viewport, QEvent::MouseButtonPress, point);
    SendMouse(viewport, QEvent::MouseButtonRelease, point);
    QCOMPARE(m_controller.calls, QStringList());  // not yet: the call runs after the click's event
    // This clears the model while the call is still waiting, so an index kept from the click no
    // longer stands for its record, and a row number would now lead to "new".
    Fill({Download(QStringLiteral("new"), 1), Download(QStringLiteral("other"), 5)});
    QTRY_COMPARE(m_controller.calls, QStringList{QStringLiteral("pause:clicked")});
}

void TestCloudTransmit::headerClicks() {
    Fill({Download(QStringLiteral("a"), 1)});
    const QRect rect = m_page->ListView()->visualRect(m_page->Model()->index(0, 0));
    // The group has the same values as the one Fill() appended, so the layout matches the header
    // on screen.
    const auto l = CloudTransmitDelegate::HeaderLayoutOf(rect, Group(0, 0, 1));
    QWidget* viewport = m_page->ListView()->viewport();
    SendMouse(viewport, QEvent::MouseButtonPress, l.arrowRect.center());
    SendMouse(viewport, QEvent::MouseButtonRelease, l.arrowRect.center());
    // The first call is waited for before the second click, which fixes the order the next two
    // checks rely on.
    QTRY_COMPARE(m_controller.calls, QStringList{QStringLiteral("fold:0")});
    SendMouse(viewport, QEvent::MouseButtonPress, l.operationRect.center());
    SendMouse(viewport, QEvent::MouseButtonRelease, l.operationRect.center());
    QTRY_COMPARE(m_controller.calls.size(), 2);
    QCOMPARE(m_controller.calls.last(), QStringLiteral("operate:0"));
}

void TestCloudTransmit::contextMenuOnRecordsOnly() {
    Fill({Download(QStringLiteral("a"), 1), Download(QStringLiteral("b"), 5)});
    QListView* view = m_page->ListView();
    m_page->OnRightMenuRequested(view->visualRect(m_page->Model()->index(0, 0)).center());
    QVERIFY(!m_page->ContextMenu());
    // The header takes 40 and the two records 60 each, so the rows end at 160, well above this
    // point near the bottom of the list.
    m_page->OnRightMenuRequested(QPoint(10, view->viewport()->height() - 5));  // below the rows
    QVERIFY(!m_page->ContextMenu());
    m_page->OnRightMenuRequested(view->visualRect(m_page->Model()->index(2, 0)).center());
    QMenu* menu = m_page->ContextMenu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("#1606"));
    // Triggering the action stands in for a click on the menu entry. The delete reaches the
    // controller within this call, so the next line need not wait.
    menu->actions().first()->trigger();
    QCOMPARE(m_controller.calls, QStringList{QStringLiteral("deleteDownload:b")});
    menu->close();

    // The upload tab deletes the upload the menu was opened on.
    m_page->UploadButton()->click();
    CloudTransmitModel* model = m_page->Model();
    model->clear();
    model->AppendHeader(Group(1, 1, 1));
    model->AppendUpload(Upload(QStringLiteral("u"), 5));
    view->doItemsLayout();
    m_page->OnRightMenuRequested(view->visualRect(model->index(1, 0)).center());
    QVERIFY(m_page->ContextMenu());
    m_page->ContextMenu()->actions().first()->trigger();
    // Just the last call is compared, as the list already holds the delete of "b" and the "switch"
    // from the tab click.
    QCOMPARE(m_controller.calls.last(), QStringLiteral("deleteUpload:u"));
}

void TestCloudTransmit::bottomBarIds_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("calls");
    // The ids are single bits, so this makes six rows: 1, 2, 4, 8, 16 and 32. Each must leave the
    // controller alone on the transfer page.
    for (int id = 1; id <= 32; id <<= 1)
        QTest::addRow("%d", id) << id << QStringList();
    QTest::newRow("delete") << 64 << QStringList{QStringLiteral("deleteSelected")};
    QTest::newRow("cancel") << 128 << QStringList{QStringLiteral("clear")};
    QTest::newRow("unknown") << 256 << QStringList();
}

void TestCloudTransmit::bottomBarIds() {
    QFETCH(int, id);
    QFETCH(QStringList, calls);
    m_page->OnBottomBarClicked(id);
    QCOMPARE(m_controller.calls, calls);
}

void TestCloudTransmit::editModeDrivesBars() {
    QSignalSpy spy(m_page.get(), &CloudTransmitMainWidget::editModeChanged);
    m_page->SetEditMode(true);
    // Setting the mode it already has must not send the signal again, which is why the count stays
    // at 1.
    m_page->SetEditMode(true);
    QCOMPARE(spy.count(), 1);
    QVERIFY(m_page->BottomBar()->isVisible());
    QVERIFY(m_page->Delegate()->IsEditMode());
    QVERIFY(m_page->TopBar()->SelectAllButton()->isVisible());
    QVERIFY(!m_page->TopBar()->UploadButton()->isVisible());
    // Only delete and cancel act on the transfer page.
    QVERIFY(m_page->BottomBar()->Button(CloudBottomBarWidget::kDelete)->isEnabled());
    QVERIFY(m_page->BottomBar()->Button(CloudBottomBarWidget::kCancel)->isEnabled());
    QVERIFY(!m_page->BottomBar()->Button(CloudBottomBarWidget::kMove)->isEnabled());
    // The button toggles: the first click selects all, the second clears the selection. The extra
    // parentheses round the list below keep the macro from splitting it at its comma.
    m_page->TopBar()->SelectAllButton()->click();
    m_page->TopBar()->SelectAllButton()->click();
    QCOMPARE(m_controller.calls, (QStringList{QStringLiteral("selectAll"), QStringLiteral("clear")}));
    m_page->SetEditMode(false);
    QCOMPARE(spy.count(), 2);
    QVERIFY(!m_page->BottomBar()->isVisible());
}

QTEST_MAIN(TestCloudTransmit)
#include "tst_cloud_transmit.moc"
