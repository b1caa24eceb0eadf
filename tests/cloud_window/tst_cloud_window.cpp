// The cloud space window and its transfer lists against an in-process simulated box and cloud:
// the menu, the used space and the badge, the pages it builds, the lists and the box's pushes,
// the transfer operations, and downloads and uploads from a file page to their end.
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "../cloud_files/CloudFilesFixture.h"
#include "BoxCloudFiles.h"
#include "CloudFileTransfers.h"
#include "CloudSpaceMainWidget.h"
#include "CloudSpaceMainWidgetController.h"
#include "CloudSpaceMenuDelegate.h"
#include "CloudSpaceMenuModel.h"
#include "CloudSpaceUsageWidget.h"
#include "CloudStorageMainWidget.h"
#include "CloudStorageWidgetController.h"
#include "CloudTopBarWidget.h"
#include "CloudTransmitDelegate.h"
#include "CloudTransmitMainWidget.h"
#include "CloudTransmitModel.h"
#include "CloudTransmitWidgetController.h"
#include "CommonTool.h"
#include "DownloadProgressBar.h"
#include "HDKTClassroomManager.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRToast.h"
#include "OVManager.h"
#include "UploadCloudFileManager.h"

using namespace cloudfiles;

namespace {
// The names under which the box sends its pushes. The tests use them both to send a push and to
// count who is subscribed to it.
constexpr char kDownloadPush[] = "CloudDownloadNotify";
constexpr char kUploadPush[] = "CloudUploadNotify";

// The statuses used below are 0 waiting, 1 running, 3 paused, 4 failed and 5 finished. The size is
// fixed at 4096, and a record's id is what the tests know it by.
QJsonObject DownloadJson(const QString& id, int status, qint64 fileTime = 0, qint64 transferred = 0) {
    return QJsonObject{{"ID", id},       {"Name", id + ".mp4"}, {"Type", 2},
                       {"Size", 4096},   {"FileTime", double(fileTime)}, {"Transferred", double(transferred)},
                       {"Status", status}};
}

QJsonObject UploadJson(const QString& id, int status) {
    return QJsonObject{{"ID", id}, {"Name", id + ".pdf"}, {"FileType", 4}, {"Size", 1000}, {"Status", status}};
}

// Keeps the list's order, so a comparison checks the sorting as well as the members.
QStringList Ids(const QList<CloudDownloadModel>& list) {
    QStringList ids;
    for (const CloudDownloadModel& d : list) ids << d.GetID();
    return ids;
}

// The rows' texts from top to bottom. A header row carries "GOING_IDENTIFY" or "FINISHED_IDENTIFY"
// and a record row its id, so one comparison shows groups, order and folding together.
QStringList ModelTexts(CloudTransmitWidgetController& c) {
    QStringList texts;
    CloudTransmitModel* model = c.Page()->Model();
    for (int row = 0; row < model->rowCount(); ++row) texts << model->item(row)->text();
    return texts;
}

// The ids a transfer operation was sent with, in the order they were sent.
QStringList FileIds(const QJsonObject& request) {
    QStringList ids;
    for (const QJsonValue& file : request.value("Files").toArray()) ids << file.toObject().value("ID").toString();
    return ids;
}

// Reads the file to its end through the hash and gives lower-case hex. A file that cannot be
// opened or read gives an empty string, which then fails the comparison with the cloud's value.
QString Md5(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? QString::fromLatin1(hash.result().toHex()) : QString();
}

// Every push of one kind that reached a subscriber of the test's own, with the time it came.
class PushLog : public ApiManagerCallback {
public:
    // This is one more subscriber at the box. Transmit() waits for exactly one subscriber, so a
    // log that is open would keep it from ever being ready; the log is used with Window() instead.
    PushLog() {
        m_download.SetCallback(this);
        m_download.LoadData();
    }
    // The subscription is ended before the members go, so no push is delivered to a log that is
    // being destroyed.
    ~PushLog() override { m_download.Cancel(); }
    void OnCallApiDidSuccess(ApiManager*, ApiResponse* response) override {
        // Answers of another type give a null cast and are passed over, so just real pushes are
        // logged.
        if (auto* push = qobject_cast<CloudDownloadNotifyResponse*>(response)) {
            records << push->GetData();
            // Both lists grow together: times.at(i) belongs to records.at(i), which the check of
            // the push rate relies on.
            times << m_clock.elapsed();
        }
    }
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override {}
    QList<CloudDownloadModel> records;
    QList<qint64> times;

private:
    CloudDownloadNotifyManager m_download;
    // The clock is started as the member is made, before the constructor's body subscribes. An
    // elapsed timer that was not started has no defined reading.
    QElapsedTimer m_clock = [] { QElapsedTimer t; t.start(); return t; }();
};
}  // namespace

// Each test starts its own simulated box and cloud in init(). The controllers are locals of the
// tests, so they are gone before cleanup() stops the world they talk to.
class TestCloudWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // The window.
    void openingSelectsAllFiles_data();
    void openingSelectsAllFiles();
    void usageFromTheCloud();
    void usageBar_data();
    void usageBar();
    void badge_data();
    void badge();
    void transferListThenCategoryBuildsAnewAtTheRoot();
    void gridModeCarriesOver();
    void maskFollowsTheLastPage();
    void sendGroupFileReachesTheCentralManager();
    // Lists and pushes.
    void runningPushAddsThenReplaces();
    void finishedPush_data();
    void finishedPush();
    void finishedSortedNewestFirst();
    void foldingKeepsTheHeader();
    void emptyTab_data();
    void emptyTab();
    // Operations.
    void selectingTheOnlyRecord();
    void deleteSelectedInIdOrder();
    void pauseButton_data();
    void pauseButton();
    void groupOperations_data();
    void groupOperations();
    void refusedOperationToastsAndReloadsNothing();
    void everyShowKeepsOneSubscription();
    // End to end.
    void downloadPausesResumesAndFinishesWhole();
    void rowButtonPausesAndResumesTheBoxDownload();
    void uploadMovesToFinishedAndIsWholeInTheCloud();
    void uploadGoesOnFromTheCloudsOffset();
    void savedDocumentIsToldOverTheWindow();
    void saveStartsInAnExistingFolder();
    void uploadedFileShowsAtOnceByItsKind_data();
    void uploadedFileShowsAtOnceByItsKind();
    void cloudFaultFailsTheDownload_data();
    void cloudFaultFailsTheDownload();

