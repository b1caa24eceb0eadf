// The simulated box answers the cloud-storage requests from an in-process simulated cloud.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "BoxCloudStorage.h"
#include "BoxWithCloud.h"
#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "CloudSimulator.h"
#include "ConnectManager.h"
#include "TestNet.h"
#include "api_cloudspace.h"

namespace {
const char kAccount[] = "room101";
const char kPassword[] = "box cloud secret 7";
// Longest wait for one request. If it runs out before either callback came, Send returns false.
constexpr int kAnswerTimeoutMs = 15000;
constexpr int kTopLevel = 9;  // the demo tree's top: two folders and seven files

// Sends a request and keeps a copy of the answer that reached OnCallApiDidSuccess.
template <typename Response>
struct Answer : ApiManagerCallback {
    // One Answer serves one request: nothing sets the flags back to false, so a second Send with
    // the same object would take the old outcome for the new one.
    bool success = false;
    bool failed = false;
    Response response;
    void OnCallApiDidSuccess(ApiManager*, ApiResponse* r) override {
        success = true;
        // An answer of another type hands over its result code alone; the rest of response keeps
        // its defaults.
        if (auto* typed = dynamic_cast<Response*>(r))
            response = *typed;
        else
            response.SetResult(r->GetResult());
    }
    // Ends the wait in Send early, with false as its return value.
    void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { failed = true; }
};

// True means that an answer arrived in time, not that the box did what was asked: a refused move
// returns true as well, so callers also look at GetResult. The answer is registered by address and
// has to live until the wait is over.
template <typename Response>
bool Send(ApiManager& manager, Answer<Response>& answer) {
    manager.SetCallback(&answer);
    manager.LoadData();
    return RunUntil([&answer] { return answer.success || answer.failed; }, kAnswerTimeoutMs) && answer.success;
}

// Keeps the order of the items, so a comparison with a fixed list checks the sorting too.
QStringList Names(const QList<CloudFileItem>& items) {
    QStringList names;
    for (const CloudFileItem& item : items)
        names << item.GetName();
    return names;
}
}  // namespace

// A request goes from an api manager over the connection to m_box, which asks m_cloud and turns
// the cloud's reply into a response. The tests look at both ends: the response that Send
// collected, and the records and request log read straight from m_cloud.
class TestBoxCloud : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before and cleanup after each test function, and again for each data row,
    // so folders, tokens and faults do not carry over.
    void init();
    void cleanup();
    void listsTheTopLevel();
    void kindsSearchAndUsage();
    void changesReachTheCloud();
    void logsInAgainAfterExpiry();
    // QtTest pairs this with its test by the _data suffix; renaming one means renaming both.
    void cloudFaultsReachTheProgramAsResults_data();
    void cloudFaultsReachTheProgramAsResults();
    void noCloudAnswersNoCloud();
    void noSecretInAnyLog();

private:
    // Lists one folder; an empty parent means the top level. Without a success callback it returns
    // an empty list and leaves *result alone, which is why callers preset -1: an untouched -1
    // tells a lost answer from an empty folder.
    QList<CloudFileItem> Children(const QString& parent, int* result = nullptr) {
        PageQueryChildrenManager request;
        // Pages count from 1, and the large size puts a whole folder of the demo tree on the first
        // page.
        request.SetCurrent(1);
        request.SetSize(10000);
        request.SetParentId(parent);
        Answer<PageQueryChildrenResponse> answer;
        if (!Send(request, answer))
            return {};
        if (result)
            *result = answer.response.GetResult();
        return answer.response.GetData().GetList();
    }
    void StartBox(bool withCloud);

    // Members are destroyed in reverse order: the box before the cloud it was given, and both
    // before the folder that holds the sandbox and the logs.
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<CloudSimulator> m_cloud;
    std::unique_ptr<BoxSimulator> m_box;
};

