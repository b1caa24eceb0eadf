// The simulated cloud: its login and token rules, the file store confined to its sandbox, the
// folder rules, every fault, and a request log without secrets.
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include "CloudLink.h"
#include "CloudSimulator.h"
#include "SchoolDay.h"
#include "TestNet.h"

namespace {
// logHoldsNoSecret expects this name in the log as written; change both together.
const char kAccount[] = "teacher";
// The wrong-password row differs from this in the case of the first letter alone.
const char kPassword[] = "Correct horse 42";
constexpr int kShortTimeoutMs = 300;   // a link that gives up quickly under a delay or a rate limit
}

// CloudLink is the client under test and CloudSimulator the server it talks to. Call logs in when
// it has to and repeats a request after an expired token, while Send makes one request and reports
// what came back. Tests set up files and faults directly on m_cloud, then read its records to see
// what a request really changed.
class TestCloudSim : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusesNonLoopback();
    void loginRules_data();
    void loginRules();
    void expiredTokenLogsInAgain();
    void namesNeverLeaveSandbox_data();
    void namesNeverLeaveSandbox();
    void listsPagesKindsSearchAndUsage();
    void folderCannotMoveIntoItself();
    void deleteIsRecursive();
    void faults_data();
    void faults();
    void failPathOnceThenRecovers();
    void logHoldsNoSecret();

private:
    // Reads the address from the running cloud, so it can be used only after init has started it.
    // Tests that need a link to give up sooner pass or set a shorter timeout.
    CloudLink::Options LinkOptions(int timeoutMs = CloudLink::kTimeoutMs) const {
        return CloudLink::Options{m_cloud->BaseUrl(), kAccount, kPassword, timeoutMs};
    }
    std::unique_ptr<QTemporaryDir> m_tmp;  // a fresh sandbox per test
    // Declared after m_tmp and so destroyed before it, while its sandbox still exists.
    std::unique_ptr<CloudSimulator> m_cloud;
};

// Runs before each test function and each data row, which gives every one an empty store, an empty
// log and a single account.
void TestCloudSim::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    CloudSimulator::Options options;
    options.sandbox = m_tmp->filePath(QStringLiteral("sandbox"));
    options.requestLogPath = m_tmp->filePath(QStringLiteral("requests.log"));
    QFile::remove(options.requestLogPath);
    m_cloud = std::make_unique<CloudSimulator>(options);
    QString error;
    // Start comes before the account is added and before any test asks for BaseUrl.
    QVERIFY2(m_cloud->Start(&error), qPrintable(error));
    QVERIFY(m_cloud->Port() != 0);
    QVERIFY(m_cloud->AddAccount(kAccount, kPassword));
}

// The cloud goes first because its sandbox and log lie in the folder.
void TestCloudSim::cleanup() {
    m_cloud.reset();
    m_tmp.reset();
}

void TestCloudSim::refusesNonLoopback() {
    // Two wildcard addresses, which would listen on all interfaces, one address that is not
    // loopback, and a host name. Start has to fail for each of them.
    for (const QString& address : {QStringLiteral("0.0.0.0"), QStringLiteral("192.0.2.10"), QStringLiteral("::"),
                                   QStringLiteral("example.org")}) {
        CloudSimulator::Options options;
        options.address = address;
        // A folder of its own, so that this second cloud does not touch the store of m_cloud.
        options.sandbox = m_tmp->filePath(QStringLiteral("other"));
        CloudSimulator cloud(options);
        QVERIFY2(!cloud.Start(), qPrintable(address));
    }
    // The link refuses the same.
    QVERIFY(!CloudLink({QStringLiteral("http://192.0.2.10:80/api"), kAccount, kPassword}).IsValid());
    // A loopback host is not enough: the scheme has to be plain http as well.
    QVERIFY(!CloudLink({testnet::LoopbackUrl("https", 80, "/api"), kAccount, kPassword}).IsValid());
    // The counter-check: without it, a link that called everything invalid would pass the lines
    // above.
    QVERIFY(CloudLink(LinkOptions()).IsValid());
}

void TestCloudSim::loginRules_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::newRow("right") << kAccount << kPassword << 200;
    // Differs from the password in one letter's case, so the comparison has to be exact.
    QTest::newRow("wrong password") << kAccount << "correct horse 42" << 401;
    QTest::newRow("empty password") << kAccount << "" << 401;
    // An unknown account gets the same status as a wrong password.
    QTest::newRow("unknown account") << "nobody" << kPassword << 401;
}

