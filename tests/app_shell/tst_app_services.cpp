// The program-wide services installed by main: daily log, pruning, crash dumps, web cache,
// focus-frame style and the pipe's safety helpers.
#include <QtTest>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QOpenGLContext>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "AppCache.h"
#include "BoxAddress.h"
#include "OpenGLCheck.h"
#include "LogHandler.h"
#include "NoFocusRectStyle.h"
#include "PipeSupport.h"
#include "TestNet.h"
#include "WebEngine.h"

namespace {
// The time FixedNow() hands to the log code. Tests assign it directly, even between two log lines,
// to move the clock. It has no lock, so change it only while no other thread is logging through
// FixedNow.
QDateTime g_fixedNow;
QDateTime FixedNow() { return g_fixedNow; }

// A file that can't be opened reads as empty, so a check that some text is absent also passes for
// a missing file. Pair such a check with one for text that must be there.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// Qt Test runs each slot between init() and cleanup(), so every test logs into a fresh temporary
// folder. The message handler, log clock, size limit and log folder are process-wide state: a test
// may change them freely, because cleanup() resets them all. Slots ending in _data supply the rows
// for the slot of the same name. Crashes are tested in a child process, since a crash here would
// end the whole run.
class TestAppServices : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lineFormat_data();
    void lineFormat();
    void handlerWritesDailyFile();
    void handlerSkipsMissingFolder();
    void eightThreadsNeverInterleave();
    void dayChangeStartsNewFile();
    void dailySizeCapKeepsFirstLines();
    void hugeMessageIsCut();
    void pruneKeepsTenNewestLogsOnly();

    void crashWritesDump_data();
    void crashWritesDump();
    void crashWithoutDumpFolderLogsTwoLines();
    void crashBeforeFirstLineCreatesDayFile();

    void pipeStaleNameIsReplaced();
    void pipeLiveNameIsLeftAlone();
    void pipeSocketIsUserOnly();
    void escapeForLog_data();
    void escapeForLog();

    void clearWebEngineCacheKeepsSharedConfig();
    void webEngineLoadsAfterItsShareContext();
    void openGLMajorVersion_data();
    void openGLMajorVersion();
    void openGLVersionOverride();
    void boxFileUrlEncodesPath_data();
    void boxFileUrlEncodesPath();
    void styleDrawsNoFocusFrame();

private:
    // Owned by the fixture: made in init(), deleted in cleanup(). Deleting it also removes the
    // folder and the files the test left in it.
    QTemporaryDir* m_dir = nullptr;
};

void TestAppServices::init() {
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    SetLogDirectory(m_dir->path());
    SetLogClock(nullptr);
}

// Runs after a failed test too. QVERIFY and QCOMPARE return from the test at once, so a test's own
// line removing the handler may not have been reached. The handler goes first, so that no message
// is logged while the folder is being taken away.
void TestAppServices::cleanup() {
    qInstallMessageHandler(nullptr);
    SetLogFileSizeLimit(0);
    SetLogClock(nullptr);
    SetLogDirectory(QString());
    delete m_dir;
    m_dir = nullptr;
}

void TestAppServices::lineFormat_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withPlace");
    QTest::addColumn<QString>("expected");
    const QString t = QStringLiteral("2026-03-04 05:06:07:042");
    QTest::newRow("debug") << int(QtDebugMsg) << true << t + " [Debug] [src/a.cpp (Line: 12)] hello";
    QTest::newRow("warning") << int(QtWarningMsg) << true << t + " [Warning] [src/a.cpp (Line: 12)] hello";
    QTest::newRow("critical") << int(QtCriticalMsg) << true << t + " [Critical] [src/a.cpp (Line: 12)] hello";
    QTest::newRow("fatal") << int(QtFatalMsg) << true << t + " [Fatal] [src/a.cpp (Line: 12)] hello";
    QTest::newRow("info is other") << int(QtInfoMsg) << true << t + " [Other] [src/a.cpp (Line: 12)] hello";
    // A message without a source place still keeps the brackets: the file name is empty and the
    // line is 0.
    QTest::newRow("no place") << int(QtDebugMsg) << false << t + " [Debug] [ (Line: 0)] hello";
}

