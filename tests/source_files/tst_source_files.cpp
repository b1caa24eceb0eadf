/*
 * Tests the file-source pages, their menu and the photo loader against a simulated box that runs
 * inside the test process. One box, one AppManager and one surface feed are started first and
 * shared by the test methods, so disks, feature flags and folders carry over from one method to
 * the next. A typical test sets the disks, writes real files with chosen times into a disk's
 * folder, drives a controller, and then compares the rows shown with the requests the box logged.
 * Answers and disk pushes arrive through the event loop, so checks on them wait, while checks
 * without a wait claim that the effect is immediate.
 */
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "BoxDisks.h"
#include "ClippedText.h"
#include "SourceBaseWidget.h"
#include "ImageLoaderManager.h"
#include "SourceMenuController.h"
#include "KRContainer.h"
#include "KRLocalization.h"
#include "KRMessageBox.h"
#include "KRNotificationCenter.h"
#include "KRToast.h"
#include "PhotosManager.h"
#include "SourceBaseListView.h"
#include "SourceDiskButton.h"
#include "SourceDiskLocalModel.h"
#include "SourceDiskLocalWidgetController.h"
#include "SourceDiskRemoteWidgetController.h"
#include "SourceDiskWidget.h"
#include "SourceFileWidget.h"
#include "SourceFileWidgetController.h"
#include "SourcePhotoWidget.h"
#include "SourcePhotoWidgetController.h"
#include "SourceBaseModel.h"
#include "SourceRoles.h"
#include "../source_panel/SourcePanelFixture.h"
#include "TestNet.h"

namespace {
const QString kAddress = testnet::Address(91);
// Given both to the box's options and to LogInWithPin, so the two sides have to stay the same
// value.
const QString kPin = QStringLiteral("4321");
constexpr int kWait = 10000;
// 86,400,000 ms, a fixed length rather than a calendar day. Tests subtract multiples of it from
// the current time to date files in the past, for example 20 * kDayMs for a file twenty days old.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }

// Writes a file with the given modification time (ms since the epoch).
QString MakeFile(const QString& folder, const QString& name, qint64 msecs, const QByteArray& bytes = "x") {
    // Creates missing parent folders too, so callers can pass a path such as root + "/sub" without
    // making it first.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(bytes);
    // The buffered bytes must reach the disk before the time is set. Written later, at close, they
    // would move the modification time to now and break the tests that sort or group by date.
    file.flush();
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(msecs), QFileDevice::FileModificationTime);
    file.close();
    // Links in the temporary path are resolved here, because tests compare this string with the
    // paths sent to the box. An empty string comes back when the file could not be opened.
    return QFileInfo(path).canonicalFilePath();
}

// Gives the data part of each logged request of one api, in log order. The log grows until
// ClearRequestLog, so a test that counts requests clears it just before the action it measures.
QList<QJsonObject> Logged(BoxSimulator* box, const QString& api) {
    QList<QJsonObject> found;
    for (const QJsonObject& entry : box->RequestLog())
        if (entry.value("api").toString() == api) found.append(entry.value("data").toObject());
    return found;
}

QStringList Toasts() { return OpenToastTexts(); }
void CloseToasts() { CloseOpenToasts(); }

// The rows' names (role 260's FileName) of a list model under parent.
QStringList RowNames(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex()) {
    QStringList names;
    // Heading rows carry their title as the file name, so on a page grouped by day they appear in
    // this list between the real files.
    for (int r = 0; r < model->rowCount(parent); ++r)
        names.append(model->index(r, 0, parent).data(SourceRole::Photo).value<PhotoModel>().GetFileName());
    return names;
}

// Reads the current features, changes three of them and writes the whole set back, so the others
// keep their values. A call with two arguments also turns group sending off, which photoLoading
// relies on when it expects a menu with delete only. The flags stay set for the tests that follow.
void SetFeatures(bool fileSource, bool documents, bool groupSend = false) {
    FeatureSupport features = AppManager::DefaultManager()->GetDataCenter()->GetFeatureSupport();
    features.SetFileSource(fileSource);
    features.SetDocument(documents);
    features.SetGroupSend(groupSend);
    AppManager::DefaultManager()->GetDataCenter()->UpdateFeatureSupport(features);
}

// Records what PhotosManager reports.
class PhotoReports : public PhotosManagerDelegate {
public:
    void OnPhotosLoaded(int type, bool ok) override { loaded.append({type, ok}); }
    void OnPhotosDeleted(bool ok) override { deleted.append(ok); }
    // An entry is added for each call, an empty one when ok is true, so the size counts calls and
    // not just failures.
    void OnPhotosError(bool ok, QString message) override { errors.append(ok ? QString() : message); }
    void OnStorageDiskChanged() override { ++diskChanges; }
    QList<QPair<int, bool>> loaded;
    QList<bool> deleted;
    QStringList errors;
    int diskChanges = 0;
};
}  // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase once before the
// rest, cleanupTestCase once after them, and init before each test and each data row. A slot
// ending in _data only supplies the rows for the slot of the same name. Moving a test therefore
// changes the disks and flags it starts with.
class SourceFilesTest : public QObject {
    Q_OBJECT

private:
    // Both temporary folders are declared before the box, the app and the feed. Members are
    // destroyed in reverse order, so the folders are removed after the objects that use them.
    QTemporaryDir m_dir;
    QTemporaryDir m_sandbox;
    std::unique_ptr<BoxSimulator> m_box;
    std::unique_ptr<AppManager> m_app;
    std::unique_ptr<SurfaceFeed> m_feed;

    BoxDisks* Disks() { return BoxDisks::Of(m_box.get()); }
    // removeRecursively takes the folder itself away with its contents, so it is made again for
    // the box to list and for tests to write into.
    void ClearFolder(int diskId) {
        QDir folder(Disks()->Folder(diskId));
        folder.removeRecursively();
        QDir().mkpath(folder.path());
    }
    // Sets the disks on the box and waits until DataCenter has them.
    void SetDisks(bool udisk, bool cloud, bool hard, int storage) {
        QSignalSpy spy(m_box.get(), &BoxSimulator::requestReceived);
        // Read before the first change, so that an update arriving during the four calls is
        // counted as well.
        const int before = m_diskUpdates;
        Disks()->SetDiskPresent(BoxDisks::kUDiskId, udisk);
        Disks()->SetDiskPresent(BoxDisks::kCloudDiskId, cloud);
        Disks()->SetDiskPresent(BoxDisks::kHardDiskId, hard);
        Disks()->SetStorageDisk(storage);
        // Four setter calls, so four more updates are awaited: with 7 counted before, the wait
        // ends at 11. It relies on a setter bringing an update even where the value stays the
        // same, since many tests ask for a state that partly holds already. Stopping earlier could
        // let a late push reach the page under test and send it back to the menu.
        QTRY_VERIFY_WITH_TIMEOUT(m_diskUpdates >= before + 4, kWait);
    }
    // Counts "disk status update" notifications from the start of the run and is not set back,
    // which is why SetDisks compares it with an earlier reading.
    int m_diskUpdates = 0;
    // A nested struct has no access to the test object around it, so it is given a pointer to the
    // counter. The pointer has no initial value and must be set before the watch is added as an
    // observer.
    struct DiskWatch : KRNotificationCallback {
        int* count;
        void OnReceiveNotification(const KRNotification&) override { ++*count; }
    } m_diskWatch;

private slots:
    // The order matters: the settings path before AppManager exists, the box before the login, and
    // the disk watch before the status sync, so that the first update is counted.
    void initTestCase() {
        // Sends the QStandardPaths writable locations to separate test folders, so a run leaves
        // the user's own settings and data alone.
        QStandardPaths::setTestModeEnabled(true);
        qRegisterMetaType<SurfaceItem>();
        qputenv("ORVANTA_SETTINGS_FILE", m_dir.filePath("settings/LocalSettings.json").toUtf8());
        BoxSimulator::Options o;
        o.address = kAddress;
        o.pin = kPin;
        o.sandbox = m_sandbox.path();
        m_box = std::make_unique<BoxSimulator>(o);
        QVERIFY(m_box->Start());
        m_app = std::make_unique<AppManager>();
        m_diskWatch.count = &m_diskUpdates;
        KRNotificationCenter::DefaultCenter()->AddObserver(&m_diskWatch, "disk status update");
        QVERIFY(LogInWithPin(*m_box, kPin));
        m_app->StartStatusSync();
        // Once the box has this subscriber its disk pushes have a receiver. Without the wait, the
        // first SetDisks could change disks before anyone listens and then wait in vain for its
        // four updates.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("DiskStatusNotify"), 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_diskUpdates >= 1, kWait);
        m_feed = std::make_unique<SurfaceFeed>();
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteSurfaceUpdateNotify"), 1, kWait);
    }
    void cleanupTestCase() {
        // The watch is a plain member and the notification centre holds its address, so it is
        // taken off before anything else is torn down. The feed and the app then go before the box
        // they talk to.
        KRNotificationCenter::DefaultCenter()->RemoveObserver(&m_diskWatch);
        m_feed.reset();
        m_app.reset();
        m_box.reset();
    }
    void init() {
        // A refusal left over from one test would otherwise hit the first matching request of the
        // next. Disks, feature flags and open toasts are not reset here, so a test that depends on
        // them sets them itself.
        m_box->ClearRefusals();
        m_box->ClearRequestLog();
    }

