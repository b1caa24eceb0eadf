/*
 * Runs the live display against a simulated box inside the test process and checks what it shows,
 * plays and sends. One box, its stream and one logged-in AppManager are set up before the first
 * test and shared until the last; the tests create the controllers and widgets they need. Requests
 * travel to the box, which logs them, so a test acts on a controller and then polls that log, the
 * pipeline's counters or the render widget's frame count. Because box, data center and program log
 * are shared, they are brought back to a known state before each test. The last tests start the
 * separate window program under a virtual X server and judge its exit code and printed line.
 */
#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <functional>
#include <memory>

#include "AppManager.h"
#include "BoxLiveStream.h"
#include "BoxSimulator.h"
#include "BoxStreamSource.h"
#include "CapturedLog.h"
#include "CommonApi.h"
#include "ConnectManager.h"
#include "DataCenter.h"
#include "LiveAudioSink.h"
#include "KRMessageBox.h"
#include "KRToast.h"
#include "LiveDisplayLogin.h"
#include "LiveStreamPipeline.h"
#include "OperateWidget.h"
#include "PlayerContainer.h"
#include "PlayerOverlays.h"
#include "PlayerWidget.h"
#include "PlayerWidgetController.h"
#include "TestNet.h"
#include "YUVRenderWidget.h"
#include "../mediatoolbox_capture/XvfbServer.h"

// Makes QMargins known to Qt's meta-type system, which addColumn and QFETCH need to carry it in
// the containerMargins table. The macro has to stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(QMargins)

namespace {
// The box in this process listens here and the login goes here. The tests that start the window
// program give it testnet::Address(62) instead, so the two boxes do not meet on one address.
const QString kAddress = testnet::Address(61);

// Builds one stream message: four little-endian 32-bit numbers, then filler bytes. The first
// number is the stream type and the last the payload length, so Chunk(1, 400) carries 384 at
// offset 12. A size below 16 has no room for the header and gives filler alone.
QByteArray Chunk(int type, int size) {
    QByteArray m(size, '\x11');
    if (size >= 16) {
        qToLittleEndian<qint32>(type, m.data());
        qToLittleEndian<qint32>(1, m.data() + 4);
        qToLittleEndian<qint32>(0, m.data() + 8);
        qToLittleEndian<qint32>(size - 16, m.data() + 12);
    }
    return m;
}

// Receives the program's log lines from initTestCase until cleanupTestCase. It is emptied before
// each test, so a line found in it was written by the test that is running.
CapturedLog g_log;

// Answers layout questions from a map keyed by the role number. A role that was not set gives an
// invalid QVariant, so a test can change or leave out single answers while the controller keeps
// pointing at the object.
struct HomeData : HomeDataCallback {
    QMap<int, QVariant> data;
    QVariant GetData(int role) override { return data.value(role); }
};
}  // namespace

// QtTest runs the private slots as tests: initTestCase once at the start, init before each test
// function and again before each data row, cleanupTestCase once at the end. A slot ending in _data
// fills the table for the slot of the same name. A failed QVERIFY or QCOMPARE returns from the
// function it stands in, so the lines after it do not run.
class TestLiveDisplay : public QObject {
    Q_OBJECT
private:
    // Holds the settings file that ORVANTA_SETTINGS_FILE points to; the directory is removed
    // together with the test object.
    QTemporaryDir m_dir;
    // Has to outlive m_stream, which was given a plain pointer to it.
    std::unique_ptr<BoxSimulator> m_box;
    std::unique_ptr<BoxLiveStream> m_stream;
    std::unique_ptr<AppManager> m_app;

    // Usable only between initTestCase and cleanupTestCase, since it goes through m_app. What a
    // test changes here is seen by the tests after it unless it is put back.
    DataCenter* Data() { return m_app->GetDataCenter(); }
    // Filled by refusals_data and read by refusals: a table row carries only an index into this
    // list. It points at a static list, which is still there after the data function has returned.
    QList<std::function<void(PlayerWidgetController&)>>* m_refusalCalls = nullptr;

    // Collects the data part of the logged requests with this name, oldest first, since the log
    // was last cleared. It reads the log afresh on each call, which is what lets the QTRY macros
    // poll it until a request arrives.
    QList<QJsonObject> Logged(const QString& api) {
        QList<QJsonObject> out;
        for (const QJsonObject& e : m_box->RequestLog())
            if (e.value("api").toString() == api) out.append(e.value("data").toObject());
        return out;
    }

    // A controller with its widget shown, logged in, decoding the simulated box's stream.
    std::unique_ptr<PlayerWidgetController> Running(QIODevice* audio = nullptr) {
        // Decoding is not started here: the caller calls StartHomeDecode, so it can connect
        // signals or take counts before the first request goes out. The audio device stays the
        // caller's and must outlive the controller.
        auto c = std::make_unique<PlayerWidgetController>(nullptr, audio);
        QWidget* w = c->Widget();
        w->resize(320, 180);
        // The widget has to be visible, or pictures are counted as hidden and FramesShown stands
        // still, as picturesOnlyWhileVisible checks.
        w->show();
        return c;
    }

private slots:
    void initTestCase() {
        // Moves Qt's standard paths to test locations. This and the settings variable are set
        // before the AppManager is built, so that they already hold when it starts.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("ORVANTA_SETTINGS_FILE", m_dir.filePath("settings/LocalSettings.json").toUtf8());
        CapturedLog::Install(&g_log);
        BoxSimulator::Options o;
        o.address = kAddress;
        o.httpPort = 0;
        // The same 320x240 is given to the box, to the stream and to the login, and startAndStop
        // expects pictures of just this size. Change them together.
        o.streamWidth = 320;
        o.streamHeight = 240;
        m_box = std::make_unique<BoxSimulator>(o);
        QVERIFY(m_box->Start());
        m_stream = std::make_unique<BoxLiveStream>(m_box.get(), 320, 240, 25);
        QVERIFY(m_stream->IsValid());
        m_stream->Start();
        m_app = std::make_unique<AppManager>();
        // Comes last because it needs a started box to answer, and it stores the stream size in
        // the data center through AppManager::DefaultManager().
        QVERIFY(LogInToSimulatedBox(kAddress, 320, 240));
    }
    void cleanupTestCase() {
        // The stream goes first because it holds a pointer to the box. The AppManager goes while
        // the box is still there, and the log is taken off last, so what is logged during the
        // teardown still has a receiver.
        m_stream.reset();
        m_app.reset();
        m_box.reset();
        CapturedLog::Uninstall();
    }
    void init() {
        // Requests of the test before are logged once a marker sent after them is (one ordered connection).
        // Each marker is its own, so that a rotation of the test before is not taken for it.
        static int markers = 0;
        // Gives -1001, -1002 and so on. Being negative, the ids cannot be mistaken for the surface
        // ids used in the tests, which are positive.
        const int id = -1000 - ++markers;
        RemoteSrcRotationManager marker;
        marker.SetSurfaceId(id);
        marker.LoadData();
        // The comparison is for a whole object, so it matches only a request that carries this one
        // field with this very id. Clearing the log before the marker is there would let a late
        // request of the previous test land in the new test's log.
        QTRY_VERIFY_WITH_TIMEOUT(Logged("RemoteSrcRotation").contains(QJsonObject{{"SurfaceId", id}}), 10000);
        m_box->ClearRequestLog();
        g_log.clear();
        // Casting stops the sound. If noSoundWhileCasting ends early on a failed check, its switch
        // would otherwise stay on for the tests that follow.
        Data()->UpdateCasting(false);
    }

