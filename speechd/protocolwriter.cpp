#include "protocolwriter.h"

#include <cerrno>
#include <unistd.h>

void ProtocolWriter::send(const QByteArray &text)
{
    std::lock_guard lock(m_mutex);
    sendLocked(text);
}

void ProtocolWriter::sendLocked(const QByteArray &text)
{
    const char *data = text.constData();
    qsizetype left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;                       // the server is gone; the read loop sees it and ends
        data += n;
        left -= n;
    }
}