    // ---- Common: the box's disks in DataCenter ----

    void disksReachDataCenter() {
        // The two SetDisks calls in this test are exact opposites for the three disks, so each
        // disk is seen both present and absent, and the storage disk both set and cleared.
        SetDisks(true, false, true, BoxDisks::kHardDiskId);
        QVERIFY(Data()->GetUDisk().IsValid());
        QCOMPARE(Data()->GetUDisk().GetId(), BoxDisks::kUDiskId);
        QVERIFY(!Data()->GetCurrentCloudDisk().IsValid());
        QVERIFY(Data()->GetHardDisk().IsValid());
        QCOMPARE(Data()->GetStorageDisk().GetId(), BoxDisks::kHardDiskId);
        QVERIFY(Data()->GetStorageDisk().IsHardDisk());
        SetDisks(false, true, false, 0);
        QVERIFY(!Data()->GetUDisk().IsValid());
        QVERIFY(Data()->GetCurrentCloudDisk().IsValid());
        QVERIFY(!Data()->GetHardDisk().IsValid());
        QCOMPARE(Data()->GetStorageDisk().GetId(), 0);
        // The cast files and cloud downloads areas count as valid by their id alone, with no disk
        // plugged in, while a DiskInfo without an id does not.
        DiskInfo cast, downloads, none;
        cast.SetId(DiskInfo::kCastFilesId);
        downloads.SetId(DiskInfo::kCloudDownloadsId);
        QVERIFY(cast.IsValid());
        QVERIFY(downloads.IsValid());
        QVERIFY(!none.IsValid());
    }

    // ---- Common: records of files ----

