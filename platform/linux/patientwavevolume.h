#pragma once

#include "wavevolume.h"

#include <chrono>
#include <memory>

// A mixer asked on a thread of its own, so a sound server that accepts but never answers (the
// ALSA mixer of PulseAudio waits for it 30 s per call) cannot hold the GUI thread. A question
// waits at most `patience` for its answer (a question still on its way is not asked again): whether
// the mixer is supported is then "no", a volume is the last one known. A change is waited for
// likewise, but not at all while the mixer hangs already; then only the newest change is kept.
class PatientWaveVolume final : public WaveVolume
{
public:
    PatientWaveVolume(std::unique_ptr<WaveVolume> mixer, std::chrono::milliseconds patience);
    ~PatientWaveVolume() override;

    bool supported() override;
    quint32 get() override;
    void set(quint32 value) override;
    std::optional<quint32> read() override;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;   // shared with the thread, which may outlive this object
    std::chrono::milliseconds m_patience;
};
