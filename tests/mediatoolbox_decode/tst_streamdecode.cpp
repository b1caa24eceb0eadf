/*
 * Runs the RTSP and media file decoders on their own threads against a local test server, a mute
 * TCP port and clips encoded on the spot. A decoder calls back into a sink whose atomic counters
 * the test thread polls, while a Qt message handler gathers the log text that several tests
 * search. The order is fixed: callback and source are set first, then the thread starts, then it
 * is either stopped by interruption or waited for until it ends by itself. Counters that must be
 * exact are compared after that wait, when no more callbacks can arrive.
 */
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QScopeGuard>
#include <QtTest>
#include <atomic>
#include <csignal>

#include "DecodeTestSupport.h"
#include "RtspTestServer.h"
#include "KRMediaFileDecode.h"
#include "KRMediaToolbox.h"
#include "KRRtspStreamDecode.h"
#include "TestNet.h"

using namespace DecodeTest;

namespace {

// Guards g_log, because Qt calls the message handler on whichever thread logs, so decoder threads
// append while the test thread reads or clears.
QMutex g_logMutex;
QStringList g_log;

void CaptureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker locker(&g_logMutex);
    g_log.append(message);
}

QString LogText()
{
    QMutexLocker locker(&g_logMutex);
    return g_log.join('\n');
}

// Pictures counted on the decoder's thread, with the last one's size.
struct PictureStats {
    // The count is raised last: a test that sees pictures reach its target is then sure to read
    // sizes stored by that picture or a later one, never the initial zeros.
    void Note(int size, int width, int height)
    {
        lastSize = size;
        lastWidth = width;
        lastHeight = height;
        ++pictures;
    }
    std::atomic<int> pictures{0};
    std::atomic<int> lastSize{0};
    std::atomic<int> lastWidth{0};
    std::atomic<int> lastHeight{0};
};

// The callbacks run on the decoder's thread, so the failure counters are atomic too. Tests declare
// the sink before its decoder, which makes the sink outlive it.
class RtspSink : public KRRtspStreamDecodeCallback, public PictureStats {
public:
    void OnReceiveYUVData(unsigned char*, int size, int width, int height) override { Note(size, width, height); }
    void OnInitFailed() override { ++initFailed; }
    void OnReadFailed() override { ++readFailed; }

    std::atomic<int> initFailed{0};
    std::atomic<int> readFailed{0};
};

class FileSink : public KRMediaFileDecodeCallback, public PictureStats {
public:
    void OnReceiveYUVData(unsigned char*, int size, int width, int height) override { Note(size, width, height); }
};

using RtspServer = RtspTestServer;

// Stops a worker as its owner does; returns how long it took.
qint64 StopWorker(QThread& thread)
{
    QElapsedTimer timer;
    timer.start();
    // The interruption flag is for code that polls it, while quit() only ends an event loop;
    // wait() then blocks until run() has returned. On a thread that was never started or has
    // already finished, this returns at once.
    thread.requestInterruption();
    thread.quit();
    thread.wait();
    return timer.elapsed();
}

const char* const kUser = "cam-user";
// Holds characters that have a meaning of their own in a URL, so it survives the trip to the
// server only if it is percent-encoded; "@", for example, becomes "%40".
const char* const kPassword = "p@ss:w/rd%?#";

// Starts an RTSP decoder on url as the test user, as its owner does.
void StartDecoder(KRRtspStreamDecode& decoder, RtspSink& sink, const QString& url, const QString& password)
{
    // Callback and URL are set before start(), so the new thread finds both in place and no setter
    // runs beside it.
    decoder.SetCallback(&sink);
    decoder.SetUrl(url, kUser, password);
    decoder.start(QThread::InheritPriority);
}

}  // namespace

class TestStreamDecode : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void setUrl_data();
    void setUrl();

    void picturesWithCredentials_data();
    void picturesWithCredentials();
    void initFailures_data();
    void initFailures();
    void serverStops();
    void interruption_data();
    void interruption();

    void mediaFile_data();
    void mediaFile();

