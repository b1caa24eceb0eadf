#pragma once

// A simulator program (orvanta-boxsim, orvanta-cloudsim) run as a process of its own by a test: it
// is started with its options and environment, watched so that the test learns at once when it
// ends, and its request log (one JSON object a line) is read back. The program ends with the
// test's process, however that ends.
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class SimProcess : public QObject {
    Q_OBJECT
public:
    // logFolder holds the request log and the program's output.
    SimProcess(const QString& program, const QString& logFolder, QObject* parent = nullptr);
    ~SimProcess() override;

    // Starts the program with args plus "--request-log <file>"; the environment is the test's own
    // with extra added. Waits until the program runs and, when readyText is not empty, until its
    // output shows readyText.
    bool Start(const QStringList& args, const QProcessEnvironment& extra, const QString& readyText,
               QString* error);
    // Ends the program (TERM, then KILL after a grace time).
    void Stop();
    // Ends the program at once (KILL), as a power cut does.
    void Kill();
    // Starts the program again as the last Start did (a new, empty request log).
    bool Restart(QString* error);

    // False once the program ended without Stop().
    bool Alive() const { return m_started && !m_died; }
    // How the program ended and the last lines it printed; empty while it runs.
    QString DeathReport() const { return m_report; }

    // Every line of the request log so far, in order.
    QList<QJsonObject> Log() const;
    int LogSize() const { return Log().size(); }
    // The "data" of the box's logged requests named api, from line since on.
    QList<QJsonObject> Requests(const QString& api, int since = 0) const;
    // The names of the box's logged requests from line since on.
    QStringList Apis(int since = 0) const;
    QString Name() const;
    // The running program's process id (0 when it does not run), for signals a simulator takes.
    qint64 ProcessId() const { return m_process.processId(); }

signals:
    void died(const QString& report);

private:
    void OnFinished(int code, QProcess::ExitStatus status);
    QString OutputTail() const;

    QProcess m_process;
    QStringList m_args;
    QProcessEnvironment m_extra;
    QString m_readyText;
    QString m_program;
    QString m_logPath;
    QString m_outputPath;
    bool m_started = false;
    bool m_stopping = false;
    bool m_died = false;
    QString m_report;
};