void TestCloudSim::loginRules() {
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(int, status);
    CloudLink link({m_cloud->BaseUrl(), account, password});
    // LogIn tells success by its return value; the status column stands for 200 or a refusal.
    QCOMPARE(link.LogIn(), status == 200);
    // Without a token (or with a refused login) every other call is 401.
    QCOMPARE(link.Send("GET", QStringLiteral("/files/usage"), {}, {}, false).httpStatus, 401);
    // The last argument decides whether the token goes along. After a refused login there is none
    // to send, so the answer stays 401 even with true.
    QCOMPARE(link.Send("GET", QStringLiteral("/files/usage"), {}, {}, true).httpStatus, status == 200 ? 200 : 401);
}

void TestCloudSim::expiredTokenLogsInAgain() {
    CloudLink link(LinkOptions());
    // No LogIn before this: Call finds no token and logs in by itself, which makes the count 1.
    QVERIFY(link.Call("GET", QStringLiteral("/files/usage")).Ok());
    QCOMPARE(link.LoginCount(), 1);
    m_cloud->ExpireTokens();
    // Send passes the refusal on and does not log in again; otherwise the count below would not be
    // reached by the one login of the next Call.
    QCOMPARE(link.Send("GET", QStringLiteral("/files/usage"), {}, {}, true).httpStatus, 401);
    QVERIFY(link.Call("GET", QStringLiteral("/files/usage")).Ok());
    QCOMPARE(link.LoginCount(), 2);
}

// Each row is tried both as a new folder's name and as a file's new name, and both must give the
// same verdict.
void TestCloudSim::namesNeverLeaveSandbox_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "Unit 3.1" << true;
    // Two dots are refused as a whole name, not as part of one.
    QTest::newRow("dots inside") << "a..b" << true;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("self") << "." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("climb") << "../../escape" << false;
    // A separator on Windows, so it is refused on every platform like the slash.
    QTest::newRow("backslash") << "..\\escape" << false;
    QTest::newRow("absolute") << "/tmp/escape" << false;
    // Spaces alone do not count as a name.
    QTest::newRow("blank") << "   " << false;
    // One character over the limit, the shortest name that is too long.
    QTest::newRow("too long") << QString(CloudSimulator::kMaxNameLength + 1, QLatin1Char('n')) << false;
}

void TestCloudSim::namesNeverLeaveSandbox() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    CloudLink link(LinkOptions());
    const CloudLink::Result made = link.Call("POST", QStringLiteral("/files/dir"), {}, QJsonObject{{"parentId", ""}, {"name", name}});
    QCOMPARE(made.Ok(), accepted);
    // The file to rename gets a folder of its own, because an accepted name is already taken at
    // the top level by the folder made just above.
    const QString sub = m_cloud->AddFolder(kAccount, {}, QStringLiteral("sub"));
    const QString fileId = m_cloud->AddFile(kAccount, sub, QStringLiteral("notes.txt"), "hello");
    QVERIFY(!fileId.isEmpty());
    const CloudLink::Result renamed = link.Call("POST", QStringLiteral("/files/rename"), {}, QJsonObject{{"id", fileId}, {"name", name}});
    QCOMPARE(renamed.Ok(), accepted);
    // No name is ever a path: nothing but the sandbox and the log lies in the test folder, and
    // every stored file is named by an id.
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({QStringLiteral("requests.log"), QStringLiteral("sandbox")}));
    // Walks all levels of the sandbox, hidden files included, so that a file stored under a
    // client's name would be found wherever it landed.
    QDirIterator it(m_tmp->filePath(QStringLiteral("sandbox")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        it.next();
        // The pattern is anchored at both ends: the whole file name has to be 32 lower-case hex
        // digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(it.fileName()).hasMatch(),
                 qPrintable(it.filePath()));
        ++files;
    }
    // The one file is the contents of notes.txt. Folders leave no file behind, and the rename
    // neither adds nor copies one.
    QCOMPARE(files, 1);
}