// Replaces the running box. The old one is reset first because the assignment below would destroy
// it only after the new one had started on the same address.
void TestBoxCloud::StartBox(bool withCloud) {
    ConnectManager::ShareInstance()->Disconnect();
    m_box.reset();
    QString error;
    m_box = StartBoxWithCloud(testnet::Address(1), withCloud ? m_cloud.get() : nullptr, kAccount, kPassword,
                              m_tmp->filePath(QStringLiteral("box.log")), &error);
    QVERIFY2(m_box, qPrintable(error));
}

void TestBoxCloud::init() {
    // The folder comes first because the sandbox and both log paths lie in it.
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    CloudSimulator::Options options;
    options.sandbox = m_tmp->filePath(QStringLiteral("cloud"));
    options.requestLogPath = m_tmp->filePath(QStringLiteral("cloud.log"));
    m_cloud = std::make_unique<CloudSimulator>(options);
    QString error;
    QVERIFY2(m_cloud->Start(&error), qPrintable(error));
    QVERIFY(m_cloud->AddAccount(kAccount, kPassword));
    m_cloud->SeedDemoTree(kAccount);
    // Last step, since the box is handed a cloud that already runs and knows the account.
    StartBox(true);
}

// Takes things down from the user to the used: connection, box, cloud, folder.
void TestBoxCloud::cleanup() {
    ConnectManager::ShareInstance()->Disconnect();
    m_box.reset();
    m_cloud.reset();
    m_tmp.reset();
}

void TestBoxCloud::listsTheTopLevel() {
    int result = -1;
    const QList<CloudFileItem> top = Children(QString(), &result);
    QCOMPARE(result, 0);
    // Compares the counts of the box and the cloud; on a mismatch the expected side is empty and
    // the failure prints the names that came.
    QCOMPARE(Names(top), m_cloud->ChildNames(kAccount, {}).size() == top.size() ? Names(top) : QStringList());
    QCOMPARE(top.size(), kTopLevel);
    const CloudFileItem fixed = top.at(0);
    QCOMPARE(fixed.GetName(), QStringLiteral("Lesson recordings"));
    QVERIFY(fixed.GetIsDir());
    QVERIFY(fixed.IsFixedItem());
    // Folders sort before files, so indexes 0 and 1 are the two folders and the files start at 2.
    const CloudFileItem unit = top.at(1);
    QVERIFY(unit.GetIsDir());
    QVERIFY(!unit.IsFixedItem());
    // The folder is called Unit 3.1, and the part after the dot must not be taken for an extension
    // "1".
    QCOMPARE(unit.GetExtension(), QString());
    const CloudFileItem png = top.at(3);
    QCOMPARE(png.GetName(), QStringLiteral("Blackboard.png"));
    QCOMPARE(png.GetExtension(), QStringLiteral("png"));
    QVERIFY(png.GetIsPicture());
    QVERIFY(png.SupportToCast());
    const qint64 cloudMs = qint64(m_cloud->Record(kAccount, png.GetID()).value(QStringLiteral("ModifyTime")).toDouble());
    // The cloud keeps milliseconds and the item seconds; the integer division drops the rest, so
    // 1700000000999 is expected as 1700000000.
    QCOMPARE(qint64(png.GetModifyTime()), cloudMs / 1000);
    // One level down: the folder's own children.
    QCOMPARE(Names(Children(unit.GetID())),
             QStringList({QStringLiteral("Worksheets"), QStringLiteral("Evaporation animation.mp4")}));
    QVERIFY(m_box->LoggedApis().contains(QStringLiteral("PageQueryChildren")));
}