private:
    // A transfer controller with its page shown, its lists answered and both subscriptions open.
    std::unique_ptr<CloudTransmitWidgetController> Transmit(const QJsonArray& running = {}, const QJsonArray& finished = {},
                                                            const QJsonArray& uploading = {});
    std::unique_ptr<CloudSpaceMainWidgetController> Window();
    // Wraps the record in "Data" and sends it as a download push. The call does not wait, so a
    // test has to wait for the effect, or for a later marker push.
    void Push(const QJsonObject& record) { m_world->box->Push(kDownloadPush, QJsonObject{{"Data", record}}); }
    // The log keeps growing during a test, so tests take a number first and compare with that plus
    // the requests they expect.
    int LoggedDownloadGets() const { return m_world->Requests("CloudDownloadsGet").size(); }

    std::unique_ptr<CloudFilesWorld> m_world;
    QString m_local;
};

void TestCloudWindow::init() {
    m_world = std::make_unique<CloudFilesWorld>();
    QString error;
    QVERIFY2(m_world->Start(9, &error), qPrintable(error));
    // An empty parent means the root folder. Every test starts with this folder and these two
    // files, and several wait for the root listing to be filled or look for "Notes.txt" in it.
    m_world->cloud->AddFolder(kAccount, {}, QStringLiteral("Unit 4"));
    m_world->cloud->AddFile(kAccount, {}, QStringLiteral("Board.png"), "png one");
    m_world->cloud->AddFile(kAccount, {}, QStringLiteral("Notes.txt"), "plain notes");
    m_local = m_world->tmp.filePath(QStringLiteral("local"));
    QDir().mkpath(m_local);
}

void TestCloudWindow::cleanup() {
    m_world->Stop();
    m_world.reset();
}

std::unique_ptr<CloudTransmitWidgetController> TestCloudWindow::Transmit(const QJsonArray& running,
                                                                         const QJsonArray& finished,
                                                                         const QJsonArray& uploading) {
    // The box gets a set answer just for lists a test filled in; otherwise it answers by itself.
    // Code 0 makes it a normal answer, and it must be in place before Show() sends the request.
    if (!running.isEmpty() || !finished.isEmpty())
        m_world->box->RefuseRequest("CloudDownloadsGet", 0, QString(),
                                    QJsonObject{{"DownloadingList", running}, {"DownloadedList", finished}}, false);
    if (!uploading.isEmpty())
        m_world->box->RefuseRequest("CloudUploadsGet", 0, QString(),
                                    QJsonObject{{"UploadingList", uploading}, {"UploadedList", QJsonArray()}}, false);
    auto c = std::make_unique<CloudTransmitWidgetController>(CloudMenu::kTransferList);
    c->Page()->resize(700, 500);
    // Both list answers are in (each reports the count) before a test goes on.
    QSignalSpy answers(c.get(), &CloudTransmitWidgetController::transmitListChanged);
    // Show() asks for both lists and opens both subscriptions. The spy above is connected first,
    // so neither of the two answers can slip by.
    c->Show();
    const bool ready = QTest::qWaitFor([&] {
        // Ready means one subscriber for each push and two reports of the count, one for each
        // list. A test that began earlier could count a late answer as the effect of its own push.
        return m_world->box->SubscriberCount(kDownloadPush) == 1 && m_world->box->SubscriberCount(kUploadPush) == 1 &&
               answers.count() == 2;
    }, kWaitMs);
    const bool listed = c->RunningDownloads().size() == running.size() &&
                        c->FinishedDownloads().size() == finished.size() && c->RunningUploads().size() == uploading.size();
    // A timeout or a wrong number of records gives null, which is why the tests check the result
    // before using it.
    return ready && listed ? std::move(c) : nullptr;
}

// Returns at once, before any answer is in. Tests that need files or usage wait for them
// themselves.
std::unique_ptr<CloudSpaceMainWidgetController> TestCloudWindow::Window() {
    auto c = std::make_unique<CloudSpaceMainWidgetController>();
    c->ShowMain();
    return c;
}

// ---- the window ----

void TestCloudWindow::openingSelectsAllFiles_data() {
    QTest::addColumn<int>("opens");
    QTest::newRow("first open") << 1;
    QTest::newRow("opened again while open") << 2;
}

void TestCloudWindow::openingSelectsAllFiles() {
    QFETCH(int, opens);
    auto c = std::make_unique<CloudSpaceMainWidgetController>();
    // A QPointer turns null when its object is deleted, so this tells whether the first page's
    // controller is really gone after a second open.
    QPointer<CloudStorageWidgetController> first;
    for (int i = 0; i < opens; ++i) {
        c->ShowMain();
        if (i == 0) first = c->StorageController();
    }
    // Each open sends one usage request and one listing. Two opens must give two of each, even
    // though the window is already there.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->Requests("CloudGetDiskUsage").size(), opens, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_world->Requests("PageQueryChildren").size(), opens, kWaitMs);
    for (const QJsonObject& listing : m_world->Requests("PageQueryChildren"))
        QCOMPARE(listing.value("ParentId").toString(), QString());
    QCOMPARE(c->Window()->MenuList()->currentIndex().row(), 0);
    QVERIFY(c->StorageController());
    QCOMPARE(c->Window()->RightContainer()->CurrentWidget(), c->StorageController()->Widget());
    // A second open builds a new page; the first is gone.
    QCOMPARE(first.isNull(), opens > 1);
    QTRY_VERIFY_WITH_TIMEOUT(!c->StorageController()->Listing().isEmpty(), kWaitMs);
}

void TestCloudWindow::usageFromTheCloud() {
    m_world->cloud->AddFile(kAccount, {}, QStringLiteral("Big.bin"), QByteArray(300 * 1024, 'x'));
    auto c = Window();
    QLabel* label = c->Window()->UsageWidget()->DataLabel();
    QTRY_VERIFY_WITH_TIMEOUT(!label->text().isEmpty(), kWaitMs);
    // 300 * 1024 + 7 + 11 = 307218 bytes: the new file and the two from init(). The folder adds
    // nothing.
    const qint64 used = 300 * 1024 + qint64(qstrlen("png one")) + qint64(qstrlen("plain notes"));
    QCOMPARE(label->text(), QStringLiteral("%1 / %2").arg(CommonTool::CalculateSize(used),
                                                         CommonTool::CalculateSize(CloudSimulator::kDefaultQuotaBytes)));
    // The bar takes whole percents with the fraction cut off, and the cast here cuts in the same
    // way.
    QCOMPARE(c->Window()->UsageWidget()->Bar()->value(), int(double(used) * 100 / CloudSimulator::kDefaultQuotaBytes));
}

void TestCloudWindow::usageBar_data() {
    QTest::addColumn<qlonglong>("total");
    QTest::addColumn<qlonglong>("used");
    QTest::addColumn<int>("value");
    // Each row starts from a bar at 40.
    QTest::newRow("a quarter") << 4000LL << 1000LL << 25;
    // 1999 * 100 / 3000 is 66.6, and the bar shows 66, not 67.
    QTest::newRow("truncated toward zero") << 3000LL << 1999LL << 66;
    QTest::newRow("all used") << 100LL << 100LL << 100;
    // A total of 0 allows no percentage, so the bar stays at 40. The label still changes to the
    // new figures, as the last check of usageBar() shows.
    QTest::newRow("total of 0 keeps the value") << 0LL << 10LL << 40;
    QTest::newRow("used above the total keeps the value") << 100LL << 250LL << 40;
}