void TestCloudSim::listsPagesKindsSearchAndUsage() {
    m_cloud->SeedDemoTree(kAccount);
    CloudLink link(LinkOptions());
    // Gives the records of one listing. A reply without them yields an empty array, so a failed
    // call shows up in the counts and names checked below.
    auto records = [&link](const QString& path, const QUrlQuery& query) {
        const CloudLink::Result r = link.Call("GET", path, query);
        return r.data.toObject().value(QStringLiteral("records")).toArray();
    };
    const QJsonArray top = records(QStringLiteral("/files/children"),
                                   QUrlQuery(QStringLiteral("parentId=&current=1&size=10000")));
    QStringList names;
    for (const QJsonValue& v : top)
        names << v.toObject().value(QStringLiteral("Name")).toString();
    QCOMPARE(names, m_cloud->ChildNames(kAccount, {}).size() == names.size() ? names : QStringList());
    // Folders are listed before files, and the fixed one comes first.
    QCOMPARE(names.mid(0, 2), QStringList({QStringLiteral("Lesson recordings"), QStringLiteral("Unit 3.1")}));
    QVERIFY(top.at(0).toObject().value(QStringLiteral("IsFixed")).toBool());
    QVERIFY(top.at(0).toObject().value(QStringLiteral("IsDir")).toBool());
    // A page of two, then the next one.
    QCOMPARE(records(QStringLiteral("/files/children"), QUrlQuery(QStringLiteral("parentId=&current=2&size=2")))
                 .at(0).toObject().value(QStringLiteral("Name")).toString(), names.at(2));
    // Kinds by extension; search by key over every level.
    const QJsonArray videos = records(QStringLiteral("/files/kind"), QUrlQuery(QStringLiteral("type=2")));
    // The two demo clips and the three recordings, gathered from all levels by their extension.
    QCOMPARE(videos.size(), 5);
    // Matches Water cycle.pdf in the middle of its name; the kind checked next shows that a pdf
    // counts as a document.
    const QJsonArray found = records(QStringLiteral("/files/search"), QUrlQuery(QStringLiteral("key=cycle")));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).toObject().value(QStringLiteral("Type")).toInt(), int(CloudSimulator::KindDocument));
    const QJsonObject usage = link.Call("GET", QStringLiteral("/files/usage")).data.toObject();
    // The recordings are counted in use like other files, although their folder is a fixed one.
    const qint64 recordings = CloudSimulator::kDemoRecordingBytes[0] + CloudSimulator::kDemoRecordingBytes[1] +
                              CloudSimulator::kDemoRecordingBytes[2];
    // The KiB figures add up to 5590, or 5724160 bytes, with clips and recordings added in bytes.
    // JSON numbers are doubles, which hold sums of this size exactly.
    QCOMPARE(usage.value(QStringLiteral("used")).toDouble(),
             double((96 + 180 + 640 + 3100 + 1250 + 180 + 120 + 24) * 1024 + CloudSimulator::kDemoClipBytes[0] +
                    CloudSimulator::kDemoClipBytes[1] + recordings));
    QVERIFY(usage.value(QStringLiteral("total")).toDouble() > usage.value(QStringLiteral("used")).toDouble());
    // The demo pictures are pictures a viewer can show.
    for (const QString& name :
         {QStringLiteral("Blackboard.png"), QStringLiteral("Field trip.jpg"), QStringLiteral("Sunset.png")}) {
        // FindChild turns a name into an id, and Contents returns the stored bytes. fromData gives
        // a null image when it cannot decode them.
        const QByteArray bytes = m_cloud->Contents(kAccount, m_cloud->FindChild(kAccount, {}, name));
        QVERIFY2(!QImage::fromData(bytes).isNull(), qPrintable(name));
    }
    // The sounds that the program's pictures show downloaded to the box lie at the top of the tree,
    // where the cloud space lists them, at the sizes the downloads have.
    for (const CloudSimulator::DemoFile& audio : CloudSimulator::kDemoAudio) {
        const QString id = m_cloud->FindChild(kAccount, {}, QString::fromLatin1(audio.name));
        QVERIFY2(!id.isEmpty(), audio.name);
        // The table holds KiB, the store bytes.
        QCOMPARE(m_cloud->Contents(kAccount, id).size(), audio.kib * 1024);
    }
    // The box's finished downloads are files of the tree, byte for byte, each fetched after its last
    // change, newest first, today's before the box's clock.
    qint64 newer = QDateTime(QDate::currentDate(), school_day::Clock()).toMSecsSinceEpoch();
    for (const CloudSimulator::DemoDownload& download : CloudSimulator::kDemoDownloads) {
        const QString id = m_cloud->FindChild(kAccount, {}, QString::fromLatin1(download.name));
        QVERIFY2(!id.isEmpty(), download.name);
        QCOMPARE(m_cloud->Contents(kAccount, id), CloudSimulator::DemoDownloadBytes(download));
        const qint64 at = CloudSimulator::DemoDownloadMs(download);
        // A download cannot be older than the last change of the file it fetched.
        QVERIFY2(at > qint64(m_cloud->Record(kAccount, id).value(QStringLiteral("ModifyTime")).toDouble()), download.name);
        QVERIFY2(at < newer, download.name);
        newer = at;
    }
    // So do the files that the pictures' transfer list shows uploaded from this computer.
    for (const QString& name : {QStringLiteral("Water cycle.pdf"), QStringLiteral("Timetable.xlsx")})
        QVERIFY2(!m_cloud->FindChild(kAccount, {}, name).isEmpty(), qPrintable(name));
}

