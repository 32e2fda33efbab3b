#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The application channel: how a program on this computer hands a text to the running Vokari.
// Vokari listens on the local socket "Vokari" in the user's runtime folder. One request is
//   dwData (u32 LE), cbData (u32 LE), cbData bytes of UTF-16LE text, one null code unit;
// Vokari answers every request with the i32 LE 2017. A sender waits only briefly for that answer
// and does not look at it.
namespace AppChannel {

inline constexpr quint32 DataTag = 1024;        // dwData; the receiver ignores it
inline constexpr qint32 ReplyValue = 2017;
inline constexpr int HeaderSize = 8;
inline constexpr int ReplySize = 4;

// The full path of the socket: $XDG_RUNTIME_DIR/Vokari (Qt's per-user runtime folder when unset).
QString serverName();
// The same for a given runtime folder (another user session, another instance in a test).
QString serverName(const QString &runtimeDir);

QByteArray encodeRequest(const QString &text, quint32 dwData = DataTag);
QByteArray encodeReply(qint32 result = ReplyValue);

// The text of cbData bytes: at most cbData / 2 code units, ending early at the first null.
QString textFromData(QByteArrayView data);

struct Request
{
    quint32 dwData = 0;
    QString text;
};

// Cuts requests out of a byte stream as they complete.
class RequestParser
{
public:
    // A request longer than this is refused: the connection should be dropped.
    static constexpr quint32 MaxDataSize = 1024u * 1024;

    void append(QByteArrayView bytes) { m_buffer.append(bytes); }
    // The next complete request, if one has arrived.
    std::optional<Request> next();
    bool failed() const { return m_failed; }

private:
    QByteArray m_buffer;
    bool m_failed = false;
};

// Sends text to the running Vokari and waits at most replyTimeoutMs for its answer, which is not
// looked at. False when no Vokari is listening or the text could not be handed over.
bool send(const QString &text, int replyTimeoutMs = 10);
// The same to the receiver listening on socketPath.
bool sendTo(const QString &socketPath, const QString &text, int replyTimeoutMs = 10);

} // namespace AppChannel
