#pragma once

#include "audiooutput.h"

// Streams on the PulseAudio server (PipeWire's pulse service too), through the simple API: each
// stream is its own connection, used by its owner's thread only. A stream whose server does not
// answer, or goes away, plays on without sound at real-time pace and tries the server again at its
// next track.
class PulseOutput final : public AudioOutput
{
public:
    explicit PulseOutput(const QString &applicationName = QStringLiteral("Vokari"));
    std::unique_ptr<AudioStream> openStream(const QString &name, const AudioFormat &format) override;

private:
    QString m_applicationName;
};
