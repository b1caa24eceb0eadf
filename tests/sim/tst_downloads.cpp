// Downloads from a box's file service on a shared network: no redirect off the box, a size limit
// declared and read, a total time limit that frees the slot of a trickling download, and a cache
// that keeps pictures only, bounded in bytes.
#include <QtTest>

#include "BoxSimulator.h"
#include "HttpDownloadCacheManager.h"
#include "TestNet.h"

namespace {

const QString kBox = testnet::Address(47);
const QString kOtherHost = testnet::Address(48);

HttpDownloadPair Pair(const QString& id, const QString& host, const QString& path) {
    HttpDownloadPair p;
    p.SetDownloadId(id);
    p.SetDownloadUrl(QStringLiteral("http://%1:9072/file?path=%2").arg(host, path));
    return p;
}

// What the manager reported, by id.
struct Results : QObject {
    explicit Results(HttpDownloadCacheManager* downloads) {
        connect(downloads, &HttpDownloadCacheManager::finishedOne, this,
                [this, downloads](HttpDownloadPair pair) { finished.insert(pair.GetDownloadId(), downloads->GetData()); });
        connect(downloads, &HttpDownloadCacheManager::failedOne, this,
                [this](HttpDownloadPair pair) { failed << pair.GetDownloadId(); });
    }
    bool Done(const QString& id) const { return finished.contains(id) || failed.contains(id); }
    QMap<QString, QByteArray> finished;
    QStringList failed;
};

BoxSimulator::FileAnswer Body(const QByteArray& body, qint64 declared = -1) {
    BoxSimulator::FileAnswer a;
    a.body = body;
    a.declaredLength = declared;
    return a;
}

// A picture header followed by padding: a picture of the given size on the wire.
QByteArray PictureOfSize(int bytes) {
    QByteArray picture = BoxSimulator::BlankPng(4, 4);
    picture.append(QByteArray(bytes - picture.size(), '\0'));
    return picture;
}

}  // namespace

class TestDownloads : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_sandbox;
    std::unique_ptr<BoxSimulator> m_box;
    std::unique_ptr<BoxSimulator> m_other;

    std::unique_ptr<BoxSimulator> StartBox(const QString& address) {
        BoxSimulator::Options o;
        o.address = address;
        o.sandbox = m_sandbox.path();
        o.controlPort = 0;
        o.streamPort = 0;
        auto box = std::make_unique<BoxSimulator>(o);
        QString error;
        if (!box->Start(&error)) qWarning() << error;
        return box;
    }

    // Downloads path from the box as the id "t" and waits for its end.
    static bool FetchOne(HttpDownloadCacheManager& downloads, const Results& results, const QString& path) {
        downloads.AddDownloadPair(Pair("t", kBox, path));
        downloads.LoadData();
        return QTest::qWaitFor([&] { return results.Done("t"); }, 20000);
    }

