// The simulated cloud's signed links and resumable upload sessions.
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

#include "CloudLink.h"
#include "CloudSimulator.h"

namespace {
const char kAccount[] = "links";
const char kPassword[] = "links secret 9";
// Upper limit for one plain HTTP request. If it runs out, Get carries on with the unfinished
// reply, whose missing status attribute converts to 0, so a status comparison fails instead of the
// test hanging.
constexpr int kWaitMs = 15000;

struct Got {
    int status = 0;
    QByteArray body;
    QByteArray etag;
};

// Fetches a URL with a fresh network manager and no login, so whatever access the request has must
// come from the URL itself. An empty range sends no Range header.
Got Get(const QString& url, const QByteArray& range = {}) {
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    if (!range.isEmpty()) request.setRawHeader("Range", range);
    QNetworkReply* reply = network.get(request);
    // The spy can be attached after get() because finished is emitted later, from the event loop
    // that wait() runs.
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(kWaitMs);
    Got got{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeader("ETag")};
    delete reply;
    return got;
}
}  // namespace

// Links are fetched with plain Get calls, while upload sessions go through the logged-in m_link.
// Qt Test runs init and cleanup around each test function and each data row, so no row sees files
// or sessions left by another.
class TestCloudLinks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void links_data();
    void links();
    void rangeOfALink();
    void logRedactsTheSignature();
    void sessionRoundTrip();
    void sessionChecks_data();
    void sessionChecks();

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<CloudSimulator> m_cloud;
    std::unique_ptr<CloudLink> m_link;
    QString m_file;
    QString m_other;
};

void TestCloudLinks::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    CloudSimulator::Options options;
    options.sandbox = m_tmp->filePath("cloud");
    m_cloud = std::make_unique<CloudSimulator>(options);
    QVERIFY(m_cloud->Start());
    QVERIFY(m_cloud->AddAccount(kAccount, kPassword));
    // Each digit equals its own offset, which makes a wrong range easy to spot.
    m_file = m_cloud->AddFile(kAccount, {}, "board.png", "0123456789");
    m_other = m_cloud->AddFile(kAccount, {}, "other.png", "other");
    // The client needs the running simulator's base URL and the account added above, so it is
    // built last.
    m_link = std::make_unique<CloudLink>(CloudLink::Options{m_cloud->BaseUrl(), kAccount, kPassword, 5000});
}

// Tears down in reverse order of creation: the client before its server, and the server before the
// directory holding its sandbox.
void TestCloudLinks::cleanup() {
    m_link.reset();
    m_cloud.reset();
    m_tmp.reset();
}

void TestCloudLinks::links_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("status");
    QTest::newRow("valid") << "" << 200;
    QTest::newRow("expired") << "expired" << 403;
    QTest::newRow("signature changed") << "signature" << 403;
    QTest::newRow("another file's id") << "id" << 403;
    QTest::newRow("later expiry") << "expires" << 403;
    QTest::newRow("no signature") << "none" << 403;
}

void TestCloudLinks::links() {
    QFETCH(QString, fault);
    QFETCH(int, status);
    // A negative lifetime gives a link that is already out of date but otherwise left as issued,
    // so that row tests the expiry rather than an edited query.
    QUrl url(m_cloud->SignedLink(kAccount, m_file, fault == "expired" ? -1000 : 60000));
    QUrlQuery query(url);
    // A null value only removes the key. Otherwise the pair is appended at the end, so the order
    // of the query items can change.
    auto replace = [&query](const QString& key, const QString& value) {
        query.removeQueryItem(key);
        if (!value.isNull()) query.addQueryItem(key, value);
    };
    if (fault == "signature") {
        QString sig = query.queryItemValue("signature");
        // Always yields a different character: a leading 0 becomes 1, anything else becomes 0.
        sig[0] = sig[0] == '0' ? '1' : '0';
        replace("signature", sig);
    } else if (fault == "id") {
        // The other file exists in the same account, so the refusal can't be put down to an
        // unknown id.
        replace("id", m_other);
    } else if (fault == "expires") {
        replace("expires", QString::number(query.queryItemValue("expires").toLongLong() + 1000000));
    } else if (fault == "none") {
        replace("signature", QString());
    }
    // The edits were made on a copy of the query and take effect only once it is set back.
    url.setQuery(query);
    const Got got = Get(url.toString());
    QCOMPARE(got.status, status);
    if (status == 200) {
        QCOMPARE(got.body, QByteArray("0123456789"));
        QCOMPARE(got.etag, '"' + QCryptographicHash::hash("0123456789", QCryptographicHash::Md5).toHex() + '"');
    }
}

