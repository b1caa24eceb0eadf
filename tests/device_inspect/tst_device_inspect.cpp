// The box inspection dialog, its chart windows and video popup, and the volume dialog, against an
// in-process simulated box.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

#include "AudioDeviceFixture.h"
#include "AudioInspectCellWidget.h"
#include "BitrateLabelWidget.h"
#include "BoxInspect.h"
#include "BoxSimulator.h"
#include "CPUInspectCellWidget.h"
#include "ClickSlider.h"
#include "CustomLineView.h"
#include "DeviceAudioInspectWidget.h"
#include "DeviceInspectWidget.h"
#include "DeviceVideoInfoCell.h"
#include "DeviceVideoInfoPopWidget.h"
#include "DeviceVolumeCellWidget.h"
#include "DeviceVolumeControlWidget.h"
#include "DeviceVolumeLevelWidget.h"
#include "DownloadProgressBar.h"
#include "DynamicUnitWidget.h"
#include "InspectByteFormat.h"
#include "KRContainer.h"
#include "KRInput.h"
#include "KRQssReader.h"
#include "MemoryInspectCellWidget.h"
#include "NetInspectCellWidget.h"
#include "OVManager.h"
#include "RemoteInspectGetItemInfoManager.h"
#include "TestNet.h"
#include "VolumeControlWidgetCallback.h"
#include "BoxRoundTrip.h"
#include "LiveDisplayLogin.h"

namespace {
// The simulated box is started on this address and the login in initTestCase connects to the same
// one, so both have to read it from here.
const QString kAddress = testnet::Address(81);
// Upper bound in milliseconds for the polling checks. A QTRY macro returns as soon as its
// condition holds, so a generous value costs time just when a test is about to fail.
constexpr int kWait = 10000;
// Long enough that the simulated box's own timers never push during a test that pushes by hand.
constexpr int kQuiet = 600000;
constexpr int kBarrier = 9999;  // an info type the box does not know

// Writes down each callback as text with its arguments, so that a test can compare number, order
// and values of the calls in one go, for example "SetMic(true,40)". The tests declare it before
// the dialog that is given its address, so the recorder outlives the dialog.
struct RecordingVolumeCallback : VolumeControlWidgetCallback {
    QStringList calls;
    static QString B(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    void SetSpeaker(bool flag, int value) override { calls << QStringLiteral("SetSpeaker(%1,%2)").arg(B(flag)).arg(value); }
    void SetMic(bool flag, int value) override { calls << QStringLiteral("SetMic(%1,%2)").arg(B(flag)).arg(value); }
    void SetSpeakerTest(bool start) override { calls << QStringLiteral("SetSpeakerTest(%1)").arg(B(start)); }
    void SetMicTest(bool start) override { calls << QStringLiteral("SetMicTest(%1)").arg(B(start)); }
    void OnVolumeDialogEvent() override { calls << QStringLiteral("OnVolumeDialogEvent()"); }
};

}  // namespace

// All tests share one simulated box and one login, made once in initTestCase, while each test
// builds its own dialogs. A test drives a dialog either through its widgets or through pushes from
// the box, then compares the labels on one side and the box's request log on the other. State set
// on the box with SetState outlives the test that set it, so a test that changes some other test's
// ground has to put it back.
class TestDeviceInspect : public QObject {
    Q_OBJECT
private:
    // Holds the settings file named in initTestCase, so a run does not touch the user's own
    // settings. The directory is removed with the test object, after m_box, which is declared
    // later and so destroyed first.
    QTemporaryDir m_dir;
    std::unique_ptr<BoxSimulator> m_box;

    // Picks the payloads of one API out of the box's request log and keeps their order, which lets
    // a test compare a whole sequence of requests at once. The result is empty when nothing of
    // that name was logged. Topic subscriptions are logged under names such as
    // "subscribe:RemoteInspectNotify" and are checked through LoggedApis instead.
    QList<QJsonObject> Logged(const QString& api) {
        QList<QJsonObject> out;
        for (const QJsonObject& e : m_box->RequestLog())
            if (e.value("api").toString() == api) out.append(e.value("data").toObject());
        return out;
    }
    QStringList LoggedApis() { return m_box->LoggedApis(); }
    // Builds the payload expected of a RemoteInspectOperate request. The dialog sends Op(1, 1) to
    // start the inspection and Op(1, 2) to end it; a chart sends Op(510, 3) when it takes up
    // segment 510 and Op(510, 4) when it leaves it.
    static QJsonObject Op(int type, int operate) { return {{"Type", type}, {"Operate", operate}}; }

    // Returns a dialog that is ready to receive pushes. It waits both for the subscription and for
    // the box to be pushing, because a push sent by hand before the subscription would reach
    // nobody. The count of exactly 1 also means that the dialog of an earlier test must be gone
    // from the box.
    std::unique_ptr<DeviceInspectWidget> OpenInspect() {
        auto dialog = std::make_unique<DeviceInspectWidget>();
        dialog->open();
        dialog->StartInspect();
        // The QTRY macros contain a bare return, which does not compile in a function that returns
        // a value, hence the lambda around each. A timeout is recorded as a failure but leaves
        // just the lambda: the helper goes on and still returns the dialog.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteInspectNotify"), 1, kWait); }();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(InspectPushing(m_box.get()), kWait); }();
        return dialog;
    }
    // Pushes, then a marker push on the disk total, and waits for the marker: everything before
    // it has been applied.
    void PushAndSettle(DeviceInspectWidget* dialog, const QJsonArray& ints, const QJsonArray& strs = {}) {
        // Static, so the marker keeps growing from test to test and the awaited title differs from
        // the one a previous call left: the first call waits for 2 bytes, the next for 3. This
        // works as long as the value stays under 1024, where each byte count has its own text;
        // above that, rounding would give neighbours the same title.
        static qint64 marker = 1;
        ++marker;
        m_box->Push("RemoteInspectNotify", {{"Data", ints}, {"DataStr", strs}});
        m_box->Push("RemoteInspectNotify", {{"Data", QJsonArray{InspectInt(3, 1, marker)}}, {"DataStr", QJsonArray()}});
        const QString expected = QStringLiteral("#1554: %1").arg(FormatByteSize(marker));
        // On a timeout the macro returns from this helper alone, so the calling test goes on to
        // its own comparisons. The marker replaces the disk total, so after this call a test
        // cannot read back a disk total that it pushed itself.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->DiskCell()->TitleLabel()->text(), expected, kWait);
    }
    // Opens a chart window on its own, without the inspection dialog that otherwise passes live
    // values to it. It returns once the first segment is checked and its history has arrived, so
    // the callers may read Lines().first() straight away.
    std::unique_ptr<DeviceAudioInspectWidget> OpenChart(bool video) {
        auto chart = std::make_unique<DeviceAudioInspectWidget>(video);
        chart->open();
        chart->RequestSegments();
        // The first segment the box lists for each kind of chart, which the chart selects by
        // itself. If the simulated box's default segment list changes, these two ids have to
        // follow.
        const int first = video ? 510 : 601;
        [&] { QTRY_COMPARE_WITH_TIMEOUT(chart->SegmentGroup()->checkedId(), first, kWait); }();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!chart->Lines().isEmpty(), kWait); }();
        return chart;
    }

