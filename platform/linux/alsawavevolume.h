#pragma once

#include "wavevolume.h"

// The output volume through the ALSA simple mixer: element "Master", else "PCM", of the "default"
// control device. Where "default" has neither, the "pulse" device is tried: the ALSA
// configuration decides once per process whether "default" means PulseAudio, so a sound server
// started after that is still found. Either way, on PulseAudio or PipeWire this is the volume of
// the default sink. Each channel's 0..65535 maps linearly onto the element's own range. The mixer
// is opened for each call and closed again: nothing is kept between calls.
class AlsaWaveVolume final : public WaveVolume
{
public:
    bool supported() override;
    quint32 get() override;
    void set(quint32 value) override;
    std::optional<quint32> read() override;
};