void TestAppServices::lineFormat() {
    QFETCH(int, type);
    QFETCH(bool, withPlace);
    QFETCH(QString, expected);
    const QMessageLogContext context(withPlace ? "src/a.cpp" : nullptr, withPlace ? 12 : 0, "f", "default");
    // 42 milliseconds must come out as 042: the last field of the time always has three digits.
    const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7, 42));
    QCOMPARE(FormatLogLine(QtMsgType(type), context, QStringLiteral("hello"), time), expected);
}

void TestAppServices::handlerWritesDailyFile() {
    g_fixedNow = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 5));
    SetLogClock(FixedNow);
    qInstallMessageHandler(LogMessageHandler);
    // There is no label of its own for information messages, so this line is expected as [Other].
    qInfo("information %d", 1);
    qWarning() << "warned";
    // Removed before the file is read, so that messages from the checks themselves can't add lines
    // to it.
    qInstallMessageHandler(nullptr);
    const QByteArray text = ReadAll(QDir(m_dir->path()).filePath("OrvantaLog2026-05-06.txt"));
    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(lines.size(), 3);  // two lines and the empty rest
    QVERIFY(lines[0].startsWith("2026-05-06 07:08:09:005 [Other] ["));
    // Lines end in CR LF. Splitting at the line feed leaves the carriage return at the end of each
    // piece.
    QVERIFY(lines[0].endsWith("information 1\r"));
    QVERIFY(lines[0].contains("tst_app_services.cpp (Line: "));
    QVERIFY(lines[1].startsWith("2026-05-06 07:08:09:005 [Warning] "));
    QVERIFY(text.endsWith("warned\r\n"));
}

// Logging to a folder that does not exist must neither fail nor create the folder; the message is
// simply lost.
void TestAppServices::handlerSkipsMissingFolder() {
    const QString missing = QDir(m_dir->path()).filePath("missing");
    SetLogDirectory(missing);
    qInstallMessageHandler(LogMessageHandler);
    qDebug() << "lost";
    qInstallMessageHandler(nullptr);
    QVERIFY(!QDir(missing).exists());
}

void TestAppServices::eightThreadsNeverInterleave() {
    qInstallMessageHandler(LogMessageHandler);
    // Long enough that a line written in several pieces, or without a lock, would very likely be
    // mixed with another thread's text.
    const QByteArray payload(300, 'x');
    QList<QThread*> threads;
    for (int i = 0; i < 8; ++i) {
        // The number and the payload are captured by value: the loop variable changes while the
        // threads are still to run.
        threads << QThread::create([i, payload] {
            for (int n = 0; n < 150; ++n) {
                qDebug("thread %d message %d %s end", i, n, payload.constData());
            }
        });
    }
    for (QThread* t : threads) t->start();
    for (QThread* t : threads) {
        QVERIFY(t->wait(120000));
        delete t;
    }
    qInstallMessageHandler(nullptr);
    // The real clock is in use here, so a run across midnight spreads its lines over two files.
    // All of them are read and joined before counting.
    const QStringList files = QDir(m_dir->path()).entryList({"OrvantaLog*.txt"}, QDir::Files);
    QVERIFY(!files.isEmpty());
    QByteArray all;
    for (const QString& f : files) all += ReadAll(QDir(m_dir->path()).filePath(f));
    // Anchored at both ends, so a line holding parts of two messages, or cut short, does not
    // match. One digit is enough for the thread, as they run from 0 to 7.
    const QRegularExpression line(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3} \\[Debug\\] \\[[^\\]]+ \\(Line: \\d+\\)\\] "
        "thread \\d message \\d+ x{300} end$"));
    const QList<QByteArray> lines = all.split('\n');
    // 8 threads with 150 messages each give 1200 lines, and the split adds an empty piece after
    // the last line feed: 1201.
    QCOMPARE(lines.size(), 8 * 150 + 1);
    for (int i = 0; i < lines.size() - 1; ++i) {
        QVERIFY2(lines[i].endsWith('\r'), lines[i].constData());
        // The carriage return is cut off, since the pattern wants the line to stop right after
        // "end".
        const QString l = QString::fromUtf8(lines[i].chopped(1));
        QVERIFY2(line.match(l).hasMatch(), qPrintable(l));
    }
}

