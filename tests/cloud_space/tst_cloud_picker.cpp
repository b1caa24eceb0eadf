// The folder picker against an in-process simulated box that reaches an in-process simulated cloud.
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "BoxWithCloud.h"
#include "BoxLogin.h"
#include "BoxSimulator.h"
#include "CloudDirSelectModel.h"
#include "CloudDirSelectWidget.h"
#include "CloudSimulator.h"
#include "ConnectManager.h"
#include "TestNet.h"

namespace {
// The same pair creates the account in the simulated cloud and signs the box in to it, so both
// sides have to use these constants.
const char kAccount[] = "room101";
const char kPassword[] = "picker secret 3";
constexpr int kWaitMs = 15000;
}  // namespace

// init() and cleanup() run around each test and each data row, so every run starts with a new
// cloud, a new box and an empty request log. The request numbers in the tests count from 0 for
// that reason.
class TestCloudPicker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void topLevelRequest();
    void walksDownAndBack_data();
    void walksDownAndBack();
    void movedFolderNeverListed();
    void emptyLevelShowsTip();
    void failedAnswerKeepsList();

private:
    // Waits for the picker's next answer: the box's log grows by one PageQueryChildren.
    bool WaitForAnswer(CloudDirSelectWidget& picker, int requestsBefore) {
        // requestsBefore is the number of folder queries logged before the step under test. A test
        // passes 0 for its first query, 1 for the second and so on; a number too low would be
        // satisfied by an old request.
        const bool sent = RunUntil([&] { return Requests().size() > requestsBefore; }, kWaitMs);
        // The answer follows the request on one ordered connection; a marker request proves it arrived.
        struct Marker : ApiManagerCallback {
            // Success and failure both count, as the marker just has to show that earlier answers
            // have come in. It is declared before the manager that points to it and so outlives
            // it.
            bool done = false;
            void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { done = true; }
            void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
        } marker;
        CloudGetDiskUsageManager usage;
        usage.SetCallback(&marker);
        usage.LoadData();
        // If no folder query was logged in time, the result is false at once and the marker is not
        // waited for.
        return sent && RunUntil([&] { return marker.done; }, kWaitMs);
    }
    // Gives the data part of the folder queries in the order of the box's log, so value(1) is the
    // second level asked for. The marker requests of WaitForAnswer use another api and are not
    // counted.
    QList<QJsonObject> Requests() const {
        QList<QJsonObject> found;
        for (const QJsonObject& line : m_box->RequestLog())
            if (line.value(QStringLiteral("api")).toString() == QLatin1String("PageQueryChildren"))
                found << line.value(QStringLiteral("data")).toObject();
        return found;
    }
    QStringList Listed(CloudDirSelectWidget& picker) const {
        QStringList names;
        for (int row = 0; row < picker.Model()->rowCount(); ++row)
            names << picker.Model()->FolderAt(row).GetName();
        return names;
    }
    // Members are destroyed in reverse order: the box goes before the cloud it points to, and the
    // cloud before the directory it works in.
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<CloudSimulator> m_cloud;
    std::unique_ptr<BoxSimulator> m_box;
    QString m_unit;      // "Unit 3.1" with "Worksheets" inside
    QString m_sheets;
};

// The top level gets four entries: a fixed folder, two ordinary folders and a file. Just the two
// ordinary ones should show up in the picker. "Worksheets" holds a file but no folder, which gives
// the tests a level that looks empty.
void TestCloudPicker::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    CloudSimulator::Options cloudOptions;
    cloudOptions.sandbox = m_tmp->filePath(QStringLiteral("cloud"));
    m_cloud = std::make_unique<CloudSimulator>(cloudOptions);
    QVERIFY(m_cloud->Start());
    QVERIFY(m_cloud->AddAccount(kAccount, kPassword));
    m_cloud->AddFolder(kAccount, {}, QStringLiteral("Lesson recordings"), true);
    m_unit = m_cloud->AddFolder(kAccount, {}, QStringLiteral("Unit 3.1"));
    m_sheets = m_cloud->AddFolder(kAccount, m_unit, QStringLiteral("Worksheets"));
    m_cloud->AddFolder(kAccount, {}, QStringLiteral("Projects"));
    m_cloud->AddFile(kAccount, {}, QStringLiteral("Blackboard.png"), "png");
    m_cloud->AddFile(kAccount, m_sheets, QStringLiteral("Fractions.pdf"), "pdf");

    QString error;
    // Returns null on failure with the reason in error. The box gets a plain pointer to the cloud,
    // which must therefore stay alive as long as the box.
    m_box = StartBoxWithCloud(testnet::Address(2), m_cloud.get(), kAccount, kPassword, QString(), &error);
    QVERIFY2(m_box, qPrintable(error));
}

void TestCloudPicker::cleanup() {
    // The client lets go of the box while it still exists. After that the box goes, then its
    // cloud, then the sandbox on disk.
    ConnectManager::ShareInstance()->Disconnect();
    m_box.reset();
    m_cloud.reset();
    m_tmp.reset();
}

void TestCloudPicker::topLevelRequest() {
    CloudDirSelectWidget picker(0);
    picker.open();
    QVERIFY(WaitForAnswer(picker, 0));
    const QJsonObject sent = Requests().value(0);
    // One page of 10000 entries is asked for, and an empty ParentId means the top level.
    QCOMPARE(sent.value(QStringLiteral("Current")).toInt(), 1);
    QCOMPARE(sent.value(QStringLiteral("Size")).toInt(), 10000);
    QCOMPARE(sent.value(QStringLiteral("ParentId")).toString(), QString());
    // Folders only, fixed ones left out, in the box's order.
    QCOMPARE(Listed(picker), QStringList({QStringLiteral("Projects"), QStringLiteral("Unit 3.1")}));
    QVERIFY(!picker.ShowsTip());
    QVERIFY(picker.BackButton()->isHidden());
    QCOMPARE(picker.TitleLabel()->text(), QStringLiteral("#1625"));
    // The selected folder is the one whose contents are shown, not a marked row; at the top level
    // its id is empty.
    QCOMPARE(picker.GetSelectedFolderId(), QString());
}

