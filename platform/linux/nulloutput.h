#pragma once

#include "audiooutput.h"

#include <chrono>

// A stream without a device: it takes audio at real-time pace, as a sound card with a short buffer
// would, and discards it. Used when asked for (VOKARI_AUDIO=null) and when no sound server answers.
class NullStream final : public AudioStream
{
public:
    explicit NullStream(const AudioFormat &format);
    bool write(const qint16 *frames, qsizetype frameCount) override;
    void flush() override;
    void drain() override;

private:
    using Clock = std::chrono::steady_clock;
    AudioFormat m_format;
    Clock::time_point m_playedOutAt{}; // when the last frame written will have been heard
};

class NullOutput final : public AudioOutput
{
public:
    std::unique_ptr<AudioStream> openStream(const QString &name, const AudioFormat &format) override;
};
