#pragma once

// Starts the test RTSP server (rtsp_test_server) on loopback and reads the send-time stamps it
// paints into its pictures.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <ctime>
#include <sys/types.h>

#include "TestNet.h"

class RtspTestServer {
public:
    struct Mount {
        QString name;  // "cam1", "cam1_SUB", ...
        QString user;
        QString password;
        int width = 320;
        int height = 240;
    };

    ~RtspTestServer() { Stop(); }

    // The one-mount form: "/cam" behind user and password.
    bool Start(const QString& user, const QString& password, int width = 320, int height = 240) {
        return Run({user, password, QString::number(width), QString::number(height)});
    }
    // parameterSetsInSdp false: the session description leaves out the H.264 parameter sets (a
    // camera that sends them only in the stream). picture: a PNG every mount shows still, without
    // stamps (empty: the stamped test pattern).
    bool Start(const QList<Mount>& mounts, int fps = 15, bool parameterSetsInSdp = true,
               const QString& picture = QString()) {
        QStringList args{QStringLiteral("--fps"), QString::number(fps)};
        if (!parameterSetsInSdp) args << QStringLiteral("--no-parameter-sets");
        if (!picture.isEmpty()) args << QStringLiteral("--picture") << picture;
        for (const Mount& m : mounts) {
            args << QStringLiteral("--mount") << m.name << m.user << m.password
                 << QStringLiteral("%1x%2").arg(m.width).arg(m.height);
        }
        return Run(args);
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
    QString Url(const QString& mount = QStringLiteral("cam")) const {
        return testnet::LoopbackUrl(QStringLiteral("rtsp"), quint16(port), QLatin1Char('/') + mount);
    }
    int port = 0;

private:
    static constexpr int kWaitMs = 10000;

    bool Run(const QStringList& args) {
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

    QProcess m_process;
};

// The server's stamp: two rows of 32 blocks (width / 32 square) at the top of the picture, the
// low 32 bits of the monotonic clock in microseconds when the picture entered the encoder, and
// their complement.
namespace rtsp_stamp {
inline quint32 NowUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return quint32(quint64(t.tv_sec) * 1000000u + quint64(t.tv_nsec) / 1000u);
}

// Reads the stamp from a luma plane; false when the picture carries none.
inline bool Read(const unsigned char* y, int stride, int width, int height, quint32* stamp) {
    const int block = width / 32;
    if (!y || block < 4 || 2 * block > height) return false;
    quint32 rows[2] = {0, 0};
    for (int row = 0; row < 2; ++row) {
        for (int bit = 0; bit < 32; ++bit) {
            // The middle of the block, away from the coding's blur at its edges.
            int sum = 0;
            const int cx = bit * block + block / 2, cy = row * block + block / 2;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) sum += y[(cy + dy) * stride + cx + dx];
            rows[row] = (rows[row] << 1) | (sum > 9 * 128 ? 1u : 0u);
        }
    }
    if (rows[1] != ~rows[0]) return false;
    *stamp = rows[0];
    return true;
}

// Microseconds from the stamp until now.
inline qint64 AgeUs(quint32 stamp) { return qint64(quint32(NowUs() - stamp)); }
}  // namespace rtsp_stamp
