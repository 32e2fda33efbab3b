#pragma once

// Small network helpers for tests that listen or connect on loopback.

#include <QHostAddress>
#include <QTcpServer>

namespace testnet {

// A port nobody listens on right now on that address (bound for a moment, then let go).
inline int freePort(const QHostAddress &on = QHostAddress(QHostAddress::LocalHost))
{
    QTcpServer probe;
    probe.listen(on, 0);
    return probe.serverPort();
}

} // namespace testnet
