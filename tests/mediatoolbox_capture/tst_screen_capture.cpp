/*
 * Runs KRScreenCapture against private Xvfb servers and judges it by the packets it delivers and
 * the lines it logs. A test starts a server, points DISPLAY at it, sets type, encoder choice and
 * callback, and then starts the capture thread. It waits for packets to reach PacketSink, stops
 * the capture and decodes what was collected. DISPLAY belongs to the whole process, so it has to
 * be set before the capture starts. XClient draws on the same server where a test needs the screen
 * to change.
 */
#include "CaptureTestSupport.h"
#include "KRScreenCapture.h"
#include "TestAccess.h"
#include "XvfbServer.h"

#include <QtTest>

#include <atomic>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <xcb/xcb.h>

namespace {
// How long a capture may take to deliver what a step waits for. Capturing and encoding a large
// screen in software is slow on a machine busy with other suites; a wait ends as soon as it holds.
constexpr int kWaitMs = 90000;

// Collects packets from the capture thread.
class PacketSink : public KRScreenCaptureCallback, public ByteCollector
{
public:
    void OnReceiveVideoData(unsigned char* data, int size) override { Append(data, size); }
    QList<QByteArray> Packets() { return Items(); }
};

// Decodes H.264 packets and returns the size of the pictures and how many came out.
struct DecodeResult {
    // Width and height come from the last decoded picture and stay 0 when nothing was decoded, so
    // a size check fails on an empty stream.
    int pictures = 0;
    int width = 0;
    int height = 0;
};

DecodeResult DecodeH264(const QList<QByteArray>& packets)
{
    DecodeResult result;
    DecodeEach(AV_CODEC_ID_H264, packets, [&](AVFrame* frame) {
        ++result.pictures;
        result.width = frame->width;
        result.height = frame->height;
    });
    return result;
}

// A display number that no X server on this machine serves now.
QString UnusedDisplay()
{
    // Both the socket and the lock file are checked, as either one marks a number as taken. If
    // 4999 has a lock file, the next candidate is 5000. The number is not reserved, so it should
    // be used at once.
    for (int number = 4999;; ++number) {
        if (!QFile::exists(QString("/tmp/.X11-unix/X%1").arg(number))
            && !QFile::exists(QString("/tmp/.X%1-lock").arg(number)))
            return QString(":%1").arg(number);
    }
}

// A client of the test's own X server that changes the screen and moves the pointer.
class XClient
{
public:
    explicit XClient(const QString& display)
    {
        m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
        // xcb_connect returns an object even on failure, so the error has to be asked for. On
        // failure m_screen stays null and Ok() is false; the other methods use m_screen, so a test
        // checks Ok() first.
        if (!xcb_connection_has_error(m_connection))
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    // A connection in the error state must be released as well, hence no condition here.
    ~XClient() { xcb_disconnect(m_connection); }
    bool Ok() const { return m_screen != nullptr; }

    void WarpPointer(int x, int y)
    {
        // With the root window as destination, x and y are absolute screen positions. They travel
        // as 16-bit numbers.
        xcb_warp_pointer(m_connection, XCB_NONE, m_screen->root, 0, 0, 0, 0, int16_t(x), int16_t(y));
        // xcb buffers its requests; without the flush the move could sit unsent while the test
        // waits.
        xcb_flush(m_connection);
    }

    // Maps a 200x150 window of one colour at (50, 50). The window stays until the client
    // disconnects, and a second call puts another on the same spot, so a different colour changes
    // the picture again.
    void ShowWindow(uint32_t colour)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        // The values must follow the order of the mask bits: background pixel first, then
        // override-redirect, which keeps a window manager from stepping in.
        const uint32_t values[] = {colour, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 50, 50, 200, 150, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, window);
        xcb_clear_area(m_connection, 0, window, 0, 0, 0, 0);
        xcb_flush(m_connection);
        // The server has handled the requests above once this returns, so the window is on the
        // screen before the test starts to wait.
        xcb_aux_sync();
    }

private:
    // A round trip: the server answers requests in order, so the reply to this query shows that
    // the earlier ones were processed. The reply is allocated by xcb and freed here; a null reply
    // after an error does no harm to free.
    void xcb_aux_sync() { free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
};

} // namespace

class TestScreenCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outputSize_data();
    void outputSize();
    void frameRateAndLifecycle();
    void changeOnly();
    void automaticFallback_data();
    void automaticFallback();
    void displayGoesAway_data();
    void displayGoesAway();
    void unknownType();
};

void TestScreenCapture::initTestCase()
{
    // With these variables gone, a test started from a Wayland desktop sees the same environment
    // as one started without a desktop.
    qunsetenv("XDG_SESSION_TYPE");
    qunsetenv("WAYLAND_DISPLAY");
}

