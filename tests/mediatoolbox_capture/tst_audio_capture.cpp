/*
 * Runs the capture thread against sound sources with known content and checks the AAC frames it
 * delivers, first by their ADTS header bits and then by decoding them again. One PulseAudio server
 * with a null sink and a tone player serves the whole run. Before each case init resets the input
 * and server variables, and a case that needs other values sets them before it starts its capture.
 * Working captures are stopped and joined before their frames are judged; cases without a usable
 * device or type wait for the thread to end by itself and then search the log.
 */
#include "CaptureTestSupport.h"
#include "KRAudioCapture.h"
#include "TestAccess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Append copies the bytes, so a frame outlives the callback's buffer, and its lock lets the test
// thread poll while frames still arrive.
class FrameSink : public KRAudioaptureCallback, public ByteCollector
{
public:
    void OnReceiveAudioData(unsigned char* data, int size) override { Append(data, size); }
    QList<QByteArray> Frames() { return Items(); }
};

struct AacResult {
    int frames = 0;
    int sampleRate = 0;
    int channels = 0;
    // Mean square of the left channel in the loudest decoded frame: on a busy machine the player
    // can fall behind the sink, whose monitor then carries a few frames of silence.
    double peakEnergy = 0;
};

// Decodes the frames with a fresh decoder and sums up the result. The rate and channel count are
// those of the last decoded frame; with no decoded frame everything stays 0.
AacResult DecodeAdts(const QList<QByteArray>& frames)
{
    AacResult result;
    DecodeEach(AV_CODEC_ID_AAC, frames, [&](AVFrame* frame) {
        ++result.frames;
        result.sampleRate = frame->sample_rate;
        result.channels = frame->ch_layout.nb_channels;
        double energy = 0;
        // Relies on the decoder's planar float output, where the first plane holds the left
        // channel alone.
        const float* left = reinterpret_cast<const float*>(frame->extended_data[0]);
        for (int i = 0; i < frame->nb_samples; ++i)
            energy += double(left[i]) * left[i];
        if (frame->nb_samples)
            result.peakEnergy = qMax(result.peakEnergy, energy / frame->nb_samples);
    });
    return result;
}

// Checks each ADTS header against the expected third byte, which carries the profile and the
// sampling-frequency index. 0x4C is binary 01 0011 00, AAC-LC with index 3 for 48000 Hz; 0x50 is
// 01 0100 00, index 4 for 44100 Hz.
void CheckHeaders(const QList<QByteArray>& frames, int byte2)
{
    for (const QByteArray& frame : frames) {
        const auto* h = reinterpret_cast<const uint8_t*>(frame.constData());
        // An ADTS header without checksum is 7 bytes, so a longer frame carries sound data, and
        // the reads of h[0] to h[5] stay in range.
        QVERIFY(frame.size() > 7);
        QCOMPARE(int(h[0]), 0xFF);
        QCOMPARE(int(h[1]), 0xF1);
        QCOMPARE(int(h[2]), byte2);
        // The top two bits are the low bits of the channel configuration: binary 10 is 2, stereo.
        QCOMPARE(int(h[3] & 0xC0), 0x80);
        // The 13-bit frame length is spread over three bytes and includes the header: 0x80, 0x2F,
        // 0xFF give 0 + 376 + 7 = 383.
        QCOMPARE(((h[3] & 0x03) << 11) | (h[4] << 3) | (h[5] >> 5), frame.size());
    }
}

} // namespace

class TestAudioCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void captureSinkMonitor_data();
    void captureSinkMonitor();
    void lavfiSource();
    void alsaWhenNoPulse();
    void recoverOnEncodeFailure();
    void noDevice_data();
    void noDevice();
    void unsupportedType_data();
    void unsupportedType();

private:
    bool StartPulse();
    void StopProcess(QProcess& process);

    QTemporaryDir m_dir;
    QProcess m_pulse;
    QProcess m_tone;
    bool m_pulseRunning = false;
    QByteArray m_server;
};

