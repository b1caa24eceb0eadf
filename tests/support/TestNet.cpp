#include "TestNet.h"

#include <QHash>
#include <QMutex>
#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// 20000 + 120 * 100 stays below the kernel's ephemeral ports (32768 and up).
constexpr int kBlocks = 120;
constexpr int kPortsPerBlock = 100;
constexpr int kFirstPort = 20000;
// Held on 127.100.<b>.1 (an address never handed out) for the life of the process.
constexpr quint16 kClaimPort = 9079;

quint32 BlockAddress(int block, int n) {
    return (127u << 24) | (100u << 16) | (quint32(block) << 8) | quint32(n);
}

bool Bind(int type, quint32 address, quint16 port, bool keep) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (ok && type == SOCK_STREAM)
        ok = ::listen(fd, 1) == 0;
    // The claim stays open until the process ends; the kernel drops it then.
    if (!ok || !keep)
        ::close(fd);
    return ok;
}

// The block this process holds: the first one from its process id whose claim address binds.
int Block() {
    static const int block = [] {
        const int start = int(::getpid() % kBlocks);
        for (int i = 0; i < kBlocks; ++i) {
            const int b = (start + i) % kBlocks;
            if (Bind(SOCK_STREAM, BlockAddress(b, 1), kClaimPort, true))
                return b;
        }
        qFatal("testnet: every block of loopback addresses is taken");
        return -1;
    }();
    return block;
}

bool PortFree(quint16 port) {
    return Bind(SOCK_DGRAM, INADDR_ANY, port, false) && Bind(SOCK_STREAM, INADDR_ANY, port, false);
}
}  // namespace

namespace testnet {

QString Loopback() {
    return QStringLiteral("127.0.0.1");
}

QString LoopbackUrl(const QString& scheme, quint16 port, const QString& path) {
    const QString host = port ? QStringLiteral("%1:%2").arg(Loopback()).arg(port) : Loopback();
    return scheme + QStringLiteral("://") + host + path;
}

QString Address(int n) {
    const quint32 a = BlockAddress(Block(), qBound(2, n, 254));
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 255).arg((a >> 8) & 255).arg(a & 255);
}

quint16 Port(int n) {
    static QMutex mutex;
    static QHash<int, quint16> given;
    QMutexLocker lock(&mutex);
    const auto known = given.constFind(n);
    if (known != given.constEnd())
        return *known;
    const int base = kFirstPort + Block() * kPortsPerBlock;
    // The slot of n first; another free slot of the block when something else holds it.
    for (int i = 0; i < kPortsPerBlock; ++i) {
        const quint16 port = quint16(base + (qAbs(n) + i) % kPortsPerBlock);
        if (given.key(port, -1) != -1 || !PortFree(port))
            continue;
        given.insert(n, port);
        return port;
    }
    qFatal("testnet: no free port left in this process's block");
    return 0;
}

}  // namespace testnet