    void photoModelFromLocalFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fileType");
        QTest::addColumn<int>("subType");
        // The sub type equals the file type for pictures, videos and sounds, but a pptx file has
        // file type 4 and sub type 13. The upper-case ending in this row checks that the case of
        // the extension does not matter.
        QTest::newRow("picture") << "a.JPG" << 2 << 2;
        QTest::newRow("video") << "b.mkv" << 3 << 3;
        QTest::newRow("sound") << "c.flac" << 1 << 1;
        QTest::newRow("document") << "d.pptx" << 4 << 13;
    }
    void photoModelFromLocalFile() {
        QFETCH(QString, name);
        QFETCH(int, fileType);
        QFETCH(int, subType);
        QTemporaryDir dir;
        const QString path = MakeFile(dir.path(), name, QDateTime::currentMSecsSinceEpoch());
        // The braces are needed: with round brackets this line would declare a function named
        // photo that takes a QFileInfo, and the checks below would not compile.
        const PhotoModel photo{QFileInfo(path)};
        QCOMPARE(photo.GetLoadType(), 1);
        QCOMPARE(photo.GetFileType(), fileType);
        QCOMPARE(photo.GetFilePath(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(photo.GetFileName(), name);
        QVERIFY(!photo.GetIsDir());
        const SurfaceItem item(photo);
        QCOMPARE(item.GetType(), 7);
        QCOMPARE(item.GetSubType(), subType);
        QCOMPARE(item.GetLocal(), 1);
        QCOMPARE(item.GetFilePath(), photo.GetFilePath());
        // The local flag travels with a dragged item.
        QByteArray bytes;
        {
            // The inner block ends the writing stream before another one opens the same bytes for
            // reading.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << item;
        }
        QDataStream in(&bytes, QIODevice::ReadOnly);
        SurfaceItem back;
        in >> back;
        QCOMPARE(back.GetLocal(), 1);
        QCOMPARE(back, item);
        const PhotoModel folder{QFileInfo(dir.path())};
        QVERIFY(folder.GetIsDir());
        // A record built from a FileInfo instead of a local QFileInfo gives an item whose local
        // flag is 0. That flag is what separates the two, as both are items of type 7.
        QCOMPARE(SurfaceItem(PhotoModel(FileInfo("/x/y.png", 2, false, 5))).GetLocal(), 0);
    }


    // ---- box disk pages ----

    void remoteRequests_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("diskId");
        // The page kinds are small numbers of their own, apart from the disk ids sent to the box.
        // Kind 4 is left out because it sends no request, as remoteInvalidDiskSendsNothing checks.
        // The casts to int are needed since Qt Test requires the value's type to match the
        // column's type exactly.
        QTest::newRow("U disk") << 0 << int(BoxDisks::kUDiskId);
        QTest::newRow("cloud disk") << 1 << int(BoxDisks::kCloudDiskId);
        QTest::newRow("hard disk") << 2 << int(BoxDisks::kHardDiskId);
        QTest::newRow("cast files") << 3 << int(BoxDisks::kCastFilesId);
        QTest::newRow("cloud downloads") << 5 << int(BoxDisks::kCloudDownloadsId);
    }
    void remoteRequests() {
        QFETCH(int, kind);
        QFETCH(int, diskId);
        SetDisks(true, true, true, BoxDisks::kHardDiskId);
        ClearFolder(diskId);
        // The file lies one level down, so the root listing has exactly one row, the folder "sub",
        // and clicking row 0 is sure to enter it.
        MakeFile(Disks()->Folder(diskId) + "/sub", "a.png", QDateTime::currentMSecsSinceEpoch());
        m_box->ClearRequestLog();
        SourceDiskRemoteWidgetController c;
        c.SetDiskType(kind);
        c.Widget();
        c.RefreshList();
        QTRY_COMPARE_WITH_TIMEOUT(RowNames(c.ListModel()), QStringList{"sub"}, kWait);
        QList<QJsonObject> asked = Logged(m_box.get(), "DiskPath");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().value("Path").toString(), QString("/"));
        QCOMPARE(asked.first().value("DiskID").toInt(), diskId);
        // Taken from the row before the click, because the click replaces the rows. The next
        // request must carry this same path back to the box.
        const QString sub = c.ListModel()->item(0)->data(SourceRole::Photo).value<PhotoModel>().GetFilePath();
        c.DiskWidget()->OnItemClicked(c.ListModel()->index(0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(RowNames(c.ListModel()), QStringList{"a.png"}, kWait);
        asked = Logged(m_box.get(), "DiskPath");
        QCOMPARE(asked.last().value("Path").toString(), sub);
        QCOMPARE(asked.last().value("DiskID").toInt(), diskId);
        QCOMPARE(c.DiskWidget()->findChild<QLabel*>("title-label")->text(), QString("sub"));
        // A file row is a type 7 source of the box (not a local one).
        const SurfaceItem item = c.ListModel()->item(0)->data(SourceRole::Surface).value<SurfaceItem>();
        QCOMPARE(item.GetType(), 7);
        QCOMPARE(item.GetLocal(), 0);
        // Going back asks the box again instead of showing a remembered list. The requests are
        // then the root, "sub" and the root once more, which makes three.
        c.OnGoBack();
        QTRY_COMPARE_WITH_TIMEOUT(Logged(m_box.get(), "DiskPath").size(), 3, kWait);
        QCOMPARE(Logged(m_box.get(), "DiskPath").last().value("Path").toString(), QString("/"));
        QCOMPARE(c.DiskWidget()->findChild<QLabel*>("title-label")->text(), QString());
    }

    void remoteInvalidDiskSendsNothing() {
        SetDisks(false, false, false, 0);
        m_box->ClearRequestLog();
        // Kinds 0, 1 and 2 stand for disks that are all absent at this point, while 4 and -1
        // belong to no disk of the box. In each case the page stays without rows.
        for (int kind : {0, 1, 2, 4, -1}) {
            SourceDiskRemoteWidgetController c;
            c.SetDiskType(kind);
            c.Widget();
            c.RefreshList();
            QCOMPARE(c.ListModel()->rowCount(), 0);
        }
        // A request sent after them is the first the box sees.
        SourceDiskRemoteWidgetController cast;
        // Kind 3 works with no disk present, so it can act as the marker request. A log of exactly
        // one entry, with this page's disk id, shows that the five pages before it sent nothing,
        // without a fixed delay.
        cast.SetDiskType(3);
        cast.Widget();
        cast.RefreshList();
        QTRY_COMPARE_WITH_TIMEOUT(Logged(m_box.get(), "DiskPath").size(), 1, kWait);
        QCOMPARE(Logged(m_box.get(), "DiskPath").first().value("DiskID").toInt(), int(BoxDisks::kCastFilesId));
    }

    void cloudDownloadsByDay() {
        const int disk = BoxDisks::kCloudDownloadsId;
        ClearFolder(disk);
        const QString root = Disks()->Folder(disk);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 startOfToday = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch();
        // Keeps both of today's files inside today when the test runs just after midnight. At
        // 00:00:01, now - 2000 would be 23:59:59 of the day before, so the time becomes 00:00:02
        // and the older file, 1000 ms earlier, gets 00:00:01.
        const qint64 today = qMax(now - 2000, startOfToday + 2000);
        // Noon stays well away from both ends of the day, so the file falls under yesterday
        // whatever the time of the run.
        const qint64 yesterday = QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0)).toMSecsSinceEpoch();
        const QDate earlierDay = QDate::currentDate().addDays(-10);
        const qint64 earlier = QDateTime(earlierDay, QTime(9, 30)).toMSecsSinceEpoch();
        // The files are written in mixed order, so the expected rows can only come from sorting by
        // time and not from the order of creation.
        MakeFile(root, "t-older.mp4", today - 1000);
        MakeFile(root, "e1.png", earlier);
        MakeFile(root, "t-newer.png", today);
        MakeFile(root, "y.jpg", yesterday);
        MakeFile(root, "e2.png", earlier);
        SourceDiskRemoteWidgetController c;
        c.SetDiskType(5);
        c.SetDateGrouping(true);
        c.SetHeaderMode(SourceDiskWidget::HeaderClear);
        c.RefreshList();
        // Five files and three day headings make eight rows.
        QTRY_COMPARE_WITH_TIMEOUT(c.ListModel()->rowCount(), 8, kWait);
        QStringList names = RowNames(c.ListModel());
        QCOMPARE(names.mid(0, 6), (QStringList{"#1638", "t-newer.png", "t-older.mp4", "#1639", "y.jpg",
                                                earlierDay.toString("yyyy-MM-dd")}));
        // Both files carry the same time, so their order among themselves is not fixed. They are
        // sorted here before they are compared.
        QStringList equal = names.mid(6);
        equal.sort();
        QCOMPARE(equal, (QStringList{"e1.png", "e2.png"}));
        // The heading rows: today's heading at 0 with two files below it puts yesterday's at 3,
        // and its one file puts the dated heading at 5.
        for (int r : {0, 3, 5}) {
            QVERIFY(c.ListModel()->item(r)->data(SourceRole::Photo).value<PhotoModel>().GetIsHeadTitle());
            QVERIFY(!c.ListModel()->mimeData({c.ListModel()->index(r, 0)}));  // a header is not dragged
        }
        // The model hands over a new object that the caller has to delete. Row 1 is the first real
        // file, so unlike the headings it does give drag data.
        QMimeData* drag = c.ListModel()->mimeData({c.ListModel()->index(1, 0)});
        QVERIFY(drag && drag->hasFormat("custom/surface"));
        delete drag;
        QVERIFY(!c.DiskWidget()->IsEmptyShown());

        // Clear names the listed files only, in row order, in the page's own area.
        QStringList files;
        // Collected before the button is used, because the rows are gone after the deletion. The
        // request's path list is later compared with this one, order included.
        for (int r = 0; r < c.ListModel()->rowCount(); ++r) {
            const PhotoModel photo = c.ListModel()->item(r)->data(SourceRole::Photo).value<PhotoModel>();
            if (!photo.GetIsHeadTitle()) files.append(photo.GetFilePath());
        }
        m_box->ClearRequestLog();
        // The icon-only clear button is named, and deletes nothing until its confirmation is accepted.
        auto* clearButton = c.DiskWidget()->findChild<QPushButton*>("clear-top-btn");
        QVERIFY(clearButton);
        QCOMPARE(clearButton->toolTip(), kr::Text(558));
        QCOMPARE(clearButton->accessibleName(), kr::Text(558));
        clearButton->click();
        QVERIFY(c.DiskWidget()->MessageBox());
        c.DiskWidget()->MessageBox()->reject();
        // The rejected box goes away through the event loop. Waiting for that makes sure the box
        // found after the second click is a new one.
        QTRY_VERIFY_WITH_TIMEOUT(!c.DiskWidget()->MessageBox(), kWait);
        clearButton->click();
        QVERIFY(c.DiskWidget()->MessageBox());
        // Covers both the rejected confirmation and the one now open: no deletion has been sent up
        // to this point.
        QVERIFY(Logged(m_box.get(), "DeleteDiskFile").isEmpty());
        c.DiskWidget()->MessageBox()->accept();
        QTRY_COMPARE_WITH_TIMEOUT(Logged(m_box.get(), "DeleteDiskFile").size(), 1, kWait);
        const QJsonObject del = Logged(m_box.get(), "DeleteDiskFile").first();
        QCOMPARE(del.value("DiskID").toInt(), disk);
        QCOMPARE(del.value("PathList").toVariant().toStringList(), files);
        // The box deleted them and the page asks for its list again: now empty.
        QTRY_COMPARE_WITH_TIMEOUT(Logged(m_box.get(), "DiskPath").size(), 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(c.DiskWidget()->IsEmptyShown(), kWait);
        QCOMPARE(QDir(root).entryList(QDir::Files).size(), 0);
    }

    // A page's title is cut at its end with its tool tip; its description wraps and is read whole.
    void titleCutDescriptionWhole() {
        const QString title = QStringLiteral("Cloud space of the whole school year group");
        const QString description = QStringLiteral("Files downloaded to the box from the cloud space, by day.");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* page = new SourceBaseWidget(&window);
        layout->addWidget(page);
        // 220 pixels is too narrow for either text on one line, which forces the title to be cut
        // and the description to wrap.
        window.resize(220, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        page->SetTitle(title);
        page->SetDescription(description);
        // The label gets its height only when the layout has run, hence the wait. A height above
        // one line of its font shows that the text has wrapped.
        QTRY_VERIFY(page->DescriptionLabel()->height() > page->DescriptionLabel()->fontMetrics().height());
        QCOMPARE(page->DescriptionLabel()->text(), description);
        QVERIFY(page->DescriptionLabel()->toolTip().isEmpty());
        // 0x2026 is the ellipsis character that ends a cut title. The full title must then be in
        // the tool tip, while the description, which is shown whole, has none.
        QVERIFY2(page->TitleLabel()->text() != title && page->TitleLabel()->text().endsWith(QChar(0x2026)),
                 qPrintable(page->TitleLabel()->text()));
        QCOMPARE(page->TitleLabel()->toolTip(), title);
        VERIFY_NO_CLIPPED_TEXT(&window);
    }

    void deleteInThePageArea_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("diskId");
        QTest::newRow("cast files") << 3 << int(BoxDisks::kCastFilesId);
        QTest::newRow("cloud downloads") << 5 << int(BoxDisks::kCloudDownloadsId);
    }
    void deleteInThePageArea() {
        QFETCH(int, kind);
        QFETCH(int, diskId);
        ClearFolder(diskId);
        const QString gone = MakeFile(Disks()->Folder(diskId), "gone.png", QDateTime::currentMSecsSinceEpoch());
        MakeFile(Disks()->Folder(diskId), "kept.png", QDateTime::currentMSecsSinceEpoch());
        // A same-named file in the other area must stay.
        const int other = diskId == BoxDisks::kCastFilesId ? int(BoxDisks::kCloudDownloadsId) : int(BoxDisks::kCastFilesId);
        const QString twin = MakeFile(Disks()->Folder(other), "gone.png", QDateTime::currentMSecsSinceEpoch());
        SourceDiskRemoteWidgetController c;
        c.SetDiskType(kind);
        c.SetHeaderMode(SourceDiskWidget::HeaderClear);
        c.RefreshList();
        QTRY_COMPARE_WITH_TIMEOUT(c.ListModel()->rowCount(), 2, kWait);
        m_box->ClearRequestLog();
        // A refused deletion shows nothing and keeps the rows.
        m_box->RefuseRequest("DeleteDiskFile", 7, "locked");
        // The widget's signal is sent directly, which leaves out the menu and the confirmation.
        // The refusal set above is used up by this first request, so the same deletion sent again
        // goes through.
        emit c.DiskWidget()->deleteFile(gone);
        QTRY_COMPARE_WITH_TIMEOUT(Logged(m_box.get(), "DeleteDiskFile").size(), 1, kWait);
        emit c.DiskWidget()->deleteFile(gone);
        // Only the second deletion takes the row away. The rows are still two when the refused one
        // has been answered.
        QTRY_COMPARE_WITH_TIMEOUT(c.ListModel()->rowCount(), 1, kWait);
        QStringList order;
        for (const QJsonObject& e : m_box->RequestLog()) order.append(e.value("api").toString());
        // Heartbeats come on their own timing and could fall between any two requests. Without
        // them the order is fixed: two deletions and then one listing, so the refused deletion did
        // not cause a reload.
        order.removeAll("Heartbeat");
        QCOMPARE(order.mid(0, 3), (QStringList{"DeleteDiskFile", "DeleteDiskFile", "DiskPath"}));
        for (const QJsonObject& d : Logged(m_box.get(), "DeleteDiskFile")) {
            QCOMPARE(d.value("DiskID").toInt(), diskId);
            QCOMPARE(d.value("PathList").toVariant().toStringList(), QStringList{gone});
        }
        QVERIFY(Toasts().isEmpty());
        QVERIFY(!QFile::exists(gone));
        QVERIFY(QFile::exists(twin));
        // The disk folders live as long as the whole run, so a twin left here could appear in a
        // later test's listing.
        QFile::remove(twin);
    }

    void folderTheBoxCannotList() {
        // Toasts outlive the page that raised them. One left open by an earlier test could satisfy
        // the wait below.
        CloseToasts();
        SourceDiskRemoteWidgetController c;
        c.SetDiskType(3);
        c.Widget();
        m_box->RefuseRequest("DiskPath", 8, "cannot read the folder");
        c.RefreshList();
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("cannot read the folder"), kWait);
        QCOMPARE(c.ListModel()->rowCount(), 0);
        // A listing that failed is kept apart from an empty folder: there are no rows, but the
        // empty page is not shown either.
        QVERIFY(!c.DiskWidget()->IsEmptyShown());
        CloseToasts();
    }

    void remoteNotifications() {
        SetDisks(true, false, true, BoxDisks::kHardDiskId);
        SourceDiskRemoteWidgetController c;
        c.SetDiskType(3);
        c.Widget();
        QSignalSpy home(&c, &SourceDiskWidgetController::goHome);
        // Sends the disk status again with no change of disks. A page must ask to go home even
        // then, since it reacts to the push and not to a difference.
        Disks()->PushStatus();
        QTRY_VERIFY_WITH_TIMEOUT(home.count() >= 1, kWait);
        // "source photos update" refreshes a page on show only.
        m_box->ClearRequestLog();
        // Sent while the page is still hidden, so it must cause no request. The same notification
        // is sent again once the page is on show, and only that one counts.
        KRNotificationCenter::DefaultCenter()->SendNotification("source photos update", nullptr);
        c.Widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(c.Widget()));
        KRNotificationCenter::DefaultCenter()->SendNotification("source photos update", nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(Logged(m_box.get(), "DiskPath").size(), 1, kWait);
        c.Widget()->hide();
        // Requests keep their order: one sent now is the second the box sees.
        SourceDiskRemoteWidgetController sentinel;
        // This page of another kind sends the marker request. When its disk id, 90020, is the last
        // in the log, earlier requests have arrived too. Two in all means one from the visible
        // refresh and one from here, and a refresh while hidden would have made three.
        sentinel.SetDiskType(5);
        sentinel.RefreshList();
        QTRY_VERIFY_WITH_TIMEOUT(!Logged(m_box.get(), "DiskPath").isEmpty() &&
                                     Logged(m_box.get(), "DiskPath").last().value("DiskID").toInt() == 90020,
                                 kWait);
        QCOMPARE(Logged(m_box.get(), "DiskPath").size(), 2);
    }

    // ---- photo page ----

    void photoStorageKinds_data() {
        // These storage kinds are numbered differently from the page kinds in remoteRequests_data:
        // the U disk is 1 here and 0 there, and 0 here means that there is no storage disk.
        QTest::addColumn<int>("storage");
        QTest::addColumn<int>("kind");
        QTest::newRow("U disk") << int(BoxDisks::kUDiskId) << 1;
        QTest::newRow("cloud disk") << int(BoxDisks::kCloudDiskId) << 2;
        QTest::newRow("hard disk") << int(BoxDisks::kHardDiskId) << 3;
        QTest::newRow("none") << 0 << 0;
    }
    void photoStorageKinds() {
        QFETCH(int, storage);
        QFETCH(int, kind);
        SetFeatures(true, false);
        SetDisks(true, true, true, storage);
        SourcePhotoWidgetController c;
        c.RefreshList();
        // Checked without a wait, because the kind follows from the storage disk already known to
        // DataCenter and not from an answer of the box.
        QCOMPARE(c.StorageKind(), kind);
        // With the file-source flag on every kind loads (no storage disk: an empty list).
        QTRY_VERIFY_WITH_TIMEOUT(c.DiskWidget()->IsEmptyShown() || c.ListModel()->rowCount() > 0, kWait);
    }

    void photoLoading() {
        SetFeatures(false, false);
        SetDisks(true, false, true, BoxDisks::kUDiskId);
        ClearFolder(BoxDisks::kUDiskId);
        const QString root = Disks()->Folder(BoxDisks::kUDiskId);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        MakeFile(root, "only.png", now);
        MakeFile(root + "/old", "a.png", now - 20 * kDayMs);
        // One second older than a.png, which fixes the order of the two files within their day.
        MakeFile(root + "/old", "b.mp4", now - 20 * kDayMs - 1000);
        m_box->ClearRequestLog();
        SourcePhotoWidgetController c;
        c.RefreshList();
        QCOMPARE(c.StorageKind(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(RowNames(c.ListModel()), (QStringList{"only.png", "a.png", "b.mp4"}), kWait);
        QCOMPARE(Logged(m_box.get(), "PhotoList").last().value("DiskID").toInt(), int(BoxDisks::kUDiskId));
        QCOMPARE(c.ListModel()->item(0)->data(SourceRole::Photo).value<PhotoModel>().GetDiskID(), int(BoxDisks::kUDiskId));

        // A report for another kind changes nothing; one for the page's kind fills it again.
        c.ListModel()->removeRows(0, c.ListModel()->rowCount());
        c.OnPhotosLoaded(3, true);
        QCOMPARE(c.ListModel()->rowCount(), 0);
        c.OnPhotosLoaded(1, true);
        QCOMPARE(c.ListModel()->rowCount(), 3);

        // Deleting the only photo of a date: confirmation, deletion on the box, reload without it.
        SourcePhotoWidget* w = c.PhotoWidget();
        // The page has to be laid out on screen before visualRect gives a usable position for row
        // 0, and the menu is made for the photo at that position.
        w->resize(260, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect rect = w->ListView()->visualRect(c.ListModel()->index(0, 0));
        QMenu* menu = w->CreateRightMenu(rect.center());
        QVERIFY(menu);
        QStringList texts;
        for (QAction* a : menu->actions()) texts.append(a->text());
        QCOMPARE(texts, QStringList{"#586"});  // group sending off: delete only, and always offered
        m_box->ClearRequestLog();
        menu->actions().first()->trigger();
        // The menu belongs to the caller. The confirmation that its action opened is held by the
        // page, so it stays after the menu is deleted.
        delete menu;
        QVERIFY(w->MessageBox());
        QCOMPARE(w->MessageBox()->title(), QString("#600"));
        QCOMPARE(w->MessageBox()->message(), QString("#601"));
        w->MessageBox()->accept();
        QTRY_COMPARE_WITH_TIMEOUT(Logged(m_box.get(), "DeleteDiskFile").size(), 1, kWait);
        QCOMPARE(Logged(m_box.get(), "DeleteDiskFile").first().value("DiskID").toInt(), int(BoxDisks::kUDiskId));
        QTRY_COMPARE_WITH_TIMEOUT(RowNames(c.ListModel()), (QStringList{"a.png", "b.mp4"}), kWait);

        // A failed deletion warns with text 422; a listing error with the box's message.
        CloseToasts();
        m_box->RefuseRequest("DeleteDiskFile", 9, "busy");
        c.OnDeletePhotos(new QList<PhotoModel*>{new PhotoModel(c.ListModel()->item(0)->data(SourceRole::Photo).value<PhotoModel>())});
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("#422"), kWait);
        // The rows stay as they were after a failed deletion, so the photo still on the disk is
        // still shown.
        QCOMPARE(c.ListModel()->rowCount(), 2);
        m_box->RefuseRequest("PhotoList", 9, "storage busy");
        c.RefreshList();
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("storage busy"), kWait);
        CloseToasts();

        // No storage disk and the flag off: the empty page, and nothing is loaded.
        m_box->ClearRequestLog();
        // The hard disk is present but not chosen as storage, which is enough for the empty page.
        // The log was cleared before this change, so the check below also covers a load set off by
        // the push itself.
        SetDisks(false, false, true, 0);
        c.RefreshList();
        QVERIFY(c.DiskWidget()->IsEmptyShown());
        QVERIFY(Logged(m_box.get(), "PhotoList").isEmpty());
        w->hide();
    }

    void photoShowAllFollowsEditMode() {
        SourcePhotoWidgetController c;
        c.Widget();
        QPushButton* all = c.PhotoWidget()->ShowAllButton();
        QCOMPARE(all->objectName(), QString("showall-button"));
        QCOMPARE(all->text(), QString("#619"));
        // isHidden is used since the page is not put on screen in this test. isVisible would be
        // false here whatever the edit mode.
        QVERIFY(!all->isHidden());
        QSignalSpy shown(&c, &SourcePhotoWidgetController::showAllPhotos);
        all->click();
        QCOMPARE(shown.count(), 1);
        Data()->UpdateSubScreenEditStatus(true);
        QVERIFY(all->isHidden());
        // Also puts the shared edit status back for the tests that follow.
        Data()->UpdateSubScreenEditStatus(false);
        QVERIFY(!all->isHidden());
        QSignalSpy home(&c, &SourceDiskWidgetController::goHome);
        c.PhotoWidget()->findChild<QPushButton*>("back-button")->click();
        QCOMPARE(home.count(), 1);
    }

    // ---- file menu ----

    static QList<QPair<int, int>> Layout(SourceFileWidget* w, int group) {
        QList<QPair<int, int>> placed;  // (item id, row * 2 + column)
        QGridLayout* grid = w->Grid(group);
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rs = 0, cs = 0;
            grid->getItemPosition(i, &row, &column, &rs, &cs);
            // Turns a place in the two-column grid into one number in reading order: row 0 column
            // 1 gives 1, and row 1 column 0 gives 2.
            placed.append({grid->itemAt(i)->widget()->property("itemId").toInt(), row * 2 + column});
        }
        // A grid layout returns its items in the order they were added, not by position, so they
        // are sorted by place before they are compared.
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return placed;
    }

    void fileMenuLayout() {
        SetFeatures(true, false);
        SetDisks(false, false, false, 0);
        SourceFileWidgetController c;
        c.Widget();
        SourceFileWidget* w = c.FileWidget();
        QVERIFY(w->IsMenuShown());
        using L = QList<QPair<int, int>>;
        // With no disks, the photos (6), cast files (3) and local files (4) take places 0 to 2
        // without gaps. When the three disks appear further down, they go in after the photos and
        // push 3 and 4 on to places 4 and 5.
        QCOMPARE(Layout(w, 0), (L{{6, 0}, {3, 1}, {4, 2}}));
        QCOMPARE(Layout(w, 1), (L{{5, 0}}));
        QCOMPARE(w->ItemWidget(6)->objectName(), QString("file-type-item"));
        QCOMPARE(w->ItemWidget(6)->size(), QSize(80, 86));
        QCOMPARE(w->ItemButton(5)->objectName(), QString("tlmrcloud-btn"));
        SetDisks(true, true, true, 0);
        QCOMPARE(Layout(w, 0), (L{{6, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}));
        SetFeatures(false, false);
        SetDisks(true, false, false, 0);
        // With the file-source flag off, cast files and local files leave the grid, so only the
        // photos and the U disk remain.
        QCOMPARE(Layout(w, 0), (L{{6, 0}, {0, 1}}));
        QVERIFY(w->ItemWidget(3)->isHidden());
        SetFeatures(true, false);
    }

    // Each label's text stands nearer its own tile than the tile of the next row.
    void fileMenuLabelsKeepToTheirTiles() {
        SetFeatures(true, false);
        SetDisks(false, false, false, 0);
        SourceFileWidgetController c;
        c.Widget();
        SourceFileWidget* w = c.FileWidget();
        // The page needs a real size and has to be on screen, since the positions compared below
        // come from the finished layout.
        w->resize(300, 640);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Photos (row 0) above local files (row 1) in the first column.
        const QWidget* upper = w->ItemWidget(6);
        const QWidget* lower = w->ItemWidget(4);
        const auto* label = upper->findChild<QLabel*>("menu-item-title");
        QVERIFY(label);
        const QFontMetrics fm(label->font());
        // A label can be larger than its text, so its own frame would say little about distance.
        // This works out where the text itself is drawn, from the alignment and the font, and
        // moves it into the page's coordinates.
        const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                               QSize(fm.horizontalAdvance(label->text()), fm.height()),
                                               label->contentsRect())
                               .translated(label->mapTo(w, QPoint(0, 0)));
        const QRect own(w->ItemButton(6)->mapTo(w, QPoint(0, 0)), w->ItemButton(6)->size());
        const QRect next(w->ItemButton(4)->mapTo(w, QPoint(0, 0)), w->ItemButton(4)->size());
        QVERIFY(lower->isVisible());
        QVERIFY(next.top() > own.bottom());
        // Zero or more means that the text does not overlap its own tile. It must also be strictly
        // smaller than the gap to the tile below, or the label would seem to belong to that one.
        const int toOwn = text.top() - own.bottom();
        const int toNext = next.top() - text.bottom();
        QVERIFY2(toOwn >= 0 && toOwn < toNext, qPrintable(QString("%1 px to its tile, %2 px to the next").arg(toOwn).arg(toNext)));
        w->hide();
    }

    void fileMenuPages_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::newRow("cast files") << 3 << "#569" << "#1515";
        QTest::newRow("cloud downloads") << 5 << "#591" << "#1516";
        // An empty description means that the label must be hidden, not shown blank.
        QTest::newRow("U disk") << 0 << "#566" << "";
    }
    void fileMenuPages() {
        QFETCH(int, item);
        QFETCH(QString, title);
        QFETCH(QString, description);
        SetFeatures(true, false);
        SetDisks(true, false, true, BoxDisks::kHardDiskId);
        SourceFileWidgetController c;
        c.Widget();
        SourceFileWidget* w = c.FileWidget();
        m_box->ClearRequestLog();
        w->ItemButton(item)->click();
        QVERIFY(!w->IsMenuShown());
        auto* page = qobject_cast<SourceBaseWidget*>(w->CurrentPage());
        QVERIFY(page);
        QCOMPARE(w->Container()->CurrentWidget(), page);
        QCOMPARE(page->TitleLabel()->text(), title);
        QCOMPARE(page->DescriptionLabel()->isHidden(), description.isEmpty());
        if (!description.isEmpty()) QCOMPARE(page->DescriptionLabel()->text(), description);
        // Seven children, matching the menu's item ids 0 to 6, whichever item was clicked.
        QCOMPARE(c.Children().size(), 7);
        QTRY_COMPARE_WITH_TIMEOUT(Logged(m_box.get(), "DiskPath").size(), 1, kWait);
        // Home on the page brings the menu back; a disk push does too, with the buttons applied.
        page->findChild<QPushButton*>(item == 0 ? "home-button" : "back-button")->click();
        QVERIFY(w->IsMenuShown());
        w->ItemButton(item)->click();
        QTRY_COMPARE_WITH_TIMEOUT(Logged(m_box.get(), "DiskPath").size(), 2, kWait);  // every choice refreshes
        QVERIFY(!w->IsMenuShown());
        // Takes the U disk away while a page is open. The push closes the page whatever its kind,
        // and the U disk's button must be gone from the menu that comes back.
        SetDisks(false, false, true, BoxDisks::kHardDiskId);
        QVERIFY(w->IsMenuShown());
        QVERIFY(w->ItemWidget(0)->isHidden());
    }

    void unmountTheUDisk() {
        CloseToasts();
        SetFeatures(true, false);
        SetDisks(true, false, true, BoxDisks::kHardDiskId);
        SourceFileWidgetController c;
        c.Widget();
        SourceFileWidget* w = c.FileWidget();
        SourceDiskButton* udisk = w->ItemButton(0);
        SourceDiskButton* hard = w->ItemButton(2);
        // Delivers a press and a release straight to the button, so the result is there when the
        // call returns. The release carries no held button, as it does when a real one is let go.
        auto press = [](QWidget* b, Qt::MouseButton button) {
            QMouseEvent e(QEvent::MouseButtonPress, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)), button, button,
                          Qt::NoModifier);
            QApplication::sendEvent(b, &e);
            QMouseEvent r(QEvent::MouseButtonRelease, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)), button, Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(b, &r);
        };
        press(udisk, Qt::LeftButton);
        QVERIFY(!udisk->UnmountMenu());
        // The left press opened the disk's page, so the menu is brought back before the other
        // buttons are tried.
        w->OnShowDiskMenu();
        press(hard, Qt::RightButton);
        QVERIFY(!hard->UnmountMenu());
        press(udisk, Qt::RightButton);
        QVERIFY(udisk->UnmountMenu());
        QCOMPARE(udisk->UnmountMenu()->actions().size(), 1);
        // The same action is triggered twice below, after the menu was hidden, so hiding the menu
        // must not delete it.
        QAction* unmount = udisk->UnmountMenu()->actions().first();
        QCOMPARE(unmount->text(), QString("#587"));
        udisk->UnmountMenu()->hide();

        // A refusal says why; the button stays and the next unmount is sent again.
        m_box->ClearRequestLog();
        m_box->RefuseRequest("UnmountDisk", 12, "the disk is in use");
        unmount->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Toasts().contains("the disk is in use"), kWait);
        QCOMPARE(Logged(m_box.get(), "UnmountDisk").size(), 1);
        QVERIFY(!w->ItemWidget(0)->isHidden());
        QVERIFY(Disks()->IsDiskPresent(BoxDisks::kUDiskId));
        unmount->trigger();
        // The button goes away once the box's new disk state has come back. Both attempts are in
        // the log, which was cleared before the first.
        QTRY_VERIFY_WITH_TIMEOUT(w->ItemWidget(0)->isHidden(), kWait);
        QCOMPARE(Logged(m_box.get(), "UnmountDisk").size(), 2);
        QVERIFY(!Data()->GetUDisk().IsValid());
        CloseToasts();
    }

    // ---- local files ----

    void localFilters() {
        QTemporaryDir temp;
        QDir tree(temp.path() + "/tree");
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QStringList media;
        for (const QString& filter : SourceDiskLocalModel::NameFilters(false)) {
            // Drops the leading star of a filter, so "*.png" becomes the file "f.png". This gives
            // one file for each filter of the list without documents, and the test follows the
            // list when it changes.
            const QString name = "f" + filter.mid(1);
            MakeFile(tree.path(), name, now);
            media.append(name);
        }
        MakeFile(tree.path(), "report.pdf", now);
        MakeFile(tree.path(), "other.xyz", now);
        MakeFile(tree.path() + "/only-other", "a.xyz", now);
        QDir().mkpath(tree.path() + "/sub");
        SetFeatures(true, false);
        SourceDiskLocalWidgetController c;
        c.RefreshList();
        SourceDiskLocalModel* model = c.LocalModel();
        emit c.DiskWidget()->enterDir(tree.path());
        const QModelIndex folder = model->index(tree.path());
        // report.pdf and other.xyz are left out on purpose: the first is a document and the flag
        // is off, the second fits no filter. Folders are listed even when nothing inside them
        // would be.
        QStringList expected = media + QStringList{"only-other", "sub"};
        expected.sort();
        // Reads the rows afresh on each try, because the folder's content arrives while the test
        // waits. The names are sorted on both sides, so only the set counts and not the order.
        auto names = [&] {
            QStringList n;
            for (int r = 0; r < model->rowCount(folder); ++r) n.append(model->index(r, 0, folder).data(Qt::DisplayRole).toString());
            n.sort();
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(names(), expected, kWait);
        QCOMPARE(c.DiskWidget()->ListView()->rootIndex(), folder);
        QCOMPARE(c.DiskWidget()->findChild<QLabel*>("title-label")->text(), QDir(tree.path()).dirName());

        // Documents while the flag is set: the report is listed and dragged as a local source.
        SetFeatures(true, true);
        c.RefreshList();
        QTRY_VERIFY_WITH_TIMEOUT(model->index(tree.path() + "/report.pdf").isValid() &&
                                     names().contains("report.pdf"), kWait);
        const QModelIndex report = model->index(tree.path() + "/report.pdf");
        QVERIFY(model->flags(report) & Qt::ItemIsDragEnabled);
        // Watches the signal that the model sends when it makes drag data. It is expected once,
        // before mimeData returns.
        QSignalSpy sent(model, &SourceDiskLocalModel::mineDataSended);
        std::unique_ptr<QMimeData> mime(model->mimeData({report}));
        QVERIFY(mime && mime->hasFormat("custom/surface"));
        QCOMPARE(sent.count(), 1);
        QByteArray bytes = mime->data("custom/surface");
        QDataStream in(&bytes, QIODevice::ReadOnly);
        SurfaceItem dragged;
        in >> dragged;
        QCOMPARE(dragged.GetType(), 7);
        QCOMPARE(dragged.GetLocal(), 1);
        QCOMPARE(dragged.GetFilePath(), QFileInfo(tree.path() + "/report.pdf").absoluteFilePath());
        QVERIFY(!model->mimeData({model->index(tree.path() + "/sub")}));  // folders are not dragged

        // A folder with only other files shows the empty page once loaded.
        emit c.DiskWidget()->enterDir(tree.path() + "/only-other");
        QTRY_VERIFY_WITH_TIMEOUT(c.DiskWidget()->IsEmptyShown(), kWait);
        c.OnGoBack();
        // Checked at once after going back: the empty page must not stay over a folder that has
        // files.
        QVERIFY(!c.DiskWidget()->IsEmptyShown());
        SetFeatures(true, false);
    }

    void localHomeLevel() {
        QTemporaryDir temp;
        QDir tree(temp.path() + "/tree");
        QDir().mkpath(tree.path() + "/inner");
        SourceDiskLocalWidgetController c;
        // Fixed entries replace the machine's own drives, so the expected names are the same
        // everywhere. An entry whose last value is true shows its label with the path in brackets,
        // or text 616 when the label is empty; the others show the path alone.
        c.LocalModel()->SetTopEntries({{"/", QString(), false},
                                       {QDir::homePath(), QString(), false},
                                       {"/mnt/stick", "STICK", true},
                                       {"/media/nolabel", QString(), true}});
        c.RefreshList();
        QAbstractItemModel* shown = c.DiskWidget()->ListView()->model();
        QCOMPARE(RowNames(shown), (QStringList{"/", QDir::homePath(), "STICK (/mnt/stick)", "#616 (/media/nolabel)"}));
        for (int r = 0; r < shown->rowCount(); ++r) {
            QVERIFY(shown->index(r, 0).data(SourceRole::Photo).value<PhotoModel>().GetIsDir());
            QVERIFY(!shown->mimeData({shown->index(r, 0)}));
        }
        QLabel* title = c.DiskWidget()->findChild<QLabel*>("title-label");
        QCOMPARE(title->text(), QString());
        // Down two levels and back level by level, then to the menu.
        emit c.DiskWidget()->enterDir(tree.path());
        QCOMPARE(title->text(), QDir(tree.path()).dirName());
        emit c.DiskWidget()->enterDir(tree.path() + "/inner");
        QCOMPARE(title->text(), QString("inner"));
        c.OnGoBack();
        QCOMPARE(title->text(), QDir(tree.path()).dirName());
        QCOMPARE(c.CurrentPath(), tree.path());
        // Back follows the folders that were entered, not the file tree. The tree was entered
        // straight from the home level, so one step leads home and not to its parent folder on the
        // disk.
        c.OnGoBack();
        QCOMPARE(title->text(), QString());
        QCOMPARE(c.CurrentPath(), c.HomePath());
        // The cast gives both sides the same pointer type, which QCOMPARE needs. The home level is
        // a model of its own, set on the view in place of the folder model.
        QCOMPARE(c.DiskWidget()->ListView()->model(), static_cast<QAbstractItemModel*>(c.LocalModel()->HomeModel()));
        QSignalSpy home(&c, &SourceDiskWidgetController::goHome);
        c.OnGoBack();
        QCOMPARE(home.count(), 1);
    }


    // ---- the simulated box keeps requests inside each disk's folder ----

    void boxPathsStayInsideTheDisk_data() {
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("path");
        QTest::newRow("list above the disk") << "DiskPath" << "../";
        QTest::newRow("list the system") << "DiskPath" << "/etc";
        QTest::newRow("list through a link") << "DiskPath" << "link-out";
        QTest::newRow("delete above the disk") << "DeleteDiskFile" << "../outside.txt";
        // "@other" is a placeholder: the real path exists only after the test has made the file,
        // so it is put in there.
        QTest::newRow("delete another disk's file") << "DeleteDiskFile" << "@other";
        QTest::newRow("delete through a link") << "DeleteDiskFile" << "link-out/outside.txt";
    }
    void boxPathsStayInsideTheDisk() {
        QFETCH(QString, api);
        QFETCH(QString, path);
        const QString root = Disks()->Folder(BoxDisks::kCastFilesId);
        ClearFolder(BoxDisks::kCastFilesId);
        const QString outside = MakeFile(m_sandbox.path(), "outside.txt", QDateTime::currentMSecsSinceEpoch());
        const QString other = MakeFile(Disks()->Folder(BoxDisks::kCloudDownloadsId), "other.png",
                                       QDateTime::currentMSecsSinceEpoch());
        // The link lies inside the disk's folder but points to the sandbox folder, so
        // "link-out/outside.txt" names a real file that does not belong to the disk.
        QVERIFY(QFile::link(m_sandbox.path(), root + "/link-out"));
        if (path == "@other") path = other;
        struct Catch : ApiManagerCallback {
            // Starts at -1 and is set only by an answer. A call that fails outright therefore
            // passes the check for a result other than 0, just as an answer with an error does.
            // The object is declared before the two managers, so it outlives them and their
            // pointer to it stays valid.
            int result = -1;
            bool done = false;
            void OnCallApiDidSuccess(ApiManager*, ApiResponse* r) override { result = r->GetResult(); done = true; }
            void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
        } caught;
        DiskPathManager list;
        DeleteDiskFileManager del;
        if (api == "DiskPath") {
            list.SetCallback(&caught);
            list.SetDiskID(BoxDisks::kCastFilesId);
            list.SetPath(path);
            list.LoadData();
        } else {
            del.SetCallback(&caught);
            del.SetDiskID(BoxDisks::kCastFilesId);
            del.SetPathList({path});
            del.LoadData();
        }
        QTRY_VERIFY_WITH_TIMEOUT(caught.done, kWait);
        QVERIFY(caught.result != 0);
        QVERIFY(QFile::exists(outside));
        QVERIFY(QFile::exists(other));
        // The folder is shared with later tests, which would otherwise find the link among its
        // rows.
        QFile::remove(root + "/link-out");
    }

    void boxServesPhotoThumbnails() {
        SetDisks(true, false, true, BoxDisks::kHardDiskId);
        ClearFolder(BoxDisks::kHardDiskId);
        // The content is plain text under a picture's name, so the comparison below shows that the
        // box returns the bytes of the file unchanged.
        const QString path = MakeFile(Disks()->Folder(BoxDisks::kHardDiskId), "p.png", QDateTime::currentMSecsSinceEpoch(),
                                      QByteArray("picture bytes"));
        QNetworkAccessManager net;
        std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(WebImageLoaderTask::BoxFileUrl(kAddress, path, BoxDisks::kHardDiskId))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), kWait);
        QCOMPARE(reply->readAll(), QByteArray("picture bytes"));
    }

    // The photo page's "show all" reaches the source menu's photo browser request.
    void showAllReachesTheSourceMenu() {
        SourceMenuController menu;
        menu.Widget();
        QSignalSpy photos(&menu, &SourceMenuController::showPhotos);
        // The file page is number 3 in the source menu. The click below has to pass from the photo
        // page through the file page's controller to the menu's own signal.
        QWidget* page = menu.WidgetAt(3);
        auto* files = qobject_cast<SourceFileWidget*>(page);
        QVERIFY(files);
        files->ItemButton(SourceFileWidget::ItemPhotos)->click();
        auto* photoPage = qobject_cast<SourcePhotoWidget*>(files->CurrentPage());
        QVERIFY(photoPage);
        photoPage->ShowAllButton()->click();
        QCOMPARE(photos.count(), 1);
    }

    // ---- PhotosManager ----

    void photosByDate() {
        SetDisks(true, false, true, BoxDisks::kUDiskId);
        ClearFolder(BoxDisks::kUDiskId);
        const QString root = Disks()->Folder(BoxDisks::kUDiskId);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        MakeFile(root, "new.png", now);
        MakeFile(root + "/sub", "old.mp4", now - 3 * kDayMs);
        MakeFile(root, "mid.jpg", now - 3 * kDayMs + 1000);
        // Fits neither pictures nor videos, so it must not appear: today is expected to hold
        // new.png alone.
        MakeFile(root, "notes.txt", now);
        PhotoReports reports;
        auto* manager = new PhotosManager;
        manager->SetPhotosManagerDelegate(&reports);
        // The dates are null until a first load has finished. After a load without photos they are
        // an empty list instead, as photosWithoutStorageDisk shows.
        QVERIFY(!manager->PhotoDates());
        QVERIFY(manager->LoadPhotos(1));
        QVERIFY(!manager->LoadPhotos(1));  // one load at a time
        QTRY_COMPARE_WITH_TIMEOUT(reports.loaded.size(), 1, kWait);
        QCOMPARE(reports.loaded.first(), qMakePair(1, true));
        QCOMPARE(Logged(m_box.get(), "PhotoList").last().value("DiskID").toInt(), BoxDisks::kUDiskId);
        QList<PhotoDateModel*>* dates = manager->PhotoDates();
        QVERIFY(dates);
        QCOMPARE(dates->size(), 2);
        const QString today = QDateTime::fromMSecsSinceEpoch(now).toString("yyyy-MM-dd");
        QCOMPARE(dates->at(0)->GetDate(), today);
        QList<PhotoModel*>* first = manager->Photos()->value(today);
        QCOMPARE(first->size(), 1);
        QCOMPARE(first->first()->GetFileName(), QString("new.png"));
        QList<PhotoModel*>* second = manager->Photos()->value(dates->at(1)->GetDate());
        QCOMPARE(second->size(), 2);
        QCOMPARE(second->at(0)->GetFileName(), QString("mid.jpg"));
        QCOMPARE(second->at(1)->GetFileName(), QString("old.mp4"));
        QCOMPARE(second->at(1)->GetFileType(), 3);

        // Deleting takes the list and its models; the box deletes on the storage disk.
        auto* doomed = new QList<PhotoModel*>{new PhotoModel(*first->first())};
        manager->DeletePhotos(doomed);
        QTRY_COMPARE_WITH_TIMEOUT(reports.deleted.size(), 1, kWait);
        QCOMPARE(reports.deleted.first(), true);
        const QJsonObject del = Logged(m_box.get(), "DeleteDiskFile").first();
        QCOMPARE(del.value("DiskID").toInt(), BoxDisks::kUDiskId);
        QVERIFY(!QFile::exists(root + "/new.png"));
        QVERIFY(manager->LoadPhotos(1));
        QTRY_COMPARE_WITH_TIMEOUT(reports.loaded.size(), 2, kWait);
        QCOMPARE(manager->PhotoDates()->size(), 1);

        // A refused deletion is reported as failed; a refused listing as an error with its message.
        m_box->RefuseRequest("DeleteDiskFile", 9, "busy");
        manager->DeletePhotos(new QList<PhotoModel*>{new PhotoModel(*manager->Photos()->first()->first())});
        QTRY_COMPARE_WITH_TIMEOUT(reports.deleted.size(), 2, kWait);
        QCOMPARE(reports.deleted.last(), false);
        m_box->RefuseRequest("PhotoList", 9, "disk busy");
        QVERIFY(manager->LoadPhotos(1));
        QTRY_COMPARE_WITH_TIMEOUT(reports.errors.size(), 1, kWait);
        QCOMPARE(reports.errors.first(), QString("disk busy"));

        // A new storage disk is reported.
        SetDisks(true, false, true, BoxDisks::kHardDiskId);
        // SetDisks brings at least four updates, but only one of its calls changes the storage
        // disk, so exactly one change may be reported.
        QCOMPARE(reports.diskChanges, 1);
        delete manager;
    }

    // Two list answers back to back, fifty times: the second is the one taken each time, once; a
    // worker replaced meanwhile is never taken for its successor.
    void photosTwoAnswersBackToBack() {
        SetDisks(true, false, true, BoxDisks::kUDiskId);
        ClearFolder(BoxDisks::kUDiskId);
        PhotoReports reports;
        PhotosManager manager;
        manager.SetPhotosManagerDelegate(&reports);
        // A real load comes first, so that the request object the answers are said to come from
        // exists. It also accounts for the first of the 51 reports counted at the end.
        QVERIFY(manager.LoadPhotos(1));
        QTRY_COMPARE_WITH_TIMEOUT(reports.loaded.size(), 1, kWait);
        auto* list = manager.findChild<PhotoListManager*>();
        QVERIFY(list);
        auto answer = [](int photos) {
            QJsonArray files;
            for (int i = 0; i < photos; ++i) {
                files.append(QJsonObject{{"Path", QString("/p%1.png").arg(i)}, {"Name", QString("p%1.png").arg(i)},
                                         {"FileType", FileInfo::KindPicture}, {"ModifyTime", 1000000 + i}});
            }
            auto response = std::make_unique<DiskPathResponse>();
            response->SetPropertyWithJsonObject(QJsonObject{{"Files", files}});
            return response;
        };
        auto shown = [&manager] {
            int n = 0;
            for (QList<PhotoModel*>* photos : *manager.Photos()) n += photos->size();
            return n;
        };
        for (int round = 0; round < 50; ++round) {
            const int before = reports.loaded.size();
            // 2000 photos against 3: the first answer takes longer to work through, so it is
            // likely still in progress when the second one replaces it. Both responses live until
            // the end of the round, past the wait.
            const auto first = answer(2000);
            const auto second = answer(3);
            manager.OnCallApiDidSuccess(list, first.get());
            manager.OnCallApiDidSuccess(list, second.get());
            QTRY_COMPARE_WITH_TIMEOUT(reports.loaded.size(), before + 1, kWait);
            // Only the second answer may be shown: 2000 would mean that the replaced one won, and
            // 2003 that the two were mixed.
            QCOMPARE(shown(), 3);
        }
        // Lets a report that is still queued come in before the final count. One load at the start
        // and fifty rounds make 51, and a late report from a replaced worker would go beyond that.
        QCoreApplication::processEvents();
        QCOMPARE(reports.loaded.size(), 51);
    }

    void photosWithoutStorageDisk() {
        SetDisks(false, false, false, 0);
        PhotoReports reports;
        PhotosManager manager;
        manager.SetPhotosManagerDelegate(&reports);
        // Kind 0 means no storage disk. The load is still accepted and reported through the event
        // loop, with an empty list and without a request to the box.
        QVERIFY(manager.LoadPhotos(0));
        QTRY_COMPARE_WITH_TIMEOUT(reports.loaded.size(), 1, kWait);
        QVERIFY(manager.PhotoDates()->isEmpty());
        QVERIFY(Logged(m_box.get(), "PhotoList").isEmpty());
    }
};

// Supplies main with the application object that the widgets need. The include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(SourceFilesTest)
#include "tst_source_files.moc"