// Starts a server that shares nothing with the user's session: home, runtime directory and socket
// lie in the temporary directory. A false result can leave the process running, so the caller has
// to stop it.
bool TestAudioCapture::StartPulse()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir.path());
    env.insert("XDG_RUNTIME_DIR", m_dir.path());
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("DISPLAY");
    m_pulse.setProcessEnvironment(env);
    m_pulse.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString socket = m_dir.filePath("native");
    // With -n no default script is loaded, so the null sink is the only sink and its monitor the
    // only source, which makes them the defaults.
    m_pulse.start("pulseaudio", {"--system=false", "-n", "--exit-idle-time=-1", "--daemonize=no",
                                 "--disable-shm=yes", "--log-target=stderr", "--log-level=error",
                                 "-L", "module-null-sink sink_name=capture_sink rate=48000 channels=2",
                                 "-L", QString("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket)});
    if (!m_pulse.waitForStarted(10000))
        return false;
    m_server = "unix:" + socket.toUtf8();

    // Ready once a client can talk to it.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && m_pulse.state() == QProcess::Running) {
        QProcess info;
        info.start("pactl", {"--server", QString::fromUtf8(m_server), "info"});
        if (info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0)
            return true;
        QTest::qWait(200);
    }
    return false;
}

void TestAudioCapture::StopProcess(QProcess& process)
{
    // Also covers a process that was never started.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

void TestAudioCapture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Hermetic sound set-up: no daemon is spawned behind our back, ALSA knows no devices.
    QFile clientConf(m_dir.filePath("client.conf"));
    QVERIFY(clientConf.open(QIODevice::WriteOnly));
    clientConf.write("autospawn = no\n");
    clientConf.close();
    QFile asoundConf(m_dir.filePath("asound.conf"));
    QVERIFY(asoundConf.open(QIODevice::WriteOnly));
    asoundConf.close();
    // Set before StartPulse, because the server and the pactl and ffmpeg children inherit these
    // variables. Without autospawn, pactl can only succeed against a server that is already there.
    qputenv("PULSE_CLIENTCONFIG", m_dir.filePath("client.conf").toUtf8());
    qputenv("ALSA_CONFIG_PATH", m_dir.filePath("asound.conf").toUtf8());

    m_pulseRunning = StartPulse();
    if (!m_pulseRunning) {
        qWarning("pulseaudio could not start: the sink-monitor cases use the lavfi sine source");
        StopProcess(m_pulse);
        return;
    }
    // A 1 kHz tone played into the null sink, so the monitor carries sound.
    m_tone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Because of -re the tone plays in real time and ends after 300 seconds, so cases that need it
    // have to come early; test slots run in the order they are declared.
    m_tone.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-re", "-f", "lavfi", "-i",
                            "sine=frequency=1000:sample_rate=48000", "-ac", "2", "-t", "300", "-f", "pulse",
                            "-server", QString::fromUtf8(m_server), "-device", "capture_sink", "tone"});
    QVERIFY(m_tone.waitForStarted(10000));
    // Capture only once the tone reaches the sink (the player starts slowly on a busy machine).
    QElapsedTimer timer;
    timer.start();
    bool playing = false;
    while (!playing && timer.elapsed() < 60000 && m_tone.state() == QProcess::Running) {
        QProcess inputs;
        inputs.start("pactl", {"--server", QString::fromUtf8(m_server), "list", "short", "sink-inputs"});
        // pactl prints one line per connected player, so empty output means the tone has not
        // reached the server yet.
        playing = inputs.waitForFinished(10000) && inputs.exitStatus() == QProcess::NormalExit
            && inputs.exitCode() == 0 && !inputs.readAllStandardOutput().trimmed().isEmpty();
        if (!playing)
            QTest::qWait(200);
    }
    QVERIFY2(playing, "the tone never reached the null sink");
}

void TestAudioCapture::cleanupTestCase()
{
    // The player goes first, while its server is still there.
    StopProcess(m_tone);
    StopProcess(m_pulse);
}