void TestCloudWindow::usageBar() {
    QFETCH(qlonglong, total);
    QFETCH(qlonglong, used);
    QFETCH(int, value);
    CloudSpaceUsageWidget usage;
    // 40 of 100 puts the bar at 40, the value that has to survive a pair of figures the bar cannot
    // show.
    usage.SetUsage(100, 40);
    usage.SetUsage(total, used);
    QCOMPARE(usage.Bar()->value(), value);
    QCOMPARE(usage.DataLabel()->text(),
             QStringLiteral("%1 / %2").arg(CommonTool::CalculateSize(used), CommonTool::CalculateSize(total)));
}

void TestCloudWindow::badge_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("below 0") << -3 << "";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("99") << 99 << "99";
    // The text stops at 99; from 100 on it reads "99+". Counts of 0 and below give no text, and so
    // no badge.
    QTest::newRow("100") << 100 << "99+";
}

void TestCloudWindow::badge() {
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(CloudSpaceMenuDelegate::BadgeText(count), text);
    // Set through the window as the transfer count arrives, and drawn red only when there is one.
    CloudSpaceMainWidget window;
    window.SetMenuBadge(CloudMenu::kTransferList, count);
    window.SetMenuBadge(42, 7);  // no such entry: nothing happens
    // Row 5 is the transfer list's entry. It still holds the count it was given, so -3 is kept as
    // -3; just the text and the drawing treat it as nothing.
    const QModelIndex row = window.MenuModel()->index(5, 0);
    QCOMPARE(row.data(CloudSpaceMenuModel::kBadgeRole).toInt(), count);
    QImage image(160, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    CloudSpaceMenuDelegate().paint(&painter, option, row);
    // The painter is closed before the pixels are read, so that all drawing has reached the
    // picture.
    painter.end();
    const QRect badge = CloudSpaceMenuDelegate::BadgeRect(option.rect, row.data().toString(), count);
    QCOMPARE(badge.isNull(), text.isEmpty());
    // The whole picture is searched for the exact badge colour. That also catches a badge drawn
    // outside its rectangle when there should be none.
    bool red = false;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) red = red || image.pixelColor(x, y) == QColor("#E50000");
    QCOMPARE(red, !text.isEmpty());
}

void TestCloudWindow::transferListThenCategoryBuildsAnewAtTheRoot() {
    auto c = Window();
    QTRY_VERIFY_WITH_TIMEOUT(!c->StorageController()->Listing().isEmpty(), kWaitMs);
    // Both the controller and its page are watched, because either could be left behind when the
    // file page is replaced.
    QPointer<CloudStorageWidgetController> hidden = c->StorageController();
    QPointer<QWidget> hiddenPage = hidden->Widget();
    c->Window()->SelectMenu(CloudMenu::kTransferList);
    QCOMPARE(c->Window()->RightContainer()->CurrentWidget(), c->TransmitController()->Widget());
    QVERIFY(hidden);  // kept, hidden, while the transfer list shows
    QCOMPARE(c->TransmitController()->Title(), QStringLiteral("#1598"));
    // Emptying the log makes the single listing checked below the one of the new page, not the one
    // from opening the window.
    m_world->box->ClearRequestLog();
    c->Window()->SelectMenu(CloudMenu::kAllFiles);
    QVERIFY(hidden.isNull());
    QVERIFY(hiddenPage.isNull());
    QVERIFY(c->StorageController());
    QCOMPARE(c->Window()->RightContainer()->CurrentWidget(), c->StorageController()->Widget());
    // The container would hold three pages if the old file page had been left in it.
    QCOMPARE(c->Window()->RightContainer()->Count(), 2);  // the new file page and the transfer page
    QTRY_COMPARE_WITH_TIMEOUT(m_world->Requests("PageQueryChildren").size(), 1, kWaitMs);
    QCOMPARE(m_world->Requests("PageQueryChildren").first().value("ParentId").toString(), QString());
    QVERIFY(c->StorageController()->Page()->GetFolderPath().isEmpty());
}

void TestCloudWindow::gridModeCarriesOver() {
    auto c = Window();
    QVERIFY(c->IsListMode());
    // The mode is changed on a page, yet it must outlive that page: each menu choice builds a new
    // file page, and the window's controller hands the mode on.
    c->StorageController()->Page()->StyleButton()->click();  // to grid cells
    QVERIFY(!c->IsListMode());
    c->Window()->SelectMenu(CloudMenu::kVideos);
    QListView* files = c->StorageController()->Page()->FileView();
    QCOMPARE(files->viewMode(), QListView::IconMode);
    // A detour over the transfer list, which has no cells or rows to choose, must not reset the
    // mode either.
    c->Window()->SelectMenu(CloudMenu::kTransferList);
    c->Window()->SelectMenu(CloudMenu::kDocuments);
    QCOMPARE(c->StorageController()->Page()->FileView()->viewMode(), QListView::IconMode);
    c->StorageController()->Page()->StyleButton()->click();  // back to rows
    c->Window()->SelectMenu(CloudMenu::kPictures);
    QCOMPARE(c->StorageController()->Page()->FileView()->viewMode(), QListView::ListMode);
}

// The mask covers the menu while the page on show is in edit mode. After the change to the
// transfer list it has to follow that page instead of the file page.
void TestCloudWindow::maskFollowsTheLastPage() {
    auto c = Window();
    CloudSpaceMainWidget* window = c->Window();
    QVERIFY(!window->IsMenuMaskVisible());
    c->StorageController()->Page()->SetEditMode(true);
    QVERIFY(window->IsMenuMaskVisible());
    c->StorageController()->Page()->SetEditMode(false);
    QVERIFY(!window->IsMenuMaskVisible());
    window->SelectMenu(CloudMenu::kTransferList);
    CloudTransmitMainWidget* transfers = c->TransmitController()->Page();
    transfers->SetEditMode(true);
    QVERIFY(window->IsMenuMaskVisible());
    transfers->SetEditMode(false);
    QVERIFY(!window->IsMenuMaskVisible());
}

