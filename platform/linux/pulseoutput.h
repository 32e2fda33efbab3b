#pragma once

#include "audiooutput.h"

#include <chrono>

// Streams on the PulseAudio server (PipeWire's pulse service too), through the simple API: each
// stream is its own connection, used by its owner's thread only. Connecting waits at most about
// two seconds: a server that accepts but never answers would hold the simple API for 30 s. A
// stream without a server, or whose server went away, plays on without sound at real-time pace
// while a connection is tried again in the background; it is taken up at a track's end.
//
// A stream that has played nothing for restAfter is closed, and opened again for the next track:
// an open stream costs the sound server and this process a timing update every second or two,
// for as long as it is open, which would keep an idle program waking.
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