void TestBoxCloud::kindsSearchAndUsage() {
    PageQueryFileManager videos;
    videos.SetOnlyVideo(true);
    videos.SetSize(10000);
    videos.SetCurrent(1);
    // The kind query and the search answer with the same response type as the folder listing.
    // Answer needs the right type here to copy the list.
    Answer<PageQueryChildrenResponse> videoAnswer;
    QVERIFY(Send(videos, videoAnswer));
    // Evaporation animation.mp4 lies inside Unit 3.1, so the query covers the lower levels too.
    // The names come back sorted.
    QCOMPARE(Names(videoAnswer.response.GetData().GetList()),
             QStringList({QStringLiteral("Cloud in a jar.mp4"), QStringLiteral("Evaporation animation.mp4"),
                          QStringLiteral("Lesson 4 - Weather.mp4"), QStringLiteral("Lesson 5 - Clouds.mp4"),
                          QStringLiteral("Lesson 6 - Rivers.mp4")}));

    // A file the box cannot show is listed, but not among what it can show.
    m_cloud->AddFile(kAccount, {}, QStringLiteral("Timecodes.zip"), "z");
    PageSearchAllManager search;
    // Upper case on purpose: the key has to match Timecodes and Timetable regardless of case.
    search.SetKey(QStringLiteral("TIME"));
    Answer<PageQueryChildrenResponse> searchAnswer;
    QVERIFY(Send(search, searchAnswer));
    QCOMPARE(Names(searchAnswer.response.GetData().GetBoxSupportList()), QStringList({QStringLiteral("Timetable.xlsx")}));
    QCOMPARE(Names(searchAnswer.response.GetData().GetList()),
             QStringList({QStringLiteral("Timecodes.zip"), QStringLiteral("Timetable.xlsx")}));

    CloudGetDiskUsageManager usage;
    Answer<CloudGetDiskUsageResponse> usageAnswer;
    QVERIFY(Send(usage, usageAnswer));
    // The KiB figures add up to 5590, or 5724160 bytes. The extra 1 is the single byte of
    // Timecodes.zip added above; clips and recordings are counted in bytes already.
    QCOMPARE(usageAnswer.response.GetData().GetUsedSize(),
             qlonglong((96 + 180 + 640 + 3100 + 1250 + 180 + 120 + 24) * 1024 + 1 + CloudSimulator::kDemoClipBytes[0] +
                       CloudSimulator::kDemoClipBytes[1] + CloudSimulator::kDemoRecordingBytes[0] + CloudSimulator::kDemoRecordingBytes[1] +
                       CloudSimulator::kDemoRecordingBytes[2]));
    QCOMPARE(usageAnswer.response.GetData().GetTotalSize(), qlonglong(CloudSimulator::kDefaultQuotaBytes));
}

void TestBoxCloud::changesReachTheCloud() {
    // With no parent set, the folder is made at the top level.
    CloudCreateDirManager create;
    create.SetName(QStringLiteral("Unit 4"));
    Answer<CloudSpaceResponse> created;
    QVERIFY(Send(create, created));
    QCOMPARE(created.response.GetResult(), 0);
    const QString a = created.response.GetData().GetID();
    // Record gives an empty object for an unknown id, so this shows that the folder really exists
    // in the cloud.
    QVERIFY(!m_cloud->Record(kAccount, a).isEmpty());

    CloudCreateDirManager inner;
    inner.SetParentId(a);
    inner.SetName(QStringLiteral("Inner"));
    Answer<CloudSpaceResponse> innerMade;
    QVERIFY(Send(inner, innerMade));
    const QString b = innerMade.response.GetData().GetID();

    // A folder into its own child: refused, and the refusal reaches OnCallApiDidSuccess.
    CloudMoveManager move;
    move.SetIds({a});
    move.SetDestDirId(b);
    move.SetRecursive(true);
    Answer<CloudSpaceResponse> moved;
    QVERIFY(Send(move, moved));
    QVERIFY(moved.response.GetResult() != 0);
    // An empty ParentId is the top level: the refused move left the folder where it was.
    QCOMPARE(m_cloud->Record(kAccount, a).value(QStringLiteral("ParentId")).toString(), QString());

    CloudRenameManager rename;
    rename.SetID(a);
    rename.SetName(QStringLiteral("Unit 4.1"));
    Answer<CloudSpaceResponse> renamed;
    QVERIFY(Send(rename, renamed));
    QCOMPARE(renamed.response.GetResult(), 0);
    QCOMPARE(m_cloud->Record(kAccount, a).value(QStringLiteral("Name")).toString(), QStringLiteral("Unit 4.1"));

    CloudDeleteManager remove;
    // Names the outer folder alone; the inner one must vanish with it, as checked below.
    remove.SetIds({a});
    remove.SetRecursive(true);
    Answer<CloudSpaceResponse> removed;
    QVERIFY(Send(remove, removed));
    QCOMPARE(removed.response.GetResult(), 0);
    QVERIFY(m_cloud->Record(kAccount, b).isEmpty());
}