private slots:
    // Runs once before the tests; if one of its checks fails, QtTest skips the test functions. The
    // environment is set first, so that it is in place before OVManager and any dialog are
    // created, and the box has to be listening before the login connects to it.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // Makes the interface show text ids in place of translated words, which is why the
        // expectations read "#1551" and the like. The tests thereby do not depend on a language or
        // on wording.
        qputenv("ORVANTA_TEXT_IDS", "1");
        qputenv("ORVANTA_SETTINGS_FILE", m_dir.filePath("settings/LocalSettings.json").toUtf8());
        BoxSimulator::Options o;
        o.address = kAddress;
        o.httpPort = 0;
        m_box = std::make_unique<BoxSimulator>(o);
        QVERIFY(m_box->Start());
        OVManager::ShareInstance();
        QVERIFY(LogInToSimulatedBox(kAddress, 320, 180));
    }
    void cleanupTestCase() { m_box.reset(); }
    // QtTest calls this before each test function and again before each data row, so every row
    // starts with quiet timers, an empty request log and no forced volume levels. Tests may
    // therefore shorten an interval without setting it back.
    void init() {
        // The three intervals are in milliseconds. Judging by the tests that shorten them, the
        // first paces the readings in the dialog's cells, the second the live values of a chart's
        // segment and the third the volume levels.
        SetInspectIntervals(m_box.get(), kQuiet, kQuiet, kQuiet);
        // Requests that the last test's windows sent on their way out reach the box before this
        // barrier (one connection keeps the order); then the log starts empty.
        RemoteInspectGetItemInfoManager barrier;
        // The odd type makes this request recognisable in the log, as no dialog asks for it. The
        // manager is a local object and stays alive while the check below spins the event loop and
        // waits for the request to arrive.
        barrier.SetInfoType(kBarrier);
        barrier.LoadData();
        QTRY_VERIFY_WITH_TIMEOUT(Logged("RemoteInspectGetItemInfo").contains(QJsonObject{{"InfoType", kBarrier}}), kWait);
        // Clearing has to come after the barrier was seen. Many tests compare the complete list of
        // requests, so a late Op(1, 2) from the previous dialog would otherwise show up as an
        // extra entry in the next test.
        m_box->ClearRequestLog();
        m_box->SetState("volumelevels", {}, false);
    }

    // ---- byte formatting ----

    void byteFormat_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("unit");
        // A negative count stands for an unknown one: both texts are dashes, and the unit is
        // empty, so that no unit stands next to the dashes.
        QTest::newRow("unknown") << qint64(-1) << "--" << "--" << "";
        QTest::newRow("zero") << qint64(0) << "0 B" << "0" << "B/#1561";
        QTest::newRow("1023") << qint64(1023) << "1023 B" << "1023" << "B/#1561";
        QTest::newRow("1024") << qint64(1024) << "1 KB" << "1" << "KB/#1561";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB" << "1.5" << "KB/#1561";
        QTest::newRow("MB") << (qint64(1) << 20) << "1 MB" << "1" << "MB/#1561";
        QTest::newRow("GB") << (qint64(1) << 30) << "1 GB" << "1" << "GB/#1561";
        QTest::newRow("TB") << (qint64(1) << 40) << "1 TB" << "1" << "TB/#1561";
        // One byte short of a terabyte is 1023.999... GB, which would round to "1024 GB". The row
        // demands that rounding carries on into the next unit and gives "1 TB", in the separate
        // number and unit as well.
        QTest::newRow("rounds up to TB") << ((qint64(1) << 40) - 1) << "1 TB" << "1" << "TB/#1561";
        // 2.25 is exact in binary, so this is a true tie between 2.2 and 2.3 and settles that
        // halves are rounded up. The byte count itself is a whole number, so the cast loses
        // nothing.
        QTest::newRow("one decimal") << qint64(2.25 * (1 << 30)) << "2.3 GB" << "2.3" << "GB/#1561";
    }
    // Compares the three formatters on the same input, since the cells show number and unit in
    // separate labels: 1536 bytes must give "1.5" and "KB/#1561", which together agree with the
    // joined "1.5 KB".
    void byteFormat() {
        QFETCH(qint64, bytes);
        QFETCH(QString, size);
        QFETCH(QString, number);
        QFETCH(QString, unit);
        QCOMPARE(FormatByteSize(bytes), size);
        QCOMPARE(FormatByteNumber(bytes), number);
        QCOMPARE(FormatByteRateUnit(bytes), unit);
    }

    // ---- inspection dialog ----

    void startSubscribesThenOperatesAndStopsOnDelete() {
        auto dialog = OpenInspect();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteInspectOperate"), (QList<QJsonObject>{Op(1, 1)}), kWait);
        const QStringList apis = LoggedApis();
        // Looked up on its own because indexOf gives -1 for a missing entry, and -1 would satisfy
        // the order check on the next line.
        QVERIFY(apis.indexOf("subscribe:RemoteInspectNotify") >= 0);
        // The topic has to be subscribed before the box is told to start, otherwise the first
        // readings could be pushed while nobody listens.
        QVERIFY(apis.indexOf("subscribe:RemoteInspectNotify") < apis.indexOf("RemoteInspectOperate"));
        // Destroying the dialog is what sends the stop request: Op(1, 2) joins the log, and the
        // box stops pushing.
        dialog.reset();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteInspectOperate"), (QList<QJsonObject>{Op(1, 1), Op(1, 2)}), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!InspectPushing(m_box.get()), kWait);
    }

    // The start is refused by the box, and then a response marked as timed out is handed to both
    // the failure and the success handler. Neither may touch the cells, so the success handler has
    // to look at the response's state before using its data. The cells are compared with their
    // initial texts.
    void failedRequestsChangeNothing() {
        m_box->RefuseRequest("RemoteInspectOperate", 7, "busy");
        DeviceInspectWidget dialog;
        dialog.StartInspect();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteInspectOperate").size(), 1, kWait);
        ApiResponse failed;
        failed.SetReasonCode(ApiResponse::ReasonTimeout);
        dialog.OnCallApiDidFailed(nullptr, &failed);
        dialog.OnCallApiDidSuccess(nullptr, &failed);
        // Gives work posted by the two handlers a chance to run, so that a delayed change to a
        // label would be seen by the comparisons below.
        QTest::qWait(0);
        QCOMPARE(dialog.NetCell()->UploadLabel()->text(), QString("--"));
        QCOMPARE(dialog.VideoCell()->DownloadLabel()->text(), QString("--"));
        QCOMPARE(dialog.AudioCell()->FirstLevelLabel()->text(), QString("0 dB"));
        QCOMPARE(dialog.AudioCell()->SecondLevelLabel()->text(), QString("0 dB"));
        QCOMPARE(dialog.MemoryCell()->UsageBar()->value(), 0);
    }

    void layoutAndTitles() {
        DeviceInspectWidget dialog;
        QCOMPARE(dialog.title(), QString("#1551"));
        QCOMPARE(dialog.MainWidget()->size(), QSize(480, 420));
        const QList<DeviceInspectBaseCellWidget*> cells = dialog.Cells();
        QCOMPARE(cells.size(), 6);
        QList<int> types;
        for (DeviceInspectBaseCellWidget* c : cells) types << c->GetType();
        // The cells' types in display order, which is not numeric: memory 1, disk 3, processor 2,
        // network 4, video 5, audio 6. The same numbers come first in a pushed reading and decide
        // which cell takes it, except for the audio levels, which arrive as 601 and 602.
        QCOMPARE(types, (QList<int>{1, 3, 2, 4, 5, 6}));
        QCOMPARE(dialog.VideoCell()->TitleLabel()->text(), QString("#1556: #1563"));
        QCOMPARE(dialog.AudioCell()->TitleLabel()->text(), QString("#1557"));
        // The extra buttons belong to certain cells: video has the info button, audio has the one
        // that opens a chart, and the network cell has neither. They are found by object name, so
        // renaming them in the dialog breaks these checks.
        QVERIFY(dialog.VideoCell()->findChild<QPushButton*>("info-btn"));
        QVERIFY(!dialog.NetCell()->findChild<QPushButton*>("info-btn"));
        QVERIFY(!dialog.NetCell()->findChild<QPushButton*>("show-more-btn"));
        QVERIFY(dialog.AudioCell()->findChild<QPushButton*>("show-more-btn"));
    }

    // Each row pushes integer and text readings and names one label or bar to look at afterwards.
    // A reading is item type, sub-type and value; for memory and disk sub-type 1 is the total and
    // 2 the used amount, for the network 4 is upload and 5 download.
    void cellUpdates_data() {
        QTest::addColumn<QJsonArray>("ints");
        QTest::addColumn<QJsonArray>("strs");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("expected");
        const qint64 kb = 1024;
        QTest::newRow("memory total") << QJsonArray{InspectInt(1, 1, 2 * kb)} << QJsonArray() << "memory.title" << "#1553: 2 KB";
        // Total 4 KB and used 1 KB give 25 percent. The total comes first in the push, so it is
        // known when the used amount is worked out against it.
        QTest::newRow("memory used") << QJsonArray{InspectInt(1, 1, 4 * kb), InspectInt(1, 2, kb)} << QJsonArray()
                                     << "memory.bar" << "25";
        QTest::newRow("memory used label") << QJsonArray{InspectInt(1, 2, kb)} << QJsonArray() << "memory.data" << "1 KB";
        // Without a total there is nothing to divide by, so the bar keeps its 0. The next rows ask
        // the same of a total of zero, where the used amount must still appear as text although no
        // percentage can be formed.
        QTest::newRow("no total: bar stays") << QJsonArray{InspectInt(1, 2, kb)} << QJsonArray() << "memory.bar" << "0";
        QTest::newRow("zero total: bar stays") << QJsonArray{InspectInt(1, 1, 0), InspectInt(1, 2, kb)} << QJsonArray()
                                               << "memory.bar" << "0";
        QTest::newRow("zero total: used shows") << QJsonArray{InspectInt(1, 1, 0), InspectInt(1, 2, kb)} << QJsonArray()
                                                << "memory.data" << "1 KB";
        // 3 KB of 10 KB is 30 percent. PushAndSettle then overwrites the disk total with its
        // marker of a few bytes, so the row passes just because the bar is set when the used
        // amount arrives and is not worked out again for a new total.
        QTest::newRow("disk used") << QJsonArray{InspectInt(3, 1, 10 * kb), InspectInt(3, 2, 3 * kb)} << QJsonArray()
                                   << "disk.bar" << "30";
        // Memory and disk use the same sub-types, so the item type alone keeps a disk reading out
        // of the memory cell.
        QTest::newRow("disk value misses memory") << QJsonArray{InspectInt(3, 2, kb)} << QJsonArray() << "memory.data" << "--";
        // The clock arrives in kHz: 1800000 reads as 1.8 GHz, and 2345678 in the next row is cut
        // down to one decimal, 2.3 GHz.
        QTest::newRow("clock") << QJsonArray{InspectInt(2, 1, 1800000)} << QJsonArray() << "cpu.title" << "CPU: 1.8 GHz";
        QTest::newRow("clock one decimal") << QJsonArray{InspectInt(2, 1, 2345678)} << QJsonArray() << "cpu.title"
                                           << "CPU: 2.3 GHz";
        QTest::newRow("usage") << QJsonArray{InspectInt(2, 2, 42)} << QJsonArray() << "cpu.data" << "42%";
        for (int kind = 0; kind < 4; ++kind) {
            // Indexed by the network kind, 0 to 3. The two rows after the loop try 4 and -1, the
            // values just outside this range: they must leave the title empty and not index past
            // the table.
            const int text[] = {212, 1558, 1559, 1560};
            QTest::addRow("net kind %d", kind) << QJsonArray{InspectInt(4, 1, kind)} << QJsonArray() << "net.title"
                                               << QStringLiteral("#1555: #%1").arg(text[kind]);
        }
        QTest::newRow("net kind 4 ignored") << QJsonArray{InspectInt(4, 1, 4)} << QJsonArray() << "net.title" << "";
        QTest::newRow("net kind -1 ignored") << QJsonArray{InspectInt(4, 1, -1)} << QJsonArray() << "net.title" << "";
        // The kind may also come as text, which is shown as it stands instead of a text looked up
        // by number.
        QTest::newRow("net kind text") << QJsonArray() << QJsonArray{InspectStr(4, 1, "5G")} << "net.title" << "#1555: 5G";
        QTest::newRow("upload rate") << QJsonArray{InspectInt(4, 4, 2048)} << QJsonArray() << "net.up" << "2";
        QTest::newRow("upload unit") << QJsonArray{InspectInt(4, 4, 2048)} << QJsonArray() << "net.upunit" << "KB/#1561";
        QTest::newRow("download rate") << QJsonArray{InspectInt(4, 5, 3 << 20)} << QJsonArray() << "net.down" << "3";
        QTest::newRow("net sub-type 3 ignored") << QJsonArray{InspectInt(4, 3, 2048)} << QJsonArray() << "net.up" << "--";
        QTest::newRow("video upload text") << QJsonArray() << QJsonArray{InspectStr(5, 4, "1080p")} << "video.up" << "1080p";
        // The text "x" is sent first to show that an empty text does replace it, by the id for
        // none. With the empty text alone, the row could not tell a replaced text from one that
        // was never set.
        QTest::newRow("video empty text") << QJsonArray() << QJsonArray{InspectStr(5, 4, "x"), InspectStr(5, 4, "")}
                                          << "video.up" << "#91563";
        QTest::newRow("video download text") << QJsonArray() << QJsonArray{InspectStr(5, 5, "720p")} << "video.down" << "720p";
        // The video cell takes its readings as text; an integer with a matching type and sub-type
        // must not end up in the label.
        QTest::newRow("video int ignored") << QJsonArray{InspectInt(5, 4, 77)} << QJsonArray() << "video.up" << "--";
        // Sub-type 0 here and 3 in the next row: the audio levels are told apart by the item type
        // alone, 601 for the first label and 602 for the second.
        QTest::newRow("level 601") << QJsonArray{InspectInt(601, 0, 45)} << QJsonArray() << "audio.first" << "45 dB";
        QTest::newRow("level 602") << QJsonArray{InspectInt(602, 3, 38)} << QJsonArray() << "audio.second" << "38 dB";
        QTest::newRow("601 misses the second") << QJsonArray{InspectInt(601, 0, 45)} << QJsonArray() << "audio.second" << "0 dB";
        // Sub-types 1 and 2 mean total and used to the memory cell, and 4 in the next row means
        // upload to the network cell. A cell that compared just the sub-type would wrongly pick up
        // these audio readings.
        QTest::newRow("601 misses the memory cell") << QJsonArray{InspectInt(601, 1, 45), InspectInt(601, 2, 45)}
                                                    << QJsonArray() << "memory.data" << "--";
        QTest::newRow("601 misses the network cell") << QJsonArray{InspectInt(601, 4, 2048)} << QJsonArray() << "net.up"
                                                     << "--";
    }
    void cellUpdates() {
        QFETCH(QJsonArray, ints);
        QFETCH(QJsonArray, strs);
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        auto dialog = OpenInspect();
        PushAndSettle(dialog.get(), ints, strs);
        // Maps the probe names of the data rows to functions, so the labels are read after the
        // push has settled and not while the map is being built.
        const QMap<QString, std::function<QString()>> probes{
            {"memory.title", [&] { return dialog->MemoryCell()->TitleLabel()->text(); }},
            {"memory.data", [&] { return dialog->MemoryCell()->DataLabel()->text(); }},
            {"memory.bar", [&] { return QString::number(dialog->MemoryCell()->UsageBar()->value()); }},
            {"disk.bar", [&] { return QString::number(dialog->DiskCell()->UsageBar()->value()); }},
            {"cpu.title", [&] { return dialog->CPUCell()->TitleLabel()->text(); }},
            {"cpu.data", [&] { return dialog->CPUCell()->DataLabel()->text(); }},
            {"net.title", [&] { return dialog->NetCell()->TitleLabel()->text(); }},
            {"net.up", [&] { return dialog->NetCell()->UploadLabel()->text(); }},
            {"net.upunit", [&] { return dialog->NetCell()->UploadUnitLabel()->text(); }},
            {"net.down", [&] { return dialog->NetCell()->DownloadLabel()->text(); }},
            {"video.up", [&] { return dialog->VideoCell()->UploadLabel()->text(); }},
            {"video.down", [&] { return dialog->VideoCell()->DownloadLabel()->text(); }},
            {"audio.first", [&] { return dialog->AudioCell()->FirstLevelLabel()->text(); }},
            {"audio.second", [&] { return dialog->AudioCell()->SecondLevelLabel()->text(); }},
        };
        // A name missing from the map would yield an empty std::function, and calling that throws.
        // Checking first turns a mistyped row into an ordinary test failure.
        QVERIFY(probes.contains(probe));
        QCOMPARE(probes.value(probe)(), expected);
    }

    void usageLineKeepsThirtyPoints() {
        auto dialog = OpenInspect();
        PushAndSettle(dialog.get(), {InspectInt(2, 2, 42)});
        QList<qlonglong> first;
        // The line starts out filled with zeros, so a single reading gives 29 zeros followed by
        // 42: new points enter at the end and push out the oldest.
        for (int i = 0; i < 29; ++i) first << 0;
        first << 42;
        QCOMPARE(dialog->CPUCell()->LineView()->LineValues("cpu-inspect"), first);
        QJsonArray more;
        QList<qlonglong> expected;
        // All 35 readings travel in one push, and each must become a point of its own. The window
        // of 30 then holds 6 to 35: the values 1 to 5 have dropped out, along with the 42 from
        // before.
        for (int i = 1; i <= 35; ++i) {
            more.append(InspectInt(2, 2, i));
            if (i > 5) expected << i;
        }
        PushAndSettle(dialog.get(), more);
        QCOMPARE(dialog->CPUCell()->LineView()->LineValues("cpu-inspect"), expected);
        QCOMPARE(dialog->CPUCell()->DataLabel()->text(), QString("35%"));
    }

    void simulatedBoxPushesWhileInspecting() {
        // Shortens just the interval of the cell readings, so here the box's own timer fills the
        // cells and not a push by hand. It is set before the dialog opens.
        SetInspectIntervals(m_box.get(), 30, kQuiet, kQuiet);
        auto dialog = OpenInspect();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->MemoryCell()->TitleLabel()->text().startsWith("#1553: "), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->CPUCell()->TitleLabel()->text().startsWith("CPU: "), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->NetCell()->TitleLabel()->text() == "#1555: #1558", kWait);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->AudioCell()->FirstLevelLabel()->text() != "0 dB", kWait);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->MemoryCell()->UsageBar()->value() > 0, kWait);
        m_box->SetState("inspectnetkind", {{"Kind", "LTE"}}, false);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->NetCell()->TitleLabel()->text(), QString("#1555: LTE"), kWait);
        // Takes the text kind back, since the box is shared and later tests expect the numbered
        // kind in the network title.
        m_box->SetState("inspectnetkind", {}, false);
        dialog.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!InspectPushing(m_box.get()), kWait);
    }

    void chartWindowOpensReceivesAndCloses() {
        auto dialog = OpenInspect();
        dialog->AudioCell()->ShowMoreButton()->click();
        // The chart window deletes itself after it is closed. The QPointer turns null at that
        // moment, which lets the test wait for the deletion without touching a dangling pointer.
        QPointer<DeviceAudioInspectWidget> chart = dialog->ChartWindow();
        QVERIFY(chart);
        QVERIFY(!chart->IsVideo());
        QCOMPARE(chart->title(), QString("#1579"));
        QTRY_COMPARE_WITH_TIMEOUT(chart->SegmentGroup()->checkedId(), 601, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!chart->Lines().isEmpty(), kWait);
        const int before = chart->Lines().first().GetValue().size();
        QCOMPARE(before, 30);
        // The value pushed next is built from this one, 1000 higher, so it cannot be mistaken for
        // a value already in the history.
        const qlonglong last = chart->Lines().first().GetValue().last();
        // One push has to reach two places: the dialog updates its audio cell and passes the value
        // on to the open chart. Both can be read without further waiting, because the settling
        // marker was sent after the value.
        PushAndSettle(dialog.get(), {InspectInt(601, 1, last + 1000)});
        QCOMPARE(chart->Lines().first().GetValue().last(), last + 1000);
        QCOMPARE(dialog->AudioCell()->FirstLevelLabel()->text(), QStringLiteral("%1 dB").arg(last + 1000));

        chart->reject();
        QTRY_VERIFY_WITH_TIMEOUT(!chart, kWait);
        QVERIFY(!dialog->ChartWindow());
        // Closing the chart ends its live segment with operation 4, while the inspection of the
        // dialog itself goes on. Calling last() is fine here, as the start of the inspection is
        // already in the log.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteInspectOperate").last(), Op(601, 4), kWait);
        // A later push has nowhere to go but the cells.
        PushAndSettle(dialog.get(), {InspectInt(601, 1, 12)});
        QCOMPARE(dialog->AudioCell()->FirstLevelLabel()->text(), QString("12 dB"));

        dialog->VideoCell()->ShowMoreButton()->click();
        QVERIFY(dialog->ChartWindow());
        QVERIFY(dialog->ChartWindow()->IsVideo());
        QCOMPARE(dialog->ChartWindow()->title(), QString("#1577-#1578"));
    }

    // ---- chart window ----

    void openingAsksForSegmentsAndMeasuresTheFirst_data() {
        QTest::addColumn<bool>("video");
        QTest::addColumn<int>("list");
        QTest::addColumn<QList<int>>("segments");
        QTest::newRow("video") << true << 500 << QList<int>{510, 520, 530, 540, 550};
        QTest::newRow("audio") << false << 600 << QList<int>{601, 602};
    }
    void openingAsksForSegmentsAndMeasuresTheFirst() {
        QFETCH(bool, video);
        QFETCH(int, list);
        QFETCH(QList<int>, segments);
        DeviceAudioInspectWidget chart(video);
        // QCOMPARE needs the same type on both sides, hence the cast to the QWidget pointer that
        // CurrentWidget returns. Before an answer has come, the empty page is up.
        QCOMPARE(chart.Container()->CurrentWidget(), static_cast<QWidget*>(chart.EmptyPage()));
        chart.RequestSegments();
        QTRY_COMPARE_WITH_TIMEOUT(chart.SegmentGroup()->buttons().size(), segments.size(), kWait);
        QCOMPARE(chart.Container()->CurrentWidget(), chart.ChartPage());
        QList<int> ids;
        for (QAbstractButton* b : chart.SegmentGroup()->buttons()) ids << chart.SegmentGroup()->id(b);
        QCOMPARE(ids, segments);
        QCOMPARE(chart.SegmentGroup()->checkedId(), segments.first());
        // Exactly two questions, in this order: the segment list, then the history of the first
        // segment. Selecting that segment must not ask for its history a second time.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteInspectGetItemInfo"),
                                  (QList<QJsonObject>{{{"InfoType", list}}, {{"InfoType", segments.first()}}}), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteInspectOperate"), (QList<QJsonObject>{Op(segments.first(), 3)}), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(LiveSegment(m_box.get()), segments.first(), kWait);
        QCOMPARE(chart.UnitLabel()->text(), video ? QString("Mbps") : QString("dB"));
    }

    // The box answers with a list without segments. The chart then has nothing to select, so the
    // empty page stays and the log keeps its single entry: no history is requested.
    void emptySegmentListShowsTheEmptyPage() {
        m_box->SetState("inspectsegments", {{"Video", QJsonArray()}}, false);
        DeviceAudioInspectWidget chart(true);
        chart.RequestSegments();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteInspectGetItemInfo").size(), 1, kWait);
        QTest::qWait(0);
        QTRY_VERIFY_WITH_TIMEOUT(Logged("RemoteInspectGetItemInfo").size() == 1, kWait);
        QCOMPARE(chart.Container()->CurrentWidget(), static_cast<QWidget*>(chart.EmptyPage()));
        QCOMPARE(chart.EmptyPage()->text(), QString("#1567"));
        // An empty object gives the box its usual segment list back, which the following tests
        // count on.
        m_box->SetState("inspectsegments", {}, false);
    }

    void switchingStopsTheOldSegmentFirstAndClosingStops() {
        auto chart = OpenChart(true);
        chart->SegmentGroup()->button(520)->click();
        QCOMPARE(chart->SegmentGroup()->checkedId(), 520);
        // The whole sequence is compared: 510 starts, 510 stops, 520 starts. The stop has to come
        // before the new start, and LiveSegment below confirms that the box ends up measuring 520.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteInspectOperate"), (QList<QJsonObject>{Op(510, 3), Op(510, 4), Op(520, 3)}),
                                  kWait);
        QTRY_COMPARE_WITH_TIMEOUT(LiveSegment(m_box.get()), 520, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!chart->Lines().isEmpty() && chart->Lines().first().GetItemType() == 520, kWait);
        // Which legend shows depends on the segment: the camera segment 510 uses the two bitrate
        // legends, other video segments the common one and audio the dB one. isVisibleTo asks
        // about visibility relative to the chart, so the answer does not hang on the window itself
        // being on screen.
        QVERIFY(chart->CommonLegend()->isVisibleTo(chart.get()));
        QVERIFY(!chart->FirstBitrateLegend()->isVisibleTo(chart.get()));
        QVERIFY(!chart->DbLegend()->isVisibleTo(chart.get()));
        chart.reset();
        // Destroying the chart stops the segment that is current at that time, 520, not the one it
        // was opened with. The box then reports 0, no live segment.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteInspectOperate").last(), Op(520, 4), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(LiveSegment(m_box.get()), 0, kWait);
    }

    void segmentButtonsStayOverThePlot_data() {
        QTest::addColumn<bool>("video");
        QTest::newRow("video") << true;
        QTest::newRow("audio") << false;
    }
    void segmentButtonsStayOverThePlot() {
        QFETCH(bool, video);
        auto chart = OpenChart(video);
        CustomLineView* view = chart->LineView();
        // Waits for the window's layout to be done; before that, the plot rectangle and the button
        // positions would still come from provisional sizes.
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible() && view->width() > 100, kWait);
        const QRectF plot = view->PlotRect();
        const QList<QAbstractButton*> buttons = chart->SegmentGroup()->buttons();
        QVERIFY(!buttons.isEmpty());
        // The row neither starts over the Y titles nor runs past the plot's right end.
        for (QAbstractButton* button : buttons) {
            QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), kWait);
            // Goes through global coordinates because the buttons need not be children of the line
            // view. The plot's edges are fractional while this rectangle is in whole pixels, so
            // the check below rounds them outwards.
            const QRect r(view->mapFromGlobal(button->mapToGlobal(QPoint(0, 0))), button->size());
            QVERIFY2(r.left() >= qFloor(plot.left()) && r.right() <= qCeil(plot.right()),
                     qPrintable(QStringLiteral("%1: %2..%3 outside %4..%5").arg(button->text()).arg(r.left())
                                    .arg(r.right()).arg(plot.left()).arg(plot.right())));
        }
    }

    void timeAxisNamesTheSeconds_data() {
        QTest::addColumn<bool>("video");
        QTest::newRow("video") << true;
        QTest::newRow("audio") << false;
    }
    void timeAxisNamesTheSeconds() {
        QFETCH(bool, video);
        auto chart = OpenChart(video);
        CustomLineView* view = chart->LineView();
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible() && view->width() > 100, kWait);
        // Newest at the right ("now"), then every fifth second back, each title whole inside the view,
        // under the lines and clear of the others; a title too long for its place is left out, never
        // "now". The test's texts are ids, longer than the English ones.
        QCOMPARE(view->XTitles(),
                 (QStringList{"#91561", "-5 #1561", "-10 #1561", "-15 #1561", "-20 #1561", "-25 #1561"}));
        // The axis spans the 30 points, 29 seconds: no title names a time before the oldest point.
        QCOMPARE(view->GetMaxCount(), 30);
        QCOMPARE(view->XSpan(), 29);
        const QRectF plot = view->PlotRect();
        QList<QRectF> shown;
        for (int i = 0; i < view->XTitles().size(); ++i) {
            const QRectF r = view->XTitleRect(i);
            // An empty rectangle is how the view says that it left a title out for lack of room.
            // At least three of the six must remain, as checked after the loop.
            if (r.isEmpty()) continue;
            QVERIFY2(QRectF(view->rect()).contains(r), qPrintable(view->XTitles().at(i)));
            QVERIFY(r.top() >= plot.bottom());
            QVERIFY(r.width() >= view->fontMetrics().horizontalAdvance(view->XTitles().at(i)));
            for (const QRectF& other : shown) QVERIFY2(!other.intersects(r), qPrintable(view->XTitles().at(i)));
            shown << r;
        }
        QVERIFY(shown.size() >= 3);
        // "now" is centred under the lines' right end, as every title is under its point.
        QVERIFY2(qAbs(view->XTitleRect(0).center().x() - plot.right()) < 0.5,
                 qPrintable(QStringLiteral("%1 vs %2").arg(view->XTitleRect(0).center().x()).arg(plot.right())));
        // The width of one second on the axis. With a plot 290 pixels wide, 29 seconds give 10
        // pixels each, and the title for 10 seconds back belongs 100 pixels left of the plot's
        // right end.
        const double step = plot.width() / view->XSpan();
        for (int i = 1; i < view->XTitles().size(); ++i) {
            const QRectF r = view->XTitleRect(i);
            // Takes the number before the space: "-10 #1561" gives -10, negated to 10 seconds
            // back. The first title has no such number, which is why this loop starts at 1.
            const int ago = -view->XTitles().at(i).section(' ', 0, 0).toInt();  // one point a second
            if (r.isEmpty()) continue;
            // Centred under its point, or flush with the view's left edge where centring would cross it.
            const double x = plot.right() - ago * step;
            QVERIFY2(qAbs(r.center().x() - x) < 0.5 || (r.left() == 0 && r.center().x() > x), qPrintable(view->XTitles().at(i)));
        }
    }

    // Each row gives the largest value on the chart and the axis expected for it. Video values are
    // in kbps and audio values in dB, and the segment id decides which set of steps applies.
    void scale_data() {
        QTest::addColumn<int>("segment");
        QTest::addColumn<qlonglong>("largest");
        QTest::addColumn<qlonglong>("maximum");
        QTest::addColumn<int>("divisions");
        QTest::newRow("video small") << 510 << qlonglong(100) << qlonglong(6000) << 6;
        QTest::newRow("video 6000") << 520 << qlonglong(6000) << qlonglong(6000) << 6;
        // The axis takes the next step up, not the value itself: 12000 is past the 6000 step and
        // lands on 15000, with 10 divisions instead of 6.
        QTest::newRow("video 12000") << 510 << qlonglong(12000) << qlonglong(15000) << 10;
        QTest::newRow("video 100000") << 550 << qlonglong(100000) << qlonglong(100000) << 10;
        // Above the largest fixed step of 100000 the axis grows in units of 10000. 120000 fits
        // exactly and stays, while 123456 in the next row is rounded up to 130000.
        QTest::newRow("video 120000 grows") << 510 << qlonglong(120000) << qlonglong(120000) << 10;
        QTest::newRow("video 123456 grows") << 510 << qlonglong(123456) << qlonglong(130000) << 10;
        QTest::newRow("audio 50") << 601 << qlonglong(50) << qlonglong(50) << 5;
        QTest::newRow("audio 51") << 602 << qlonglong(51) << qlonglong(80) << 8;
        // A negative level must not pull the axis down; it gets the smallest scale. In the next
        // row 101 dB exceeds the fixed steps and is rounded up to the next ten, 110.
        QTest::newRow("audio negative") << 601 << qlonglong(-20) << qlonglong(50) << 5;
        QTest::newRow("audio 101 grows") << 601 << qlonglong(101) << qlonglong(110) << 10;
    }
    void scale() {
        QFETCH(int, segment);
        QFETCH(qlonglong, largest);
        QFETCH(qlonglong, maximum);
        QFETCH(int, divisions);
        const DeviceAudioInspectWidget::Scale s = DeviceAudioInspectWidget::ScaleFor(segment, largest);
        QCOMPARE(s.maximum, maximum);
        QCOMPARE(s.divisions, divisions);
        // The rule behind all rows: whatever the input, the axis reaches at least the largest
        // value, so no line runs out of the top of the chart.
        QVERIFY(s.maximum >= largest);
    }

    void yTitlesFollowTheLargestValue_data() {
        QTest::addColumn<int>("segment");
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<qlonglong>("top");
        // The axis up to 15000 kbps has ten steps of 1500, and the titles are whole Mbps with the
        // fraction cut off: 1500 reads 1, 4500 reads 4 and 13500 reads 13. That is why the titles
        // seem unevenly spaced.
        QTest::newRow("12000") << 520 << QList<qint64>{100, 12000, 500}
                               << QStringList{"0", "1", "3", "4", "6", "7", "9", "10", "12", "13", "15"} << qlonglong(15000);
        QTest::newRow("120000 stays on the chart") << 520 << QList<qint64>{120000, 500}
                                                   << QStringList{"0", "12", "24", "36", "48", "60", "72", "84", "96", "108", "120"}
                                                   << qlonglong(120000);
        // Audio titles are the plain dB values; the division by 1000 applies to video.
        QTest::newRow("50 dB") << 601 << QList<qint64>{20, 50, 30} << QStringList{"0", "10", "20", "30", "40", "50"}
                               << qlonglong(50);
    }
    void yTitlesFollowTheLargestValue() {
        QFETCH(int, segment);
        QFETCH(QList<qint64>, values);
        QFETCH(QStringList, titles);
        QFETCH(qlonglong, top);
        const int type = segment;
        // Replaces the box's history of this one segment by a single line with the row's values.
        // It has to be in place before the chart asks for the history.
        m_box->SetState(QStringLiteral("inspecthistory%1").arg(segment),
                        {{"Data", QJsonArray{InspectLine(type, 4, values, "#0078ff")}}}, false);
        DeviceAudioInspectWidget chart(segment < 600);
        chart.RequestSegments();
        QTRY_VERIFY_WITH_TIMEOUT(chart.SegmentGroup()->button(segment), kWait);
        // 601 is the first audio segment and already selected, so it needs no click; 520 is the
        // second video segment and has to be chosen.
        if (chart.SegmentGroup()->checkedId() != segment) chart.SegmentGroup()->button(segment)->click();
        QTRY_COMPARE_WITH_TIMEOUT(chart.LineView()->YTitles(), titles, kWait);
        // YValues keeps the axis in raw units, so its last entry is the full maximum, 15000, where
        // the title reads 15. The history of two or three values appears in the line below as it
        // was sent, without padding.
        QCOMPARE(chart.LineView()->YValues().last(), top);
        QCOMPARE(chart.LineView()->LineValues("line0"), QList<qlonglong>(values.begin(), values.end()));
        m_box->SetState(QStringLiteral("inspecthistory%1").arg(segment), {}, false);
    }

    // Covers segment 510, which differs from the others in having three lines spread over two
    // legends. The chart is fed directly through AppendLiveData, so the values are known and the
    // effect can be read at once.
    void cameraSegmentLegendsAndLiveValues() {
        auto chart = OpenChart(true);
        QCOMPARE(chart->Lines().size(), 3);
        // The history is longer than the chart: only the last 30 values stay.
        for (const InspectArrIntDataModel& line : chart->Lines()) QCOMPARE(line.GetValue().size(), 30);
        // The first legend holds an upload and a download button, the second a single one.
        // Together they match the three lines, and the icon file of a button is named after the
        // colour of its line.
        QCOMPARE(chart->FirstBitrateLegend()->Buttons().size(), 2);
        QCOMPARE(chart->SecondBitrateLegend()->Buttons().size(), 1);
        QCOMPARE(chart->FirstBitrateLegend()->PreLabel()->text(), QString("#1575"));
        QCOMPARE(chart->SecondBitrateLegend()->PreLabel()->text(), QString("#1576"));
        BitrateBtn* first = chart->FirstBitrateLegend()->Buttons().first();
        QCOMPARE(first->objectName(), QString("bitrate-upload-btn"));
        QCOMPARE(first->IconPath(), QString(":/icon_upload_0078FF.png"));
        QVERIFY(!first->icon().isNull());
        QCOMPARE(chart->FirstBitrateLegend()->Buttons().at(1)->objectName(), QString("bitrate-download-btn"));
        QCOMPARE(chart->FirstBitrateLegend()->Buttons().at(1)->IconPath(), QString(":/icon_download_2CC55E.png"));

        DeviceInspectWidget dialog;
        dialog.StartInspect();
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteInspectNotify"), 1, kWait);
        // Hand the live values through the chart as the dialog does.
        const QList<InspectArrIntDataModel> before = chart->Lines();
        // Type 512 with sub-type 5 belongs to the second line, the download in the first legend.
        // The value must go there and nowhere else: that line drops its oldest point to stay at
        // 30, and the other two remain as they were.
        InspectIntDataModel live;
        live.SetItemType(512);
        live.SetSubType(5);
        live.SetValue(9876);
        chart->AppendLiveData(live);
        const QList<InspectArrIntDataModel> after = chart->Lines();
        QCOMPARE(after.at(1).GetValue().last(), qlonglong(9876));
        QCOMPARE(after.at(1).GetValue().size(), 30);
        QCOMPARE(after.at(0).GetValue(), before.at(0).GetValue());
        QCOMPARE(after.at(2).GetValue(), before.at(2).GetValue());
        QCOMPARE(chart->LineView()->LineValues("line1").last(), qlonglong(9876));
        // 9876 kbps is 9.876 Mbps, rounded to one decimal for the legend. The legend follows the
        // live value, not just the history.
        QCOMPARE(chart->FirstBitrateLegend()->Buttons().at(1)->text(), QString("9.9 Mbps"));
        // A rate under 1 Mbps still reads in the chart's unit; a whole one without decimals.
        for (const auto& rate : QList<QPair<qlonglong, QString>>{{588, "0.6 Mbps"}, {2000, "2 Mbps"}}) {
            live.SetItemType(513);
            live.SetSubType(4);
            live.SetValue(rate.first);
            chart->AppendLiveData(live);
            QCOMPARE(chart->SecondBitrateLegend()->Buttons().first()->text(), rate.second);
        }

        // Another sub-type, another segment's type, or the segment list's type: nothing moves.
        for (const auto& other : QList<QPair<int, int>>{{512, 4}, {520, 4}, {551, 4}, {601, 1}}) {
            live.SetItemType(other.first);
            live.SetSubType(other.second);
            live.SetValue(1);
            chart->AppendLiveData(live);
        }
        // The third line is left out of these comparisons on purpose, as the two rates above went
        // into it.
        QCOMPARE(chart->Lines().at(0).GetValue(), after.at(0).GetValue());
        QCOMPARE(chart->Lines().at(1).GetValue(), after.at(1).GetValue());
    }

    void liveValuesFromTheBoxReachTheChart() {
        // Just the live values of a segment are sped up; the cell readings stay quiet.
        SetInspectIntervals(m_box.get(), kQuiet, 30, kQuiet);
        auto dialog = OpenInspect();
        dialog->VideoCell()->ShowMoreButton()->click();
        QPointer<DeviceAudioInspectWidget> chart = dialog->ChartWindow();
        QTRY_COMPARE_WITH_TIMEOUT(chart->SegmentGroup()->checkedId(), 510, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!chart->Lines().isEmpty(), kWait);
        const qlonglong last = chart->Lines().first().GetValue().last();
        const QList<qlonglong> shown = chart->Lines().first().GetValue();
        // Compares the whole list and not just its last value: a new point shifts the line, so the
        // change is seen even if the new value happens to equal the one before it.
        QTRY_VERIFY_WITH_TIMEOUT(chart->Lines().first().GetValue() != shown, kWait);
        Q_UNUSED(last);
        chart->SegmentGroup()->button(550)->click();
        // The lines of segment 550 carry type 551, so a line's type need not equal the id of the
        // segment it belongs to. Waiting for that type makes sure the old segment's lines have
        // been replaced.
        QTRY_VERIFY_WITH_TIMEOUT(!chart->Lines().isEmpty() && chart->Lines().first().GetItemType() == 551, kWait);
        const QList<qlonglong> shown550 = chart->Lines().first().GetValue();
        QTRY_VERIFY_WITH_TIMEOUT(chart->Lines().first().GetValue() != shown550, kWait);
        QCOMPARE(chart->CommonLegend()->Buttons().size(), 2);
    }

    void historyOfAnotherSegmentIsDropped() {
        auto chart = OpenChart(true);
        // The answer for 520 comes late, after the user has moved on to 530.
        m_box->DelayAnswers(400);
        QSignalSpy received(m_box.get(), &BoxSimulator::requestReceived);
        chart->SegmentGroup()->button(520)->click();
        QTRY_VERIFY_WITH_TIMEOUT(Logged("RemoteInspectGetItemInfo").contains(QJsonObject{{"InfoType", 520}}), kWait);
        m_box->DelayAnswers(0);
        chart->SegmentGroup()->button(530)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!chart->Lines().isEmpty() && chart->Lines().first().GetItemType() == 530, kWait);
        // Once the late answer is in, the chart still shows 530 under 530's legend.
        QVERIFY(BoxRoundTrip(m_box.get()));
        QCOMPARE(chart->SegmentGroup()->checkedId(), 530);
        // Lines and legend are filled separately, so both are checked: a late answer that changed
        // one of them would leave the chart mixed.
        for (const InspectArrIntDataModel& line : chart->Lines()) QCOMPARE(line.GetItemType(), 530);
        for (BitrateBtn* b : chart->CommonLegend()->Buttons()) QCOMPARE(b->GetType(), 530);
    }

    void audioLegendShowsTheFirstLine() {
        auto chart = OpenChart(false);
        const InspectArrIntDataModel line = chart->Lines().first();
        // The dB legend shows the newest value of the line, and its colour mark has the line's
        // colour: rgba(0,120,255,1) is #0078ff.
        QCOMPARE(chart->DbLegend()->DataLabel()->text(), QStringLiteral("%1 dB").arg(line.GetValue().last()));
        QVERIFY(chart->DbLegend()->ColorLabel()->styleSheet().contains("rgba(0,120,255,1)"));
        QVERIFY(chart->DbLegend()->isVisibleTo(chart.get()));
        QVERIFY(!chart->CommonLegend()->isVisibleTo(chart.get()));
    }

    // ---- video popup ----

    void videoPopupRows_data() {
        QTest::addColumn<QStringList>("up");
        QTest::addColumn<QStringList>("down");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QStringList>("ups");
        QTest::addColumn<QStringList>("downs");
        QTest::newRow("three uploads") << QStringList{"a", "b", "c"} << QStringList() << QList<int>{510, 520, 530}
                                       << QStringList{"a", "b", "c"} << QStringList{"#91563", "#91563", "#91563"};
        // Index 1 is empty on both sides and index 3 is empty or absent, so 520 and 540 get no
        // row. 550 has just a download, so its upload side reads as none.
        QTest::newRow("gap") << QStringList{"a", "", "c"} << QStringList{"", "", "", "", "e"} << QList<int>{510, 530, 550}
                             << QStringList{"a", "c", "#91563"} << QStringList{"#91563", "#91563", "e"};
        // Index 5 has no kind, so its text is dropped; as nothing else was sent, no row remains.
        QTest::newRow("beyond the kinds") << QStringList{"", "", "", "", "", "f"} << QStringList() << QList<int>()
                                          << QStringList() << QStringList();
        QTest::newRow("none") << QStringList() << QStringList() << QList<int>() << QStringList() << QStringList();
    }
    void videoPopupRows() {
        QFETCH(QStringList, up);
        QFETCH(QStringList, down);
        QFETCH(QList<int>, kinds);
        QFETCH(QStringList, ups);
        QFETCH(QStringList, downs);
        InspectArrStrDataModel upload, download, other;
        upload.SetItemType(5);
        upload.SetSubType(4);
        upload.SetValue(up);
        download.SetItemType(5);
        download.SetSubType(5);
        download.SetValue(down);
        other.SetSubType(4);
        other.SetValue({"never", "shown"});
        // The first model of each side counts.
        DeviceVideoInfoPopWidget popup({download, upload, other});
        QList<int> gotKinds;
        QStringList gotUps, gotDowns;
        for (DeviceVideoInfoCell* row : popup.Rows()) {
            gotKinds << row->GetKind();
            gotUps << row->UploadLabel()->text();
            gotDowns << row->DownloadLabel()->text();
            QCOMPARE(row->TitleLabel()->text(), QStringLiteral("#%1").arg(DeviceVideoInfoCell::KindTextId(row->GetKind())));
        }
        QCOMPARE(gotKinds, kinds);
        QCOMPARE(gotUps, ups);
        QCOMPARE(gotDowns, downs);
        // The empty label exists exactly when there are no rows, so the pointer has to be tested
        // before its text is read.
        QCOMPARE(popup.EmptyLabel() != nullptr, kinds.isEmpty());
        if (popup.EmptyLabel()) QCOMPARE(popup.EmptyLabel()->text(), QString("#1567"));
    }

    void infoButtonAsksAndPopsUp() {
        auto dialog = OpenInspect();
        // It shows only a mark: its tooltip says what it opens.
        QCOMPARE(dialog->VideoCell()->InfoButton()->toolTip(), QString("#91789"));
        dialog->VideoCell()->InfoButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteInspectGetItemInfo"), (QList<QJsonObject>{{{"InfoType", 5}}}), kWait);
        // The popup is a child of the dialog and is made when the answer arrives, hence the wait.
        // After Dismiss it must disappear from the children, so repeated clicks do not pile up
        // popups.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->findChildren<DeviceVideoInfoPopWidget*>().size(), 1, kWait);
        DeviceVideoInfoPopWidget* popup = dialog->findChildren<DeviceVideoInfoPopWidget*>().first();
        QList<int> kinds;
        for (DeviceVideoInfoCell* row : popup->Rows()) kinds << row->GetKind();
        // Every segment the chart offers has its row, and a side the box does not send reads "None".
        QCOMPARE(kinds, (QList<int>{510, 520, 530, 540, 550}));
        QCOMPARE(popup->Rows().at(1)->UploadLabel()->text(), QString("#91563"));
        QCOMPARE(popup->Rows().at(2)->UploadLabel()->text(), QString("#91563"));
        popup->Dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->findChildren<DeviceVideoInfoPopWidget*>().isEmpty(), kWait);
    }

    // ---- volume dialog ----

    void volumeSubscribesAndUnsubscribes() {
        auto volume = std::make_unique<DeviceVolumeControlWidget>();
        QCOMPARE(volume->title(), QString("#526"));
        // Building the dialog alone asks nothing of the box; level pushes begin with the explicit
        // SubscribeVolumeLevel call.
        QVERIFY(Logged("RemoteVolumeLevelSubscribe").isEmpty());
        volume->SubscribeVolumeLevel();
        QTRY_COMPARE_WITH_TIMEOUT(m_box->SubscriberCount("RemoteVolumeLevelNotify"), 1, kWait);
        const QStringList apis = LoggedApis();
        QVERIFY(apis.indexOf("RemoteVolumeLevelSubscribe") >= 0);
        // Here the request comes before the topic subscription, the reverse of the inspection
        // dialog. Its payload is Subscribe 1 to begin and Subscribe 2 to end, the latter sent when
        // the dialog is destroyed.
        QVERIFY(apis.indexOf("RemoteVolumeLevelSubscribe") < apis.indexOf("subscribe:RemoteVolumeLevelNotify"));
        QCOMPARE(Logged("RemoteVolumeLevelSubscribe"), (QList<QJsonObject>{{{"Subscribe", 1}}}));
        QTRY_VERIFY_WITH_TIMEOUT(LevelPushing(m_box.get()), kWait);
        volume.reset();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteVolumeLevelSubscribe"),
                                  (QList<QJsonObject>{{{"Subscribe", 1}}, {{"Subscribe", 2}}}), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!LevelPushing(m_box.get()), kWait);
    }

    // A level from 0 to 1 is turned into bars out of 24 with the fraction cut off: 0.5 gives 12
    // and 0.05 gives 1.2, so 1. An invalid value leaves its own meter at the starting 9 or 7 bars
    // while the other meter still moves.
    void levelPushesMoveTheMeters_data() {
        QTest::addColumn<QJsonValue>("output");
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<int>("outputLevel");
        QTest::addColumn<int>("inputLevel");
        QTest::newRow("full and half") << QJsonValue(1.0) << QJsonValue(0.5) << 24 << 12;
        QTest::newRow("low") << QJsonValue(0.05) << QJsonValue(0.0) << 1 << 0;
        QTest::newRow("negative input stays") << QJsonValue(0.25) << QJsonValue(-0.5) << 6 << 7;
        // JSON numbers cannot hold NaN, so the row carries it as text.
        QTest::newRow("NaN input stays") << QJsonValue(0.25) << QJsonValue("nan") << 6 << 7;
        QTest::newRow("negative output stays") << QJsonValue(-1.0) << QJsonValue(0.5) << 9 << 12;
        QTest::newRow("NaN output stays") << QJsonValue("nan") << QJsonValue(0.5) << 9 << 12;
    }
    void levelPushesMoveTheMeters() {
        QFETCH(QJsonValue, output);
        QFETCH(QJsonValue, input);
        QFETCH(int, outputLevel);
        QFETCH(int, inputLevel);
        SetInspectIntervals(m_box.get(), kQuiet, kQuiet, 20);
        DeviceVolumeControlWidget volume;
        // Known levels first (9 and 7 bars), then the row's push from the box.
        m_box->SetState("volumelevels", {{"OutputLevel", 9.0 / 24 + 0.001}, {"InputLevel", 7.0 / 24 + 0.001}}, false);
        volume.SubscribeVolumeLevel();
        DeviceVolumeLevelWidget* out = volume.OutputCell()->LevelWidget();
        DeviceVolumeLevelWidget* in = volume.InputCell()->LevelWidget();
        QTRY_COMPARE_WITH_TIMEOUT(out->Level(), 9, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(in->Level(), 7, kWait);
        m_box->SetState("volumelevels", {{"OutputLevel", output}, {"InputLevel", input}}, false);
        QTRY_COMPARE_WITH_TIMEOUT(out->Level(), outputLevel, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(in->Level(), inputLevel, kWait);
        // Several more pushes of the same values change nothing.
        const int pushes = m_box->PushCount("RemoteVolumeLevelNotify");
        // A value wrongly applied to a meter might show just after a further push, so three more
        // are awaited before the levels are read again.
        QTRY_VERIFY_WITH_TIMEOUT(m_box->PushCount("RemoteVolumeLevelNotify") >= pushes + 3, kWait);
        QVERIFY(BoxRoundTrip(m_box.get()));
        QCOMPARE(out->Level(), outputLevel);
        QCOMPARE(in->Level(), inputLevel);
    }

    // The simulated box's meters tell what sounds: the speaker only its test tone, at its volume;
    // the microphone only while its test runs, nothing when muted.
    void simulatedLevelsFollowTheTests_data() {
        QTest::addColumn<bool>("speakerTest");
        QTest::addColumn<bool>("micTest");
        QTest::addColumn<bool>("micMuted");
        QTest::addColumn<int>("outputLow");
        QTest::addColumn<int>("outputHigh");
        QTest::addColumn<int>("inputLow");
        QTest::addColumn<int>("inputHigh");
        QTest::newRow("no test") << false << false << false << 0 << 0 << 0 << 0;
        // The tone's level follows the speaker volume and varies, so the row gives a range of 10
        // to 16 bars. Where low and high are both 0, the meter must be fully down.
        QTest::newRow("speaker test") << true << false << false << 10 << 16 << 0 << 0;
        QTest::newRow("mic test") << false << true << false << 0 << 0 << 6 << 24;
        QTest::newRow("muted mic under test") << false << true << true << 0 << 0 << 0 << 0;
    }
    void simulatedLevelsFollowTheTests() {
        QFETCH(bool, speakerTest);
        QFETCH(bool, micTest);
        QFETCH(bool, micMuted);
        QFETCH(int, outputLow);
        QFETCH(int, outputHigh);
        QFETCH(int, inputLow);
        QFETCH(int, inputHigh);
        const QJsonObject mic = m_box->State("mic");
        // The checks leave the function on failure, so the restoring is done by a guard that runs
        // on every way out. Without it a failed row would leave a test tone or a muted microphone
        // to the rows after it.
        auto restore = qScopeGuard([&] {
            m_box->SetState("speakertest", {{"Status", 0}}, false);
            m_box->SetState("mictest", {{"Status", 0}}, false);
            m_box->SetState("mic", mic, false);
        });
        SetInspectIntervals(m_box.get(), kQuiet, kQuiet, 20);
        DeviceVolumeControlWidget volume;
        // Half-way levels first, so that every row sees its meters move.
        m_box->SetState("volumelevels", {{"OutputLevel", 0.5}, {"InputLevel", 0.5}}, false);
        volume.SubscribeVolumeLevel();
        DeviceVolumeLevelWidget* out = volume.OutputCell()->LevelWidget();
        DeviceVolumeLevelWidget* in = volume.InputCell()->LevelWidget();
        QTRY_COMPARE_WITH_TIMEOUT(out->Level(), 12, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(in->Level(), 12, kWait);
        m_box->SetState("speakertest", {{"Status", speakerTest ? 1 : 0}}, false);
        m_box->SetState("mictest", {{"Status", micTest ? 1 : 0}}, false);
        // Works on a copy of the microphone's state and changes just the mute status, so its
        // volume stays what it was.
        QJsonObject muted = mic;
        muted.insert("Status", micMuted ? 1 : 0);
        m_box->SetState("mic", muted, false);
        // Removing the forced levels hands the meters back to the box's own simulation. This comes
        // last, once both test states and the mute are set.
        m_box->SetState("volumelevels", {}, false);
        QTRY_VERIFY_WITH_TIMEOUT(out->Level() >= outputLow && out->Level() <= outputHigh, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(in->Level() >= inputLow && in->Level() <= inputHigh, kWait);
        // The levels move from push to push, within their bounds.
        for (int i = 0; i < 5; ++i) {
            const int pushes = m_box->PushCount("RemoteVolumeLevelNotify");
            QTRY_VERIFY_WITH_TIMEOUT(m_box->PushCount("RemoteVolumeLevelNotify") > pushes, kWait);
            QVERIFY(BoxRoundTrip(m_box.get()));
            // While an unmuted microphone is under test its level is checked just once, above; in
            // the other cases it must hold still within its bounds from push to push.
            if (!micTest || micMuted) QVERIFY(in->Level() >= inputLow && in->Level() <= inputHigh);
            QVERIFY(out->Level() >= outputLow && out->Level() <= outputHigh);
        }
    }

    void meterPaint_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("lit");
        // The widget lights one bar fewer than its level: 24 lights 23 and 1 lights none. Level 0
        // must not go below zero.
        QTest::newRow("24") << 24 << 23;
        QTest::newRow("12") << 12 << 11;
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("0") << 0 << 0;
    }
    void meterPaint() {
        QFETCH(int, level);
        QFETCH(int, lit);
        DeviceVolumeLevelWidget meter;
        meter.resize(282, 10);
        meter.SetLevel(level);
        // The gap between bars is worked out while painting, so it is 0 until the first grab. Code
        // that needs the gap has to let the widget paint first.
        QCOMPARE(meter.Gap(), 0);
        const QImage image = meter.grab().toImage();
        QCOMPARE(meter.Gap(), 6);
        int blue = 0;
        for (int i = 0; i < DeviceVolumeLevelWidget::kBarCount; ++i) {
            // Samples a point three pixels into bar i, stepping by bar width plus the gap of 6. A
            // bar is either the lit blue or exactly the unlit grey, so a misplaced bar fails as
            // well.
            const QColor c = image.pixelColor(i * (DeviceVolumeLevelWidget::kBarWidth + 6) + 3, 5);
            if (c == QColor("#0078ff")) ++blue;
            else QCOMPARE(c, QColor("#dddddd"));
        }
        QCOMPARE(blue, lit);
        meter.resize(400, 10);
        meter.grab();
        // A wider widget keeps the gap of 6; the bars do not spread out to fill the extra space.
        QCOMPARE(meter.Gap(), 6);
    }

    // Both cells: the meter's last bar, the test button and the volume number end on one edge.
    void cellRowsEndOnOneEdge() {
        DeviceVolumeControlWidget volume;
        volume.show();
        QVERIFY(QTest::qWaitForWindowExposed(&volume));
        for (DeviceVolumeCellWidget* cell : {volume.OutputCell(), volume.InputCell()}) {
            DeviceVolumeLevelWidget* meter = cell->LevelWidget();
            // The gap appears with the first painting, and the position of the last bar below is
            // computed from it.
            QTRY_VERIFY(meter->Gap() > 0);
            const auto right = [cell](QWidget* w, int width) { return w->mapTo(cell, QPoint(width, 0)).x(); };
            const int bars = DeviceVolumeLevelWidget::kBarCount;
            // The last bar starts after all the others and their gaps, and ends one bar width
            // later. This is compared with the widget's own right edge, so no remainder of the
            // division may be left over on the right.
            const int lastBarEnd = right(meter, (bars - 1) * (DeviceVolumeLevelWidget::kBarWidth + meter->Gap()) +
                                                    DeviceVolumeLevelWidget::kBarWidth);
            QCOMPARE(lastBarEnd, right(meter, meter->width()));
            QCOMPARE(right(cell->TestButton(), cell->TestButton()->width()), lastBarEnd);
            QLabel* value = volume.VolumeLabel(cell == volume.InputCell() ? DeviceVolumeControlWidget::Input
                                                                           : DeviceVolumeControlWidget::Output);
            QCOMPARE(right(value, value->width()), lastBarEnd);
            // The rows stand as far in from the divider's left end as from its right end.
            auto* line = volume.findChild<QFrame*>(QStringLiteral("line-frame"));
            QVERIFY(line);
            // The divider is no child of the cell: both are measured in the cell's frame.
            const int lineLeft = cell->mapFrom(&volume, line->mapTo(&volume, QPoint(0, 0))).x();
            const int lineRight = lineLeft + line->width();
            const int rowsLeft = cell->TitleLabel()->mapTo(cell, QPoint(0, 0)).x();
            // One pixel of difference is allowed, as the positions are whole pixels.
            QVERIFY2(qAbs((rowsLeft - lineLeft) - (lineRight - lastBarEnd)) <= 1,
                     qPrintable(QString("left %1, right %2").arg(rowsLeft - lineLeft).arg(lineRight - lastBarEnd)));
            // It spans the rows: it starts and ends with them.
            QVERIFY2(qAbs(rowsLeft - lineLeft) <= 1 && qAbs(lineRight - lastBarEnd) <= 1,
                     qPrintable(QString("line %1-%2, rows %3-%4").arg(lineLeft).arg(lineRight).arg(rowsLeft).arg(lastBarEnd)));
        }
    }

    void emptyDeviceListShowsThePlaceholder() {
        DeviceVolumeControlWidget volume;
        QSignalSpy in(&volume, &DeviceVolumeControlWidget::changeInputDevice);
        QSignalSpy out(&volume, &DeviceVolumeControlWidget::changeOutputDevice);
        volume.SetInputDeviceList({});
        QComboBox* box = volume.DeviceBox(DeviceVolumeControlWidget::Input);
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->itemText(0), QString("#7"));
        QCOMPARE(volume.InputCell()->Devices().first().GetId(), QString("none-device"));
        // Selecting index 0 again would change nothing and emit nothing. Going through -1 forces a
        // real change onto the placeholder, which still must not be reported as a device, in
        // either direction.
        box->setCurrentIndex(-1);
        box->setCurrentIndex(0);
        QTest::qWait(0);
        QCOMPARE(in.count() + out.count(), 0);
    }

    void userChoiceEmitsOnceForItsDirection_data() {
        QTest::addColumn<int>("cell");
        QTest::newRow("input") << int(DeviceVolumeControlWidget::Input);
        QTest::newRow("output") << int(DeviceVolumeControlWidget::Output);
    }
    void userChoiceEmitsOnceForItsDirection() {
        QFETCH(int, cell);
        DeviceVolumeControlWidget volume;
        const QList<AudioDeviceInfo> devices{AudioDevice("a", "Built-in"), AudioDevice("b", "USB"), AudioDevice("c", "HDMI")};
        volume.SetInputDeviceList(devices);
        volume.SetOutputDeviceList(devices);
        QSignalSpy in(&volume, &DeviceVolumeControlWidget::changeInputDevice);
        QSignalSpy out(&volume, &DeviceVolumeControlWidget::changeOutputDevice);
        // The opener shows the box's devices: no choice of the user, nothing reported.
        volume.SetInputDevice(devices.at(1));
        volume.SetOutputDevice(devices.at(2));
        QCOMPARE(volume.DeviceBox(DeviceVolumeControlWidget::Input)->currentText(), QString("USB"));
        QCOMPARE(volume.DeviceBox(DeviceVolumeControlWidget::Output)->currentText(), QString("HDMI"));
        QCOMPARE(in.count() + out.count(), 0);
        // An unknown device selects the first entry, silently too.
        volume.SetInputDevice(AudioDevice("zz", "gone"));
        QCOMPARE(volume.DeviceBox(DeviceVolumeControlWidget::Input)->currentIndex(), 0);
        QCOMPARE(in.count() + out.count(), 0);

        // Input from the first entry down, output from the last entry up: both land on "b".
        QTest::keyClick(volume.DeviceBox(cell), cell == DeviceVolumeControlWidget::Input ? Qt::Key_Down : Qt::Key_Up);
        QSignalSpy& mine = cell == DeviceVolumeControlWidget::Input ? in : out;
        QSignalSpy& other = cell == DeviceVolumeControlWidget::Input ? out : in;
        QCOMPARE(mine.count(), 1);
        QCOMPARE(other.count(), 0);
        QCOMPARE(mine.at(0).at(0).value<AudioDeviceInfo>().GetId(), QString("b"));
    }

    void muteAndSliderReachTheCallback() {
        RecordingVolumeCallback cb;
        DeviceVolumeControlWidget volume;
        volume.SetCallback(&cb);
        volume.show();
        QVERIFY(QTest::qWaitForWindowExposed(&volume));
        volume.SetOutputVolume(30);
        QCOMPARE(volume.VolumeLabel(DeviceVolumeControlWidget::Output)->text(), QString("30"));
        // A volume beyond the range is limited to 100 before it is shown.
        volume.SetInputVolume(140);
        QCOMPARE(volume.VolumeLabel(DeviceVolumeControlWidget::Input)->text(), QString("100"));
        QVERIFY(cb.calls.isEmpty());
        volume.MuteButton(DeviceVolumeControlWidget::Output)->click();
        // The mute click before this reports SetSpeaker(true,-1), with -1 in place of a volume,
        // while setting the state from code is silent. So one call is expected after both lines.
        volume.SetInputMuteChecked(true);
        QVERIFY(cb.calls.size() == 1);
        // A click near the slider's left end jumps there and reports the value with the mute state.
        QSlider* slider = volume.VolumeSlider(DeviceVolumeControlWidget::Input);
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(2, slider->height() / 2));
        QCOMPARE(cb.calls.size(), 2);
        QCOMPARE(cb.calls.at(0), QString("SetSpeaker(true,-1)"));
        // The slider's report carries the mute state set from code above, which proves that the
        // silent setter was still remembered. The value is read from the slider because the exact
        // position of the click depends on the style.
        QCOMPARE(cb.calls.at(1), QStringLiteral("SetMic(true,%1)").arg(slider->value()));
        QVERIFY(slider->value() < 100);
        volume.SetCallback(nullptr);
        // With the callback taken away, a click must neither crash nor reach the former recorder,
        // whose count stays at 2.
        volume.MuteButton(DeviceVolumeControlWidget::Input)->click();
        QCOMPARE(cb.calls.size(), 2);
    }

    void testButtonCaptions_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<bool>("testing");
        QTest::addColumn<QString>("caption");
        QTest::newRow("output idle") << int(DeviceVolumeControlWidget::Output) << false << "#1203";
        QTest::newRow("output testing") << int(DeviceVolumeControlWidget::Output) << true << "#1585";
        QTest::newRow("input idle") << int(DeviceVolumeControlWidget::Input) << false << "#1204";
        QTest::newRow("input testing") << int(DeviceVolumeControlWidget::Input) << true << "#1584";
    }
    void testButtonCaptions() {
        QFETCH(int, cell);
        QFETCH(bool, testing);
        QFETCH(QString, caption);
        RecordingVolumeCallback cb;
        DeviceVolumeControlWidget volume;
        volume.SetCallback(&cb);
        if (cell == DeviceVolumeControlWidget::Input) volume.SetInputTesting(testing);
        else volume.SetOutputTesting(testing);
        // The setter changes both caption and checked state. It does not call back, since the list
        // compared at the end holds just the one call made by the click.
        QPushButton* button = volume.TestButton(cell);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->isChecked(), testing);
        button->click();
        const QString name = cell == DeviceVolumeControlWidget::Input ? "SetMicTest" : "SetSpeakerTest";
        // A click asks for the opposite of the present state: a running test is told to stop with
        // false, an idle one to start with true.
        QCOMPARE(cb.calls, QStringList{QStringLiteral("%1(%2)").arg(name, testing ? "false" : "true")});
    }

    // A running test keeps the button's outlined look (only its caption changes), so the speaker's
    // and the microphone's buttons look alike whichever test runs.
    void runningTestKeepsTheButtonsLook() {
        const QString before = qApp->styleSheet();
        qApp->setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
        // The theme is set on the whole application, so it is put back however the test ends;
        // otherwise later tests would be laid out with different sizes.
        const auto restore = qScopeGuard([&] { qApp->setStyleSheet(before); });
        DeviceVolumeControlWidget volume;
        volume.show();
        QVERIFY(QTest::qWaitForWindowExposed(&volume));
        for (int cell : {int(DeviceVolumeControlWidget::Output), int(DeviceVolumeControlWidget::Input)}) {
            QPushButton* button = volume.TestButton(cell);
            QTRY_VERIFY(button->width() > 0);
            const QString caption = button->text();
            const QImage idle = button->grab().toImage();
            // Puts the button into its running state directly and then restores the caption, so
            // that any pixel that differs can come just from the styling of the checked state.
            button->setChecked(true);
            button->setText(caption);
            QCOMPARE(button->grab().toImage(), idle);
        }
    }

    // Each cell's mute icon starts on the left edge of the device combo above it, under the
    // application's theme as the program runs it.
    void muteIconsStartOnTheCombosEdge() {
        const QString before = qApp->styleSheet();
        qApp->setStyleSheet(KRQssReader::ShareInstance()->GetThemeStyleSheet());
        const auto restore = qScopeGuard([&] { qApp->setStyleSheet(before); });
        DeviceVolumeControlWidget volume;
        volume.SetOutputDeviceList({});
        volume.SetInputDeviceList({});
        volume.show();
        QVERIFY(QTest::qWaitForWindowExposed(&volume));
        for (int cell : {int(DeviceVolumeControlWidget::Output), int(DeviceVolumeControlWidget::Input)}) {
            QPushButton* mute = volume.MuteButton(cell);
            QComboBox* combo = volume.DeviceBox(cell);
            QTRY_VERIFY(mute->width() > 0 && combo->width() > 0);
            QStyleOptionButton option;
            option.initFrom(mute);
            // The icon is drawn inside the button's border and padding, so the button's own left
            // edge is not the one to compare. The style is asked for the contents rectangle, which
            // takes the theme's padding into account.
            const QRect contents = mute->style()->subElementRect(QStyle::SE_PushButtonContents, &option, mute);
            QCOMPARE(mute->mapTo(&volume, contents.topLeft()).x(), combo->mapTo(&volume, QPoint(0, 0)).x());
        }
    }
};

// Supplies a main function that creates the QApplication before the test object, as the widgets
// and the application style sheet need one.
QTEST_MAIN(TestDeviceInspect)
#include "tst_device_inspect.moc"