void TestCloudWindow::sendGroupFileReachesTheCentralManager() {
    ToastRecorder toasts;
    OVManager* manager = OVManager::ShareInstance();
    // Stands for the classroom's own button: the central manager answers this signal by opening
    // the window, so the controller belongs to it and not to the test.
    emit manager->ClassroomManager()->cloudSpace();
    QPointer<CloudSpaceMainWidgetController> c = manager->CloudSpaceController();
    QVERIFY(c);
    QSignalSpy forwarded(c.data(), &CloudSpaceMainWidgetController::sendGroupFile);
    PhotoModel photo;
    emit c->StorageController()->Page()->sendGroupFile({photo}, false);
    // The controller passes the page's signal on directly, so the count is right without waiting.
    QCOMPARE(forwarded.count(), 1);
    // The central manager answers it: with no member group to send to, its warning.
    QTRY_VERIFY_WITH_TIMEOUT(toasts.texts.contains(QStringLiteral("#1213")), kWaitMs);
    // Closing the window ends its controller some time later. Waiting for that keeps the shared
    // manager from carrying an open window into the next test.
    c->Widget()->close();
    QTRY_VERIFY_WITH_TIMEOUT(c.isNull(), kWaitMs);
}

// ---- lists and pushes ----

void TestCloudWindow::runningPushAddsThenReplaces() {
    auto c = Transmit();
    QVERIFY(c);
    // Connected after Transmit(), so the two reports of the first lists are not in the count.
    QSignalSpy counts(c.get(), &CloudTransmitWidgetController::transmitListChanged);
    Push(DownloadJson("a", 1, 0, 100));
    QTRY_COMPARE_WITH_TIMEOUT(counts.count(), 1, kWaitMs);
    QCOMPARE(counts.first().first().toInt(), 1);
    QCOMPARE(Ids(c->RunningDownloads()), QStringList{"a"});
    // The same id with more bytes must replace the record in its place. The number of running
    // downloads does not change, so no second report may come.
    Push(DownloadJson("a", 1, 0, 900));
    QTRY_COMPARE_WITH_TIMEOUT(c->RunningDownloads().first().GetTransferred(), 900LL, kWaitMs);
    QCOMPARE(c->RunningDownloads().size(), 1);
    QCOMPARE(counts.count(), 1);
    QCOMPARE(ModelTexts(*c), (QStringList{"GOING_IDENTIFY", "a"}));
}

void TestCloudWindow::finishedPush_data() {
    QTest::addColumn<bool>("listed");
    QTest::newRow("listed running download moves once") << true;
    QTest::newRow("unlisted one only repaints") << false;
}

void TestCloudWindow::finishedPush() {
    QFETCH(bool, listed);
    auto c = Transmit({DownloadJson("a", 1), DownloadJson("b", 1)});
    QVERIFY(c);
    QSignalSpy counts(c.get(), &CloudTransmitWidgetController::transmitListChanged);
    const QString id = listed ? "a" : "z";
    // The finished push is sent twice on purpose: the second finds the record already moved and
    // must not list it again.
    Push(DownloadJson(id, 5, 10));
    Push(DownloadJson(id, 5, 10));
    Push(DownloadJson("b", 1, 0, 7));  // a marker: once it is in, both finished pushes were taken
    QTRY_COMPARE_WITH_TIMEOUT(c->RunningDownloads().last().GetTransferred(), 7LL, kWaitMs);
    // Of "a" and "b" just "b" still runs when "a" finished. The unknown "z" is not added to either
    // list and brings no report of the count.
    QCOMPARE(Ids(c->RunningDownloads()), listed ? QStringList{"b"} : (QStringList{"a", "b"}));
    QCOMPARE(Ids(c->FinishedDownloads()), listed ? QStringList{"a"} : QStringList());
    QCOMPARE(counts.count(), listed ? 1 : 0);
    if (listed)
        QCOMPARE(counts.first().first().toInt(), 1);
}

void TestCloudWindow::finishedSortedNewestFirst() {
    // The box's order is 100, 300, 200; the lists must come out as 300, 200, 100, both in the
    // controller and on the page.
    auto c = Transmit({}, {DownloadJson("t100", 5, 100), DownloadJson("t300", 5, 300), DownloadJson("t200", 5, 200)});
    QVERIFY(c);
    QCOMPARE(Ids(c->FinishedDownloads()), (QStringList{"t300", "t200", "t100"}));
    QCOMPARE(ModelTexts(*c), (QStringList{"FINISHED_IDENTIFY", "t300", "t200", "t100"}));
}

void TestCloudWindow::foldingKeepsTheHeader() {
    auto c = Transmit({DownloadJson("r1", 1), DownloadJson("r2", 1)}, {DownloadJson("f1", 5, 1)});
    QVERIFY(c);
    // Header(0, 0) is the running group of downloads. Folding takes away its record rows and
    // leaves the header, while the other group stays as it was.
    c->FoldGroup(c->Header(0, 0));
    QCOMPARE(ModelTexts(*c), (QStringList{"GOING_IDENTIFY", "FINISHED_IDENTIFY", "f1"}));
    QVERIFY(c->Header(0, 0).GetFolded());
    // The header still counts 2 records although none of them has a row now: the count comes from
    // the list, not from the rows.
    QCOMPARE(c->Page()->Model()->item(0)->data(CloudTransmitModel::kRecordRole).value<CloudTransmitDataModel>().GetDataCount(), 2);
    c->FoldGroup(c->Header(0, 0));
    QCOMPARE(ModelTexts(*c), (QStringList{"GOING_IDENTIFY", "r1", "r2", "FINISHED_IDENTIFY", "f1"}));
}

void TestCloudWindow::emptyTab_data() {
    QTest::addColumn<bool>("uploadTab");
    QTest::addColumn<QString>("text");
    QTest::newRow("downloads") << false << "#1629";
    QTest::newRow("uploads") << true << "#1630";
}

void TestCloudWindow::emptyTab() {
    QFETCH(bool, uploadTab);
    QFETCH(QString, text);
    // The other tab has records: only the shown one is empty.
    auto c = uploadTab ? Transmit({DownloadJson("d", 1)}) : Transmit({}, {}, {UploadJson("u", 2)});
    QVERIFY(c);
    if (uploadTab)
        c->Page()->UploadButton()->click();
    QVERIFY(c->Page()->IsShowingEmpty());
    QCOMPARE(c->Page()->EmptyLabel()->text(), text);
    // An empty tab has no header rows either, even while the other tab holds a record.
    QCOMPARE(c->Page()->Model()->rowCount(), 0);
}

// ---- operations ----