private:
    QTemporaryDir m_dir;
};

void TestStreamDecode::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(KRMediaToolbox_init());
    av_log_set_level(AV_LOG_FATAL);
    // From here on messages go to g_log instead of the console, which is what lets the tests
    // search them with LogText().
    qInstallMessageHandler(CaptureMessage);
}

// Runs after each data row, so a log check can't be satisfied by a message from an earlier row.
void TestStreamDecode::cleanup()
{
    QMutexLocker locker(&g_logMutex);
    g_log.clear();
}

void TestStreamDecode::setUrl_data()
{
    QTest::addColumn<QString>("url");  // {host}: a loopback address of the test
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");  // empty: check by parsing

    QTest::newRow("plain") << "rtsp://{host}:554/stream1"
                           << "admin"
                           << "12345"
                           << "rtsp://admin:12345@{host}:554/stream1";
    // With the user or the password empty, the URL must come back unchanged, without a bare "@" or
    // ":" added.
    QTest::newRow("empty user") << "rtsp://{host}/s"
                                << ""
                                << "12345"
                                << "rtsp://{host}/s";
    QTest::newRow("empty password") << "rtsp://{host}/s"
                                    << "admin"
                                    << ""
                                    << "rtsp://{host}/s";
    QTest::newRow("rtsps") << "rtsps://cam.local/live" << "a" << "b" << "rtsps://a:b@cam.local/live";
    QTest::newRow("not rtsp") << "http://{host}/s"
                              << "admin"
                              << "12345"
                              << "http://{host}/s";
    QTest::newRow("special characters") << "rtsp://{host}:554/s?x=1"
                                        << "us@er:x" << kPassword << "";
}

void TestStreamDecode::setUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    const QString host = testnet::Address(9);
    url.replace(QLatin1String("{host}"), host);
    expected.replace(QLatin1String("{host}"), host);
    KRRtspStreamDecode decoder;
    decoder.SetUrl(url, user, password);
    if (!expected.isEmpty()) {
        QCOMPARE(decoder.Url(), expected);
        return;
    }
    // Strict parsing rejects a badly encoded URL instead of repairing it. The getters decode, so
    // the results are compared with the raw user and password.
    const QUrl stored(decoder.Url(), QUrl::StrictMode);
    QVERIFY(stored.isValid());
    QCOMPARE(stored.userName(), user);
    QCOMPARE(stored.password(), password);
    QCOMPARE(stored.host(), host);
    QCOMPARE(stored.port(), 554);
    QCOMPARE(stored.query(), QString("x=1"));
}

void TestStreamDecode::picturesWithCredentials_data()
{
    QTest::addColumn<bool>("parameterSetsInSdp");
    // Joining: another client keeps the camera streaming, so this one starts between key frames.
    QTest::addColumn<bool>("joining");
    QTest::newRow("parameter sets in the session description") << true << false;
    // The decoder then learns them from the first key frame's in-band parameter sets.
    QTest::newRow("parameter sets only in the stream") << false << false;
    QTest::newRow("parameter sets in the session description, joining") << true << true;
    QTest::newRow("parameter sets only in the stream, joining") << false << true;
}

