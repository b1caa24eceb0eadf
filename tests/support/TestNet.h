#pragma once

// The loopback addresses and ports of a test process. Each process claims a block of its own
// (127.100.<b>.* and the ports 20000 + 100 * b ...), checked by binding, so that any number of
// test programs run side by side on one machine; nothing else in the tests names an address.
#include <QString>

namespace testnet {

// The host's own loopback address, for what names no process of ours (a URL nobody answers).
QString Loopback();

// "<scheme>://127.0.0.1[:port]<path>" (port 0: none), for a server of the test bound there on a
// port the kernel chose, or a URL that nobody answers.
QString LoopbackUrl(const QString& scheme, quint16 port, const QString& path);

// A loopback address of this process's block: 127.100.<b>.n, n in 2..254. A simulated box keeps
// its fixed ports (9070 to 9075), so each box of a process takes an n of its own.
QString Address(int n);

// A port of this process (UDP and TCP free on every address when first asked), n in 0..99; the
// same n gives the same port for the life of the process.
quint16 Port(int n);

}  // namespace testnet
