// FFmpeg is loaded on the first media call of our libraries, not with the process that links
// them; and when it cannot be loaded the call fails, with the reason logged, instead of the
// process ending. A probe process that links only KRMediaToolbox decodes a short clip.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include "DecodeTestSupport.h"

using namespace DecodeTest;

namespace {

struct ProbeRun {
    QByteArray out;
    QByteArray log;
    int exitCode = -1;
};

ProbeRun RunProbe(const QString& clip, const QString& libraryPath = QString())
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!libraryPath.isEmpty()) env.insert("LD_LIBRARY_PATH", libraryPath);
    probe.setProcessEnvironment(env);
    probe.start(ORVANTA_BIN_DIR "/ffmpeg_load_probe", {clip});
    ProbeRun run;
    if (!probe.waitForFinished(120000)) return run;
    run.out = probe.readAllStandardOutput();
    run.log = probe.readAllStandardError();
    run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    return run;
}

}  // namespace

class TestFFmpegLoader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (FfmpegPath().isEmpty()) QSKIP("the ffmpeg command line is needed to make the clip");
        QVERIFY(m_dir.isValid());
        m_clip = m_dir.filePath("clip.mp4");
        QCOMPARE(RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10", "-frames:v", "5", "-c:v", "libx264",
                            "-pix_fmt", "yuv420p", m_clip}),
                 QString());
    }

    void loadedOnFirstCall()
    {
        const ProbeRun run = RunProbe(m_clip);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("before: 0\n"), run.out.constData());
        QVERIFY2(!run.out.contains("pictures: 0\n") && run.out.contains("pictures: "), run.out.constData());
        QVERIFY2(run.out.contains("after: 1\n"), run.out.constData());
        QVERIFY2(run.out.contains("error text: Invalid argument\n"), run.out.constData());
    }

    // A library of the right name that is not a library: the decoder fails to open the clip.
    void unloadableLibraryFailsTheCall()
    {
        const QString soname = QStringLiteral("libavcodec.so.%1").arg(LIBAVCODEC_VERSION_MAJOR);
        QFile broken(m_dir.filePath(soname));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a library\n");
        broken.close();
        const ProbeRun run = RunProbe(m_clip, m_dir.path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("pictures: 0\n"), run.out.constData());
        QVERIFY2(run.log.contains("[KRFFmpegLoader] cannot load " + soname.toLatin1()), run.log.constData());
        QVERIFY2(run.log.contains("[KRMediaFileDecode::run] Initalize failed"), run.log.constData());
        // av_strerror still leaves a message, ended, in the caller's buffer.
        QVERIFY2(run.out.contains("error text: FFmpeg's libraries are not loaded\n"), run.out.constData());
    }

private:
    QTemporaryDir m_dir;
    QString m_clip;
};

QTEST_GUILESS_MAIN(TestFFmpegLoader)
#include "tst_ffmpeg_loader.moc"