void TestScreenCapture::outputSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("outWidth");
    QTest::addColumn<int>("outHeight");

    // Widths above 1920 shrink to 1920 and the height follows: 1440 * 1920 / 3440 is 803.7,
    // expected as 804. Smaller screens keep their size, but odd sides go up to the next even
    // number, as 4:2:0 video halves both sides.
    QTest::newRow("2560x1440") << 2560 << 1440 << 1920 << 1080;
    QTest::newRow("3440x1440") << 3440 << 1440 << 1920 << 804;
    QTest::newRow("1366x768") << 1366 << 768 << 1366 << 768;
    QTest::newRow("odd 801x601") << 801 << 601 << 802 << 602;
}

void TestScreenCapture::outputSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, outWidth);
    QFETCH(int, outHeight);

    XvfbServer xvfb;
    QVERIFY(xvfb.Start(width, height));
    // Set before start(), so the capture opens this server and not the desktop of the machine.
    qputenv("DISPLAY", xvfb.Display().toLatin1());

    PacketSink sink;
    KRScreenCapture capture;
    capture.SetType(1);
    capture.SetHardEncode(false);
    capture.SetFrameRate(15);
    capture.SetCallback(&sink);
    capture.start();
    // Three packets show that the capture goes on after its first picture.
    QTRY_VERIFY_WITH_TIMEOUT(sink.Count() >= 3, kWaitMs);
    StopCapture(capture);

    const DecodeResult decoded = DecodeH264(sink.Packets());
    QVERIFY(decoded.pictures >= 3);
    QCOMPARE(decoded.width, outWidth);
    QCOMPARE(decoded.height, outHeight);
}

void TestScreenCapture::frameRateAndLifecycle()
{
    XvfbServer xvfb;
    QVERIFY(xvfb.Start(640, 480));
    qputenv("DISPLAY", xvfb.Display().toLatin1());

    LogCapture log;
    PacketSink sink;
    KRScreenCapture capture;
    capture.SetType(1);
    capture.SetHardEncode(false);
    capture.SetFrameRate(10);
    capture.SetCallback(&sink);
    QSignalSpy recovered(&capture, &KRScreenCapture::recover);

    capture.start();
    QTRY_VERIFY_WITH_TIMEOUT(sink.Count() >= 1, kWaitMs);
    QElapsedTimer timer;
    // The timer starts before the first count is read and is read after the last, so the measured
    // time covers at least the counted span. A delay between these lines cannot push the count
    // over the upper limit.
    timer.start();
    const int first = sink.Count();
    // The five-second report comes from the running capture.
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::Contains("encode total count:"), kWaitMs);
    const int counted = sink.Count() - first;
    const qint64 elapsed = timer.elapsed();
    StopCapture(capture);

    // At most one picture per 100 ms (plus one for the edges of the window); and it keeps going.
    QVERIFY2(counted <= elapsed / 100 + 2, qPrintable(QString("%1 packets in %2 ms").arg(counted).arg(elapsed)));
    QVERIFY2(counted >= elapsed / 100 / 4, qPrintable(QString("%1 packets in %2 ms").arg(counted).arg(elapsed)));
    QVERIFY(LogCapture::Contains("frame rate:"));
    QVERIFY(LogCapture::Contains("[KRScreenCapture::Uninitalize] Uninitalize success"));
    // An ordinary stop must not raise the recover signal.
    QCOMPARE(recovered.count(), 0);
    // Compared after the stop, when the count is final: every packet has to decode to one picture.
    QCOMPARE(DecodeH264(sink.Packets()).pictures, sink.Count());
}

void TestScreenCapture::changeOnly()
{
    XvfbServer xvfb;
    QVERIFY(xvfb.Start(640, 480));
    qputenv("DISPLAY", xvfb.Display().toLatin1());
    XClient client(xvfb.Display());
    QVERIFY(client.Ok());

    PacketSink sink;
    KRScreenCapture capture;
    capture.SetType(3);
    capture.SetHardEncode(false);
    capture.SetFrameRate(30);
    capture.SetCallback(&sink);
    capture.start();

    // The first picture is sent at start; a still screen then sends nothing.
    QTRY_COMPARE_WITH_TIMEOUT(sink.Count(), 1, kWaitMs);
    // At 30 pictures a second this wait covers 45 frame times, so a capture that ignored the lack
    // of change would show up clearly.
    QTest::qWait(1500);
    QCOMPARE(sink.Count(), 1);

    // Moving the pointer alone changes no picture.
    for (int i = 0; i < 10; ++i) {
        client.WarpPointer(100 + i * 30, 100 + i * 20);
        QTest::qWait(50);
    }
    // Leaves time for a late packet, so the comparison cannot pass just because it came too soon.
    QTest::qWait(1000);
    QCOMPARE(sink.Count(), 1);

    // A window that appears does.
    client.ShowWindow(0xff0000);
    QTRY_VERIFY_WITH_TIMEOUT(sink.Count() >= 2, kWaitMs);
    QTest::qWait(1000);
    const int afterWindow = sink.Count();
    // One window may be reported as more than one change, so up to three further pictures are
    // accepted.
    QVERIFY(afterWindow <= 4);
    client.ShowWindow(0x00ff00);
    // Counting from afterWindow makes this wait depend on the second window and not on late
    // packets from the first.
    QTRY_VERIFY_WITH_TIMEOUT(sink.Count() > afterWindow, kWaitMs);
    StopCapture(capture);

    const DecodeResult decoded = DecodeH264(sink.Packets());
    QCOMPARE(decoded.pictures, sink.Count());
    QCOMPARE(decoded.width, 640);
    QCOMPARE(decoded.height, 480);
}

