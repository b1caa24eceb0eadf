/*
 * Checks the application manager and its helpers on real files and processes: the version record
 * and settings read from JSON, the translation files chosen by language, and what a second process
 * does while a first one runs. TestManager feeds paths and languages to the manager through its
 * overrides, so each test works in its own temporary folder. The translation test compiles its
 * files with the lrelease tool and gathers debug messages in a global list. The process tests
 * start a separate probe program and learn from its stdout lines whether it runs or has handed
 * over.
 */
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <sys/stat.h>

#include "KRAppManager.h"
#include "KRAppVersion.h"
#include "KRLocalSettings.h"

namespace {
QStringList g_debugLines;
// While this handler is installed, messages of other types are dropped, not passed on to the
// previous handler.
void Capture(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtDebugMsg) {
        g_debugLines << msg;
    }
}

// WriteOnly truncates, so writing to the same path again replaces the content; the tests use this
// to change a file behind an object that has already loaded it.
bool WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A file that cannot be opened and an empty one both give an empty array, so compare the result
// with text that is not empty.
QByteArray ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TestManager : public KRAppManager {
public:
    using KRAppManager::CanRun;
    using KRAppManager::InstallTranslator;
    QString AppVersionFilePath() override {
        // Counted so that a test can prove that a second CanRun() does not go back to the file.
        ++pathAsked;
        return versionPath;
    }
    QStringList TranslatorDirectories() override { return directories; }
    QString Language() override { return "de"; }
    QString DefaultLanguage() override { return "en"; }
    QString versionPath;
    QStringList directories;
    int pathAsked = 0;
};

// The property names are the keys in the JSON file, so renaming a property changes the file format
// that the tests compare byte for byte.
class Settings : public KRLocalSettings {
    Q_OBJECT
    Q_PROPERTY(QString Url MEMBER m_url)
    Q_PROPERTY(int Count MEMBER m_count)
public:
    using KRLocalSettings::Load;
    using KRLocalSettings::Save;
    QString m_url;
    int m_count = 0;
};

// Writes a .ts with one translated text and compiles it to a .qm.
bool MakeQm(const QString& qmPath, const QString& translation, const QString& source = "Hello") {
    const QString ts = qmPath + ".ts";
    // The two-argument arg() fills both markers in one pass: %1 takes the translation and %2 the
    // source, although %2 comes first in the text.
    const QByteArray text = QStringLiteral(
                                "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\" "
                                "language=\"de\"><context><name>ctx</name><message><source>%2</source>"
                                "<translation>%1</translation></message></context></TS>")
                                .arg(translation, source)
                                .toUtf8();
    if (!WriteText(ts, text)) {
        return false;
    }
    // execute() waits for the tool to end and returns a negative value if it cannot start or
    // crashes, so 0 means that the .qm was compiled.
    return QProcess::execute(LRELEASE, {"-silent", ts, "-qm", qmPath}) == 0;
}
}  // namespace