void TestCloudWindow::selectingTheOnlyRecord() {
    auto c = Transmit({DownloadJson("only", 1)});
    QVERIFY(c);
    CloudTransmitMainWidget* page = c->Page();
    // Selecting a record starts edit mode. As it is the sole record, everything is now selected,
    // so the select-all button has to be checked too.
    c->SelectDownload(c->RunningDownloads().first());
    QVERIFY(page->IsEditMode());
    QCOMPARE(page->TopBar()->BackButton()->text(), QStringLiteral("#1611"));
    QVERIFY(page->TopBar()->SelectAllButton()->isChecked());
    QCOMPARE(page->Model()->item(1)->data(CloudTransmitModel::kSelectedRole).toBool(), true);
    // Selecting it again takes it out. With nothing selected, edit mode ends and the title and the
    // button go back.
    c->SelectDownload(c->RunningDownloads().first());
    QVERIFY(!page->IsEditMode());
    QCOMPARE(page->TopBar()->BackButton()->text(), QStringLiteral("#1598"));
    QVERIFY(!page->TopBar()->SelectAllButton()->isChecked());
}

void TestCloudWindow::deleteSelectedInIdOrder() {
    auto c = Transmit({DownloadJson("c", 1), DownloadJson("b", 3)}, {DownloadJson("a", 5, 1)});
    QVERIFY(c);
    // The records are selected in the order c, b, a, across both groups, while the request must
    // list them as a, b, c.
    for (const CloudDownloadModel& d : c->RunningDownloads()) c->SelectDownload(d);
    c->SelectDownload(c->FinishedDownloads().first());
    const int gets = LoggedDownloadGets();
    c->DeleteSelected();
    // The selection and edit mode end as the request is sent, without waiting for the box's
    // answer.
    QVERIFY(c->SelectedIds().isEmpty());
    QVERIFY(!c->Page()->IsEditMode());
    QTRY_COMPARE_WITH_TIMEOUT(m_world->Requests("CloudDownloadOpt").size(), 1, kWaitMs);
    const QJsonObject sent = m_world->Requests("CloudDownloadOpt").first();
    // Action 0 is delete.
    QCOMPARE(sent.value("Action").toInt(), 0);
    QCOMPARE(FileIds(sent), (QStringList{"a", "b", "c"}));
    // A successful answer reloads the download lists.
    QTRY_COMPARE_WITH_TIMEOUT(LoggedDownloadGets(), gets + 1, kWaitMs);
}

void TestCloudWindow::pauseButton_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("action");
    // Action 2 pauses and 1 resumes. A waiting download counts as one to pause, and just a paused
    // one is resumed.
    QTest::newRow("running pauses") << 1 << 2;
    QTest::newRow("waiting pauses") << 0 << 2;
    QTest::newRow("paused resumes") << 3 << 1;
}

void TestCloudWindow::pauseButton() {
    QFETCH(int, status);
    QFETCH(int, action);
    auto c = Transmit({DownloadJson("x", status)});
    QVERIFY(c);
    // Through the page, as a click on the row's button does.
    const QModelIndex row = c->Page()->Model()->index(1, 0);
    // Sends the signal the delegate gives for a click on the row's button, so the path through the
    // page to the controller is tested without mouse coordinates.
    emit c->Page()->Delegate()->cellOptClicked(row, false);
    QTRY_COMPARE_WITH_TIMEOUT(m_world->Requests("CloudDownloadOpt").size(), 1, kWaitMs);
    const QJsonObject sent = m_world->Requests("CloudDownloadOpt").first();
    QCOMPARE(sent.value("Action").toInt(), action);
    QCOMPARE(FileIds(sent), QStringList{"x"});
}

void TestCloudWindow::groupOperations_data() {
    QTest::addColumn<QJsonArray>("running");
    QTest::addColumn<QJsonArray>("pushes");
    QTest::addColumn<bool>("viaUploadTab");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("action");
    // Actions for a whole group are 5 to clear the finished, 4 to pause all and 3 to resume all.
    // One download that runs is enough to make the running header mean pause all.
    const QJsonArray oneRuns{DownloadJson("p", 3), DownloadJson("r", 1)};
    const QJsonArray allPaused{DownloadJson("p", 3), DownloadJson("r", 3)};
    QTest::newRow("finished header clears") << oneRuns << QJsonArray() << false << 1 << 5;
    QTest::newRow("one running: pause all") << oneRuns << QJsonArray() << false << 0 << 4;
    QTest::newRow("all paused: resume all") << allPaused << QJsonArray() << false << 0 << 3;
    // The flag follows the lists while the upload tab is shown.
    QTest::newRow("paused while on uploads: resume all")
        << oneRuns << QJsonArray{DownloadJson("r", 3)} << true << 0 << 3;
    QTest::newRow("resumed while on uploads: pause all")
        << allPaused << QJsonArray{DownloadJson("p", 1)} << true << 0 << 4;
    QTest::newRow("new download while on uploads: pause all")
        << allPaused << QJsonArray{DownloadJson("n", 0)} << true << 0 << 4;
}

void TestCloudWindow::groupOperations() {
    QFETCH(QJsonArray, running);
    QFETCH(QJsonArray, pushes);
    QFETCH(bool, viaUploadTab);
    QFETCH(int, status);
    QFETCH(int, action);
    auto c = Transmit(running, {DownloadJson("f", 5, 1)});
    QVERIFY(c);
    if (viaUploadTab)
        c->Page()->UploadButton()->click();
    for (const QJsonValue& push : pushes) Push(push.toObject());
    // The marker is sent last and pushes come in order, so once it is listed the earlier ones were
    // taken. It is paused, so it does not change whether the group has something running.
    Push(DownloadJson("marker", 3));
    QTRY_VERIFY_WITH_TIMEOUT(Ids(c->RunningDownloads()).contains("marker"), kWaitMs);
    if (viaUploadTab)
        c->Page()->DownloadButton()->click();
    // The header row as the page shows it, clicked as the user does.
    CloudTransmitModel* model = c->Page()->Model();
    const QString text = status == 0 ? "GOING_IDENTIFY" : "FINISHED_IDENTIFY";
    QModelIndex header;
    // The header is found by its text because its row moves: the finished header stands below
    // however many running records there are.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->item(row)->text() == text) header = model->index(row, 0);
    QVERIFY(header.isValid());
    emit c->Page()->Delegate()->headOptClicked(header);
    QTRY_COMPARE_WITH_TIMEOUT(m_world->Requests("CloudDownloadOpt").size(), 1, kWaitMs);
    QCOMPARE(m_world->Requests("CloudDownloadOpt").first().value("Action").toInt(), action);
}

void TestCloudWindow::refusedOperationToastsAndReloadsNothing() {
    auto c = Transmit({DownloadJson("x", 1)});
    QVERIFY(c);
    ToastRecorder toasts;
    // A code other than 0 makes this a refusal, and its message is what the toast has to show.
    m_world->box->RefuseRequest("CloudDownloadOpt", 31, QStringLiteral("the box is busy"));
    const int gets = LoggedDownloadGets();
    c->PauseOrResumeDownload(c->RunningDownloads().first());
    QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList{"the box is busy"}, kWaitMs);
    // Whatever came after the refusal is answered in order: a list request of the test's own.
    CloudDownloadsGetManager probe;
    // The test's own request is answered after anything sent before it. If the log has grown by
    // exactly one, the controller sent no list request after the refusal.
    probe.LoadData();
    QTRY_COMPARE_WITH_TIMEOUT(LoggedDownloadGets(), gets + 1, kWaitMs);
    QTest::qWait(0);
    QCOMPARE(LoggedDownloadGets(), gets + 1);
}

