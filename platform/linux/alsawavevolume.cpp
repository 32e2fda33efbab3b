#include "alsawavevolume.h"

#include <alsa/asoundlib.h>

#include <array>
#include <cmath>
#include <cstdarg>

namespace {

// ALSA prints every failed lookup to standard error ("cannot find card '0'") on a machine without a
// sound card; a missing mixer is an answer here, not an error.
void silentAlsaError(const char *, int, const char *, int, const char *, ...) {}

class Mixer
{
public:
    Mixer()
    {
        snd_lib_error_set_handler(&silentAlsaError);
        for (const char *device : {"default", "pulse"}) {
            if (open(device))
                break;
        }
        snd_lib_error_set_handler(nullptr);
    }
    ~Mixer() { close(); }
    Mixer(const Mixer &) = delete;
    Mixer &operator=(const Mixer &) = delete;

    snd_mixer_elem_t *element() const { return m_element; }

private:
    bool open(const char *device)
    {
        if (snd_mixer_open(&m_handle, 0) < 0) {
            m_handle = nullptr;
            return false;
        }
        if (snd_mixer_attach(m_handle, device) < 0 || snd_mixer_selem_register(m_handle, nullptr, nullptr) < 0
            || snd_mixer_load(m_handle) < 0) {
            close();
            return false;
        }
        snd_mixer_selem_id_t *id = nullptr;
        snd_mixer_selem_id_alloca(&id);
        for (const char *name : {"Master", "PCM"}) {
            snd_mixer_selem_id_set_index(id, 0);
            snd_mixer_selem_id_set_name(id, name);
            snd_mixer_elem_t *element = snd_mixer_find_selem(m_handle, id);
            if (element && snd_mixer_selem_has_playback_volume(element)) {
                m_element = element;
                return true;
            }
        }
        close();
        return false;
    }

    void close()
    {
        if (m_handle)
            snd_mixer_close(m_handle);
        m_handle = nullptr;
        m_element = nullptr;
    }

    snd_mixer_t *m_handle = nullptr;
    snd_mixer_elem_t *m_element = nullptr;
};

bool isRightSide(snd_mixer_selem_channel_id_t channel)
{
    return channel == SND_MIXER_SCHN_FRONT_RIGHT || channel == SND_MIXER_SCHN_REAR_RIGHT
        || channel == SND_MIXER_SCHN_SIDE_RIGHT;
}

} // namespace

bool AlsaWaveVolume::supported()
{
    return Mixer().element() != nullptr;
}

quint32 AlsaWaveVolume::get()
{
    const Mixer mixer;
    snd_mixer_elem_t *element = mixer.element();
    if (!element)
        return 0;
    long min = 0;
    long max = 0;
    snd_mixer_selem_get_playback_volume_range(element, &min, &max);
    const auto level = [&](snd_mixer_selem_channel_id_t channel) -> quint32 {
        long raw = min;
        if (snd_mixer_selem_get_playback_volume(element, channel, &raw) < 0 || max <= min)
            return 0;
        const double share = double(qBound(min, raw, max) - min) / double(max - min);
        return quint32(std::lround(share * 65535.0));
    };
    // A mono element (one volume for all channels) reads the same on both sides.
    const quint32 left = level(SND_MIXER_SCHN_FRONT_LEFT);
    const quint32 right = snd_mixer_selem_is_playback_mono(element) ? left : level(SND_MIXER_SCHN_FRONT_RIGHT);
    return left | (right << 16);
}

void AlsaWaveVolume::set(quint32 value)
{
    const Mixer mixer;
    snd_mixer_elem_t *element = mixer.element();
    if (!element)
        return;
    long min = 0;
    long max = 0;
    snd_mixer_selem_get_playback_volume_range(element, &min, &max);
    const auto raw = [&](quint32 level) {
        return min + std::lround(double(level) / 65535.0 * double(max - min));
    };
    const long left = raw(value & 0xffff);
    const long right = raw(value >> 16);
    if (snd_mixer_selem_is_playback_mono(element)) {
        // Like a mono wave-out device: the low word is the volume, the high word is ignored.
        snd_mixer_selem_set_playback_volume_all(element, left);
        return;
    }
    for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
        const auto channel = static_cast<snd_mixer_selem_channel_id_t>(c);
        if (snd_mixer_selem_has_playback_channel(element, channel))
            snd_mixer_selem_set_playback_volume(element, channel, isRightSide(channel) ? right : left);
    }
}