void TestCloudSim::folderCannotMoveIntoItself() {
    const QString a = m_cloud->AddFolder(kAccount, {}, QStringLiteral("A"));
    const QString b = m_cloud->AddFolder(kAccount, a, QStringLiteral("B"));
    const QString c = m_cloud->AddFolder(kAccount, b, QStringLiteral("C"));
    CloudLink link(LinkOptions());
    // The folder itself, its child and its grandchild. The last one needs a check that follows the
    // parents all the way up, since C's direct parent is B and not A.
    for (const QString& target : {a, b, c}) {
        const CloudLink::Result r = link.Call("POST", QStringLiteral("/files/move"), {},
                                              QJsonObject{{"ids", QJsonArray{a}}, {"parentId", target}});
        QVERIFY(!r.Ok());
        // Still at the top level, so the refusal came before anything was changed.
        QCOMPARE(m_cloud->Record(kAccount, a).value(QStringLiteral("ParentId")).toString(), QString());
    }
    // The opposite direction is allowed: C moves up from B to A, which is no descendant of C.
    QVERIFY(link.Call("POST", QStringLiteral("/files/move"), {}, QJsonObject{{"ids", QJsonArray{c}}, {"parentId", a}}).Ok());
    QCOMPARE(m_cloud->Record(kAccount, c).value(QStringLiteral("ParentId")).toString(), a);
}

void TestCloudSim::deleteIsRecursive() {
    const QString a = m_cloud->AddFolder(kAccount, {}, QStringLiteral("A"));
    const QString b = m_cloud->AddFolder(kAccount, a, QStringLiteral("B"));
    const QString file = m_cloud->AddFile(kAccount, b, QStringLiteral("deep.pdf"), "pdf");
    const QString keep = m_cloud->AddFile(kAccount, {}, QStringLiteral("keep.pdf"), "pdf");
    // The last argument marks the folder as fixed, and a fixed folder cannot be deleted.
    const QString fixed = m_cloud->AddFolder(kAccount, {}, QStringLiteral("Fixed"), true);
    CloudLink link(LinkOptions());
    QVERIFY(!link.Call("POST", QStringLiteral("/files/delete"), {}, QJsonObject{{"ids", QJsonArray{fixed}}}).Ok());
    // Only A is named in the request, yet B and the file two levels down have to go too.
    QVERIFY(link.Call("POST", QStringLiteral("/files/delete"), {}, QJsonObject{{"ids", QJsonArray{a}}}).Ok());
    QVERIFY(m_cloud->Record(kAccount, b).isEmpty());
    QVERIFY(m_cloud->Record(kAccount, file).isEmpty());
    QVERIFY(!m_cloud->Record(kAccount, keep).isEmpty());
    // The exact list shows that the refused delete left the fixed folder, and that the folder
    // sorts before the file.
    QCOMPARE(m_cloud->ChildNames(kAccount, {}), QStringList({QStringLiteral("Fixed"), QStringLiteral("keep.pdf")}));
}

// One row for each way an answer can go wrong; the names are matched as strings in faults.
void TestCloudSim::faults_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("drop") << "drop";
    QTest::newRow("delay") << "delay";
    QTest::newRow("truncate") << "truncate";
    QTest::newRow("close mid-body") << "closemid";
    QTest::newRow("rate limit") << "rate";
    QTest::newRow("error code") << "error";
}