// The two messages are 2 ms apart on either side of a new year, with the handler installed
// throughout. The file must therefore be chosen from the clock at each line, not once at the
// start.
void TestAppServices::dayChangeStartsNewFile() {
    SetLogClock(FixedNow);
    qInstallMessageHandler(LogMessageHandler);
    g_fixedNow = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999));
    qDebug() << "before midnight";
    g_fixedNow = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0, 1));
    qDebug() << "after midnight";
    qInstallMessageHandler(nullptr);
    const QDir dir(m_dir->path());
    const QByteArray first = ReadAll(dir.filePath("OrvantaLog2026-12-31.txt"));
    const QByteArray second = ReadAll(dir.filePath("OrvantaLog2027-01-01.txt"));
    QVERIFY(first.contains("23:59:59:999") && first.contains("before midnight"));
    QVERIFY(!first.contains("after midnight"));
    QVERIFY(second.startsWith("2027-01-01 00:00:00:001 ") && second.contains("after midnight"));
}

// Past the cap one line says so and the rest of the day is dropped; the next day starts afresh.
void TestAppServices::dailySizeCapKeepsFirstLines() {
    constexpr qint64 kCap = 4096;
    SetLogFileSizeLimit(kCap);
    SetLogClock(FixedNow);
    g_fixedNow = QDateTime(QDate(2026, 7, 1), QTime(8, 0));
    qInstallMessageHandler(LogMessageHandler);
    qDebug() << "first line of the day";
    const QByteArray filler(100, 'f');
    // Each line carries 100 filler characters besides its prefix, so 200 of them come to more than
    // 20,000 bytes, far past the cap of 4096.
    for (int i = 0; i < 200; ++i) qDebug("filler %d %s", i, filler.constData());
    qDebug() << "late line";
    g_fixedNow = QDateTime(QDate(2026, 7, 2), QTime(0, 0, 1));
    qDebug() << "next day";
    qInstallMessageHandler(nullptr);
    const QDir dir(m_dir->path());
    const QByteArray full = ReadAll(dir.filePath("OrvantaLog2026-07-01.txt"));
    QVERIFY2(full.size() <= kCap + 300, QByteArray::number(full.size()).constData());  // the cap and one notice
    QVERIFY(full.startsWith("2026-07-01 08:00:00:000 [Debug] "));
    QVERIFY(full.split('\n').first().contains("first line of the day"));
    // Many lines are dropped after the cap, but the notice may be written only once, or it would
    // itself make the file grow.
    QCOMPARE(full.count("reached its limit of 4096 bytes"), 1);
    QVERIFY(full.trimmed().endsWith("further lines of the day are dropped"));
    QVERIFY(!full.contains("late line"));
    QVERIFY(ReadAll(dir.filePath("OrvantaLog2026-07-02.txt")).contains("next day"));
}