void TestScreenCapture::automaticFallback_data()
{
    // tried lists the capture types in the order they are attempted. Type 4 begins with 3, goes on
    // to 2 without the DAMAGE extension, and reaches 1 when there is no server at all.
    QTest::addColumn<QStringList>("xvfbArgs");
    QTest::addColumn<bool>("noServer");
    QTest::addColumn<QStringList>("tried");
    QTest::addColumn<bool>("delivers");

    QTest::newRow("damage available") << QStringList() << false << QStringList{"3"} << true;
    QTest::newRow("no damage extension") << QStringList{"-extension", "DAMAGE"} << false
                                         << QStringList{"3", "2"} << true;
    QTest::newRow("no X server") << QStringList() << true << QStringList{"3", "2", "1"} << false;
}

void TestScreenCapture::automaticFallback()
{
    QFETCH(QStringList, xvfbArgs);
    QFETCH(bool, noServer);
    QFETCH(QStringList, tried);
    QFETCH(bool, delivers);

    XvfbServer xvfb;
    if (noServer) {
        qputenv("DISPLAY", UnusedDisplay().toLatin1());
    } else {
        QVERIFY(xvfb.Start(640, 480, xvfbArgs));
        qputenv("DISPLAY", xvfb.Display().toLatin1());
    }

    LogCapture log;
    PacketSink sink;
    KRScreenCapture capture;
    capture.SetType(4);
    capture.SetHardEncode(false);
    capture.SetCallback(&sink);
    capture.start();
    if (delivers) {
        QTRY_VERIFY_WITH_TIMEOUT(sink.Count() >= 1, kWaitMs);
        StopCapture(capture);
        QVERIFY(LogCapture::Contains("Uninitalize success"));
    } else {
        // With no type left to try, the thread ends by itself, so the test waits for that instead
        // of stopping it.
        QVERIFY(capture.wait(kWaitMs));
        QVERIFY(LogCapture::Contains("[KRScreenCapture::run] Initalize type: 1 failed"));
        QCOMPARE(sink.Count(), 0);
    }

    QStringList seen;
    for (const QString& line : LogCapture::Lines()) {
        // The type is the last word of the line: "try type: 3" yields "3".
        if (line.startsWith("[KRScreenCapture::Initalize] try type: "))
            seen << line.section(' ', -1);
    }
    // The whole list is compared, so the test also fails if the capture goes on trying after a
    // type has worked.
    QCOMPARE(seen, tried);
}

void TestScreenCapture::displayGoesAway_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("lostLine");
    // Each capture type notices the lost server in its own way, so each row names the log line to
    // wait for.
    QTest::newRow("x11grab") << 1 << "av_read_frame failed";
    QTest::newRow("change-only") << 3 << "XDamage: connection lost";
}

void TestScreenCapture::displayGoesAway()
{
    QFETCH(int, type);
    QFETCH(QString, lostLine);

    XvfbServer xvfb;
    QVERIFY(xvfb.Start(640, 480));
    qputenv("DISPLAY", xvfb.Display().toLatin1());

    LogCapture log;
    PacketSink sink;
    KRScreenCapture capture;
    QSignalSpy recovered(&capture, &KRScreenCapture::recover);
    capture.SetType(type);
    capture.SetHardEncode(false);
    capture.SetCallback(&sink);
    capture.start();
    QTRY_VERIFY_WITH_TIMEOUT(sink.Count() >= 1, kWaitMs);

    // The server goes away only after a packet has arrived, so this tests a loss during capture
    // and not a failed start.
    xvfb.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(LogCapture::Contains(lostLine), kWaitMs);
    const int linesBefore = LogCapture::Lines().size();
    QTest::qWait(1000);
    // Still running, without spinning on the dead display.
    QVERIFY(capture.isRunning());
    // A retry loop without a pause would write far more than 400 lines in this second.
    QVERIFY2(LogCapture::Lines().size() - linesBefore < 400,
             qPrintable(QString::number(LogCapture::Lines().size() - linesBefore)));
    StopCapture(capture);
    // Losing the display raises no recover signal, and the stop still ends with a full clean-up.
    QCOMPARE(recovered.count(), 0);
    QVERIFY(LogCapture::Contains("Uninitalize success"));
}

void TestScreenCapture::unknownType()
{
    LogCapture log;
    KRScreenCapture capture;
    capture.SetType(0);
    capture.start();
    // An unknown type makes run() end by itself; no display or callback is set up for this case.
    QVERIFY(capture.wait(kWaitMs));
    QVERIFY(LogCapture::Contains("[KRScreenCapture::run] Initalize type: 0 failed"));
}

QTEST_GUILESS_MAIN(TestScreenCapture)
#include "tst_screen_capture.moc"
