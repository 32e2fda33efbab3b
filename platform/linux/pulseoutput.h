#pragma once

#include "audiooutput.h"

// Streams on the PulseAudio server (PipeWire's pulse service too), through the simple API: each
// stream is its own connection, used by its owner's thread only. Connecting waits at most about
// two seconds: a server that accepts but never answers would hold the simple API for 30 s. A
// stream without a server, or whose server went away, plays on without sound at real-time pace
// while a connection is tried again in the background; it is taken up at a track's end.
class PulseOutput final : public AudioOutput
{
public:
    explicit PulseOutput(const QString &applicationName = QStringLiteral("Vokari"));
    std::unique_ptr<AudioStream> openStream(const QString &name, const AudioFormat &format) override;

private:
    QString m_applicationName;
};