void TestCloudPicker::walksDownAndBack_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::newRow("move") << 0 << "#1625";
    QTest::newRow("upload") << 1 << "#1626";
}

// Each step down or back sends one new query, so the waits run from 0 to 4. Going back asks the
// box again and does not reuse the list it had before.
void TestCloudPicker::walksDownAndBack() {
    QFETCH(int, mode);
    QFETCH(QString, title);
    CloudDirSelectWidget picker(mode);
    picker.open();
    QVERIFY(WaitForAnswer(picker, 0));
    QCOMPARE(picker.TitleLabel()->text(), title);
    // "Projects" is listed first, so "Unit 3.1" is row 1.
    picker.OnListViewClicked(picker.Model()->index(1, 0));  // Unit 3.1
    QVERIFY(WaitForAnswer(picker, 1));
    QCOMPARE(Requests().value(1).value(QStringLiteral("ParentId")).toString(), m_unit);
    QCOMPARE(Listed(picker), QStringList({QStringLiteral("Worksheets")}));
    QVERIFY(!picker.BackButton()->isHidden());
    // The back button names the level above the open one: text 1593 for the top level, and "Unit
    // 3.1" once "Worksheets" is open.
    QCOMPARE(picker.BackButton()->text(), QStringLiteral("#1593"));
    // The way back is a breadcrumb (a text button), not an action.
    QCOMPARE(picker.BackButton()->property("role").toString(), QStringLiteral("flat"));
    QCOMPARE(picker.GetSelectedFolderId(), m_unit);
    picker.OnListViewClicked(picker.Model()->index(0, 0));  // Worksheets: files only
    QVERIFY(WaitForAnswer(picker, 2));
    QVERIFY(picker.ShowsTip());
    QCOMPARE(picker.BackButton()->text(), QStringLiteral("Unit 3.1"));
    QCOMPARE(picker.GetSelectedFolderId(), m_sheets);
    // One step back goes through a real click and the next through the slot itself; both must lead
    // one level up.
    QTest::mouseClick(picker.BackButton(), Qt::LeftButton);
    QVERIFY(WaitForAnswer(picker, 3));
    QCOMPARE(picker.GetSelectedFolderId(), m_unit);
    QVERIFY(!picker.ShowsTip());
    picker.OnBackToLast();
    QVERIFY(WaitForAnswer(picker, 4));
    QVERIFY(picker.BackButton()->isHidden());
    QCOMPARE(picker.GetSelectedFolderId(), QString());
}

void TestCloudPicker::movedFolderNeverListed() {
    CloudDirSelectWidget picker(0);
    CloudFileItem moving;
    moving.SetID(m_sheets);
    CloudFileItem other;
    other.SetID(QStringLiteral("Projects"));  // an id that no folder has: nothing else goes
    // Set before open(), so the first answer is already filtered. Folders are left out by id on
    // whichever level they turn up.
    picker.SetExcludedItems({moving, other});
    picker.open();
    QVERIFY(WaitForAnswer(picker, 0));
    QCOMPARE(Listed(picker).size(), 2);
    picker.OnListViewClicked(picker.Model()->index(1, 0));
    QVERIFY(WaitForAnswer(picker, 1));
    // "Worksheets" was the one folder in here, so leaving it out makes the level empty and the tip
    // appears.
    QVERIFY(picker.ShowsTip());
    // Moving the folder that holds it: that folder is gone from the top level.
    CloudDirSelectWidget second(0);
    CloudFileItem unit;
    unit.SetID(m_unit);
    second.SetExcludedItems({unit});
    second.open();
    // Both pickers talk to the same box, so the count goes on from the two queries of the first
    // one.
    QVERIFY(WaitForAnswer(second, 2));
    QCOMPARE(Listed(second), QStringList({QStringLiteral("Projects")}));
}

void TestCloudPicker::emptyLevelShowsTip() {
    m_cloud->FailPath(QStringLiteral("/api/files/children"), 200, 0, QString());  // an empty answer
    CloudDirSelectWidget picker(1);
    picker.open();
    QVERIFY(WaitForAnswer(picker, 0));
    QVERIFY(picker.ShowsTip());
    QCOMPARE(picker.GetSelectedFolderId(), QString());
}

void TestCloudPicker::failedAnswerKeepsList() {
    CloudDirSelectWidget picker(0);
    picker.open();
    QVERIFY(WaitForAnswer(picker, 0));
    QCOMPARE(Listed(picker).size(), 2);
    // Set after the first answer has arrived, so the top level is in place when the next query
    // fails.
    m_box->MalformNextAnswer(QStringLiteral("PageQueryChildren"));  // reaches OnCallApiDidFailed
    picker.OnListViewClicked(picker.Model()->index(1, 0));
    QVERIFY(WaitForAnswer(picker, 1));
    // A failure must not look like an empty folder: the two top-level folders stay listed and the
    // tip stays away.
    QCOMPARE(Listed(picker).size(), 2);
    QVERIFY(!picker.ShowsTip());
}

QTEST_MAIN(TestCloudPicker)
#include "tst_cloud_picker.moc"
