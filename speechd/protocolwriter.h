#pragma once

#include <QByteArray>

#include <mutex>

// Standard output towards Speech Dispatcher, shared by the command loop (replies) and the voice's
// playing thread (events, audio). Each call writes whole lines under one lock, so a multi-line
// reply or an audio block is never cut by another.
class ProtocolWriter
{
public:
    explicit ProtocolWriter(int fd) : m_fd(fd) {}

    // text: one or more lines, each ending in '\n'.
    void send(const QByteArray &text);

    // For callers that must decide and write in one step (an event that a STOP may overtake).
    std::mutex &mutex() { return m_mutex; }
    void sendLocked(const QByteArray &text);   // with mutex() held

private:
    int m_fd;
    std::mutex m_mutex;
};
