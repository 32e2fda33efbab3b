#pragma once

#include "wavevolume.h"

#include <memory>

// The output volume of the sound server's default sink, asked of PulseAudio (or PipeWire's
// PulseAudio service) directly: one connection and two exchanges, where ALSA's way to the same
// sink opens its configuration, its PulseAudio hook and mixer plugin, and connects twice. It reads
// and sets the sink as ALSA's PulseAudio mixer shows it (one element over the sink's channels,
// 0 to the sink's normal volume), so both give the same numbers. Where no sound server answers, the
// fallback mixer is asked instead. Nothing is kept between calls.
class PulseWaveVolume final : public WaveVolume
{
public:
    explicit PulseWaveVolume(std::unique_ptr<WaveVolume> withoutServer);
    ~PulseWaveVolume() override;

    bool supported() override;
    quint32 get() override;
    void set(quint32 value) override;
    std::optional<quint32> read() override;

private:
    std::unique_ptr<WaveVolume> m_withoutServer;
};
