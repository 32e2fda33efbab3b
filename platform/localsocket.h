#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Local stream sockets named by a path, for the application channel: the few calls its receiver and
// its senders need, on the system's own handles (which QSocketNotifier watches). Reads and writes
// never block; only deliver() waits, within its limits.
namespace LocalSocket {

using Handle = qintptr;
inline constexpr Handle NoHandle = -1;

// Whether something accepts connections at path; a listener whose queue stays full for timeoutMs
// counts as one.
bool isAnswered(const QString &path, int timeoutMs);

// A listening socket at path, which must be free, open to this user only. NoHandle with *error.
Handle listenAt(const QString &path, QString *error);

enum class AcceptError { None, NoneWaiting, OutOfDescriptors, Other };
// The next waiting connection, or NoHandle with the reason.
Handle accept(Handle listener, AcceptError *error);

// Bytes read, 0 when none are waiting, -1 when the peer has gone (or the socket failed).
qint64 readSome(Handle socket, char *data, qint64 size);
// Bytes written, 0 when the socket's buffer is full, -1 when the peer has gone.
qint64 writeSome(Handle socket, const char *data, qint64 size);

void close(Handle socket);

// Connects to path (waiting at most connectMs while the listener's queue is full), writes request
// whole within handOverMs, then waits at most replyMs for an answer, which is not looked at. False
// when nobody listens or the request could not be handed over in time.
bool deliver(const QString &path, QByteArrayView request, int connectMs, int handOverMs, int replyMs);

} // namespace LocalSocket