void TestCloudSim::faults() {
    QFETCH(QString, fault);
    // The name is 204 characters long, which makes the listing's body long enough to be cut short
    // or slowed down noticeably.
    m_cloud->AddFile(kAccount, {}, QString(200, QLatin1Char('x')) + QStringLiteral(".txt"), "x");
    CloudLink link(LinkOptions());
    // Logs in before the fault is set. Otherwise the login would meet it first and use up those
    // that strike once.
    QVERIFY(link.LogIn());
    // Only a call that gets no answer gives up quickly: the rest take what they take.
    if (fault != QLatin1String("error")) link.SetTimeout(kShortTimeoutMs);
    // The delay is 300 * 5 = 1500 ms, far beyond the link's 300 ms. The error row passes false at
    // the end so that the failure stays until ClearFaults, unlike the default, which strikes once.
    if (fault == QLatin1String("drop"))
        m_cloud->DropAnswers(1);
    else if (fault == QLatin1String("delay"))
        m_cloud->DelayAnswers(kShortTimeoutMs * 5);
    else if (fault == QLatin1String("truncate"))
        m_cloud->TruncateBodies(1);
    else if (fault == QLatin1String("closemid"))
        m_cloud->CloseMidBody(1);
    else if (fault == QLatin1String("rate"))
        m_cloud->SetRateLimit(10);
    else
        m_cloud->FailPath(QStringLiteral("/api/files/children"), 500, 77, QStringLiteral("broken"), false);
    const CloudLink::Result r = link.Call("GET", QStringLiteral("/files/children"));
    QVERIFY(!r.Ok());
    // An error reply is a whole answer and keeps its HTTP status and the cloud's own code. The
    // other faults leave no complete answer, which the link reports as status 0 even if part of a
    // body arrived.
    if (fault == QLatin1String("error")) {
        QCOMPARE(r.httpStatus, 500);
        QCOMPARE(r.code, 77);
    } else {
        QCOMPARE(r.httpStatus, 0);
    }
    // The delay and the rate limit go on until they are cleared. The normal timeout has to return
    // as well, before the same link shows that it still works.
    m_cloud->ClearFaults();
    link.SetTimeout(CloudLink::kTimeoutMs);
    QVERIFY(link.Call("GET", QStringLiteral("/files/children")).Ok());
}

void TestCloudSim::failPathOnceThenRecovers() {
    CloudLink link(LinkOptions());
    // The fault is bound to this path, so the login that Call makes first is not hit. The
    // simulator wants the full path with /api; the link adds that part from its base address.
    m_cloud->FailPath(QStringLiteral("/api/files/usage"), 200, 9, QStringLiteral("busy"));
    const CloudLink::Result first = link.Call("GET", QStringLiteral("/files/usage"));
    // The HTTP status is 200 here, so the failure is told by the code in the body alone.
    QCOMPARE(first.code, 9);
    QCOMPARE(first.message, QStringLiteral("busy"));
    QVERIFY(link.Call("GET", QStringLiteral("/files/usage")).Ok());
}

void TestCloudSim::logHoldsNoSecret() {
    CloudLink link(LinkOptions());
    // Puts made-up secrets in the query next to a harmless key: the key must be logged, the token
    // and signature values must not.
    QVERIFY(link.Call("GET", QStringLiteral("/files/search"), QUrlQuery(QStringLiteral("key=abc&token=leaked&signature=s1"))).Ok());
    // Brings a refused token and a second login into the log.
    m_cloud->ExpireTokens();
    QVERIFY(link.Call("GET", QStringLiteral("/files/usage")).Ok());
    QFile file(m_tmp->filePath(QStringLiteral("requests.log")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    // One line for each request, the same number as the log kept in memory.
    QCOMPARE(log.count('\n'), m_cloud->RequestLog().size());
    // The login has to be in the log, or the search for the password below would prove little.
    QVERIFY(log.contains("\"path\":\"/api/auth/login\""));
    QVERIFY(log.contains("\"account\":\"teacher\""));
    QVERIFY(log.contains("\"key\":\"abc\""));
    for (const QByteArray& secret : {QByteArray(kPassword), QByteArray("leaked"), QByteArray("s1"), QByteArray("Bearer")})
        QVERIFY2(!log.contains(secret), secret.constData());
    // The tokens handed out are 64 hex characters; none is in the log.
    QVERIFY(!QRegularExpression(QStringLiteral("[0-9a-f]{64}")).match(QString::fromUtf8(log)).hasMatch());
}

QTEST_GUILESS_MAIN(TestCloudSim)
#include "tst_cloud_sim.moc"