void TestAppServices::hugeMessageIsCut() {
    qInstallMessageHandler(LogMessageHandler);
    // 1 << 20 is 1,048,576 characters. The cut line must still state this full length, while the
    // whole file stays under 70 KiB.
    const QString huge(1 << 20, QLatin1Char('h'));
    qDebug().noquote() << huge;
    qInstallMessageHandler(nullptr);
    const QStringList files = QDir(m_dir->path()).entryList({"OrvantaLog*.txt"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QByteArray text = ReadAll(QDir(m_dir->path()).filePath(files.first()));
    QVERIFY2(text.size() < 70 * 1024, QByteArray::number(text.size()).constData());
    QVERIFY(text.contains("(1048576 characters)"));
}

void TestAppServices::pruneKeepsTenNewestLogsOnly() {
    const QDir dir(m_dir->path());
    // Every file gets an age in days counted back from here, so all of them are older than
    // anything written during the test.
    const QDateTime base = QDateTime::currentDateTime().addDays(-30);
    // A failed QVERIFY in here leaves only the lambda, not the test; the failure is still
    // recorded.
    auto make = [&](const QString& name, int age) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        // The byte must reach the file before its time is set. Otherwise the write on closing
        // would set the modification time back to now.
        f.flush();
        QVERIFY(f.setFileTime(base.addDays(-age), QFileDevice::FileModificationTime));
    };
    // Names run against the ages: 01 is the newest file and 12 the oldest. Pruning by name instead
    // of by modification time would keep the wrong ones.
    for (int i = 0; i < 12; ++i) make(QStringLiteral("OrvantaLog2026-01-%1.txt").arg(i + 1, 2, 10, QLatin1Char('0')), i);
    make("notes.txt", 100);  // the user's files in a shared folder stay
    make("OrvantaLog-keep.log", 100);
    // A folder whose name fits the log pattern must survive as well.
    QVERIFY(dir.mkdir("OrvantaLogFolder.txt"));

    // Takes no path: it works on the log folder that init() set.
    RemoveOldLogFiles();

    QStringList left = dir.entryList({"OrvantaLog*.txt"}, QDir::Files, QDir::Name);
    QCOMPARE(left.size(), 10);
    QVERIFY(!left.contains("OrvantaLog2026-01-11.txt"));  // ages 10 and 11: the two oldest
    QVERIFY(!left.contains("OrvantaLog2026-01-12.txt"));
    QVERIFY(dir.exists("notes.txt"));
    QVERIFY(dir.exists("OrvantaLog-keep.log"));
    QVERIFY(dir.exists("OrvantaLogFolder.txt"));

    const QStringList newest = ListFilesNewestFirst(dir.path(), {"OrvantaLog*.txt"});
    QCOMPARE(newest.first(), dir.filePath("OrvantaLog2026-01-01.txt"));
}

// The probe's own handler must see the signal, also in sanitizer builds.
static void PrepareProbe(QProcess& probe) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Replaces any sanitizer options the probe would inherit. With these signals left to the
    // sanitizer, its report would appear instead of the dump.
    env.insert("ASAN_OPTIONS", "handle_segv=0:handle_abort=0:handle_sigfpe=0:handle_sigill=0:handle_sigbus=0");
    probe.setProcessEnvironment(env);
}

// Dump names carry only the minute, and the crash may fall in any minute of the probe's run, so
// each minute is listed with a margin on both sides. For a start at 10:15:50 and an end at
// 10:16:05 the steps are 10:14:50, 10:15:50 and 10:16:50, which give the names for 10_14, 10_15
// and 10_16.
static QStringList DumpNamesAround(const QDateTime& start, const QDateTime& end) {
    QStringList names;
    for (QDateTime t = start.addSecs(-60); t <= end.addSecs(60); t = t.addSecs(60)) {
        names << t.toString("MM-dd-HH_mm") + ".dmp";
    }
    return names;
}

void TestAppServices::crashWritesDump_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("signal");
    QTest::newRow("segv") << "segv" << SIGSEGV;
    QTest::newRow("abort") << "abort" << SIGABRT;
    QTest::newRow("fpe") << "fpe" << SIGFPE;
    // The fault comes from the log clock, while the log handler holds its lock. A crash handler
    // that waited for that lock would hang, and the probe would not finish in time.
    QTest::newRow("inside the log handler") << "inlog" << SIGSEGV;
}