// Runs before every test function and data row, so one case's input or server setting does not
// leak into the next. Without a running server PULSE_SERVER names a socket that does not exist,
// and connecting fails. ALSA_CONFIG_PATH is not reset here.
void TestAudioCapture::init()
{
    qunsetenv("ORVANTA_AUDIO_CAPTURE_INPUT");
    if (m_pulseRunning)
        qputenv("PULSE_SERVER", m_server);
    else
        qputenv("PULSE_SERVER", "unix:" + m_dir.filePath("none").toUtf8());
}

void TestAudioCapture::captureSinkMonitor_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("type 1: default sink monitor") << 1;
    QTest::newRow("type 2: default source") << 2;
}

void TestAudioCapture::captureSinkMonitor()
{
    QFETCH(int, type);
    if (!m_pulseRunning)
        qputenv("ORVANTA_AUDIO_CAPTURE_INPUT", "lavfi:sine=frequency=1000:sample_rate=48000,arealtime");

    FrameSink sink;
    KRAudioCapture capture;
    QSignalSpy recovered(&capture, &KRAudioCapture::recover);
    capture.SetType(type);
    capture.SetCallback(&sink);
    capture.start();
    // The player pre-fills its buffer before the sink plays it, slowly on a busy machine: wait for
    // the tone itself, looking only at the frames that came since the last look.
    int looked = 0;
    bool heard = false;
    auto toneHeard = [&] {
        const QList<QByteArray> frames = sink.Frames();
        // Two frames already looked at are decoded again, since AAC frames overlap and a fresh
        // decoder needs a lead-in. With looked at 10 and 14 frames present, frames 8 to 13 are
        // decoded; on the first look qMax keeps the start at 0. Once the tone is heard, no more
        // decoding is done.
        if (!heard && frames.size() > looked)
            heard = DecodeAdts(frames.mid(qMax(0, looked - 2))).peakEnergy > 0.001;
        looked = frames.size();
        return heard;
    };
    QTRY_VERIFY_WITH_TIMEOUT(toneHeard(), 60000);
    // 48 frames are about one second of sound.
    QTRY_VERIFY_WITH_TIMEOUT(sink.Count() >= 60, 60000);
    StopCapture(capture);

    const QList<QByteArray> frames = sink.Frames();
    CheckHeaders(frames, 0x4C);
    const AacResult decoded = DecodeAdts(frames);
    // Each captured frame must give exactly one decoded frame, so a damaged or split one shows up
    // as a differing count.
    QCOMPARE(decoded.frames, frames.size());
    QCOMPARE(decoded.sampleRate, 48000);
    QCOMPARE(decoded.channels, 2);
    // The tone, not silence (a sine of amplitude 1/8 has a mean square near 0.008).
    QVERIFY2(decoded.peakEnergy > 0.001, qPrintable(QString::number(decoded.peakEnergy)));
    QCOMPARE(recovered.count(), 0);
}

void TestAudioCapture::lavfiSource()
{
    // A mono 44.1 kHz source through the same path: stereo AAC at 44.1 kHz.
    qputenv("ORVANTA_AUDIO_CAPTURE_INPUT", "lavfi:sine=frequency=440:sample_rate=44100,arealtime");
    FrameSink sink;
    KRAudioCapture capture;
    capture.SetType(2);
    capture.SetCallback(&sink);
    capture.start();
    QTRY_VERIFY_WITH_TIMEOUT(sink.Count() >= 20, 60000);
    StopCapture(capture);

    const QList<QByteArray> frames = sink.Frames();
    CheckHeaders(frames, 0x50);
    const AacResult decoded = DecodeAdts(frames);
    QCOMPARE(decoded.frames, frames.size());
    QCOMPARE(decoded.sampleRate, 44100);
    QVERIFY2(decoded.peakEnergy > 0.001, qPrintable(QString::number(decoded.peakEnergy)));
}

