#pragma once

#include "audiooutput.h"

#include <QString>

// Passes every stream on to another output and also writes each of its tracks to a WAV file,
// DIR/<stream name>-<n>.wav, n counting up from 1 past the files already there. A file is complete
// when the track ends (drain or flush returns).
class WavOutput final : public AudioOutput
{
public:
    WavOutput(const QString &directory, std::unique_ptr<AudioOutput> device);
    std::unique_ptr<AudioStream> openStream(const QString &name, const AudioFormat &format) override;

private:
    QString m_directory;
    std::unique_ptr<AudioOutput> m_device;
};
