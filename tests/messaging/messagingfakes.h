/*
 * FakeMessagingControls keeps the relay target and clipboard mode in public fields that tests
 * preset or read back. When given a caller-owned list, it also appends one line per change, so the
 * order of changes can be checked. FakeRelayDialogs returns whatever optionals a test put in line
 * and target, with an empty optional meaning no answer, and logs each prompt it was asked. The
 * testnet helpers send a minimal HTTP/1.1 GET over a loopback TCP socket and split the reply into
 * status and body: get() opens a new connection, while request() can reuse one.
 */
#pragma once

// Fakes and small network helpers shared by the messaging tests.

#include "dialogs.h"
#include "recordingdialogs.h"
#include "messagingcontrols.h"
#include "relaydialogs.h"
#include "fakeswitchhost.h"
#include "testnet.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <optional>

// The relay boxes of the settings page; events (when given) records what was set, in order.
class FakeMessagingControls final : public MessagingControls
{
public:
    // events is not owned and must outlive this object; null records nothing.
    explicit FakeMessagingControls(QStringList *events = nullptr)
        : m_events(events)
    {
    }
    QString tossIP() const override { return ip; }
    QString tossPort() const override { return port; }
    // Stores both values, then records "toss IP:PORT".
    void setTossTarget(const QString &newIp, const QString &newPort) override
    {
        ip = newIp;
        port = newPort;
        note(QStringLiteral("toss ") + newIp + QLatin1Char(':') + newPort);
    }
    void setClipboardTTSmode(bool checked) override
    {
        clipboardTTSmode = checked;
        note(checked ? QStringLiteral("ckbClipboardTTSmode on") : QStringLiteral("ckbClipboardTTSmode off"));
    }

    QString ip = QStringLiteral("127.0.0.1");
    QString port = QStringLiteral("80");
    bool clipboardTTSmode = false;

private:
    void note(const QString &event)
    {
        if (m_events)
            m_events->append(event);
    }
    QStringList *m_events;
};

// Answers the two dialogs as told and records what they were shown.
class FakeRelayDialogs final : public RelayDialogs
{
public:
    // Logs "caption|prompt" and returns line, which is empty unless a test set it.
    std::optional<QString> askLine(const QString &caption, const QString &prompt) override
    {
        shown.append(caption + QLatin1Char('|') + prompt);
        return line;
    }
    // Logs "prompt|ip|port", the values the dialog was asked with.
    std::optional<Target> askTarget(const QString &prompt, const QString &ip, const QString &port) override
    {
        shown.append(prompt + QLatin1Char('|') + ip + QLatin1Char('|') + port);
        return target;
    }
    std::optional<QString> line;
    std::optional<Target> target;
    QStringList shown;
};

namespace testnet {

struct Reply
{
    int status = -1;          // -1: no connection or no answer
    QByteArray body;
    bool refused = false;     // the connection itself was refused
};

// Status stays -1 unless the text starts with the HTTP/1.1 status line and holds a complete header
// block. The three characters after "HTTP/1.1 " give the code, so "HTTP/1.1 404 Not Found" gives
// 404, and the body is everything after the blank line.
inline Reply parseReply(const QByteArray &raw)
{
    Reply reply;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (!raw.startsWith("HTTP/1.1 ") || end < 0)
        return reply;
    reply.status = raw.mid(9, 3).toInt();
    reply.body = raw.mid(end + 4);
    return reply;
}

// One request on socket, which stays open for the next; the reply is read up to its body's length.
inline Reply request(QTcpSocket &socket, const QByteArray &target, const QList<QByteArray> &headers = {})
{
    // Host is always sent; each extra header must be a complete "Name: value" line.
    QByteArray text = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const QByteArray &header : headers)
        text += header + "\r\n";
    text += "\r\n";
    socket.write(text);
    // Three seconds to hand over the request; a timeout gives a default Reply with status -1.
    if (!socket.waitForBytesWritten(3000))
        return {};
    QByteArray raw;
    while (true) {
        const qsizetype end = raw.indexOf("\r\n\r\n");
        if (end >= 0) {
            // Header names are matched on a lowered copy. With a blank line ending at index 40 and
            // "Content-Length: 5", the reply is complete at 40+4+5=49 bytes; with no such header
            // the length is 0.
            const qsizetype at = raw.toLower().indexOf("content-length: ");
            const qsizetype length = at >= 0 ? raw.mid(at + 16, raw.indexOf("\r\n", at) - at - 16).toLongLong() : 0;
            if (raw.size() >= end + 4 + length)
                return parseReply(raw.left(end + 4 + length));
        }
        // When nothing more arrives within three seconds, whatever was read is parsed, which may
        // give status -1.
        if (!socket.waitForReadyRead(3000))
            return parseReply(raw);
        raw += socket.readAll();
    }
}

// A new connection for each call; refused tells a closed port apart from other failures such as a
// timeout.
inline Reply get(int port, const QByteArray &target, const QList<QByteArray> &headers = {})
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(3000)) {
        Reply reply;
        reply.refused = socket.error() == QAbstractSocket::ConnectionRefusedError;
        return reply;
    }
    return request(socket, target, headers);
}

} // namespace testnet