void TestStreamDecode::picturesWithCredentials()
{
    QFETCH(bool, parameterSetsInSdp);
    QFETCH(bool, joining);
    RtspServer server;
    QVERIFY(server.Start({{"cam", kUser, kPassword, 320, 240}}, 15, parameterSetsInSdp));
    RtspSink first;
    KRRtspStreamDecode firstDecoder;
    // Declared after the first decoder, so it runs before that decoder is destroyed, also when a
    // failed check returns early; destroying a running QThread aborts the program. Without
    // joining, the thread never started and the guard does nothing.
    const auto stopFirst = qScopeGuard([&firstDecoder] { StopWorker(firstDecoder); });
    if (joining) {
        StartDecoder(firstDecoder, first, server.Url(), kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(first.pictures >= 3, 30000);
    }
    RtspSink sink;
    KRRtspStreamDecode decoder;
    StartDecoder(decoder, sink, server.Url(), kPassword);
    QTRY_VERIFY_WITH_TIMEOUT(sink.pictures >= 5, 30000);
    QCOMPARE(sink.lastWidth.load(), 320);
    QCOMPARE(sink.lastHeight.load(), 240);
    // One byte of luma per pixel plus two quarter-size chroma planes: 320 * 240 * 3 / 2 = 115200.
    QCOMPARE(sink.lastSize.load(), 115200);
    QCOMPARE(sink.initFailed.load(), 0);
    const qint64 stopped = StopWorker(decoder);
    QVERIFY2(stopped < 2500, qPrintable(QString::number(stopped)));

    const QString log = LogText();
    // The user name is followed directly by "@", so the logged URL has no password part. The two
    // checks below look for the password's start both raw and percent-encoded.
    QVERIFY(log.contains("[KRRtspStreamDecode::Initalize] open rtsp://cam-user@" + testnet::Loopback()));
    QVERIFY(!log.contains("p@ss"));
    QVERIFY(!log.contains("p%40ss"));
}

void TestStreamDecode::initFailures_data()
{
    QTest::addColumn<bool>("serverRuns");
    QTest::addColumn<QString>("password");
    QTest::newRow("wrong password") << true << "wrong";
    QTest::newRow("closed port") << false << kPassword;
}

void TestStreamDecode::initFailures()
{
    QFETCH(bool, serverRuns);
    QFETCH(QString, password);
    RtspServer server;
    QString url;
    if (serverRuns) {
        QVERIFY(server.Start(kUser, kPassword));
        url = server.Url();
    } else {
        // Listening on port 0 makes the system pick a free port. The URL is built before close(),
        // since serverPort() is 0 afterwards; then nothing listens there and the connection is
        // refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        url = testnet::LoopbackUrl("rtsp", probe.serverPort(), "/cam");
        probe.close();
    }
    RtspSink sink;
    KRRtspStreamDecode decoder;
    StartDecoder(decoder, sink, url, password);
    QVERIFY(decoder.wait(30000));  // ends by itself
    QCOMPARE(sink.initFailed.load(), 1);
    QCOMPARE(sink.readFailed.load(), 0);
    QCOMPARE(sink.pictures.load(), 0);
    QVERIFY(LogText().contains("[KRRtspStreamDecode::Initalize] open stream failed: "));
    QVERIFY(LogText().contains("[KRRtspStreamDecode::run] Initalize failed"));
    // For the real password only its start is searched, because the characters after it could
    // appear encoded.
    QVERIFY(!LogText().contains(password == kPassword ? QString("p@ss") : password));
}

void TestStreamDecode::serverStops()
{
    RtspServer server;
    QVERIFY(server.Start(kUser, kPassword));
    RtspSink sink;
    KRRtspStreamDecode decoder;
    StartDecoder(decoder, sink, server.Url(), kPassword);
    QTRY_VERIFY_WITH_TIMEOUT(sink.pictures >= 3, 30000);
    server.Stop();
    // Noticed, reported a bounded number of times (no busy loop), and the thread ends.
    QVERIFY(decoder.wait(30000));
    QVERIFY(sink.readFailed >= 1);
    QVERIFY2(sink.readFailed <= KRRtspStreamDecode::kMaxReadFailures, qPrintable(QString::number(sink.readFailed)));
    QCOMPARE(sink.initFailed.load(), 0);
    QVERIFY(LogText().contains("[KRRtspStreamDecode::RunProcess] stream lost"));
}

void TestStreamDecode::interruption_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("waiting for a silent server") << "silent";
    QTest::newRow("streaming") << "streaming";
    QTest::newRow("reading from a frozen server") << "frozen";
}