private slots:
    void init() {
        m_box = StartBox(kBox);
        m_other = StartBox(kOtherHost);
        QVERIFY(m_box->IsRunning());
        QVERIFY(m_other->IsRunning());
        m_other->SetFileAnswer(QStringLiteral("p.png"), Body(BoxSimulator::BlankPng(2, 2)));
        m_box->SetFileAnswer(QStringLiteral("p.png"), Body(BoxSimulator::BlankPng(2, 2)));
    }
    void cleanup() {
        m_box.reset();
        m_other.reset();
    }

    void redirect_data() {
        QTest::addColumn<bool>("sameHost");
        QTest::newRow("on the box itself: followed") << true;
        QTest::newRow("to another host: not followed") << false;
    }
    void redirect() {
        QFETCH(bool, sameHost);
        BoxSimulator::FileAnswer moved;
        moved.kind = BoxSimulator::FileAnswer::Redirect;
        moved.location = QStringLiteral("http://%1:9072/file?path=p.png").arg(sameHost ? kBox : kOtherHost);
        m_box->SetFileAnswer(QStringLiteral("moved.png"), moved);
        HttpDownloadCacheManager downloads;
        Results results(&downloads);
        QVERIFY(FetchOne(downloads, results, "moved.png"));
        QCOMPARE(results.finished.contains("t"), sameHost);
        QCOMPARE(results.failed.contains("t"), !sameHost);
        QVERIFY(m_other->HttpRequests().isEmpty());
    }

    void sizeLimit_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<bool>("taken");
        const int limit = static_cast<int>(HttpDownloadCacheManager::kDefaultMaxSize);
        QTest::newRow("within, declared") << limit << true << true;
        QTest::newRow("over, declared") << limit + 1 << true << false;
        QTest::newRow("over, undeclared") << 3 * limit << false << false;
        QTest::newRow("within, undeclared") << limit / 2 << false << true;
    }
    void sizeLimit() {
        QFETCH(int, size);
        QFETCH(bool, declared);
        QFETCH(bool, taken);
        m_box->SetFileAnswer(QStringLiteral("big.png"), Body(PictureOfSize(size), declared ? -1 : -2));
        HttpDownloadCacheManager downloads;
        Results results(&downloads);
        QVERIFY(FetchOne(downloads, results, "big.png"));
        QCOMPARE(results.finished.contains("t"), taken);
        if (taken) QCOMPARE(results.finished.value("t").size(), size);
        QVERIFY(downloads.CachedBytes() <= (taken ? size : 0));
    }

    // Every slot taken by a download that trickles 1 KiB/s: each ends at the total time limit and
    // the download waiting behind them completes.
    void tricklingDownloadsEndAndFreeTheirSlots() {
        BoxSimulator::FileAnswer trickle;
        trickle.kind = BoxSimulator::FileAnswer::Trickle;
        trickle.body = PictureOfSize(64 * 1024);
        trickle.bytesPerSecond = 1024;
        HttpDownloadCacheManager downloads;
        downloads.SetTotalTimeout(1500);
        Results results(&downloads);
        for (int i = 0; i < HttpDownloadCacheManager::kParallel; ++i) {
            const QString path = QStringLiteral("slow%1.png").arg(i);
            m_box->SetFileAnswer(path, trickle);
            downloads.AddDownloadPair(Pair(QStringLiteral("slow%1").arg(i), kBox, path));
        }
        downloads.AddDownloadPair(Pair("waiting", kBox, "p.png"));
        downloads.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(results.finished.contains("waiting"), 15000);
        QCOMPARE(results.failed.size(), HttpDownloadCacheManager::kParallel);
        QCOMPARE(m_box->HttpRequests().size(), HttpDownloadCacheManager::kParallel + 1);
    }

    // What is not a picture is handed over but not kept; pictures are kept up to the byte bound,
    // the oldest dropped first.
    void cacheKeepsPicturesWithinBytes() {
        HttpDownloadCacheManager downloads;
        Results results(&downloads);
        m_box->SetFileAnswer(QStringLiteral("text.png"), Body(QByteArray(1000, 'x')));
        downloads.AddDownloadPair(Pair("text", kBox, "text.png"));
        const int each = 3 * 1024 * 1024;
        // Enough more than fit that every one of the first parallel downloads is dropped.
        const int count = static_cast<int>(HttpDownloadCacheManager::kMaxCachedBytes / each) + 2 * HttpDownloadCacheManager::kParallel;
        for (int i = 0; i < count; ++i) {
            const QString path = QStringLiteral("pic%1.png").arg(i);
            m_box->SetFileAnswer(path, Body(PictureOfSize(each)));
            downloads.AddDownloadPair(Pair(QStringLiteral("pic%1").arg(i), kBox, path));
        }
        downloads.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(results.finished.size(), count + 1, 30000);
        QCOMPARE(results.finished.value("text"), QByteArray(1000, 'x'));
        QVERIFY(downloads.GetCachedData("text").isEmpty());
        QVERIFY(downloads.CachedBytes() <= HttpDownloadCacheManager::kMaxCachedBytes);
        QVERIFY(downloads.CachedBytes() > HttpDownloadCacheManager::kMaxCachedBytes - each);
        QCOMPARE(downloads.GetCachedData(QStringLiteral("pic%1").arg(count - 1)).size(), each);
        QVERIFY(downloads.GetCachedData("pic0").isEmpty());
    }
};

QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
