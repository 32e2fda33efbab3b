#pragma once

#include "audiooutput.h"

#include <memory>

class ProtocolWriter;

// Audio handed back to Speech Dispatcher (its "server" audio output method) as "705 AUDIO" events,
// which the server queues in order with the index marks and plays itself. Writes do not wait for
// playback; stopping what the server has queued is the server's business.
//
// The first audio of a track goes out at once, so the server can start playing; after that audio
// is sent in blocks of about 100 ms rather than in the voice's 5 ms pieces, to spare the server a
// few hundred events a second. Whoever writes an event that must follow the audio before it (an
// index mark) calls sendPending() first.
class ServerAudioOutput final : public AudioOutput
{
public:
    explicit ServerAudioOutput(ProtocolWriter &writer);
    ~ServerAudioOutput() override;
    std::unique_ptr<AudioStream> openStream(const QString &name, const AudioFormat &format) override;

    // These two with the writer's lock held.
    void sendPending();
    // When a message is stopped: audio written from now on belongs to it and is dropped, until the
    // voice flushes its stream (which it does after a purge, once the piece it may hold has gone),
    // so none of it reaches the server as the next message's.
    void dropUntilFlush();

    struct State;

private:
    ProtocolWriter &m_writer;
    std::shared_ptr<State> m_state;      // shared with the stream; under the writer's lock
};

// The "705" event for frames (16-bit, native byte order), with the server's escaping of the data.
QByteArray serverAudioEvent(const qint16 *frames, qsizetype frameCount, const AudioFormat &format);
