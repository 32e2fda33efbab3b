/*
 * Sends the voice's audio to Speech Dispatcher as 705 AUDIO events on the shared ProtocolWriter.
 * ServerAudioOutput and every stream it opens share one State, used with the writer's mutex held.
 * write gathers frames in pending and sends them at a track's start or once about 100 ms have
 * gathered. drain sends the remainder, and dropUntilFlush discards audio until the next flush.
 */
#include "serveraudio.h"

#include "protocolwriter.h"

#include <mutex>
#include <vector>

struct ServerAudioOutput::State
{
    AudioFormat format;
    std::vector<qint16> pending;
    // False until a track's first write, which is therefore sent at once; flush and drain set it
    // back to false.
    bool trackStarted = false;
    // Set by a stop; while it is set, writes are accepted but thrown away, until flush clears it.
    bool dropping = false;
};

namespace {

constexpr int BlockMilliseconds = 100;

void sendPendingOf(ProtocolWriter &writer, ServerAudioOutput::State &state)
{
    if (state.pending.empty())
        return;
    // pending holds interleaved samples, but the event counts frames, so 2000 stereo samples make
    // 1000 frames.
    const qsizetype frames = qsizetype(state.pending.size()) / state.format.channels;
    writer.sendLocked(serverAudioEvent(state.pending.data(), frames, state.format));
    state.pending.clear();
}

class ServerAudioStream final : public AudioStream
{
public:
    ServerAudioStream(ProtocolWriter &writer, std::shared_ptr<ServerAudioOutput::State> state)
        : m_writer(writer), m_state(std::move(state))
    {
    }

    bool write(const qint16 *frames, qsizetype frameCount) override
    {
        std::lock_guard lock(m_writer.mutex());
        ServerAudioOutput::State &state = *m_state;
        if (state.dropping || frameCount <= 0)
            return true;
        state.pending.insert(state.pending.end(), frames, frames + frameCount * state.format.channels);
        // At 22050 Hz a block is 22050 * 100 / 1000 = 2205 frames, so mono audio goes out once
        // 2205 samples wait.
        const qsizetype block = qsizetype(state.format.sampleRate) * BlockMilliseconds / 1000;
        if (!state.trackStarted || qsizetype(state.pending.size()) >= block * state.format.channels)
            sendPendingOf(m_writer, state);
        state.trackStarted = true;
        return true;
    }

    void flush() override
    {
        std::lock_guard lock(m_writer.mutex());
        m_state->pending.clear();
        m_state->trackStarted = false;
        m_state->dropping = false;
    }

    void drain() override
    {
        std::lock_guard lock(m_writer.mutex());
        sendPendingOf(m_writer, *m_state);
        m_state->trackStarted = false;
    }

private:
    ProtocolWriter &m_writer;
    std::shared_ptr<ServerAudioOutput::State> m_state;
};

} // namespace

ServerAudioOutput::ServerAudioOutput(ProtocolWriter &writer)
    : m_writer(writer), m_state(std::make_shared<State>())
{
}

ServerAudioOutput::~ServerAudioOutput() = default;

std::unique_ptr<AudioStream> ServerAudioOutput::openStream(const QString &, const AudioFormat &format)
{
    std::lock_guard lock(m_writer.mutex());
    m_state->format = format;
    return std::make_unique<ServerAudioStream>(m_writer, m_state);
}

void ServerAudioOutput::sendPending()
{
    sendPendingOf(m_writer, *m_state);
}

void ServerAudioOutput::dropUntilFlush()
{
    m_state->pending.clear();
    m_state->dropping = true;
}

QByteArray serverAudioEvent(const qint16 *frames, qsizetype frameCount, const AudioFormat &format)
{
    const qsizetype samples = frameCount * format.channels;
    QByteArray event;
    event.reserve(160 + samples * 2 * 9 / 8);
    // The byte order flag follows the host, because the samples are sent exactly as they lie in
    // memory.
    event += "705-bits=16\n705-num_channels=" + QByteArray::number(format.channels)
        + "\n705-sample_rate=" + QByteArray::number(format.sampleRate)
        + "\n705-num_samples=" + QByteArray::number(frameCount)
        + "\n705-big_endian=" + QByteArray(QSysInfo::ByteOrder == QSysInfo::BigEndian ? "1" : "0")
        + "\n705-AUDIO";
    event += '\0';
    // The data ends at the next newline, so a newline byte, and the escape byte itself, go as the
    // escape byte followed by the byte with its bit 5 flipped.
    constexpr char Escape = 0x7d;
    const char *bytes = reinterpret_cast<const char *>(frames);
    for (qsizetype i = 0; i < samples * 2; ++i) {
        const char b = bytes[i];
        // For example, a data byte 0x0a goes out as 0x7d 0x2a, and 0x7d goes out as 0x7d 0x5d.
        if (b == '\n' || b == Escape) {
            event += Escape;
            event += char(b ^ 0x20);
        } else {
            event += b;
        }
    }
    event += "\n705 AUDIO\n";
    return event;
}
