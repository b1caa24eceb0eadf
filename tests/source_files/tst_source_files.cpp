#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "BoxDisks.h"
#include "KRNotificationCenter.h"
#include "PhotosManager.h"
#include "../source_panel/SourcePanelFixture.h"

namespace {
const QString kAddress = BoxSimulator::ProcessLoopbackAddress(91);
const QString kPin = QStringLiteral("4321");
constexpr int kWait = 10000;
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

DataCenter* Data() { return AppManager::DefaultManager()->GetDataCenter(); }

// Writes a file with the given modification time (ms since the epoch).
QString MakeFile(const QString& folder, const QString& name, qint64 msecs, const QByteArray& bytes = "x") {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(bytes);
    file.flush();
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(msecs), QFileDevice::FileModificationTime);
    file.close();
    return QFileInfo(path).canonicalFilePath();
}

QList<QJsonObject> Logged(BoxSimulator* box, const QString& api) {
    QList<QJsonObject> found;
    for (const QJsonObject& entry : box->RequestLog())
        if (entry.value("api").toString() == api) found.append(entry.value("data").toObject());
    return found;
}

// Records what PhotosManager reports.
class PhotoReports : public PhotosManagerDelegate {
public:
    void OnPhotosLoaded(int type, bool ok) override { loaded.append({type, ok}); }
    void OnPhotosDeleted(bool ok) override { deleted.append(ok); }
    void OnPhotosError(bool ok, QString message) override { errors.append(ok ? QString() : message); }
    void OnStorageDiskChanged() override { ++diskChanges; }
    QList<QPair<int, bool>> loaded;
    QList<bool> deleted;
    QStringList errors;
    int diskChanges = 0;
};
}  // namespace

class SourceFilesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_sandbox;
    std::unique_ptr<BoxSimulator> m_box;
    std::unique_ptr<AppManager> m_app;
    std::unique_ptr<SurfaceFeed> m_feed;

    BoxDisks* Disks() { return BoxDisks::Of(m_box.get()); }
    void ClearFolder(int diskId) {
        QDir folder(Disks()->Folder(diskId));
        folder.removeRecursively();
        QDir().mkpath(folder.path());
    }
    // Sets the disks on the box and waits until DataCenter has them.
    void SetDisks(bool udisk, bool cloud, bool hard, int storage) {
        QSignalSpy spy(m_box.get(), &BoxSimulator::requestReceived);
        const int before = m_diskUpdates;
        Disks()->SetDiskPresent(BoxDisks::kUDiskId, udisk);
        Disks()->SetDiskPresent(BoxDisks::kCloudDiskId, cloud);
        Disks()->SetDiskPresent(BoxDisks::kHardDiskId, hard);
        Disks()->SetStorageDisk(storage);
        QTRY_VERIFY_WITH_TIMEOUT(m_diskUpdates >= before + 4, kWait);
    }
    int m_diskUpdates = 0;
    struct DiskWatch : KRNotificationCallback {
        int* count;
        void OnReceiveNotification(const KRNotification&) override { ++*count; }
    } m_diskWatch;

private slots:
    void initTestCase() {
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
        QVERIFY(LogInWithPin(kAddress, kPin));
        m_app->StartStatusSync();
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("DiskStatusNotify"), 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(m_diskUpdates >= 1, kWait);
        m_feed = std::make_unique<SurfaceFeed>();
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteSurfaceUpdateNotify"), 1, kWait);
    }
    void cleanupTestCase() {
        KRNotificationCenter::DefaultCenter()->RemoveObserver(&m_diskWatch);
        m_feed.reset();
        m_app.reset();
        m_box.reset();
    }
    void init() {
        m_box->ClearRefusals();
        m_box->ClearRequestLog();
    }

    // ---- Common: the box's disks in DataCenter ----

    void disksReachDataCenter() {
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
        QCOMPARE(SurfaceItem(PhotoModel(FileInfo("/x/y.png", 2, false, 5))).GetLocal(), 0);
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
        MakeFile(root, "notes.txt", now);
        PhotoReports reports;
        auto* manager = new PhotosManager;
        manager->SetPhotosManagerDelegate(&reports);
        QVERIFY(!manager->PhotoDates());
        QVERIFY(manager->LoadPhotos(1));
        QVERIFY(!manager->LoadPhotos(1));  // one load at a time
        QTRY_COMPARE_WITH_TIMEOUT(reports.loaded.size(), 1, kWait);
        QCOMPARE(reports.loaded.first(), qMakePair(1, true));
        QCOMPARE(Logged(m_box.get(), "PhotoList").first().value("DiskID").toInt(), BoxDisks::kUDiskId);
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
        QCOMPARE(reports.diskChanges, 1);
        delete manager;
    }

    void photosWithoutStorageDisk() {
        SetDisks(false, false, false, 0);
        PhotoReports reports;
        PhotosManager manager;
        manager.SetPhotosManagerDelegate(&reports);
        QVERIFY(manager.LoadPhotos(0));
        QTRY_COMPARE_WITH_TIMEOUT(reports.loaded.size(), 1, kWait);
        QVERIFY(manager.PhotoDates()->isEmpty());
        QVERIFY(Logged(m_box.get(), "PhotoList").isEmpty());
    }
};

QTEST_MAIN(SourceFilesTest)
#include "tst_source_files.moc"
