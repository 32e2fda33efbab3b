#pragma once

#include "audiooutput.h"

#include <chrono>

// Streams on the PulseAudio server (PipeWire's pulse service too), through its asynchronous API:
// each stream is its own connection with an event loop thread of its own, played by its owner's
// thread only. Connecting waits at most about two seconds: a server that accepts but never
// answers would hold a connection for 30 s. A stream without a server, or whose server went away,
// plays on without sound at real-time pace while a connection is tried again in the background;
// it is taken up at a track's end.
//
// A stream that has played nothing for restAfter is corked, and uncorked by the next track: a
// playing stream keeps the server mixing for it and its sink from suspending. The connection
// stays; an open stream exchanges nothing with the server while it plays nothing, so an idle
// program does not wake, and the next track's first sound waits for no new connection.
class PulseOutput final : public AudioOutput
{
public:
    static constexpr std::chrono::milliseconds DefaultRest{5000};

    explicit PulseOutput(const QString &applicationName = QStringLiteral("Vokari"),
                         std::chrono::milliseconds restAfter = DefaultRest);
    std::unique_ptr<AudioStream> openStream(const QString &name, const AudioFormat &format) override;

private:
    QString m_applicationName;
    std::chrono::milliseconds m_restAfter;
};