void TestStreamDecode::interruption()
{
    QFETCH(QString, state);
    RtspServer server;
    QTcpServer silent;  // listens, never answers: connections wait in its backlog
    RtspSink sink;
    KRRtspStreamDecode decoder;
    decoder.SetCallback(&sink);
    if (state == "silent") {
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        decoder.SetUrl(testnet::LoopbackUrl("rtsp", silent.serverPort(), "/cam"), kUser, kPassword);
    } else {
        QVERIFY(server.Start(kUser, kPassword));
        decoder.SetUrl(server.Url(), kUser, kPassword);
    }
    decoder.start(QThread::InheritPriority);
    if (state == "silent") {
        // A silent server gives no event to wait for, so a fixed pause lets the thread get into
        // its opening call.
        QTest::qWait(300);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(sink.pictures >= 3, 30000);
        if (state == "frozen") {
            server.Freeze();
            // The first read gives up after the 2 s socket time-out; stop during the next one.
            QTRY_VERIFY_WITH_TIMEOUT(sink.readFailed >= 1, 15000);
            // The next read would run for about 2 s; stopped 0.4 s into it, it would still need
            // some 1.6 s on its own. That is above the 1.2 s limit below, so only a real
            // interruption passes.
            QTest::qWait(400);
        }
    }
    // Had the thread already ended, StopWorker() would return at once and the time measured would
    // prove nothing.
    QVERIFY(decoder.isRunning());
    const qint64 stopped = StopWorker(decoder);
    // Well below the 2 s socket time-out: the interrupt callback ends the blocking call.
    QVERIFY2(stopped < 1200, qPrintable(QString::number(stopped)));
    // A stop requested while the stream is still being opened must not be reported as a failed
    // start.
    QCOMPARE(sink.initFailed.load(), 0);
}

void TestStreamDecode::mediaFile_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QStringList>("rate");
    QTest::addColumn<int>("expectedRate");
    // The source is generated at 25 fps, and neither row expects 25, so the rate must come from
    // the encoded file.
    QTest::newRow("mp4, B-frames, 10 fps") << "mp4" << QStringList{"-r", "10"} << 10;
    QTest::newRow("mkv, 30 fps") << "mkv" << QStringList{"-r", "30"} << 30;
}

void TestStreamDecode::mediaFile()
{
    QFETCH(QString, container);
    QFETCH(QStringList, rate);
    QFETCH(int, expectedRate);
    const QString path = m_dir.filePath("clip." + container);
    // "-frames:v" and "-r" follow the input, so they apply to the output: exactly 10 pictures at
    // the row's rate. "-bf 2" allows B-frames, which makes the decoder hold pictures back until it
    // is drained at the end.
    QCOMPARE(RunFfmpeg(QStringList{"-f", "lavfi", "-i", "testsrc2=size=176x144:rate=25", "-frames:v", "10"} + rate
                       + QStringList{"-c:v", "libx264", "-preset", "medium", "-bf", "2", path}),
             QString());
    FileSink sink;
    KRMediaFileDecode decoder;
    decoder.SetCallback(&sink);
    decoder.SetFilePath(path);
    decoder.start(QThread::InheritPriority);
    QVERIFY(decoder.wait(30000));  // ends at the end of the file
    QCOMPARE(sink.pictures.load(), 10);  // the pictures held back by the decoder come out too
    QCOMPARE(sink.lastSize.load(), 176 * 144 * 3 / 2);
    QCOMPARE(decoder.FrameRate(), expectedRate);
    QVERIFY(LogText().contains(QString("frame rate: %1").arg(expectedRate)));

    // A missing file must end the thread by itself, with no picture delivered; this callback has
    // no failure method here, so the log is checked instead.
    FileSink none;
    KRMediaFileDecode missing;
    missing.SetCallback(&none);
    missing.SetFilePath(m_dir.filePath("missing.mp4"));
    missing.start();
    QVERIFY(missing.wait(30000));
    QCOMPARE(none.pictures.load(), 0);
    QVERIFY(LogText().contains("[KRMediaFileDecode::run] Initalize failed"));
}

// Needs no display, yet still creates the application object whose event loop the QTRY waits and
// qWait() run.
QTEST_GUILESS_MAIN(TestStreamDecode)
#include "tst_streamdecode.moc"