class TestAppManager : public QObject {
    Q_OBJECT
private slots:
    void versionRecord_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("productId");
        // The version is the short version, a dot and the build version: "2.1" and "37" give
        // "2.1.37". Members missing from the file keep their defaults.
        QTest::newRow("two members") << QByteArray("{\"ShortVersion\":\"2.1\",\"BuildVersion\":\"37\"}") << "2.1.37"
                                     << "tallimer" << "01";
        // The product id is read from "Id", as the next row shows with "5"; "ProductId" is
        // ignored, so 77 does not appear and the default 01 stays.
        QTest::newRow("ProductId is not its key") << QByteArray("{\"ProductId\":\"77\"}") << "0.0.0" << "tallimer"
                                                  << "01";
        QTest::newRow("all members") << QByteArray("{\"ShortVersion\":\"3.0\",\"BuildVersion\":\"9\",\"Company\":\"c\",\"Id\":\"5\"}")
                                     << "3.0.9" << "c" << "5";
        // JSON that is not an object still counts as a record: CanRun() succeeds and all the
        // values are defaults.
        QTest::newRow("not an object") << QByteArray("[1,2]") << "0.0.0" << "tallimer" << "01";
    }
    void versionRecord() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        TestManager m;
        m.versionPath = dir.filePath("version.json");
        QVERIFY(WriteText(m.versionPath, content));
        QVERIFY(m.CanRun());
        KRAppVersion* v = m.GetAppVersion();
        QVERIFY(v);
        QTEST(v->GetVersion(), "version");
        QTEST(v->GetCompany(), "company");
        QTEST(v->GetProductId(), "productId");
        // A loaded record is not read again.
        QVERIFY(WriteText(m.versionPath, "{\"ShortVersion\":\"9.9\"}"));
        QVERIFY(m.CanRun());
        QCOMPARE(m.pathAsked, 1);
        QCOMPARE(m.GetAppVersion(), v);
    }

    // A failed CanRun() is not remembered and leaves no record behind, so the same manager
    // succeeds once the file is there.
    void versionMissingAndRetry() {
        QTemporaryDir dir;
        TestManager m;
        m.versionPath = dir.filePath("missing.json");
        QVERIFY(!m.CanRun());
        QVERIFY(!m.GetAppVersion());
        QVERIFY(WriteText(m.versionPath, "{\"ShortVersion\":\"1.2\",\"BuildVersion\":\"3\"}"));
        QVERIFY(m.CanRun());
        QCOMPARE(m.GetAppVersion()->GetVersion(), QString("1.2.3"));
    }

    void versionSignals() {
        KRAppVersion v;
        QSignalSpy spy(&v, &KRAppVersion::OnShortVersionChanged);
        v.SetShortVersion("1");
        v.SetShortVersion("1");
        // The signal is sent for each call, even when the value stays the same, so a receiver must
        // not take it as proof of a change.
        QCOMPARE(spy.count(), 2);
    }

    void settingsLoadSave() {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.json");
        Settings missing;
        QVERIFY(!missing.Load(path));
        QVERIFY(!missing.Save(""));  // nothing remembered: empty path

        QVERIFY(WriteText(path, "{\"Url\":\"http://box.invalid\",\"Count\":2}"));
        Settings s;
        QVERIFY(s.Load(path));
        QVERIFY(!s.Load(path));  // loads once
        QCOMPARE(s.m_url, QString("http://box.invalid"));
        s.m_count = 5;
        // An empty path means the one given to Load().
        QVERIFY(s.Save(""));
        // QJsonObject keeps its keys sorted, so Count comes before Url although it is declared
        // after it.
        QCOMPARE(ReadText(path), QByteArray("{\"Count\":5,\"Url\":\"http://box.invalid\"}"));
        struct stat st {};
        QCOMPARE(::stat(path.toUtf8().constData(), &st), 0);
        // The mask cuts off the file type bits; what is left must be read and write for the owner
        // alone.
        QCOMPARE(st.st_mode & 0777, 0600u);
        QVERIFY(!QFile::exists(path + ".bak"));

        const QString other = dir.filePath("other.json");
        QVERIFY(s.Save(other));
        QVERIFY(QFile::exists(other));
    }

    void unreadableSettingsKeptAsBackup() {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.json");
        QVERIFY(WriteText(path, "not json {"));
        Settings s;
        // Load() returns true for a file that exists but does not parse; the members keep their
        // defaults, which is why the save below writes an empty Url.
        QVERIFY(s.Load(path));
        s.m_count = 1;
        QVERIFY(s.Save(""));
        // The save that replaces the unreadable text first has it copied to .bak, so the user's
        // content is not lost.
        QCOMPARE(ReadText(path + ".bak"), QByteArray("not json {"));
        QCOMPARE(ReadText(path), QByteArray("{\"Count\":1,\"Url\":\"\"}"));
        // The copy is taken once; later saves do not replace it.
        s.m_count = 2;
        QVERIFY(s.Save(""));
        QCOMPARE(ReadText(path + ".bak"), QByteArray("not json {"));
    }

    void translators() {
        QTemporaryDir dir;
        const QString root = dir.filePath("tr");  // no trailing slash
        QVERIFY(QDir().mkpath(root + "/de"));
        QVERIFY(MakeQm(root + "/de/a.qm", "Hallo A"));
        QVERIFY(MakeQm(root + "/de/b.qm", "Hallo B"));
        QVERIFY(WriteText(root + "/de/c.qm", "broken"));
        const QString fallback = dir.filePath("fb/");
        QVERIFY(QDir().mkpath(fallback + "en"));
        QVERIFY(MakeQm(fallback + "en/x.qm", "Bye EN", "Bye"));

        g_debugLines.clear();
        QtMessageHandler previous = qInstallMessageHandler(Capture);
        TestManager m;
        // Four cases: a folder with "de", an empty entry, one with only the default language (and
        // a trailing slash, unlike the first), and one that does not exist.
        m.directories = QStringList{root, QString(), fallback, dir.filePath("none")};
        m.InstallTranslator();
        // Put back before the checks, because a failing check returns from the test at once.
        qInstallMessageHandler(previous);

        // The last-sorted file is installed last and wins.
        QCOMPARE(QCoreApplication::translate("ctx", "Hello"), QString("Hallo B"));
        // The second folder has no "de": its default language is used.
        QCOMPARE(QCoreApplication::translate("ctx", "Bye"), QString("Bye EN"));
        // a.qm, b.qm and x.qm; the broken c.qm leaves no translator behind.
        QCOMPARE(m.findChildren<QTranslator*>().size(), 3);
        // The empty entry is skipped without a message. For the missing folder the message names
        // "en", the last language tried, not "de".
        QCOMPARE(g_debugLines,
                 (QStringList{QString("load language file failed:%1/de/c.qm").arg(root),
                              QString("localization directory is not exist:%1/en").arg(dir.filePath("none"))}));
    }

    void singleInstance_data() {
        QTest::addColumn<bool>("single");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void singleInstance() {
        QFETCH(bool, single);
        QProcess first;
        first.start(PROBE, {single ? "1" : "0"});
        // The first process must have reported before the second starts, or it would be open which
        // of them comes first.
        QVERIFY(first.waitForReadyRead(10000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("running"));

        QProcess second;
        second.start(PROBE, {single ? "1" : "0"});
        if (single) {
            QVERIFY(second.waitForFinished(6000));
            QCOMPARE(second.exitCode(), 0);
            QCOMPARE(second.readAll().trimmed(), QByteArray("handed-over"));
            // The message reaches the first process on its own time, possibly after the second has
            // ended, so the line is waited for.
            QTRY_VERIFY_WITH_TIMEOUT(first.canReadLine(), 5000);
            QCOMPARE(first.readLine().trimmed(), QByteArray("message:activateWindow"));
        } else {
            QVERIFY(second.waitForReadyRead(10000));
            QCOMPARE(second.readLine().trimmed(), QByteArray("running"));
            QCOMPARE(second.state(), QProcess::Running);
            second.kill();
            second.waitForFinished();
        }
        first.kill();
        // Waits until the process is gone, so that the next row or test does not meet it as a
        // running instance.
        first.waitForFinished();
    }

    void killedInstanceDoesNotBlock() {
        QProcess first;
        first.start(PROBE, {"1"});
        QVERIFY(first.waitForReadyRead(10000));
        first.kill();  // SIGKILL: the lock file and socket stay behind
        QVERIFY(first.waitForFinished());

        QProcess next;
        next.start(PROBE, {"1"});
        QVERIFY(next.waitForReadyRead(10000));
        // If the leftovers were taken for a live instance, this line would be "handed-over".
        QCOMPARE(next.readLine().trimmed(), QByteArray("running"));
        next.kill();
        next.waitForFinished();
    }
};

QTEST_MAIN(TestAppManager)
#include "tst_appmanager.moc"