void TestAppServices::crashWritesDump() {
    QFETCH(QString, mode);
    QFETCH(int, signal);
    const QDir dir(m_dir->path());
    // Both folders are made beforehand; the crash handler does not create a missing dump folder.
    QVERIFY(dir.mkdir("dumps"));
    QVERIFY(dir.mkdir("log"));
    const QDateTime start = QDateTime::currentDateTime();
    QProcess probe;
    PrepareProbe(probe);
    probe.start(CRASH_PROBE, {dir.filePath("dumps"), dir.filePath("log"), mode});
    QVERIFY(probe.waitForFinished(60000));
    const QDateTime end = QDateTime::currentDateTime();
    // The process must still die from a signal after the dump is written. The probe's own early
    // returns, 2 and 3, are normal exits and fail here.
    QCOMPARE(probe.exitStatus(), QProcess::CrashExit);

    const QStringList dumps = QDir(dir.filePath("dumps")).entryList(QDir::Files);
    QCOMPARE(dumps.size(), 1);
    QVERIFY2(DumpNamesAround(start, end).contains(dumps.first()), qPrintable(dumps.first()));
    const QString dumpPath = dir.filePath("dumps/" + dumps.first());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(dumpPath).constData(), &st), 0);
    // Only the owner may read or write the dump, whatever the umask of the user running the test.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    const QByteArray dump = ReadAll(dumpPath);
    QVERIFY(dump.startsWith("signal: " + QByteArray::number(signal) + "\n"));
    QVERIFY(dump.contains("backtrace:"));
    QVERIFY(dump.contains("maps:"));

    const QStringList logs = QDir(dir.filePath("log")).entryList({"OrvantaLog*.txt"}, QDir::Files);
    QCOMPARE(logs.size(), 1);
    const QByteArray log = ReadAll(dir.filePath("log/" + logs.first()));
    // Logged before the crash, so finding it beside the crash line shows that the handler appended
    // to the day's file and did not replace it.
    QVERIFY(log.contains("probe started"));
    QVERIFY(!log.contains("hDumpFile == null"));
    QVERIFY(log.contains("[Debug] [CrashHandler.cpp (Line: "));
    // The log gives the signal in hexadecimal, the dump in decimal: SIGSEGV is 11, so "b" here and
    // "signal: 11" there.
    QVERIFY(log.contains("ApplicationCrashHandler-----------errorCode: " + QByteArray::number(signal, 16) +
                         " errorAdr: "));
}

void TestAppServices::crashWithoutDumpFolderLogsTwoLines() {
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkdir("log"));
    QProcess probe;
    PrepareProbe(probe);
    probe.start(CRASH_PROBE, {dir.filePath("no-dumps"), dir.filePath("log"), "segv"});
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
    QVERIFY(!dir.exists("no-dumps"));  // never created
    const QStringList logs = QDir(dir.filePath("log")).entryList({"OrvantaLog*.txt"}, QDir::Files);
    QCOMPARE(logs.size(), 1);
    const QList<QByteArray> lines = ReadAll(dir.filePath("log/" + logs.first())).split('\n');
    QCOMPARE(lines.size(), 4);  // probe started, the two crash lines, the empty rest
    QVERIFY(lines[1].endsWith("hDumpFile == null\r"));
    // Signal 11 in hexadecimal, and address 0 because the probe writes through a null pointer.
    QVERIFY(lines[2].contains("ApplicationCrashHandler-----------errorCode: b errorAdr: 0\r"));
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3} \\[Debug\\] ")
                .match(QString::fromUtf8(lines[1])).hasMatch());
}

// A crash before anything was logged that day still leaves its two lines in the day's file.
void TestAppServices::crashBeforeFirstLineCreatesDayFile() {
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkdir("log"));
    QProcess probe;
    PrepareProbe(probe);
    // The probe has no branch for this mode after installing the handler. It falls through to its
    // last write through a null pointer, so the signal is again SIGSEGV.
    probe.start(CRASH_PROBE, {dir.filePath("no-dumps"), dir.filePath("log"), "nolog"});
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
    const QStringList logs = QDir(dir.filePath("log")).entryList({"OrvantaLog*.txt"}, QDir::Files);
    QCOMPARE(logs.size(), 1);
    const QList<QByteArray> lines = ReadAll(dir.filePath("log/" + logs.first())).split('\n');
    QCOMPARE(lines.size(), 3);  // the two crash lines, the empty rest
    QVERIFY(lines[0].endsWith("hDumpFile == null\r"));
    QVERIFY(lines[1].contains("ApplicationCrashHandler-----------errorCode: b errorAdr: 0\r"));
}

