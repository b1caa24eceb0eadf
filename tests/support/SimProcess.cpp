/*
 * Runs a simulator as a child process and reads its request log back from disk. Start sends the
 * program's output to a file and polls that file for the ready text. Stop and Kill set m_stopping
 * before they end the program, by which OnFinished tells a wanted end from an unexpected one and
 * reports just the latter through died. Log parses the whole file at each call and Requests and
 * Apis build on it, so they still answer after the program has ended.
 */
#include "SimProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QtTest>

#include "EndWithParent.h"

namespace {
constexpr int kStartMs = 15000;
constexpr int kReadyMs = 30000;
// Waited once after TERM and once more after KILL, so Stop can block for about 10 seconds.
constexpr int kStopGraceMs = 5000;
constexpr int kReportLines = 30;
}  // namespace

SimProcess::SimProcess(const QString& program, const QString& logFolder, QObject* parent)
    : QObject(parent), m_program(program) {
    const QString base = QFileInfo(program).fileName();
    m_logPath = QDir(logFolder).filePath(base + QStringLiteral("-requests.jsonl"));
    m_outputPath = QDir(logFolder).filePath(base + QStringLiteral("-output.txt"));
    // Connected here and not in Start, so that a restarted program's end is not reported twice.
    connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &SimProcess::OnFinished);
}

// Ends the program while the members OnFinished uses still exist.
SimProcess::~SimProcess() { Stop(); }

QString SimProcess::Name() const { return QFileInfo(m_program).fileName(); }

// error must point to a string, as a failure writes to it without a check. After a ready time-out
// the program is still running; Stop or the destructor ends it.
bool SimProcess::Start(const QStringList& args, const QProcessEnvironment& extra, const QString& readyText,
                       QString* error) {
    m_args = args;
    m_extra = extra;
    m_readyText = readyText;
    // Left over from the last run, m_stopping would hide a real death and m_died would make
    // Alive() false from the start.
    m_stopping = false;
    m_died = false;
    m_report.clear();
    QFile::remove(m_logPath);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inserted after the system's variables, so a name in both takes the value from extra.
    env.insert(extra);
    simlife::EndWithThisProcess(&env);
    m_process.setProcessEnvironment(env);
    m_process.setProgram(m_program);
    m_process.setArguments(args + QStringList{QStringLiteral("--request-log"), m_logPath});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The file is truncated by default, so the ready text of an earlier run cannot end the wait
    // below.
    m_process.setStandardOutputFile(m_outputPath);
    m_process.start();
    if (!m_process.waitForStarted(kStartMs)) {
        *error = Name() + QStringLiteral(" does not start: ") + m_process.errorString();
        return false;
    }
    m_started = true;
    if (readyText.isEmpty()) return true;
    // The wait runs the event loop, through which OnFinished can be called meanwhile.
    const bool ready = QTest::qWaitFor(
        [&] {
            // A dead program ends the wait at once instead of using up the 30 seconds; the check
            // after the wait tells the two cases apart.
            if (!Alive()) return true;
            QFile out(m_outputPath);
            return out.open(QIODevice::ReadOnly) && out.readAll().contains(readyText.toUtf8());
        },
        kReadyMs);
    if (!Alive() || !ready) {
        *error = Alive() ? Name() + QStringLiteral(" never said \"%1\"\n%2").arg(readyText, OutputTail())
                         : m_report;
        return false;
    }
    return true;
}

void SimProcess::Stop() {
    // Returning before m_stopping is set leaves an earlier death report as it was.
    if (m_process.state() == QProcess::NotRunning) return;
    m_stopping = true;
    m_process.terminate();
    if (!m_process.waitForFinished(kStopGraceMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopGraceMs);
    }
}

void SimProcess::Kill() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_stopping = true;
    m_process.kill();
    m_process.waitForFinished(kStopGraceMs);
}

// m_args holds the caller's arguments without the log option, which Start adds afresh, so it does
// not pile up over restarts.
bool SimProcess::Restart(QString* error) { return Start(m_args, m_extra, m_readyText, error); }

void SimProcess::OnFinished(int code, QProcess::ExitStatus status) {
    if (m_stopping) return;
    m_died = true;
    const QString how = status == QProcess::CrashExit ? QStringLiteral("crashed") : QStringLiteral("exited with code %1").arg(code);
    m_report = QStringLiteral("%1 %2; its last output:\n%3").arg(Name(), how, OutputTail());
    // Emitted last, so a slot already finds Alive() false and the report filled in.
    emit died(m_report);
}

QString SimProcess::OutputTail() const {
    QFile out(m_outputPath);
    if (!out.open(QIODevice::ReadOnly)) return QString();
    const QStringList lines = QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'));
    // A final newline yields an empty last piece: 100 lines split into 101 pieces, mid(71) keeps
    // 30 of them, and 29 hold text.
    return lines.mid(qMax(0, lines.size() - kReportLines)).join(QLatin1Char('\n'));
}

QList<QJsonObject> SimProcess::Log() const {
    QList<QJsonObject> out;
    QFile file(m_logPath);
    if (!file.open(QIODevice::ReadOnly)) return out;
    // A line still being written has no newline yet: it is read on the next call.
    const QByteArray all = file.readAll();
    int start = 0;
    for (int end = all.indexOf('\n'); end >= 0; start = end + 1, end = all.indexOf('\n', start)) {
        const QJsonDocument doc = QJsonDocument::fromJson(all.mid(start, end - start));
        // A line that is not a JSON object is dropped and takes no index, so since counts parsed
        // entries.
        if (doc.isObject()) out << doc.object();
    }
    return out;
}

// Take LogSize() before an action and pass it as since to get what came after. A negative since
// reads from the start, one past the end gives an empty list, and an entry without "data" gives an
// empty object.
QList<QJsonObject> SimProcess::Requests(const QString& api, int since) const {
    QList<QJsonObject> out;
    const QList<QJsonObject> log = Log();
    for (int i = qMax(0, since); i < log.size(); ++i) {
        if (log.at(i).value(QStringLiteral("api")).toString() == api)
            out << log.at(i).value(QStringLiteral("data")).toObject();
    }
    return out;
}

QStringList SimProcess::Apis(int since) const {
    QStringList out;
    const QList<QJsonObject> log = Log();
    for (int i = qMax(0, since); i < log.size(); ++i) out << log.at(i).value(QStringLiteral("api")).toString();
    return out;
}
