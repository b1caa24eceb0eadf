// The program as a process: start-up order (nothing logged before the handler, the version line
// first), an early end with 0 when the start checks fail, and the libraries left for later.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

namespace {

QProcessEnvironment Environment(const QTemporaryDir& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    env.insert("TMPDIR", dir.path());  // the local pipe's socket lives here
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ORVANTA_SETTINGS_FILE", dir.filePath("LocalSettings.json"));
    return env;
}

void WriteSettings(const QTemporaryDir& dir) {
    QFile f(dir.filePath("LocalSettings.json"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\"SingleInstance\": false, \"DiscoveryPort\": 19154}");
}

// Starts the program with its folders in dir.
void StartProgram(QProcess& program, const QTemporaryDir& dir) {
    WriteSettings(dir);
    program.setProcessEnvironment(Environment(dir));
    program.start(ORVANTA_BIN_DIR "/Orvanta", QStringList());
    QVERIFY(program.waitForStarted(30000));
}

QString LogFolder(const QTemporaryDir& dir) {
    QDir data(dir.filePath("data"));
    QDirIterator it(data.path(), {"log"}, QDir::Dirs, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

}  // namespace

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void failedStartCheckEndsWithZero() {
        QTemporaryDir dir;
        WriteSettings(dir);
        QProcessEnvironment env = Environment(dir);
        env.insert("ORVANTA_VERSION_FILE", dir.filePath("missing-version.json"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(ORVANTA_BIN_DIR "/Orvanta", QStringList());
        QVERIFY(program.waitForFinished(60000));  // no window keeps it running
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString logs = LogFolder(dir);
        QVERIFY(logs.isEmpty() || QDir(logs).entryList({"OrvantaLog*.txt"}, QDir::Files).isEmpty());
    }

    void startWritesVersionLineFirst() {
        QTemporaryDir dir;
        QProcess program;
        StartProgram(program, dir);
        if (QTest::currentTestFailed()) return;
        QString logFile;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QString logs = LogFolder(dir);
                if (logs.isEmpty()) return false;
                const QStringList files = QDir(logs).entryList({"OrvantaLog*.txt"}, QDir::Files);
                if (files.isEmpty()) return false;
                logFile = QDir(logs).filePath(files.first());
                QFile f(logFile);
                return f.open(QIODevice::ReadOnly) && f.readAll().contains("Start local server");
            }(),
            30000);
        // The pipe listens for this user only; its line is logged just before it listens.
        const QString pipePath = QDir(dir.path()).filePath("App_Pipe_Orvanta");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pipePath), 30000);
        const QFileInfo pipe(pipePath);
        QCOMPARE(pipe.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        QFile f(logFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QVERIFY2(lines.first().contains("] Software: Orvanta Pro, Version: 1.0.0\r"), lines.first().constData());
        QVERIFY(QFileInfo(logFile).fileName().startsWith("OrvantaLog" + QDate::currentDate().toString("yyyy-MM-dd")));
    }

    // The web engine and FFmpeg (the capture devices' library and the codec libraries) are loaded
    // when first used, not with the program: once it has started (its login window is up and its
    // pipe listens) none of them is mapped.
    void startLeavesLaterLibrariesUnloaded() {
        QTemporaryDir dir;
        QProcess program;
        StartProgram(program, dir);
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QDir(dir.path()).filePath("App_Pipe_Orvanta")), 30000);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        QVERIFY(mapped.contains("libQt5Widgets"));  // the list is the program's own
        for (const char* library : {"libQt5WebEngineCore", "libQt5WebEngineWidgets", "orvanta_web_engine", "libQt5WebChannel",
                                    "libQt5Qml", "libQt5Multimedia", "orvanta_audio_output", "libavdevice",
                                    "libavformat", "libavcodec", "libswscale", "libswresample", "libavutil"})
            QVERIFY2(!mapped.contains(library), library);
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
