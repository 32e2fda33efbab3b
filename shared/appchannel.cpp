/*
 * Frames texts for the local socket the running Vokari listens on, and cuts incoming bytes back
 * into requests. encodeRequest and encodeReply build the little-endian frames that the header
 * describes. RequestParser buffers stream bytes and yields each request once its header, data and
 * trailing null have all arrived. send and sendTo hand one encoded request to
 * LocalSocket::deliver.
 */
#include "appchannel.h"

#include "localsocket.h"

#include <QDir>
#include <QStandardPaths>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace AppChannel {

QString serverName()
{
    return serverName(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
}

QString serverName(const QString &runtimeDir)
{
    return QDir(runtimeDir).filePath(u"Vokari"_s);
}

QByteArray encodeRequest(const QString &text, quint32 dwData)
{
    // cbData counts bytes, two per UTF-16 code unit. For "안녕" it is 4, and the frame is 8 + 4 + 2
    // = 14 bytes including the closing null unit.
    const auto cbData = static_cast<quint32>(text.size()) * 2;
    QByteArray bytes(HeaderSize + qsizetype(cbData) + 2, Qt::Uninitialized);
    char *p = bytes.data();
    qToLittleEndian<quint32>(dwData, p);
    qToLittleEndian<quint32>(cbData, p + 4);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), p + HeaderSize);
    p[HeaderSize + cbData] = 0;
    p[HeaderSize + cbData + 1] = 0;
    return bytes;
}

QByteArray encodeReply(qint32 result)
{
    QByteArray bytes(ReplySize, Qt::Uninitialized);
    qToLittleEndian<qint32>(result, bytes.data());
    return bytes;
}

QString textFromData(QByteArrayView data)
{
    // The count rounds down, so an odd final byte is ignored.
    const qsizetype units = data.size() / 2;
    QString text(units, Qt::Uninitialized);
    qsizetype length = 0;
    for (; length < units; ++length) {
        const char16_t unit = qFromLittleEndian<char16_t>(data.data() + 2 * length);
        if (unit == 0)
            break;
        text[length] = QChar(unit);
    }
    text.truncate(length);
    return text;
}

std::optional<Request> RequestParser::next()
{
    if (m_failed || m_buffer.size() < HeaderSize)
        return std::nullopt;
    const auto dwData = qFromLittleEndian<quint32>(m_buffer.constData());
    const auto cbData = qFromLittleEndian<quint32>(m_buffer.constData() + 4);
    // The size is checked before any data is awaited, so an oversized header is refused at once.
    // After that, m_failed makes every later next() return nothing.
    if (cbData > MaxDataSize) {
        m_failed = true;
        m_buffer.clear();
        return std::nullopt;
    }
    // The null code unit after the data belongs to the request, though the text never needs it.
    const qsizetype total = HeaderSize + qsizetype(cbData) + 2;
    // The request is incomplete; its bytes stay buffered until later appends complete it.
    if (m_buffer.size() < total)
        return std::nullopt;
    Request request{dwData, textFromData(QByteArrayView(m_buffer).sliced(HeaderSize, cbData))};
    // Only this request's bytes are removed, so several requests that arrive in one read come out
    // one per call.
    m_buffer.remove(0, total);
    return request;
}

bool send(const QString &text, int replyTimeoutMs)
{
    return sendTo(serverName(), text, replyTimeoutMs);
}

bool sendTo(const QString &socketPath, const QString &text, int replyTimeoutMs)
{
    return LocalSocket::deliver(socketPath, encodeRequest(text), 1000, 5000, replyTimeoutMs);
}

} // namespace AppChannel
