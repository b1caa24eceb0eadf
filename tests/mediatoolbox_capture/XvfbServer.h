/*
 * Runs a private X server as a child process. Start blocks until the server has reported its
 * display number on standard output, and only then does Display change; Stop, which the destructor
 * also calls, ends the process.
 */
#ifndef XVFBSERVER_H
#define XVFBSERVER_H

#include <QProcess>
#include <QStringList>
#include <QtTest>

// An Xvfb of its own on a display number that Xvfb picks itself (-displayfd).
class XvfbServer
{
public:
    bool Start(int width, int height, const QStringList& extra = {})
    {
        QStringList args{"-displayfd", "1", "-screen", "0",
                         QString("%1x%2x24").arg(width).arg(height), "-nolisten", "tcp", "-noreset"};
        args << extra;
        m_process.setProgram("Xvfb");
        m_process.setArguments(args);
        // Keeps messages on standard error out of the output parsed as a number.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        // The number may come in pieces: after "1" the loop reads on until "12\n" is there, 30
        // seconds pass or the server exits.
        while (!out.contains('\n') && timer.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            out += m_process.readAllStandardOutput();
        }
        bool ok = false;
        // Empty output fails here.
        const int number = out.trimmed().toInt(&ok);
        if (!ok)
            return false;
        m_display = QString(":%1").arg(number);
        return true;
    }

    QString Display() const { return m_display; }

    ~XvfbServer() { Stop(); }

    void Stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }

private:
    QProcess m_process;
    QString m_display;
};

#endif // XVFBSERVER_H