void TestCloudWindow::everyShowKeepsOneSubscription() {
    auto c = Transmit();
    QVERIFY(c);
    for (int i = 0; i < 3; ++i) {
        c->Show();
        // Transmit() has already shown the page once, so the requests number 2 after the first
        // pass, then 3 and 4.
        QTRY_COMPARE_WITH_TIMEOUT(LoggedDownloadGets(), i + 2, kWaitMs);
    }
    // Each Show() has to drop the old subscription before or as it opens a new one. Left open,
    // they would pile up and every push would be handled several times.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->box->SubscriberCount(kDownloadPush), 1, kWaitMs);
    QCOMPARE(m_world->box->SubscriberCount(kUploadPush), 1);
    // And the one open is live.
    Push(DownloadJson("live", 1));
    QTRY_COMPARE_WITH_TIMEOUT(Ids(c->RunningDownloads()), QStringList{"live"}, kWaitMs);
    // Destroying the controller has to end its subscription at the box as well.
    c.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_world->box->SubscriberCount(kDownloadPush), 0, kWaitMs);
}

// ---- end to end ----

void TestCloudWindow::downloadPausesResumesAndFinishesWhole() {
    const qint64 size = 3 * 1024 * 1024;
    const QString local = m_local + "/lecture.mp4";
    QVERIFY(WriteFile(local, size, 7));
    const QString id = m_world->cloud->AddFileFromPath(kAccount, {}, QStringLiteral("Lecture.mp4"), local);
    const QString md5 = m_world->cloud->Record(kAccount, id).value("Md5").toString();
    // Slows the cloud so that the download is still under way when the test pauses it; at full
    // speed 3 MiB could be through before that.
    m_world->cloud->SetRateLimit(1024 * 1024);
    // Subscribed before the window exists, so the log holds the download's pushes from the first
    // one on.
    PushLog pushes;
    auto c = Window();
    CloudStorageWidgetController* files = c->StorageController();
    // FindFileById gives an item with an empty id while the file is not listed yet.
    QTRY_VERIFY_WITH_TIMEOUT(!files->FindFileById(id).GetID().isEmpty(), kWaitMs);
    CloudTransmitWidgetController* transmit = c->TransmitController();
    QSignalSpy counts(transmit, &CloudTransmitWidgetController::transmitListChanged);
    files->DownloadFiles({files->FindFileById(id)});
    QTRY_COMPARE_WITH_TIMEOUT(transmit->RunningDownloads().size(), 1, kWaitMs);
    QCOMPARE(counts.last().first().toInt(), 1);
    QCOMPARE(c->Window()->MenuModel()->item(5)->data(CloudSpaceMenuModel::kBadgeRole).toInt(), 1);
    // It grows with the pushes.
    QTRY_VERIFY_WITH_TIMEOUT(transmit->RunningDownloads().first().GetTransferred() > 256 * 1024, kWaitMs);
    c->Window()->SelectMenu(CloudMenu::kTransferList);
    transmit->PauseOrResumeDownload(transmit->RunningDownloads().first());
    QTRY_COMPARE_WITH_TIMEOUT(transmit->RunningDownloads().first().GetStatus(), 3, kWaitMs);
    const QString partPath = BoxCloudFiles::Of(m_world->box.get())->PartFolder() + "/" +
                             transmit->RunningDownloads().first().GetID() + ".part";
    // The box writes to a part file named after the download's id. The size on disk must come to
    // equal the number of bytes the box reported, since the resumed read starts there.
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(partPath).size(), transmit->RunningDownloads().first().GetTransferred(), kWaitMs);
    const qint64 offset = QFileInfo(partPath).size();
    QVERIFY(offset > 0 && offset < size);
    // Nothing may appear in the download folder while the file is incomplete; the part file is
    // kept elsewhere.
    QCOMPARE(QDir(BoxCloudFiles::Of(m_world->box.get())->DownloadFolder()).entryList(QDir::Files), QStringList());
    m_world->cloud->SetRateLimit(0);
    transmit->PauseOrResumeDownload(transmit->RunningDownloads().first());
    QTRY_COMPARE_WITH_TIMEOUT(transmit->FinishedDownloads().size(), 1, 60000);
    QCOMPARE(transmit->RunningDownloads().size(), 0);
    QCOMPARE(counts.last().first().toInt(), 0);
    // The cloud saw the read go on from where the part ended.
    QStringList ranges;
    for (const QJsonObject& line : m_world->cloud->RequestLog())
        if (line.value("path").toString() == "/api/files/link") ranges << line.value("range").toString();
    // Exactly two reads: one from the start and one from the offset where the part file ended. A
    // third entry, or a second "bytes=0-", would mean bytes were fetched twice.
    QCOMPARE(ranges, (QStringList{"bytes=0-", QStringLiteral("bytes=%1-").arg(offset)}));
    const QString landed = BoxCloudFiles::Of(m_world->box.get())->DownloadFolder() + "/Lecture.mp4";
    QCOMPARE(transmit->FinishedDownloads().first().GetPath(), landed);
    QCOMPARE(Md5(landed), md5);
    QVERIFY(!QFileInfo::exists(partPath));
    // Progress came at most five times a second.
    QList<qint64> progress;
    for (int i = 0; i < pushes.records.size(); ++i)
        if (pushes.records.at(i).GetStatus() == 1 && pushes.records.at(i).GetTransferred() > 0)
            progress << pushes.times.at(i);
    QVERIFY(progress.size() >= 2);
    // One push for each 200 ms and 3 to spare for the edges: over 3000 ms that allows 3000 / 200 +
    // 3 = 18. At least two are needed for a span to measure.
    QVERIFY2(progress.size() <= (progress.last() - progress.first()) / 200 + 3,
             qPrintable(QStringLiteral("%1 pushes in %2 ms").arg(progress.size()).arg(progress.last() - progress.first())));
}