// The null device delivers silence, so this case checks headers and frame counts but no energy.
void TestAudioCapture::alsaWhenNoPulse()
{
    // No PulseAudio server: type 2 takes ALSA's default device, here ALSA's null device.
    qputenv("PULSE_SERVER", "unix:" + m_dir.filePath("none").toUtf8());
    QFile nullConf(m_dir.filePath("asound-null.conf"));
    QVERIFY(nullConf.open(QIODevice::WriteOnly));
    nullConf.write("pcm.!default {\n  type null\n}\n");
    nullConf.close();
    const QByteArray hermetic = qgetenv("ALSA_CONFIG_PATH");
    qputenv("ALSA_CONFIG_PATH", nullConf.fileName().toUtf8());

    LogCapture log;
    FrameSink sink;
    KRAudioCapture capture;
    capture.SetType(2);
    capture.SetCallback(&sink);
    capture.start();
    QTRY_VERIFY_WITH_TIMEOUT(sink.Count() >= 10, 60000);
    StopCapture(capture);
    // Put back here because init leaves this variable alone; with the null device still
    // configured, noDevice would find an input.
    qputenv("ALSA_CONFIG_PATH", hermetic);

    // The log shows that one open failed before the capture found a source that works.
    QVERIFY(LogCapture::Contains("avformat_open_input failed"));
    CheckHeaders(sink.Frames(), 0x4C);
    QCOMPARE(DecodeAdts(sink.Frames()).frames, sink.Count());
}

void TestAudioCapture::recoverOnEncodeFailure()
{
    // 22000 Hz has no AAC sampling-frequency index: every frame fails to encode, capturing goes on.
    qputenv("ORVANTA_AUDIO_CAPTURE_INPUT", "lavfi:sine=frequency=440:sample_rate=22000,arealtime");
    FrameSink sink;
    KRAudioCapture capture;
    QSignalSpy recovered(&capture, &KRAudioCapture::recover);
    capture.SetType(2);
    capture.SetCallback(&sink);
    capture.start();
    QTRY_VERIFY_WITH_TIMEOUT(recovered.count() >= 5, 60000);
    // Five failures have been signalled by now and the thread must still be alive, so an encode
    // error does not end the capture.
    QVERIFY(capture.isRunning());
    StopCapture(capture);
    QCOMPARE(sink.Count(), 0);
}

void TestAudioCapture::noDevice_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typeLine");
    QTest::newRow("type 1") << 1 << "GetDefaultAudioEndpoint falied";
    QTest::newRow("type 2") << 2 << "avformat_open_input failed";
}

// Neither PulseAudio nor ALSA offers an input here, so the thread has to give up by itself; wait
// is called without a request to stop. Type 1 must log its own line besides the failed open, while
// for type 2 both checks look for the same text.
void TestAudioCapture::noDevice()
{
    QFETCH(int, type);
    QFETCH(QString, typeLine);
    qputenv("PULSE_SERVER", "unix:" + m_dir.filePath("none").toUtf8());

    LogCapture log;
    FrameSink sink;
    KRAudioCapture capture;
    capture.SetType(type);
    capture.SetCallback(&sink);
    capture.start();
    QVERIFY(capture.wait(60000));
    QCOMPARE(sink.Count(), 0);
    QVERIFY(LogCapture::Contains("avformat_open_input failed"));
    QVERIFY(LogCapture::Contains(typeLine));
    QVERIFY(LogCapture::Contains(QString("[KRAudioCapture::run] Initalize type: %1 failed").arg(type)));
}

// 0 and 3 lie just outside the supported types 1 and 2.
void TestAudioCapture::unsupportedType_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("0") << 0;
    QTest::newRow("3") << 3;
}

void TestAudioCapture::unsupportedType()
{
    QFETCH(int, type);
    LogCapture log;
    KRAudioCapture capture;
    capture.SetType(type);
    capture.start();
    QVERIFY(capture.wait(30000));
    QVERIFY(LogCapture::Contains(QString("[KRAudioCapture::run] unsupported type: %1").arg(type)));
}

// A core application without a GUI is enough, so no display is needed.
QTEST_GUILESS_MAIN(TestAudioCapture)
#include "tst_audio_capture.moc"
