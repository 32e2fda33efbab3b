#pragma once

#include "wavevolume.h"

// The output volume through the ALSA simple mixer: element "Master", else "PCM", of the "default"
// control device; where a sound server runs and ALSA routes "default" to it, the volume of its
// default sink. Each channel's 0..65535 maps linearly onto the element's own range. The mixer is
// opened for each call and closed again: nothing is kept between calls.
// ALSA's "pulse" device is not tried. This mixer is asked where the sound server itself did not
// answer (PulseWaveVolume asks it directly, on every call, so a server started later is found);
// the plugin would only try the same server again, and could start one, which asking for the
// volume must not do.
class AlsaWaveVolume final : public WaveVolume
{
public:
    bool supported() override;
    quint32 get() override;
    void set(quint32 value) override;
    std::optional<quint32> read() override;
};

// How a wave-out volume (0..65535 per side) lands on a mixer element's channels. The sound server's
// own volume uses the same rules, so it gives the numbers that ALSA's PulseAudio mixer gives.
namespace WaveLevels {
// The level of a raw value within the element's range [min, max], clamped to it.
quint32 level(long raw, long min, long max);
// The raw value for a level within [min, max].
long raw(quint32 level, long min, long max);
// Whether ALSA's channel number c (front, rear and side right) takes the right side's level.
bool takesRight(int channel);
} // namespace WaveLevels
