#pragma once

// Small network helpers for tests that listen or connect on loopback. Nothing here listens on all
// addresses: a test run must not meet a developer's own server, nor a second test run beside it.

#include <QDir>
#include <QHostAddress>
#include <QLockFile>
#include <QRandomGenerator>
#include <QTcpServer>

#include <initializer_list>
#include <memory>

namespace testnet {

// A port nobody listens on right now on that address (bound for a moment, then let go).
inline int freePort(const QHostAddress &on = QHostAddress(QHostAddress::LocalHost))
{
    QTcpServer probe;
    probe.listen(on, 0);
    return probe.serverPort();
}

// True when nothing listens on port at address. A port refused for lack of privilege counts as
// free: the program under test meets the same refusal and leaves the port out.
inline bool portIsFree(const QHostAddress &address, int port)
{
    QTcpServer probe;
    if (probe.listen(address, quint16(port)))
        return true;
    return probe.serverError() == QAbstractSocket::SocketAccessError;
}

// A loopback address of 127.0.0.0/8 drawn at random, so that two test runs on one machine use
// different ones. The message server always asks for port 80 on its address as well: the address
// is chosen where port 80 is free, and where no such address is found (a server of the machine
// holds port 80 on all addresses) port80Free says so, and the program under test must run without
// the privilege to bind it (VokariProcess::setWithoutPrivilegedPorts).
struct LoopbackAddress
{
    QHostAddress address;
    bool port80Free = false;
    QString text() const { return address.toString(); }
};

inline LoopbackAddress freeLoopbackAddress()
{
    QRandomGenerator *random = QRandomGenerator::global();
    LoopbackAddress drawn;
    for (int attempt = 0; attempt < 50; ++attempt) {
        // 127.0.0.1 is everybody's; .0 and .255 look like network and broadcast addresses.
        const quint32 host = (127u << 24) | (random->bounded(1u, 255u) << 16) | (random->bounded(0u, 256u) << 8)
                             | random->bounded(1u, 255u);
        drawn = {QHostAddress(host), portIsFree(QHostAddress(host), 80)};
        if (drawn.port80Free)
            break;
    }
    return drawn;
}

// Serialises the tests of every run on this machine that need one fixed port on all addresses
// (a product default): the second run waits for the first instead of failing beside it.
inline std::unique_ptr<QLockFile> holdFixedPort(int port)
{
    auto lock = std::make_unique<QLockFile>(QDir::temp().filePath(QStringLiteral("vokari-tests-port-%1.lock").arg(port)));
    // A lock left by a run that died is taken over (its process is gone); a live one is waited for.
    lock->setStaleLockTime(10 * 60 * 1000);
    lock->lock();
    return lock;
}

} // namespace testnet