    // Chunk intake: at most 1600 bytes, only stream types 1 and 2 reach the decoder, nothing while stopped.
    void chunkIntake_data() {
        // The fate names the one counter that must go up. The two video rows stand on both sides
        // of the limit: 1600 bytes is still taken, 1601 is not. A chunk of another type counts as
        // recycled, not as dropped, and while stopped even a good video chunk is dropped.
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("fate");
        QTest::newRow("1600 bytes video") << true << 1 << 1600 << "queued";
        QTest::newRow("1601 bytes") << true << 1 << 1601 << "dropped";
        QTest::newRow("audio") << true << 2 << 400 << "queued";
        QTest::newRow("type 3") << true << 3 << 400 << "recycled";
        QTest::newRow("type 0") << true << 0 << 400 << "recycled";
        QTest::newRow("stopped") << false << 1 << 400 << "dropped";
    }
    void chunkIntake() {
        QFETCH(bool, started);
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QString, fate);
        PlayerWidgetController c;
        c.Widget();
        if (started) QVERIFY(c.StartHomeDecode());
        const QByteArray m = Chunk(type, size);
        // Hands the chunk straight to the callback, without the network. The sender matters: only
        // data that comes from the controller's own show manager is treated as stream data.
        c.OnCallApiDidSuccess(c.GetShowManager(), m.constData(), static_cast<unsigned>(m.size()));
        const auto s = c.GetStreamPipeline()->GetStats();
        // The three counters exclude each other, so each row expects a single 1 and two zeros.
        // They are read right after the call, as the fate is settled within it.
        QCOMPARE(s.chunksQueued, fate == "queued" ? 1 : 0);
        QCOMPARE(s.chunksRecycled, fate == "recycled" ? 1 : 0);
        QCOMPARE(s.chunksDropped, fate == "dropped" ? 1 : 0);
        // Data of any other manager is not stream data.
        RemoteRequestFullFrameManager other;
        // The same bytes from another manager must leave the sum at 1, the chunk counted above.
        c.OnCallApiDidSuccess(&other, m.constData(), static_cast<unsigned>(m.size()));
        QCOMPARE(c.GetStreamPipeline()->GetStats().chunksQueued + c.GetStreamPipeline()->GetStats().chunksRecycled + c.GetStreamPipeline()->GetStats().chunksDropped, 1);
    }

    // Data that is not the stream's neither counts nor opens a stream connection.
    void foreignDataOpensNoStream() {
        // Waits until the stream connection of an earlier controller has closed; left over, it
        // would be counted as one opened by this test.
        QTRY_COMPARE_WITH_TIMEOUT(m_box->StreamClientCount(), 0, 10000);
        PlayerWidgetController c;
        RemoteRequestFullFrameManager other;
        const QByteArray m = Chunk(1, 400);
        c.OnCallApiDidSuccess(&other, m.constData(), static_cast<unsigned>(m.size()));
        const auto s = c.GetStreamPipeline()->GetStats();
        QCOMPARE(s.chunksQueued + s.chunksRecycled + s.chunksDropped, 0);
        // Nothing signals that a connection was not opened, so the test gives a late one half a
        // second to appear before it counts.
        QTest::qWait(500);
        QCOMPARE(m_box->StreamClientCount(), 0);
    }

    // A box that sends key frames only when asked drops a picture: the program asks for a full
    // frame and the picture goes on; pictures dropped in quick succession ask once a second at most.
    void lostPictureAsksForFullFrame() {
        BoxStreamSource* source = m_stream->Source();
        source->SetKeyFramesOnRequestOnly(true);
        // The source belongs to the shared stream. The guard restores periodic key frames also
        // when a check fails and the function returns early, so later tests do not have to ask for
        // each key frame.
        auto periodic = qScopeGuard([source]() { source->SetKeyFramesOnRequestOnly(false); });
        QElapsedTimer clock;
        clock.start();
        QList<qint64> asked;
        auto c = Running();
        // Connected before decoding starts, so that the request made by the start is noted too.
        // The comparison of logged requests with noted signals further down relies on this.
        connect(c->GetStreamPipeline(), &LiveStreamPipeline::fullFrameWanted, this, [&]() { asked << clock.elapsed(); });
        QVERIFY(c->StartHomeDecode());
        YUVRenderWidget* render = c->GetPlayerWidget()->GetRenderWidget();
        QTRY_VERIFY_WITH_TIMEOUT(render->FramesShown() >= 3, 20000);
        // The request of the start has to be in the log before the losses begin, or it could be
        // taken for the answer to the first lost picture.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteRequestFullFrame").size(), 1, 10000);
        // Two single losses, then three in a row. The three together must lead to at least one
        // further request, while the interval check at the end makes sure that they do not lead to
        // requests too close to each other.
        for (int burst : {1, 1, 3}) {
            const int requests = Logged("RemoteRequestFullFrame").size();
            for (int i = 0; i < burst; ++i) {
                const int dropped = source->PicturesDropped();
                source->DropNextPicture();
                // Waits for this picture to be dropped before the next is ordered, so that each
                // call costs a picture of its own.
                QTRY_COMPARE_WITH_TIMEOUT(source->PicturesDropped(), dropped + 1, 10000);
            }
            QTRY_VERIFY_WITH_TIMEOUT(Logged("RemoteRequestFullFrame").size() > requests, 10000);
            // The count is taken only after the new request was logged, so the pictures waited for
            // here come after it and show that the display went on.
            const int shown = render->FramesShown();
            QTRY_VERIFY_WITH_TIMEOUT(render->FramesShown() > shown + 5, 20000);
        }
        QVERIFY(c->GetStreamPipeline()->GetStats().picturesLost > 0);
        // Each signal must have led to exactly one request at the box. Only then do the times
        // noted for the signals say something about the requests, whose gaps are checked next.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteRequestFullFrame").size(), asked.size(), 10000);
        for (int i = 1; i < asked.size(); ++i)
            QVERIFY2(asked[i] - asked[i - 1] >= LiveStreamPipeline::kFullFrameIntervalMs,
                     qPrintable(QStringLiteral("%1 ms apart").arg(asked[i] - asked[i - 1])));
    }

    // Start asks for a full picture every time; stop frees the queues and every buffer.
    void startAndStop() {
        auto c = Running();
        QVERIFY(c->StartHomeDecode());
        // A second start while decoding runs is turned down and must not ask for another picture;
        // the count of 1 below would show it.
        QVERIFY(!c->StartHomeDecode());
        QVERIFY(g_log.contains("PlayerWidgetController::StartHomeDecode"));
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteRequestFullFrame").size(), 1, 10000);
        YUVRenderWidget* render = c->GetPlayerWidget()->GetRenderWidget();
        QTRY_VERIFY_WITH_TIMEOUT(render->FramesShown() >= 3, 20000);
        // The size comes from the decoded picture itself, so it shows that the stream's 320x240
        // went through the decoder unchanged.
        QCOMPARE(render->CurrentPictureSize(), QSize(320, 240));
        QVERIFY(c->GetStreamPipeline()->GetStats().buffersAllocated > 0);

        c->StopHomeDecode();
        QVERIFY(!c->IsDecoding());
        QVERIFY(!c->GetStreamPipeline()->HasQueues());
        QVERIFY(g_log.contains("PlayerWidgetController::StopHomeDecode"));
        auto s = c->GetStreamPipeline()->GetStats();
        // Read right after the stop, so the buffers must have been given back by the time
        // StopHomeDecode returns.
        QCOMPARE(s.buffersFreed, s.buffersAllocated);
        // The box goes on streaming after the stop. Chunks that still arrive must be counted as
        // dropped, which shows that they are turned away and not queued for a decoder that is
        // gone.
        const qint64 dropped = s.chunksDropped;
        QTRY_VERIFY_WITH_TIMEOUT(c->GetStreamPipeline()->GetStats().chunksDropped > dropped, 10000);  // stopped: chunks dropped
        // The first stop has already written its line. Without emptying the log, the check that
        // the second stop writes none could not hold.
        g_log.clear();
        c->StopHomeDecode();  // nothing runs: nothing happens
        QVERIFY(!g_log.contains("PlayerWidgetController::StopHomeDecode"));

        QVERIFY(c->StartHomeDecode());
        QVERIFY(c->GetStreamPipeline()->HasQueues());
        // One request from each of the two starts; the log was not cleared in between.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteRequestFullFrame").size(), 2, 10000);
        // FramesShown goes on counting over a restart, so new pictures are recognised by a rise
        // above this value, not by a count above zero.
        const int shown = render->FramesShown();
        QTRY_VERIFY_WITH_TIMEOUT(render->FramesShown() > shown, 20000);
        c.reset();  // the destructor stops decoding
    }

    // A bad stream message closes the stream connection: it opens again by itself, a full picture
    // is asked for again and pictures flow again, while the control session stays.
    void streamRecoversAfterBadMessage() {
        auto c = Running();
        QVERIFY(c->StartHomeDecode());
        YUVRenderWidget* render = c->GetPlayerWidget()->GetRenderWidget();
        QTRY_VERIFY_WITH_TIMEOUT(render->FramesShown() > 0, 20000);
        // Waits for the request of the start first, so that the second one can only come after the
        // bad message.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteRequestFullFrame").size(), 1, 10000);
        m_box->SendBadStreamChunk();
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteRequestFullFrame").size(), 2, 10000);
        // One connection and not two: the broken one is gone and a single new one has taken its
        // place.
        QCOMPARE(m_box->StreamClientCount(), 1);
        const int shown = render->FramesShown();
        const int sent = m_stream->FramesSent();
        // Both counts have to rise. Frames sent alone would only show that the box is streaming,
        // not that the new connection brings them as far as the display.
        QTRY_VERIFY_WITH_TIMEOUT(m_stream->FramesSent() > sent + 5 && render->FramesShown() > shown + 3, 20000);
        QVERIFY(ConnectManager::ShareInstance()->IsLoggedIn());
    }

    // Pictures reach the render widget only while the display is visible.
    void picturesOnlyWhileVisible() {
        auto c = Running();
        QVERIFY(c->StartHomeDecode());
        YUVRenderWidget* render = c->GetPlayerWidget()->GetRenderWidget();
        QTRY_VERIFY_WITH_TIMEOUT(render->FramesShown() > 0, 20000);
        c->Widget()->hide();
        QCoreApplication::processEvents();
        const qint64 hidden = c->GetStreamPipeline()->GetStats().picturesHidden;
        // Pictures must keep arriving and be counted as hidden. Waiting for more than five also
        // lets a picture that was under way when the widget was hidden settle before the shown
        // count is taken.
        QTRY_VERIFY_WITH_TIMEOUT(c->GetStreamPipeline()->GetStats().picturesHidden > hidden + 5, 20000);
        const int shown = render->FramesShown();
        // At 25 pictures a second, 200 ms is time for about five, and none of them may reach the
        // render widget.
        QTest::qWait(200);
        QCOMPARE(render->FramesShown(), shown);
        c->Widget()->show();
        QTRY_VERIFY_WITH_TIMEOUT(render->FramesShown() > shown, 20000);
    }

    // Sound goes to the sink while visible and not casting; casting stops it, pictures go on.
    void noSoundWhileCasting() {
        // Stands in for the sound device, so the test needs no audio hardware. The controller
        // writes into it, so the controller is reset before the buffer is deleted at the end.
        auto* buffer = new QBuffer;
        buffer->open(QIODevice::WriteOnly);
        auto c = Running(buffer);
        QVERIFY(c->HasAudio());
        QVERIFY(c->StartHomeDecode());
        QTRY_VERIFY_WITH_TIMEOUT(c->GetAudioSink()->BytesWritten() > 0, 20000);
        Data()->UpdateCasting(true);
        const qint64 played = c->GetStreamPipeline()->GetStats().pcmBytesPlayed;
        const qint64 decoded = c->GetStreamPipeline()->GetStats().pcmBytesDecoded;
        const qint64 pictures = c->GetStreamPipeline()->GetStats().picturesDelivered;
        // Proves that sound still arrives and is decoded while casting. Without this, the check on
        // the bytes played would also pass on a stream that had simply stopped.
        QTRY_VERIFY_WITH_TIMEOUT(c->GetStreamPipeline()->GetStats().pcmBytesDecoded > decoded + 4096, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(c->GetStreamPipeline()->GetStats().picturesDelivered > pictures + 3, 20000);
        // By the measure of audioSinkStaysBounded, where 44 blocks of 4096 bytes are about a
        // second, 8192 bytes are about 45 ms of sound.
        QVERIFY(c->GetStreamPipeline()->GetStats().pcmBytesPlayed - played <= 8192);  // at most what was under way
        // Taken after the remainder has run out. From here on the count must not move at all until
        // casting ends.
        const qint64 afterSwitch = c->GetStreamPipeline()->GetStats().pcmBytesPlayed;
        QTest::qWait(300);
        QCOMPARE(c->GetStreamPipeline()->GetStats().pcmBytesPlayed, afterSwitch);
        Data()->UpdateCasting(false);
        QTRY_VERIFY_WITH_TIMEOUT(c->GetStreamPipeline()->GetStats().pcmBytesPlayed > afterSwitch, 20000);
        c.reset();
        delete buffer;
    }

    // A device that takes nothing: the sink keeps at most a quarter second, dropping the oldest sound.
    void audioSinkStaysBounded() {
        // A write that returns 0 is no error, just nothing taken, so the sink has to hold the
        // sound back and try again. The device is opened in its constructor because QIODevice
        // refuses writes while closed.
        struct FullDevice : QIODevice {
            FullDevice() { open(QIODevice::WriteOnly); }
            qint64 readData(char*, qint64) override { return -1; }
            qint64 writeData(const char*, qint64) override { return 0; }
        };
        auto* device = new FullDevice;
        {
            // Lives in a scope of its own, so that the sink is gone before the device it writes to
            // is deleted.
            LiveAudioSink sink(device);
            QVERIFY(sink.Start());
            const QByteArray pcm(4096, '\x01');
            for (int i = 0; i < 44; ++i) sink.Write(pcm.constData(), pcm.size());  // about one second
            // Accepted counts everything handed in, 44 * 4096 = 180224 bytes, whether it is later
            // written or dropped.
            QCOMPARE(sink.BytesAccepted(), 44 * 4096);
            // Of the 180224 bytes at most kMaxPendingBytes may still be waiting. The device took
            // none, so the rest must have been dropped.
            QTRY_VERIFY_WITH_TIMEOUT(sink.BytesDropped() >= 44 * 4096 - LiveAudioSink::kMaxPendingBytes, 10000);
            QCOMPARE(sink.BytesWritten(), 0);
            // A sample frame is four bytes. Dropping part of one would shift all the sound behind
            // it against the frame borders.
            QCOMPARE(sink.BytesDropped() % 4, 0);  // whole sample frames only
        }
        delete device;
    }

    // Without an audio device the controller runs without sound and pictures still show.
    void noAudioDevice() {
        auto c = Running();
        if (c->HasAudio()) QSKIP("this machine has an audio output");
        // The missing device is only logged; the controller is still built and must be able to
        // start decoding.
        QVERIFY(g_log.contains("[PlayerWidgetController::InitAudioDevice] Start audiouput failed!"));
        QVERIFY(c->StartHomeDecode());
        YUVRenderWidget* render = c->GetPlayerWidget()->GetRenderWidget();
        QTRY_VERIFY_WITH_TIMEOUT(render->FramesShown() >= 3, 20000);
        // Sound is decoded even without a device, and none of it is counted as played. Decoding
        // therefore does not depend on the sink.
        QTRY_VERIFY_WITH_TIMEOUT(c->GetStreamPipeline()->GetStats().pcmBytesDecoded > 0, 20000);
        QCOMPARE(c->GetStreamPipeline()->GetStats().pcmBytesPlayed, 0);
    }

    // The fields of each request the callbacks send, as the box logs them.
    void requestFields_data() {
        using Call = std::function<void(PlayerWidgetController&)>;
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QJsonObject>("fields");
        // Static, because the rows run after this function has returned and reach the calls
        // through m_calls. It is emptied first so that the indexes start at 0 again.
        static QList<Call> calls;
        calls.clear();
        auto row = [&](const char* name, Call call, const QString& api, const QJsonObject& fields) {
            // The call is added before the row is written, so size() - 1 is its own index: 0 for
            // the first row, 1 for the second.
            calls.append(call);
            QTest::newRow(name) << calls.size() - 1 << api << fields;
        };
        // Type and subtype decide which request a click becomes. Type 7 covers four of these
        // items, told apart by the subtype: the same click on Next goes out as a picture request
        // for subtype 2 and as an office request for 12. Types 10 and 6 have requests of their
        // own.
        SurfaceItem picture, video, office, web, board, camera;
        picture.SetId(5); picture.SetType(7); picture.SetSubType(2);
        video.SetId(6); video.SetType(7); video.SetSubType(3);
        office.SetId(7); office.SetType(7); office.SetSubType(12);
        web.SetId(8); web.SetType(7); web.SetSubType(99);
        board.SetId(9); board.SetType(10);
        camera.SetId(10); camera.SetType(6);
        // A second point of 0, 0 means that there is none: it goes out as -1, -1 with a pointer
        // count of 1. With 300, 400 in the next row the count is 2.
        row("motion, one pointer", [](PlayerWidgetController& c) { c.SendMotionEvent(0, 100, 200, 0, 0); },
            "RemoteFileMotionEvent",
            {{"Action", 0}, {"X1", 100}, {"Y1", 200}, {"X2", -1}, {"Y2", -1}, {"PointerCounts", 1}, {"ScrollUP", 0}});
        row("motion, two pointers", [](PlayerWidgetController& c) { c.SendMotionEvent(5, 100, 200, 300, 400); },
            "RemoteFileMotionEvent",
            {{"Action", 5}, {"X1", 100}, {"Y1", 200}, {"X2", 300}, {"Y2", 400}, {"PointerCounts", 2}});
        // Scrolling uses the same request as pointer motion, with action 8; ScrollUP alone tells
        // the direction.
        row("scroll up", [](PlayerWidgetController& c) { c.SendScrollEvent(7, 8, true); }, "RemoteFileMotionEvent",
            {{"Action", 8}, {"X1", 7}, {"Y1", 8}, {"ScrollUP", 1}, {"PointerCounts", 1}});
        row("scroll down", [](PlayerWidgetController& c) { c.SendScrollEvent(7, 8, false); }, "RemoteFileMotionEvent",
            {{"Action", 8}, {"ScrollUP", 0}, {"PointerCounts", 1}});
        // The view is in box units, where 65536 is the whole side, and a scale of 1000000 is 100
        // %. At 2000000 the side is 65536 / 2 = 32768. Only the corner is sent, with X1 and Y1 at
        // -1, because the size follows from the scale.
        row("zoom", [](PlayerWidgetController& c) { c.SetTransRect(QRect(16384, 8192, 32768, 32768), 2000000); },
            "RemoteScreenTransform", {{"Scale", 2000000}, {"X0", 16384}, {"Y0", 8192}, {"X1", -1}, {"Y1", -1}});
        row("picture next", [picture](PlayerWidgetController& c) { c.OnNextClicked(picture); },
            "RemoteSurfaceItemPictureOperate", {{"SurfaceId", 5}, {"OperateType", 1}});
        row("picture previous", [picture](PlayerWidgetController& c) { c.OnPreviousClicked(picture); },
            "RemoteSurfaceItemPictureOperate", {{"SurfaceId", 5}, {"OperateType", 2}});
        // The numbers are not the same for each kind: next is 1 for a picture and a board but 0
        // for an office file, and previous is 2, 0 and 1 in that order.
        row("office next", [office](PlayerWidgetController& c) { c.OnNextClicked(office); },
            "RemoteSurfaceItemOfficeOperate", {{"SurfaceId", 7}, {"OperateType", 0}});
        row("board previous", [board](PlayerWidgetController& c) { c.OnPreviousClicked(board); }, "WQLBSrcSwitch",
            {{"SurfaceId", 9}, {"Type", 0}});
        row("office previous", [office](PlayerWidgetController& c) { c.OnPreviousClicked(office); },
            "RemoteSurfaceItemOfficeOperate", {{"SurfaceId", 7}, {"OperateType", 1}});
        row("board next", [board](PlayerWidgetController& c) { c.OnNextClicked(board); }, "WQLBSrcSwitch",
            {{"SurfaceId", 9}, {"Type", 1}});
        // A video request carries all its fields, and a flag says which of them counts. Play sets
        // StatusFlag only, so the other values are not to be applied. Seek, loop and mute each
        // raise their own flag in the same way and leave StatusFlag at 0.
        row("play", [video](PlayerWidgetController& c) { c.OnPlayClicked(video, 1); }, "RemoteVideoSet",
            {{"SurfaceId", 6}, {"Status", 1}, {"StatusFlag", 1}, {"SecondFlag", 0}, {"LoopFlag", 0}, {"MuteFlag", 0}});
        row("seek", [video](PlayerWidgetController& c) { c.OnSeek(video, 42); }, "RemoteVideoSet",
            {{"SurfaceId", 6}, {"Second", 42}, {"SecondFlag", 1}, {"StatusFlag", 0}});
        row("loop", [video](PlayerWidgetController& c) { c.OnLoopClicked(video, true); }, "RemoteVideoSet",
            {{"SurfaceId", 6}, {"Loop", true}, {"LoopFlag", 1}, {"StatusFlag", 0}});
        // The button speaks of sound and the request of muting, so the value is turned round:
        // sound false becomes Mute true.
        row("mute video", [video](PlayerWidgetController& c) { c.OnVolumeClicked(video, false); }, "RemoteVideoSet",
            {{"SurfaceId", 6}, {"Mute", true}, {"MuteFlag", 1}, {"Second", 0}, {"SecondFlag", 0}, {"StatusFlag", 0}});
        // A camera has no mute field. Its sound is switched through OperateType, 5 for on and 4
        // for off.
        row("sound on", [camera](PlayerWidgetController& c) { c.OnVolumeClicked(camera, true); },
            "RemoteSurfaceItemVolumeOperate", {{"SurfaceId", 10}, {"OperateType", 5}});
        row("sound off", [camera](PlayerWidgetController& c) { c.OnVolumeClicked(camera, false); },
            "RemoteSurfaceItemVolumeOperate", {{"SurfaceId", 10}, {"OperateType", 4}});
        row("rotate", [camera](PlayerWidgetController& c) { c.OnRotateClicked(camera); }, "RemoteSrcRotation",
            {{"SurfaceId", 10}});
        row("back", [camera](PlayerWidgetController& c) { c.OnBackClicked(camera); }, "SurfaceItemBack", {{"Id", 10}});
        row("web forward", [web](PlayerWidgetController& c) { c.OnForwardClicked(web); },
            "RemoteSurfaceItemBookmarkOperate", {{"SurfaceId", 8}, {"OperateType", 0}});
        row("web backward", [web](PlayerWidgetController& c) { c.OnBackwardClicked(web); },
            "RemoteSurfaceItemBookmarkOperate", {{"SurfaceId", 8}, {"OperateType", 1}});
        row("web refresh", [web](PlayerWidgetController& c) { c.OnRefreshClicked(web); },
            "RemoteSurfaceItemBookmarkOperate", {{"SurfaceId", 8}, {"OperateType", 2}});
        row("linkage", [](PlayerWidgetController& c) { c.OnLinkageClicked(true); }, "RemoteLinkageSet",
            {{"Start", true}, {"Owner", 0}});
        // A QVERIFY inside a lambda returns from the lambda only. The failure is still recorded,
        // but requestFields goes on to look for the request.
        row("extended display", [](PlayerWidgetController& c) { QVERIFY(c.SetExtendScreen(11, true)); },
            "RemoteSecondScreenOperate", {{"Operate", true}, {"SurfaceId", 11}, {"FilePath", ""}});
        row("focus", [](PlayerWidgetController& c) { c.SetUIBCFocus(12); }, "UIBCSetFocus", {{"SurfaceId", 12}});
        // The expected fields are empty because the values sit one level deeper, in PiPList;
        // requestFields checks them on its own for this request.
        row("pip", [](PlayerWidgetController& c) {
                PiPItem item;
                item.SetLeft(100);
                item.SetTop(200);
                item.SetRight(-1);
                item.SetBottom(-1);
                c.SwitchPiP(item);
            },
            "RemoteSwitchPiP", {});
        // Selecting a surface sends a request by its kind: OperateType 0 for a picture or a
        // camera, a separate RemoteVideoGet for a video.
        row("select picture", [picture](PlayerWidgetController& c) { c.OnSurfaceSelected(picture); },
            "RemoteSurfaceItemPictureOperate", {{"SurfaceId", 5}, {"OperateType", 0}});
        row("select camera", [camera](PlayerWidgetController& c) { c.OnSurfaceSelected(camera); },
            "RemoteSurfaceItemVolumeOperate", {{"SurfaceId", 10}, {"OperateType", 0}});
        row("select video", [video](PlayerWidgetController& c) { c.OnSurfaceSelected(video); }, "RemoteVideoGet", {});
        // Handed over last; the rows run only after this function has returned.
        m_calls = &calls;
    }
    void requestFields() {
        QFETCH(int, index);
        QFETCH(QString, api);
        QFETCH(QJsonObject, fields);
        PlayerWidgetController c;
        c.Widget();
        (*m_calls)[index](c);
        QTRY_VERIFY_WITH_TIMEOUT(!Logged(api).isEmpty(), 10000);
        // Takes the newest request with this name, in case the call led to more than one.
        const QJsonObject sent = Logged(api).last();
        // Compares only the fields that the row lists; others in the request are ignored. A listed
        // field missing from the request gives an undefined value, which equals none of the
        // expected ones, so the row fails.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            QVERIFY2(sent.value(it.key()) == it.value(), qPrintable(QString("%1 in %2").arg(it.key(), QJsonDocument(sent).toJson())));
        if (api == "RemoteSwitchPiP") {
            const QJsonObject item = sent.value("PiPList").toArray().first().toObject();
            QCOMPARE(item.value("Left").toInt(), 100);
            QCOMPARE(item.value("Top").toInt(), 200);
            QCOMPARE(item.value("Right").toInt(), -1);
        }
    }

    // What the box refuses: a command the user gave warns with the box's own text; a refused state
    // request stays quiet and asks nothing more (a refused zoom state sends no reset).
    void refusals_data() {
        using Call = std::function<void(PlayerWidgetController&)>;
        // The last column says whether the user gets to see the refusal. The rows with true are
        // clicks or selections of a surface, the two with false are the zoom state and the
        // picture-in-picture layout.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("api");
        QTest::addColumn<bool>("warns");
        static QList<Call> calls;
        calls.clear();
        auto row = [&](const char* name, Call call, const QString& api, bool warns) {
            calls.append(call);
            QTest::newRow(name) << calls.size() - 1 << api << warns;
        };
        SurfaceItem picture, video, camera;
        picture.SetId(5); picture.SetType(7); picture.SetSubType(2);
        video.SetId(6); video.SetType(7); video.SetSubType(3);
        camera.SetId(10); camera.SetType(6);
        row("rotate", [camera](PlayerWidgetController& c) { c.OnRotateClicked(camera); }, "RemoteSrcRotation", true);
        row("picture next", [picture](PlayerWidgetController& c) { c.OnNextClicked(picture); },
            "RemoteSurfaceItemPictureOperate", true);
        row("select video", [video](PlayerWidgetController& c) { c.OnSurfaceSelected(video); }, "RemoteVideoGet", true);
        row("play", [video](PlayerWidgetController& c) { c.OnPlayClicked(video, 1); }, "RemoteVideoSet", true);
        // Reloading asks the box for its zoom state among other things. It is this question that
        // is refused, not a zoom set by the user.
        row("zoom state", [](PlayerWidgetController& c) { c.ReloadStreamRequests(); }, "RemoteScreenTransform", false);
        row("pip", [](PlayerWidgetController& c) { c.SwitchPiP(PiPItem()); }, "RemoteSwitchPiP", false);
        m_refusalCalls = &calls;
    }
    void refusals() {
        QFETCH(int, index);
        QFETCH(QString, api);
        QFETCH(bool, warns);
        // Each request name stands in one row only, so this text belongs to one row and a toast
        // left over from another cannot be mistaken for it.
        const QString text = QStringLiteral("refused: ") + api;
        // Searches all widgets of the application, so it does not matter which window the toast
        // belongs to.
        auto toastShown = [&text] {
            for (QWidget* w : QApplication::allWidgets()) {
                auto* toast = qobject_cast<KRToast*>(w);
                if (toast && toast->Text() == text) return true;
            }
            return false;
        };
        m_box->RefuseRequest(api, 31, text);
        PlayerWidgetController c;
        c.Widget()->show();
        (*m_refusalCalls)[index](c);
        QTRY_VERIFY_WITH_TIMEOUT(!Logged(api).isEmpty(), 10000);
        if (warns) {
            QTRY_VERIFY_WITH_TIMEOUT(toastShown(), 10000);
        } else {
            // Answers come in order: once a later request is answered, the refusal was handled.
            struct : ApiManagerCallback {
                // Success and failure both count: all that matters is that the later request was
                // answered at all.
                bool done = false;
                void OnCallApiDidSuccess(ApiManager*, ApiResponse*) override { done = true; }
                void OnCallApiDidFailed(ApiManager*, ApiResponse*) override { done = true; }
            } marker;
            UIBCSetFocusManager after;
            after.SetCallback(&marker);
            after.LoadData();
            QTRY_VERIFY_WITH_TIMEOUT(marker.done, 10000);
            // Reached only after the later answer, so a missing toast means that none was shown,
            // not that it was still to come.
            QVERIFY(!toastShown());
            // Just the refused request itself. A reset sent in answer to a refused zoom state
            // would have the same name and make it two.
            QCOMPARE(Logged(api).size(), 1);
        }
        // The box is shared by all tests, so a refusal left in place would also meet the requests
        // of the tests that follow.
        m_box->ClearRefusals();
    }

    // Clearing the writing of a board asks first; only an accepted question sends the request.
    void clearWritingAsksFirst() {
        SurfaceItem board, camera;
        board.SetId(9);
        board.SetType(10);
        camera.SetId(10);
        camera.SetType(6);
        PlayerWidgetController c;
        c.Widget()->show();
        c.OnWQLBClearClicked(camera);  // not a board: no question
        QVERIFY(c.Widget()->findChildren<KRMessageBox*>().isEmpty());
        c.OnWQLBClearClicked(board);
        QCOMPARE(c.Widget()->findChildren<KRMessageBox*>().size(), 1);
        // Turning the question down has to remove it without sending anything. Its going is waited
        // for, so it need not be gone the moment reject returns.
        c.Widget()->findChildren<KRMessageBox*>().first()->reject();
        QTRY_VERIFY(c.Widget()->findChildren<KRMessageBox*>().isEmpty());
        c.OnWQLBClearClicked(board);
        c.OnWQLBClearClicked(board);  // a new question replaces the open one
        // Checked without waiting: the earlier question must be gone by the time the second call
        // returns, so that two never stand open together.
        QCOMPARE(c.Widget()->findChildren<KRMessageBox*>().size(), 1);
        c.Widget()->findChildren<KRMessageBox*>().first()->accept();
        // Exactly one request in the whole test. The rejected question and the replaced one would
        // have been logged before the accepted one, as requests arrive in order.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("WQLBSrcClean").size(), 1, 10000);
        QCOMPARE(Logged("WQLBSrcClean").first().value("SurfaceId").toInt(), 9);
        QTRY_VERIFY(c.Widget()->findChildren<KRMessageBox*>().isEmpty());
    }

    // The extended display refuses a source beyond the box's limit.
    void extendedDisplayLimit() {
        FeatureSupport feature;
        feature.SetExtendScreenEnable(1);
        // At most two distinct sources at a time, the number that the steps below are measured
        // against.
        feature.SetExtendScreenMaxCount(2);
        Data()->UpdateFeatureSupport(feature);
        SurfaceItemData items;
        SurfaceItem a, b, c2;
        a.SetId(1); a.SetType(7); a.SetFilePath("/a.mp4");
        b.SetId(2); b.SetType(7); b.SetFilePath("/a.mp4");  // the same file counts once
        c2.SetId(3); c2.SetType(2);
        // Two entries with one file path make one source, which is below the limit of 2, so a
        // further one may be added.
        items.SetExtendScreenList({a, b});
        Data()->UpdateSurfaceItemData(items);
        PlayerWidgetController c;
        c.Widget();
        QVERIFY(c.OnExtendScreenClicked(5, true));  // one distinct source so far
        // The third entry has no file path and counts by itself. That makes two distinct sources,
        // the limit is reached, and the next one is turned down.
        items.SetExtendScreenList({a, b, c2});
        Data()->UpdateSurfaceItemData(items);
        QVERIFY(!c.OnExtendScreenClicked(6, true));
        QVERIFY(c.OnExtendScreenClicked(1, false));  // taking one back is always allowed
        // Two requests for three clicks: the one turned down must not reach the box.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteSecondScreenOperate").size(), 2, 10000);
        // The data center is shared, so the limit and the lists are put back to empty values for
        // the tests after this one.
        Data()->UpdateFeatureSupport(FeatureSupport());
        Data()->UpdateSurfaceItemData(SurfaceItemData());
    }

    // The box's zoom state: a valid zoom is shown, anything else shows the full view (scale 0 included).
    void zoomAnswer_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("x0");
        QTest::addColumn<int>("y0");
        QTest::addColumn<QRect>("view");
        QTest::addColumn<int>("applied");
        QTest::addColumn<bool>("reset");
        // The side of the view is 65536 * 1000000 / scale: 32768 at 200 %, 16384 at 400 %, and
        // 21845 at 300 %, where 21845.33 is cut. In the corner row 49152 + 16384 = 65536, so the
        // view just reaches the edge.
        const QRect full(0, 0, 65536, 65536);
        QTest::newRow("200 %") << 2000000 << 0 << 0 << QRect(0, 0, 32768, 32768) << 2000000 << false;
        QTest::newRow("400 % corner") << 4000000 << 49152 << 49152 << QRect(49152, 49152, 16384, 16384) << 4000000 << false;
        QTest::newRow("300 % rounds") << 3000000 << 10 << 20 << QRect(10, 20, 21845, 21845) << 3000000 << false;
        // A corner of -1 gives the full view but no reset, and so does exactly 100 %. Only a scale
        // below 1000000, zero and negative values included, makes the controller send a reset.
        QTest::newRow("200 %, X0 -1") << 2000000 << -1 << 0 << full << 1000000 << false;
        QTest::newRow("100 %") << 1000000 << 0 << 0 << full << 1000000 << false;
        QTest::newRow("50 %") << 500000 << 0 << 0 << full << 1000000 << true;
        QTest::newRow("scale 0") << 0 << 0 << 0 << full << 1000000 << true;
        QTest::newRow("negative") << -2000000 << 0 << 0 << full << 1000000 << true;
    }
    void zoomAnswer() {
        QFETCH(int, scale);
        QFETCH(int, x0);
        QFETCH(int, y0);
        QFETCH(QRect, view);
        QFETCH(int, applied);
        QFETCH(bool, reset);
        // Starts each row from the full view, whatever the row before left in the box. The
        // controller learns of this state by asking for it in ReloadStreamRequests.
        m_box->SetState("transform", {{"Scale", 1000000}, {"X0", 0}, {"Y0", 0}, {"X1", -1}, {"Y1", -1}}, false);
        PlayerWidgetController c;
        c.Widget();
        QSignalSpy scaled(&c, &PlayerWidgetController::screenScale);
        c.ReloadStreamRequests();
        QTRY_COMPARE_WITH_TIMEOUT(scaled.size(), 1, 10000);  // the answer: full view
        QCOMPARE(c.GetAppliedScale(), 1000000);
        // The reload above asks with a request of the same name as a reset. Without clearing, it
        // would be counted as one below.
        m_box->ClearRequestLog();
        // This time the controller does not ask: the new state has to reach it from the box by
        // itself.
        m_box->SetState("transform", {{"Scale", scale}, {"X0", x0}, {"Y0", y0}, {"X1", -1}, {"Y1", -1}});
        // (A reset makes the box push its new state, which shows the full view once more.)
        QTRY_VERIFY_WITH_TIMEOUT(scaled.size() >= 2, 10000);
        // Looks at the second signal and not at the last, since a reset brings a third one with
        // the full view, which would hide a wrong answer to the state under test.
        QCOMPARE(scaled.at(1).at(0).toPoint(), view.topLeft());
        QCOMPARE(scaled.at(1).at(1).toInt(), applied);
        QCOMPARE(c.GetAppliedRect(), view);
        QCOMPARE(c.GetAppliedScale(), applied);
        // The operating layer and the picture must hold the same view, or a click would land on
        // another spot than the one seen.
        QCOMPARE(c.GetPlayerWidget()->GetOperateWidget()->GetTransRect(), view);
        QCOMPARE(c.GetPlayerWidget()->GetRenderWidget()->GetTransRect(), QRectF(view));
        if (reset) {
            QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteScreenTransform").size(), 1, 10000);
            const QJsonObject sent = Logged("RemoteScreenTransform").first();
            QCOMPARE(sent.value("Scale").toInt(), 1000000);
            QCOMPARE(sent.value("X0").toInt(), 0);
            QCOMPARE(sent.value("Y0").toInt(), 0);
        } else {
            // Gives an unwanted reset 200 ms to reach the log before its absence is checked.
            QTest::qWait(200);
            QVERIFY(Logged("RemoteScreenTransform").isEmpty());
        }
    }

    void keyCodes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("press");
        QTest::addColumn<QList<int>>("codes");
        // The codes of held modifiers come before that of the key, and the order counts: Control
        // 113, Shift 59, then 29 for A.
        const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Shift+A") << int(Qt::Key_A) << ctrlShift << true << QList<int>{113, 59, 29};
        // One key may stand for more than one code: Escape sends 111 and 4 in a single request.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << true << QList<int>{111, 4};
        // The keypad modifier picks another code for the same Qt key. Digit 0 is 7 on the main
        // keys and 144 on the keypad, where the digits follow on: 144 + 5 = 149.
        QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << true << QList<int>{149};
        QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << int(Qt::KeypadModifier) << true << QList<int>{155};
        QTest::newRow("Num Lock") << int(Qt::Key_NumLock) << int(Qt::KeypadModifier) << true << QList<int>{143};
        QTest::newRow("Alt+F12") << int(Qt::Key_F12) << int(Qt::AltModifier) << true << QList<int>{57, 142};
        QTest::newRow("digit 0") << int(Qt::Key_0) << 0 << true << QList<int>{7};
        QTest::newRow("Z") << int(Qt::Key_Z) << 0 << true << QList<int>{54};
        // Qt reports the shifted character and not the key below it, so the exclamation mark has
        // to lead back to the key of digit 1, code 8, behind the code for Shift.
        QTest::newRow("shifted 1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << true << QList<int>{59, 8};
        QTest::newRow("question") << int(Qt::Key_Question) << int(Qt::ShiftModifier) << true << QList<int>{59, 76};
        QTest::newRow("Enter") << int(Qt::Key_Enter) << 0 << true << QList<int>{66};
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << true << QList<int>{93};
        // Here Shift is both the key and a held modifier, yet its code may appear only once.
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << true << QList<int>{59};
        QTest::newRow("unknown") << int(Qt::Key_F20) << 0 << true << QList<int>{};
        // Letting go of an ordinary key sends nothing. Only Shift, Control and Alt send their code
        // on release, taken from the key itself, since the modifiers are already empty then.
        QTest::newRow("release A") << int(Qt::Key_A) << ctrlShift << false << QList<int>{};
        QTest::newRow("release Shift") << int(Qt::Key_Shift) << 0 << false << QList<int>{59};
        QTest::newRow("release Control") << int(Qt::Key_Control) << 0 << false << QList<int>{113};
        QTest::newRow("release Alt") << int(Qt::Key_Alt) << 0 << false << QList<int>{57};
        // Keypad keys as X11 delivers them: every one carries the keypad modifier.
        const int pad = int(Qt::KeypadModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << pad << true << QList<int>{66};
        // The keypad modifier must not send these keys through the digit table: arrows and the
        // other named keys keep codes of their own, and Enter has the same 66 on both parts of the
        // keyboard.
        QTest::newRow("keypad Left") << int(Qt::Key_Left) << pad << true << QList<int>{21};
        QTest::newRow("keypad Right") << int(Qt::Key_Right) << pad << true << QList<int>{22};
        QTest::newRow("keypad Up") << int(Qt::Key_Up) << pad << true << QList<int>{19};
        QTest::newRow("keypad Down") << int(Qt::Key_Down) << pad << true << QList<int>{20};
        QTest::newRow("keypad Home") << int(Qt::Key_Home) << pad << true << QList<int>{122};
        QTest::newRow("keypad End") << int(Qt::Key_End) << pad << true << QList<int>{123};
        QTest::newRow("keypad Page Up") << int(Qt::Key_PageUp) << pad << true << QList<int>{92};
        QTest::newRow("keypad Page Down") << int(Qt::Key_PageDown) << pad << true << QList<int>{93};
        QTest::newRow("keypad Insert") << int(Qt::Key_Insert) << pad << true << QList<int>{124};
        QTest::newRow("keypad Delete") << int(Qt::Key_Delete) << pad << true << QList<int>{112};
        QTest::newRow("Ctrl+keypad Right") << int(Qt::Key_Right) << (pad | int(Qt::ControlModifier)) << true
                                           << QList<int>{113, 22};
        QTest::newRow("keypad 0") << int(Qt::Key_0) << pad << true << QList<int>{144};
        QTest::newRow("keypad 9") << int(Qt::Key_9) << pad << true << QList<int>{153};
        QTest::newRow("keypad .") << int(Qt::Key_Period) << pad << true << QList<int>{158};
        QTest::newRow("keypad /") << int(Qt::Key_Slash) << pad << true << QList<int>{154};
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << pad << true << QList<int>{157};
        QTest::newRow("keypad -") << int(Qt::Key_Minus) << pad << true << QList<int>{156};
        // With Num Lock off the middle key arrives as Clear, which has no code, so it sends
        // nothing, just like an unknown key.
        QTest::newRow("keypad 5, Num Lock off") << int(Qt::Key_Clear) << pad << true << QList<int>{};
        QTest::newRow("release keypad Enter") << int(Qt::Key_Enter) << pad << false << QList<int>{};
    }
    void keyCodes() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, press);
        QFETCH(QList<int>, codes);
        PlayerWidgetController c;
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
        c.SendKeyEvent(&event, press);
        // A key without codes must send no request at all, rather than one with an empty list.
        if (codes.isEmpty()) {
            QTest::qWait(200);
            QVERIFY(Logged("UIBCKeyEvent").isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(Logged("UIBCKeyEvent").size(), 1, 10000);
        QList<int> sent;
        for (const QJsonValue& v : Logged("UIBCKeyEvent").first().value("KeyCodeList").toArray()) sent.append(v.toInt());
        // Compares the order as well as the content, so modifiers that come after their key fail
        // here.
        QCOMPARE(sent, codes);
    }

    // Without a callback the mode is -1 and the id list empty. The keys of the map are role
    // numbers: 1 answers the mode, 2 the sub-mode, 4 the ids and 5 the rectangles.
    void layoutQuestions() {
        PlayerWidgetController c;
        QCOMPARE(c.GetMode(), -1);
        QVERIFY(c.GetSwitchIdList().isEmpty());
        HomeData home;
        home.data[1] = 2;
        home.data[2] = 1;
        home.data[3] = 0;
        home.data[4] = QVariant::fromValue(QList<int>{3, 4});
        home.data[5] = QVariantList{QRect(0, 0, 10, 10), QRect(5, 5, 10, 10)};
        c.SetHomeDataCallback(&home);
        QCOMPARE(c.GetMode(), 2);
        QCOMPARE(c.GetSubMode(), 1);
        QCOMPARE(c.GetSwitchIdList(), (QList<int>{3, 4}));
        QCOMPARE(c.GetSwitchRectList().size(), 2);
        // One entry that is not a rectangle makes the whole list empty. It is not just left out,
        // which would shift the rectangles against the ids they belong to.
        home.data[5] = QVariantList{QRect(0, 0, 10, 10), QString("x")};
        QVERIFY(c.GetSwitchRectList().isEmpty());
    }

    // Box units and layer pixels: a rectangle without area maps to nothing instead of dividing by zero.
    void mapping() {
        const QRect box(0, 0, 65536, 65536);
        const QRect layer(0, 0, 1920, 1080);
        // Each axis is scaled on its own: 960 * 65536 / 1920 = 32768 and 540 * 65536 / 1080 =
        // 32768, so the middle stays the middle.
        QCOMPARE(OperateWidget::MapPointToRect(QPoint(960, 540), layer, box), QPoint(32768, 32768));
        // The far edge maps to 65536 itself and is not pulled back to the last unit inside.
        QCOMPARE(OperateWidget::MapPointToRect(QPoint(65536, 65536), box, box), QPoint(65536, 65536));
        // An empty side is tried in the source rectangle first and then in the target; both give
        // 0, 0.
        QCOMPARE(OperateWidget::MapPointToRect(QPoint(5, 5), QRect(0, 0, 0, 100), box), QPoint(0, 0));
        QCOMPARE(OperateWidget::MapPointToRect(QPoint(5, 5), layer, QRect(0, 0, 100, 0)), QPoint(0, 0));
        QVERIFY(OperateWidget::MapRectToRect(QRect(1, 1, 5, 5), QRect(0, 0, 100, 0), box).isNull());
    }

    void containerMargins_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("subscreen");
        QTest::addColumn<QMargins>("margins");
        // The margins keep the content at 16:9. At 2000x1080 it is 1080 * 16 / 9 = 1920 wide,
        // leaving 40 on the left and right; at 1920x1200 it is 1080 high, leaving 60 above and
        // below. In sub-screen mode the content moves down by 15, to 75 and 45, and the sum stays
        // 120.
        QTest::newRow("1920x1080") << QSize(1920, 1080) << false << QMargins(0, 0, 0, 0);
        QTest::newRow("2000x1080") << QSize(2000, 1080) << false << QMargins(40, 0, 40, 0);
        QTest::newRow("1920x1200") << QSize(1920, 1200) << false << QMargins(0, 60, 0, 60);
        QTest::newRow("1920x1200 sub-screen") << QSize(1920, 1200) << true << QMargins(0, 75, 0, 45);
    }
    void containerMargins() {
        QFETCH(QSize, size);
        QFETCH(bool, subscreen);
        QFETCH(QMargins, margins);
        PlayerContainer container;
        container.resize(size);
        container.show();
        container.SetSubscreenMode(subscreen);
        QTRY_COMPARE(container.size(), size);
        QCOMPARE(container.GetContentWidget()->contentsMargins(), margins);
        // The tip may not exist while the mode is off, so a null pointer counts as not visible.
        QCOMPARE(container.GetSubscreenTip() && container.GetSubscreenTip()->isVisible(), subscreen);
        container.SetSubscreenMode(false);
        QCOMPARE(container.GetSubscreenTip() && container.GetSubscreenTip()->isVisible(), false);
    }

    // Mode 0 leaves the content uncovered, 1 covers it and shows the error bar, 2 covers it
    // without the bar. Setting 0 twice at the start must not bring up a cover, and 0 after 2 must
    // bring the content back.
    void disableModes() {
        PlayerContainer container;
        container.resize(640, 360);
        container.show();
        QVERIFY(!container.IsCovered());
        container.SetDisableMode(0);
        container.SetDisableMode(0);
        QVERIFY(!container.IsCovered());
        container.SetDisableMode(1);
        QVERIFY(container.IsCovered());
        QVERIFY(container.GetDisableWidget()->isVisible());
        QVERIFY(container.GetDisableWidget()->GetErrorBar()->isVisible());
        container.SetDisableMode(2);
        QVERIFY(container.IsCovered());
        QVERIFY(container.GetDisableWidget()->isVisible());
        QVERIFY(!container.GetDisableWidget()->GetErrorBar()->isVisible());
        container.SetDisableMode(0);
        QVERIFY(!container.IsCovered());
        QVERIFY(!container.GetDisableWidget()->isVisible());
        QVERIFY(container.GetContentWidget()->isVisible());
    }

    // The simulated box answers a full-picture request with a key frame next.
    void fullPictureRequestGivesKeyFrame() {
        // Joins the payloads of the video messages behind their 16-byte headers first, because a
        // start code may be split between two messages. It then looks for 0, 0, 1 followed by a
        // byte whose low five bits are 5, the H.264 mark of a key picture slice: 0x65 & 0x1F = 5.
        auto hasIdr = [](const QList<QByteArray>& messages) {
            QByteArray frame;
            for (const QByteArray& m : messages)
                if (qFromLittleEndian<qint32>(m.constData()) == 1) frame.append(m.mid(16));
            for (int i = 0; i + 3 < frame.size(); ++i)
                if (frame.at(i) == 0 && frame.at(i + 1) == 0 && frame.at(i + 2) == 1 && (frame.at(i + 3) & 0x1F) == 5)
                    return true;
            return false;
        };
        // A source of its own, so the sequence is known: the first picture is a key frame, the
        // second is not, the one after a request is, and the next is not again.
        BoxStreamSource source(64, 48, 25);
        QVERIFY(hasIdr(source.Next()));
        QVERIFY(!hasIdr(source.Next()));
        source.RequestKeyFrame();
        QVERIFY(hasIdr(source.Next()));
        QVERIFY(!hasIdr(source.Next()));
        // The second half sends a real request through the shared box and stream. The count runs
        // over the whole test run, so it is compared with its value from before.
        const int before = m_stream->FullFrameRequests();
        RemoteRequestFullFrameManager request;
        request.LoadData();
        QTRY_COMPARE_WITH_TIMEOUT(m_stream->FullFrameRequests(), before + 1, 10000);
    }

    // The home window's container may delete the player widget before the controller goes.
    void widgetOwnedByContainer() {
        auto c = std::make_unique<PlayerWidgetController>();
        auto container = std::make_unique<PlayerContainer>();
        container->AddPlayerWidget(c->Widget());
        container->resize(320, 180);
        container->show();
        QVERIFY(c->StartHomeDecode());
        YUVRenderWidget* render = c->GetPlayerWidget()->GetRenderWidget();
        QTRY_VERIFY_WITH_TIMEOUT(render->FramesShown() > 0, 20000);
        // Hiding the window that holds it hides the display too: pictures stop there.
        container->hide();
        const qint64 hidden = c->GetStreamPipeline()->GetStats().picturesHidden;
        QTRY_VERIFY_WITH_TIMEOUT(c->GetStreamPipeline()->GetStats().picturesHidden > hidden + 3, 20000);
        // Takes the player widget with it while decoding still runs. The controller's own end must
        // then cope with a widget that is already gone.
        container.reset();
        c.reset();
    }

    // The zoom button resets to the full view; a zoom shows it.
    void zoomButton() {
        PlayerWidgetController c;
        QWidget* w = c.Widget();
        w->resize(640, 360);
        w->show();
        c.SetTransRect(QRect(0, 0, 32768, 32768), 2000000);
        ScaleDisPlayWidget* button = c.GetPlayerWidget()->GetOperateWidget()->GetScaleWidget();
        QVERIFY(button->isVisible());
        // The bar spans the full 640 of the widget and is 34 high.
        QCOMPARE(button->geometry(), QRect(0, 0, 640, 34));
        button->OnScaleBtnClicked();
        QVERIFY(!button->isVisible());
        QCOMPARE(c.GetAppliedScale(), 1000000);
        // One request for the zoom and one for the reset; the last must be the one with 100 %.
        QTRY_COMPARE_WITH_TIMEOUT(Logged("RemoteScreenTransform").size(), 2, 10000);
        QCOMPARE(Logged("RemoteScreenTransform").last().value("Scale").toInt(), 1000000);
    }

    // The render widget keeps only the newest picture; it converts only what it paints.
    void renderKeepsNewest() {
        YUVRenderWidget render;
        render.resize(64, 32);
        render.show();
        QVERIFY(QTest::qWaitForWindowExposed(&render));
        // Makes a 16x8 picture in one shade: 128 bytes of brightness, then two colour planes of
        // 8x4, 192 bytes in all. The colour planes stay at 128, which is neutral, so only the
        // brightness shows: 16 is black and 235 white.
        auto solid = [](uchar y) {
            QByteArray f(16 * 8 + 2 * 8 * 4, char(128));
            memset(f.data(), y, 16 * 8);
            return f;
        };
        // Lets the first painting of the empty widget finish, so that it is not counted among
        // those of the pictures below.
        QCoreApplication::processEvents();
        const int painted = render.FramesPainted();
        render.OnRecvYUVFrame(solid(16), 16, 8);
        render.OnRecvYUVFrame(solid(128), 16, 8);
        render.OnRecvYUVFrame(solid(235), 16, 8);
        // Each picture handed in counts as shown, although at most one of the three is painted:
        // they arrive before the event loop runs again.
        QCOMPARE(render.FramesShown(), 3);
        QTRY_VERIFY(render.FramesPainted() > painted);
        // Read before the grab further down, which may make the widget paint again.
        QVERIFY(render.FramesPainted() - painted <= 1);
        // White is the third picture; black or grey would mean that an older one was kept.
        QCOMPARE(QColor(render.CurrentImage().pixel(3, 3)), QColor(255, 255, 255));
        QCOMPARE(QColor(render.grab().toImage().pixel(10, 10)), QColor(255, 255, 255));
        render.SetTransRect(QRectF(0, 0, 32768, 32768));
        QCOMPARE(render.GetTransRect(), QRectF(0, 0, 32768, 32768));
    }

    // In a real window under Xvfb (OpenGL through Mesa when it is there) the slide shows.
    void liveWindowUnderX11() {
        // Needs a process of its own: Qt picks its platform when the application starts, so this
        // process cannot change over to the X server.
        XvfbServer x;
        if (!x.Start(1280, 800, {"+extension", "GLX"})) QSKIP("no Xvfb");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.Display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        p.setProcessEnvironment(env);
        p.start(LIVE_DISPLAY_WINDOW, {"--address", testnet::Address(62), "--frames", "30"});
        // Longer than the program's own limits, 15 seconds for the login and 60 for the pictures,
        // so that it can end by itself and report through its exit code.
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // The code is 0 only when the wanted number of pictures was shown. Otherwise 2 means that
        // the box did not start, 3 that the login failed and 1 that too few pictures came.
        QVERIFY2(p.exitCode() == 0, qPrintable(out + p.readAllStandardError()));
        const QStringList words = out.split(' ', Qt::SkipEmptyParts);
        // The line reads like "renderer OpenGL frames 30 luma 97", so the brightness is the sixth
        // word. It ends with the line break, which is why it is trimmed before the conversion.
        QVERIFY2(words.size() >= 6, qPrintable(out));
        QVERIFY2(words[5].trimmed().toInt() > 30, qPrintable(out));  // not black: the slide
    }

    // A picture that moves into another window (a new OpenGL context) while no new one comes, as
    // while the decoder starts again, still shows: not the empty textures' solid green.
    void movedPictureUnderX11() {
        XvfbServer x;
        if (!x.Start(1280, 800, {"+extension", "GLX"})) QSKIP("no Xvfb");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.Display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        p.setProcessEnvironment(env);
        // Ten pictures are enough here: the program stops decoding before it moves the widget, so
        // the second window has only the last picture to show.
        p.start(LIVE_DISPLAY_WINDOW, {"--address", testnet::Address(62), "--frames", "10", "--moved"});
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitCode() == 0, qPrintable(out + p.readAllStandardError()));
        const int at = out.indexOf(QStringLiteral("moved green "));
        QVERIFY2(at >= 0, qPrintable(out));
        // The label is 12 characters long and the number runs to the end of its line. The program
        // divides whole numbers, so 0 stands for less than one percent of the points looked at.
        QVERIFY2(out.mid(at + 12).section('\n', 0, 0).trimmed().toInt() == 0, qPrintable(out));
    }

private:
    // Filled by requestFields_data and read by requestFields. It is kept apart from the list for
    // refusals, so an index from one table never picks a call from the other.
    QList<std::function<void(PlayerWidgetController&)>>* m_calls = nullptr;
};

// Supplies the main function with the application object that widgets need. The moc output is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestLiveDisplay)
#include "tst_live_display.moc"