// The running row's own button, clicked where the user clicks it: the box pauses the download, the
// row offers resume, and a second click goes on with it.
void TestCloudWindow::rowButtonPausesAndResumesTheBoxDownload() {
    const QString local = m_local + "/field-trip.mp4";
    QVERIFY(WriteFile(local, 3 * 1024 * 1024, 5));
    const QString id = m_world->cloud->AddFileFromPath(kAccount, {}, QStringLiteral("Field trip.mp4"), local);
    // A lower limit than in the test before, as two clicks and their answers have to fit in while
    // the download is going.
    m_world->cloud->SetRateLimit(256 * 1024);
    auto c = Window();
    CloudStorageWidgetController* files = c->StorageController();
    QTRY_VERIFY_WITH_TIMEOUT(!files->FindFileById(id).GetID().isEmpty(), kWaitMs);
    CloudTransmitWidgetController* transmit = c->TransmitController();
    files->DownloadFiles({files->FindFileById(id)});
    // The size is checked first, because first() must not be called on an empty list.
    QTRY_VERIFY_WITH_TIMEOUT(transmit->RunningDownloads().size() == 1 &&
                                 transmit->RunningDownloads().first().GetTransferred() > 0,
                             kWaitMs);
    c->Window()->SelectMenu(CloudMenu::kTransferList);
    CloudTransmitMainWidget* page = transmit->Page();
    CloudTransmitModel* model = page->Model();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, kWaitMs);  // the running group's header and its row
    BoxCloudFiles* boxFiles = BoxCloudFiles::Of(m_world->box.get());
    // Asks the box itself, not the page, so the test knows the click had its effect there. It
    // expects the download to be in the box's unfinished list.
    auto boxStatus = [boxFiles] { return boxFiles->DownloadList(false).first().toObject().value("Status").toInt(); };
    // Works out the button's place anew for each click, since the layout depends on the record's
    // present state. No check box may stand there, or the click would select the row instead.
    auto clickRowButton = [page, model] {
        const QModelIndex row = model->index(1, 0);
        const auto transfer = CloudTransmitDelegate::TransferOf(row.data(CloudTransmitModel::kRecordRole));
        QVERIFY(!page->Delegate()->ShowsCheckBox(transfer));
        const QRect rect = page->ListView()->visualRect(row);
        QTest::mouseClick(page->ListView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          CloudTransmitDelegate::RecordLayoutOf(rect, transfer.running()).action.center());
    };
    clickRowButton();
    QTRY_COMPARE_WITH_TIMEOUT(boxStatus(), int(BoxCloudFiles::kStatusPaused), kWaitMs);
    // The page has to know of the pause before the second click. Until then the record still
    // counts as running, and the click would send another pause.
    QTRY_COMPARE_WITH_TIMEOUT(transmit->RunningDownloads().first().GetStatus(), int(BoxCloudFiles::kStatusPaused), kWaitMs);
    QVERIFY(!page->IsEditMode());
    clickRowButton();
    QTRY_VERIFY_WITH_TIMEOUT(boxStatus() != BoxCloudFiles::kStatusPaused, kWaitMs);
    QList<int> actions;
    for (const QJsonObject& sent : m_world->Requests("CloudDownloadOpt")) actions << sent.value("Action").toInt();
    // The last two operations sent are the two clicks: one pause, then one resume.
    QCOMPARE(actions.mid(actions.size() - 2), (QList<int>{BoxCloudFiles::kPause, BoxCloudFiles::kResume}));
    m_world->cloud->SetRateLimit(0);
}