void TestAppServices::pipeStaleNameIsReplaced() {
    const QString name = QDir(m_dir->path()).filePath("pipe");
    // A socket file left behind by a dead process: bound, never listening, not removed.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The name has to fit the short fixed array of a socket address; qstrncpy cuts a longer one
    // and always ends it with a zero.
    qstrncpy(addr.sun_path, QFile::encodeName(name).constData(), sizeof(addr.sun_path));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    // Closing a bound socket does not remove its file. This makes sure that the stale name is
    // really there, as an ordinary listen would fail on it.
    QVERIFY(QFile::exists(name));

    QLocalServer server;
    QVERIFY(ListenUserOnly(&server, name));
    QLocalSocket client;
    client.connectToServer(name);
    QVERIFY(client.waitForConnected(5000));
    // The connection may already have been taken in or may still be waiting, so either state
    // counts.
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections() || server.waitForNewConnection(100), 10000);
}

// The counterpart of the stale name: someone still answers on this one, so it must not be taken
// over. The client reaching the first server at the end shows that its socket file was not removed
// or replaced.
void TestAppServices::pipeLiveNameIsLeftAlone() {
    const QString name = QDir(m_dir->path()).filePath("pipe");
    QLocalServer first;
    QVERIFY(first.listen(name));
    QLocalServer second;
    QVERIFY(!ListenUserOnly(&second, name));
    QLocalSocket client;
    client.connectToServer(name);
    QVERIFY(client.waitForConnected(5000));
    QVERIFY(first.waitForNewConnection(5000));
}

void TestAppServices::pipeSocketIsUserOnly() {
    const QString name = QDir(m_dir->path()).filePath("pipe");
    QLocalServer server;
    QVERIFY(ListenUserOnly(&server, name));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(server.fullServerName()).constData(), &st), 0);
    // No permission bit may be set for group or others; the owner's bits are left open.
    QCOMPARE(int(st.st_mode & 077), 0);
    QLocalSocket client;
    client.connectToServer(name);
    QVERIFY(client.waitForConnected(5000));
    QVERIFY(server.waitForNewConnection(5000));
    QLocalSocket* peer = server.nextPendingConnection();
    QVERIFY(peer);
    // Both ends of the connection belong to this process, so the peer has to count as the same
    // user.
    QVERIFY(IsSameUserPeer(peer));
}

void TestAppServices::escapeForLog_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QByteArray("hello world") << "hello world";
    QTest::newRow("newline forges no line") << QByteArray("a\r\n2026-01-01 [Debug] x") << "a\\r\\n2026-01-01 [Debug] x";
    // The length is given because the text contains a zero byte, where the constructor would
    // otherwise stop: escape, four characters, zero and z make 7.
    QTest::newRow("escape and nul") << QByteArray("\x1b[31m\0z", 7) << "\\x1b[31m\\x00z";
    // A backslash in the data is doubled, so that a literal \x41 can be told from an escaped byte.
    QTest::newRow("backslash") << QByteArray("a\\x41") << "a\\\\x41";
    QTest::newRow("utf8 kept") << QByteArray("Zoë") << QString::fromUtf8("Zoë");
}

void TestAppServices::escapeForLog() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(EscapeForLog(bytes), expected);
}

void TestAppServices::clearWebEngineCacheKeepsSharedConfig() {
    // Moves the standard locations to Qt's test folders, so that the user's own configuration and
    // cache are not touched.
    QStandardPaths::setTestModeEnabled(true);
    const QString shared = QDir(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)).filePath("QtWebEngine");
    QVERIFY(QDir().mkpath(shared));
    const QStringList folders = WebEngineCacheFolders();
    QCOMPARE(folders.size(), 2);
    for (const QString& f : folders) {
        QVERIFY(!f.startsWith(shared));
        // A nested folder with a file in it, so that removal has to go through the whole tree and
        // not just drop an empty folder.
        QVERIFY(QDir().mkpath(f + "/Cache"));
        QFile file(f + "/Cache/data");
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(ClearWebEngineCache().isEmpty());
    for (const QString& f : folders) QVERIFY(!QDir(f).exists());
    QVERIFY(QDir(shared).exists());
    QDir(shared).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
}

