#pragma once

// The gst-rtsp-server test program (rtsp_test_server) as a child process on 127.0.0.1: one mount
// "/cam" with a live test picture behind an account. The test target defines RTSP_TEST_SERVER as
// the program's path.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <sys/types.h>

class RtspTestServer {
public:
    static constexpr int kWaitMs = 10000;

    ~RtspTestServer() { Stop(); }
    // Starts the server with a picture of width x height (the program's own size when 0) and waits
    // for its port.
    bool Start(const QString& user, const QString& password, int width = 0, int height = 0) {
        QStringList args{user, password};
        if (width > 0 && height > 0) args << QString::number(width) << QString::number(height);
        m_process.setProgram(QStringLiteral(RTSP_TEST_SERVER));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(kWaitMs)) return false;
        QElapsedTimer timer;
        timer.start();
        QByteArray out;
        while (timer.elapsed() < 3 * kWaitMs) {
            m_process.waitForReadyRead(500);
            out += m_process.readAll();
            const int at = out.indexOf("PORT ");
            const int end = out.indexOf('\n', at);
            if (at >= 0 && end > at) {
                port = out.mid(at + 5, end - at - 5).trimmed().toInt();
                return port > 0;
            }
            if (m_process.state() != QProcess::Running) return false;
        }
        return false;
    }
    void Stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        Resume();
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
    // Stops and resumes the server process (a peer that goes silent).
    void Freeze() { ::kill(pid_t(m_process.processId()), SIGSTOP); }
    void Resume() { ::kill(pid_t(m_process.processId()), SIGCONT); }
    QString Url() const { return QStringLiteral("rtsp://127.0.0.1:%1/cam").arg(port); }

    int port = 0;

private:
    QProcess m_process;
};