void TestCloudLinks::rangeOfALink() {
    // Both ends of a byte range are inclusive, so 2-5 covers four bytes.
    const Got got = Get(m_cloud->SignedLink(kAccount, m_file, 60000), "bytes=2-5");
    QCOMPARE(got.status, 206);
    QCOMPARE(got.body, QByteArray("2345"));
}

void TestCloudLinks::logRedactsTheSignature() {
    const QString url = m_cloud->SignedLink(kAccount, m_file, 60000);
    const QString signature = QUrlQuery(QUrl(url)).queryItemValue("signature");
    QCOMPARE(Get(url).status, 200);
    const QList<QJsonObject> log = m_cloud->RequestLog();
    QVERIFY(!log.isEmpty());
    // The last entry belongs to the Get just made; the loop below then searches every entry for
    // the raw signature, in whatever field it might appear.
    const QJsonObject query = log.last().value("query").toObject();
    QCOMPARE(query.value("signature").toString(), QStringLiteral("<redacted>"));
    for (const QJsonObject& line : log)
        QVERIFY(!QJsonDocument(line).toJson().contains(signature.toLatin1()));
}

void TestCloudLinks::sessionRoundTrip() {
    // Ten bytes repeated 1000 times give 10000, sent below as 4000 and then 6000.
    const QByteArray bytes = QByteArray("resumable ").repeated(1000);
    const QString md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    const CloudLink::Result created = m_link->Call(
        "POST", "/files/uploads", {}, QJsonObject{{"parentId", ""}, {"name", "r.txt"}, {"size", bytes.size()}, {"md5", md5}});
    QVERIFY(created.Ok());
    const QString base = "/files/uploads/" + created.data.toObject().value("uploadId").toString();
    auto put = [&](qint64 offset, const QByteArray& range) {
        QUrlQuery query;
        query.addQueryItem("offset", QString::number(offset));
        return m_link->CallBytes("PUT", base, query, range);
    };
    QVERIFY(put(0, bytes.left(4000)).Ok());
    // The session stands at 4000, so a chunk for offset 0 is refused, and the query after it shows
    // that the refusal did not move the offset.
    QCOMPARE(put(0, bytes.left(10)).httpStatus, 409);  // not where the upload stands
    QCOMPARE(m_link->Call("GET", base).data.toObject().value("offset").toInt(), 4000);
    QVERIFY(put(4000, bytes.mid(4000)).Ok());
    const CloudLink::Result done = m_link->Call("POST", base + "/complete");
    QVERIFY(done.Ok());
    QCOMPARE(m_cloud->Contents(kAccount, done.data.toObject().value("Id").toString()), bytes);
    // Completing the upload must also remove its session.
    QCOMPARE(m_cloud->UploadSessionCount(), 0);
}

void TestCloudLinks::sessionChecks_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("md5 differs") << "md5";
    QTest::newRow("incomplete") << "short";
    QTest::newRow("aborted") << "abort";
    QTest::newRow("too long") << "long";
}

void TestCloudLinks::sessionChecks() {
    QFETCH(QString, fault);
    const QByteArray bytes("exactly these bytes");
    // The false checksum has the 32 hex digits of a real MD5, so it is well formed and differs
    // only in value.
    const QString md5 = fault == "md5" ? QString(32, 'a') : QString(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    const CloudLink::Result created = m_link->Call(
        "POST", "/files/uploads", {}, QJsonObject{{"parentId", ""}, {"name", "c.txt"}, {"size", bytes.size()}, {"md5", md5}});
    QVERIFY(created.Ok());
    const QString base = "/files/uploads/" + created.data.toObject().value("uploadId").toString();
    QUrlQuery query;
    query.addQueryItem("offset", "0");
    if (fault == "long") {
        // One byte more than the declared 19 is refused at the upload itself, before completion is
        // tried.
        QCOMPARE(m_link->CallBytes("PUT", base, query, bytes + "x").httpStatus, 413);
    } else {
        // The short row sends 5 of 19 bytes and the upload still succeeds; only completion can
        // notice the gap. The md5 and abort rows send everything.
        QVERIFY(m_link->CallBytes("PUT", base, query, fault == "short" ? bytes.left(5) : bytes).Ok());
    }
    if (fault == "abort") {
        QVERIFY(m_link->Call("DELETE", base).Ok());
        QCOMPARE(m_cloud->UploadSessionCount(), 0);
    }
    // Every row ends here: completion must fail, whatever the status, and no file may appear under
    // the name.
    QVERIFY(!m_link->Call("POST", base + "/complete").Ok());
    QVERIFY(m_cloud->FindChild(kAccount, {}, "c.txt").isEmpty());
}

QTEST_MAIN(TestCloudLinks)
#include "tst_cloud_links.moc"