// The program starts without the OpenGL share context (it loads the whole driver); the engine, a
// plugin loaded later, still finds one made before it, as it needs to draw.
void TestAppServices::webEngineLoadsAfterItsShareContext() {
    // Holds only while nothing earlier in this process has made a share context. Qt Test runs the
    // slots in the order they are declared, so a test that loads the engine belongs after this
    // one.
    QVERIFY(!QOpenGLContext::globalShareContext());
    QVERIFY(WebEngine::Instance());
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    QVERIFY(shared);
    WebEngine::ShareOpenGL();
    QVERIFY(QOpenGLContext::globalShareContext() == shared);  // made once
}

void TestAppServices::styleDrawsNoFocusFrame() {
    NoFocusRectStyle style(QStyleFactory::create("Fusion"));
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QStyleOptionFocusRect option;
    option.rect = QRect(0, 0, 40, 40);
    option.palette.setColor(QPalette::Window, Qt::white);
    {
        // The inner block ends the painter before the image is compared.
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
    }
    QImage blank(40, 40, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QCOMPARE(image, blank);
    QStyleOption frame;
    frame.rect = QRect(0, 0, 40, 40);
    {
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_Frame, &frame, &painter);  // other elements still drawn
    }
    // Without this, a style that draws nothing at all would pass the focus-frame check.
    QVERIFY(image != blank);
    // A line edit's clear button has Qt's own icon, at both of its sizes.
    const QIcon clear = style.standardIcon(QStyle::SP_LineEditClearButton);
    QCOMPARE(clear.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
}

void TestAppServices::openGLMajorVersion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("major");
    QTest::newRow("old driver") << "1.4.0" << 1;
    QTest::newRow("2.1 passes") << "2.1 Mesa 22.3.6" << 2;
    QTest::newRow("core profile") << "4.5 (Core Profile) Mesa 22.3.6" << 4;
    // Text that does not begin with a number gives 0, even if a version follows later in it.
    QTest::newRow("not a number") << "OpenGL ES 3.2" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestAppServices::openGLMajorVersion() {
    QFETCH(QString, text);
    QFETCH(int, major);
    QCOMPARE(OpenGLMajorVersion(text), major);
}

void TestAppServices::openGLVersionOverride() {
    qputenv("ORVANTA_OPENGL_VERSION", "1.4.0");
    QCOMPARE(ReadOpenGLVersionText(), QString("1.4.0"));
    // The environment belongs to the whole process, so the override is taken away again.
    qunsetenv("ORVANTA_OPENGL_VERSION");
}

void TestAppServices::boxFileUrlEncodesPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");  // after "http://<box>"
    QTest::newRow("plain") << "/data/photo.png" << ":9072/file?path=%2Fdata%2Fphoto.png";
    // Unencoded, & or # would end the path early, and a plain + may be read as a space. The
    // slashes are encoded too, as the path is a query value.
    QTest::newRow("query characters") << "/a b&c=d+e#f?.png"
                                      << ":9072/file?path=%2Fa%20b%26c%3Dd%2Be%23f%3F.png";
    QTest::newRow("non-ascii") << QString::fromUtf8("/Zoë.png") << ":9072/file?path=%2FZo%C3%AB.png";
}

void TestAppServices::boxFileUrlEncodesPath() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const QString box = testnet::Address(5);
    const QUrl url = BoxFileUrl(box, path);
    QCOMPARE(url.toString(QUrl::FullyEncoded), QStringLiteral("http://") + box + expected);
    // Decoding must give back the exact path, which also rules out encoding it twice.
    QCOMPARE(QUrlQuery(url).queryItemValue("path", QUrl::FullyDecoded), path);
}

QTEST_MAIN(TestAppServices)
#include "tst_app_services.moc"