void TestCloudWindow::uploadMovesToFinishedAndIsWholeInTheCloud() {
    const QString path = m_local + "/Slides.pdf";
    QVERIFY(WriteFile(path, 600 * 1024, 3));
    auto c = Window();
    // Points the uploader at the simulated cloud; it has to happen before the first upload starts.
    c->Transfers()->Upload()->SetHost(m_world->address);
    CloudTransmitWidgetController* transmit = c->TransmitController();
    QSignalSpy counts(transmit, &CloudTransmitWidgetController::transmitListChanged);
    c->StorageController()->UploadFiles({path}, QString());
    // Searches all reports, because the count goes back to 0 when the upload ends and the last
    // report alone would not show that it had been 1.
    auto counted = [&counts](int n) {
        return std::any_of(counts.cbegin(), counts.cend(), [n](const QList<QVariant>& c) { return c.first().toInt() == n; });
    };
    // Running first: the count went to 1 while it was on its way.
    QTRY_VERIFY_WITH_TIMEOUT(counted(1), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(transmit->FinishedUploads().size(), 1, 60000);
    QCOMPARE(transmit->RunningUploads().size(), 0);
    QCOMPARE(counts.last().first().toInt(), 0);
    QCOMPARE(transmit->FinishedUploads().first().GetName(), QStringLiteral("Slides.pdf"));
    const QString id = m_world->cloud->FindChild(kAccount, QString(), QStringLiteral("Slides.pdf"));
    QVERIFY(!id.isEmpty());
    // Compares every byte with the local file, so a range that is missing, doubled or out of order
    // fails the test.
    QCOMPARE(m_world->cloud->Contents(kAccount, id), ReadAll(path));
}

void TestCloudWindow::uploadGoesOnFromTheCloudsOffset() {
    const QString path = m_local + "/Recording.mp4";
    // The size makes two ranges, the second one short: the steps expected below hold two PUTs and
    // no more.
    QVERIFY(WriteFile(path, 5 * 1024 * 1024 + 123, 9));
    // The first range reaches the cloud, but its answer is lost on the way back.
    m_world->cloud->DropAnswersTo("/api/files/uploads/", 1);
    auto c = Window();
    c->Transfers()->Upload()->SetHost(m_world->address);
    c->StorageController()->UploadFiles({path}, QString());
    CloudTransmitWidgetController* transmit = c->TransmitController();
    QTRY_COMPARE_WITH_TIMEOUT(transmit->FinishedUploads().size(), 1, 60000);
    // Each step is the method and the offset it named. GET and POST name none, so their entries
    // end in a space.
    QStringList steps;
    for (const QJsonObject& line : m_world->cloud->RequestLog())
        if (line.value("path").toString().startsWith("/api/files/uploads/"))
            steps << line.value("method").toString() + " " + line.value("query").toObject().value("offset").toString();
    const QString second = QString::number(BoxCloudFiles::kRangeBytes);
    // Asked where the session stands, it went on from there: the first range was not sent again.
    QCOMPARE(steps, (QStringList{"PUT 0", "GET ", "PUT " + second, "POST "}));
    const QString id = m_world->cloud->FindChild(kAccount, QString(), QStringLiteral("Recording.mp4"));
    QCOMPARE(m_world->cloud->Contents(kAccount, id), ReadAll(path));
    QCOMPARE(transmit->FinishedUploads().first().GetPath(), path);
}

// A document saved to this computer says so over the cloud window, which the user is looking at.
void TestCloudWindow::savedDocumentIsToldOverTheWindow() {
    auto c = Window();
    CloudStorageWidgetController* files = c->StorageController();
    QTRY_VERIFY_WITH_TIMEOUT(!files->Listing().isEmpty(), kWaitMs);
    const QString target = m_local + "/Notes.txt";
    // Replaces the save dialog with a fixed answer, so the test does not stop at a window waiting
    // for a person.
    files->SetSaveChooser([&](QWidget*, const QString&) { return target; });
    for (const CloudFileItem& item : files->Listing())
        if (item.GetName() == "Notes.txt") files->OpenFile(item);
    // Looks among the cloud window's own children, so a toast shown over another window is not
    // found. The text comes from the same table the program uses.
    auto told = [&] {
        for (KRToast* toast : c->Window()->findChildren<KRToast*>())
            if (toast->isVisible() && toast->Text() == KRLocalization::ShareInstance()->krString(1645)) return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(told(), kWaitMs);
    QCOMPARE(ReadAll(target), QByteArray("plain notes"));
}

// The save dialog starts in the downloads folder while there is one, else in the home folder,
// never in the program's working folder.
void TestCloudWindow::saveStartsInAnExistingFolder() {
    // Keeps a variable's value while the test changes it. The destructor puts it back even when a
    // failed check leaves the test early, so later tests see the real environment.
    struct Restore {
        const char* name;
        // Noted apart from the value, since qgetenv gives an empty string both for an unset
        // variable and for an empty one. One that was unset has to be unset again.
        bool set = qEnvironmentVariableIsSet(name);
        QByteArray value = qgetenv(name);
        ~Restore() { set ? qputenv(name, value) : qunsetenv(name); }
    } home{"HOME"}, config{"XDG_CONFIG_HOME"};
    const QString fresh = m_world->tmp.filePath(QStringLiteral("home"));
    QDir().mkpath(fresh);
    qputenv("HOME", fresh.toUtf8());
    // Both variables point into the new folder, so the folder settings of the person running the
    // test play no part.
    qputenv("XDG_CONFIG_HOME", (fresh + "/.config").toUtf8());
    // Asked once before "Downloads" exists and once after, to show that the answer depends on the
    // folder being there at that moment.
    const QString without = CloudStorageWidgetController::SaveFolder();
    QDir().mkpath(fresh + "/Downloads");
    const QString with = CloudStorageWidgetController::SaveFolder();
    QCOMPARE(without, fresh);
    QCOMPARE(with, fresh + "/Downloads");
}

void TestCloudWindow::uploadedFileShowsAtOnceByItsKind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::newRow("text") << "Reading list.txt" << int(CommonTool::kCloudDocument);
    // The extension is in capitals here, so the kind must be found without regard to case.
    QTest::newRow("picture") << "Class photo.JPG" << int(CommonTool::kCloudPicture);
    QTest::newRow("audio") << "Song of spring.mp3" << int(CommonTool::kCloudAudio);
}

// An uploaded file is filed in the transfer list by its kind (never as a folder), and the file
// page that is open lists it once it reached the cloud, without a trip to another page.
void TestCloudWindow::uploadedFileShowsAtOnceByItsKind() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    const QString path = m_local + "/" + name;
    QVERIFY(WriteFile(path, 4096, 5));
    auto c = Window();
    c->Transfers()->Upload()->SetHost(m_world->address);
    CloudStorageWidgetController* files = c->StorageController();
    QTRY_VERIFY_WITH_TIMEOUT(!files->Listing().isEmpty(), kWaitMs);
    // Taken after the first listing is in, so the growth checked at the end comes from the upload.
    const int listings = m_world->Requests("PageQueryChildren").size();
    files->UploadFiles({path}, QString());
    CloudTransmitWidgetController* transmit = c->TransmitController();
    QTRY_COMPARE_WITH_TIMEOUT(transmit->FinishedUploads().size(), 1, 60000);
    QCOMPARE(transmit->FinishedUploads().first().GetFileType(), kind);
    // The open page is still the same one: it took in the new file by asking for the listing
    // again, not by being built anew.
    QCOMPARE(c->StorageController(), files);
    auto listed = [&] {
        for (const CloudFileItem& item : files->Listing())
            if (item.GetName() == name) return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(listed(), kWaitMs);
    QVERIFY(m_world->Requests("PageQueryChildren").size() > listings);
}

void TestCloudWindow::cloudFaultFailsTheDownload_data() {
    QTest::addColumn<QString>("path");
    // A download first needs the file's record and then its link. Each of the two is refused in
    // turn, and both must end the same way.
    QTest::newRow("the file's record refused") << "/api/files/info";
    QTest::newRow("the link refused") << "/api/files/link";
}

void TestCloudWindow::cloudFaultFailsTheDownload() {
    QFETCH(QString, path);
    auto c = Window();
    CloudStorageWidgetController* files = c->StorageController();
    QTRY_VERIFY_WITH_TIMEOUT(!files->Listing().isEmpty(), kWaitMs);
    CloudFileItem notes;
    for (const CloudFileItem& item : files->Listing())
        if (item.GetName() == "Notes.txt") notes = item;
    // From here the cloud answers this path with error 500, until ClearFaults() lets the resumed
    // download through.
    m_world->cloud->FailPath(path, 500, 50, QStringLiteral("storage fault"), false);
    files->DownloadFiles({notes});
    CloudTransmitWidgetController* transmit = c->TransmitController();
    // A failed download has status 4 and stays among the running ones, from where the user can
    // start it again.
    QTRY_VERIFY_WITH_TIMEOUT(!transmit->RunningDownloads().isEmpty() && transmit->RunningDownloads().first().GetStatus() == 4,
                             kWaitMs);
    QVERIFY(transmit->FinishedDownloads().isEmpty());
    BoxCloudFiles* box = BoxCloudFiles::Of(m_world->box.get());
    QCOMPARE(QDir(box->DownloadFolder()).entryList(QDir::Files), QStringList());
    // The box must not count it as finished, nor leave a partly written file in the download
    // folder.
    QCOMPARE(box->DownloadList(true).size(), 0);
    // Its button pauses it like a running one; resumed, with the fault gone, it finishes whole.
    m_world->cloud->ClearFaults();
    // Two steps are needed to start it again: status 4 goes to paused first, and just a paused
    // record is resumed. Waiting for 3 between them keeps the second call from sending another
    // pause.
    transmit->PauseOrResumeDownload(transmit->RunningDownloads().first());
    QTRY_COMPARE_WITH_TIMEOUT(transmit->RunningDownloads().first().GetStatus(), 3, kWaitMs);
    transmit->PauseOrResumeDownload(transmit->RunningDownloads().first());
    QTRY_COMPARE_WITH_TIMEOUT(transmit->FinishedDownloads().size(), 1, kWaitMs);
    QCOMPARE(ReadAll(box->DownloadFolder() + "/Notes.txt"), QByteArray("plain notes"));
}

QTEST_MAIN(TestCloudWindow)
#include "tst_cloud_window.moc"