void TestBoxCloud::logsInAgainAfterExpiry() {
    QCOMPARE(Children(QString()).size(), kTopLevel);
    m_cloud->ExpireTokens();
    // Cleared after the first listing, so that its login and calls do not show up in the exact
    // list compared below.
    m_cloud->ClearRequestLog();
    int result = -1;
    QCOMPARE(Children(QString(), &result).size(), kTopLevel);
    QCOMPARE(result, 0);
    QStringList calls;
    for (const QJsonObject& line : m_cloud->RequestLog())
        calls << QStringLiteral("%1 %2").arg(line.value(QStringLiteral("path")).toString()).arg(line.value(QStringLiteral("status")).toInt());
    // The whole repair is hidden from the program: the old token is refused, the box logs in and
    // repeats the listing. The exact list also rules out extra calls.
    QCOMPARE(calls, QStringList({QStringLiteral("/api/files/children 401"), QStringLiteral("/api/auth/login 200"),
                                 QStringLiteral("/api/files/children 200")}));
}

// A code sent by the cloud passes through unchanged, while the three broken transfers share one
// result.
void TestBoxCloud::cloudFaultsReachTheProgramAsResults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::newRow("error code") << "error" << 77;
    QTest::newRow("drop") << "drop" << kResultCloudUnreachable;
    QTest::newRow("truncate") << "truncate" << kResultCloudUnreachable;
    QTest::newRow("close mid-body") << "closemid" << kResultCloudUnreachable;
}

void TestBoxCloud::cloudFaultsReachTheProgramAsResults() {
    QFETCH(QString, fault);
    QFETCH(int, result);
    // Without this listing, the login would come first and use up the one-time fault meant for the
    // listing.
    QCOMPARE(Children(QString()).size(), kTopLevel);  // logged in to the cloud
    if (fault == QLatin1String("error"))
        m_cloud->FailPath(QStringLiteral("/api/files/children"), 500, 77, QStringLiteral("broken"));
    else if (fault == QLatin1String("drop"))
        m_cloud->DropAnswers(1);
    else if (fault == QLatin1String("truncate"))
        m_cloud->TruncateBodies(1);
    else
        m_cloud->CloseMidBody(1);
    // Written only when the success callback came, so the comparison also proves that the fault
    // arrived as a result and not as a failed call.
    int got = -1;
    QVERIFY(Children(QString(), &got).isEmpty());
    QCOMPARE(got, result);
    // The next request is whole again.
    QCOMPARE(Children(QString(), &got).size(), kTopLevel);
    QCOMPARE(got, 0);
}

void TestBoxCloud::noCloudAnswersNoCloud() {
    // Replaces the box from init. The cloud keeps running, but this box is not given it.
    StartBox(false);
    int result = -1;
    QVERIFY(Children(QString(), &result).isEmpty());
    QCOMPARE(result, kResultNoCloud);
}

void TestBoxCloud::noSecretInAnyLog() {
    QCOMPARE(Children(QString()).size(), kTopLevel);
    // Forces a refused token and a second login, so the logs cover those cases as well.
    m_cloud->ExpireTokens();
    QCOMPARE(Children(QString()).size(), kTopLevel);
    for (const QString& name : {QStringLiteral("cloud.log"), QStringLiteral("box.log")}) {
        QFile file(m_tmp->filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QByteArray log = file.readAll();
        // An empty log would pass the checks below without proving anything.
        QVERIFY(!log.isEmpty());
        QVERIFY2(!log.contains(kPassword), qPrintable(name));
        QVERIFY2(!log.contains("Bearer"), qPrintable(name));
        // Looks for a token anywhere in a line: 64 lower-case hex digits in a row.
        QVERIFY2(!QRegularExpression(QStringLiteral("[0-9a-f]{64}")).match(QString::fromUtf8(log)).hasMatch(), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestBoxCloud)
#include "tst_box_cloud.moc"
