/*
 * Reads and sets the playback volume of the ALSA "default" mixer's Master or PCM element, loading
 * libasound at run time so that a system without it simply has no mixer. Each call opens a fresh
 * Mixer, uses its element and closes it on return, so nothing stays open between calls. A volume
 * travels as one 32-bit value, the left channel in the low 16 bits and the right in the high 16,
 * each from 0 to 65535; WaveLevels converts those to and from the element's own raw range.
 */
#include "alsawavevolume.h"

#include "sharedlibrary.h"

#include <alsa/asoundlib.h>

#include <alloca.h>

#include <array>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace {

// libasound, opened by the first mixer (on the services' own thread at start) rather than with the
// program: its loading then runs beside the start-up instead of before it.
struct Libasound
{
    decltype(&snd_lib_error_set_handler) lib_error_set_handler = nullptr;
    decltype(&snd_mixer_attach) mixer_attach = nullptr;
    decltype(&snd_mixer_close) mixer_close = nullptr;
    decltype(&snd_mixer_find_selem) mixer_find_selem = nullptr;
    decltype(&snd_mixer_load) mixer_load = nullptr;
    decltype(&snd_mixer_open) mixer_open = nullptr;
    decltype(&snd_mixer_selem_get_playback_volume) mixer_selem_get_playback_volume = nullptr;
    decltype(&snd_mixer_selem_get_playback_volume_range) mixer_selem_get_playback_volume_range = nullptr;
    decltype(&snd_mixer_selem_has_playback_channel) mixer_selem_has_playback_channel = nullptr;
    decltype(&snd_mixer_selem_has_playback_volume) mixer_selem_has_playback_volume = nullptr;
    decltype(&snd_mixer_selem_id_set_index) mixer_selem_id_set_index = nullptr;
    decltype(&snd_mixer_selem_id_set_name) mixer_selem_id_set_name = nullptr;
    decltype(&snd_mixer_selem_id_sizeof) mixer_selem_id_sizeof = nullptr;
    decltype(&snd_mixer_selem_is_playback_mono) mixer_selem_is_playback_mono = nullptr;
    decltype(&snd_mixer_selem_register) mixer_selem_register = nullptr;
    decltype(&snd_mixer_selem_set_playback_volume) mixer_selem_set_playback_volume = nullptr;
    decltype(&snd_mixer_selem_set_playback_volume_all) mixer_selem_set_playback_volume_all = nullptr;
    // True only when every symbol resolved; Mixer checks it before making any call through these
    // pointers.
    bool loaded = false;
};

const Libasound &alsa()
{
    // A static local, so the library is looked up once, on the first call, and later calls reuse
    // the result.
    static const Libasound api = [] {
        SharedLibrary library("libasound.so.2");
        Libasound found;
        // The && chain stops at the first symbol not found, leaving loaded false.
        found.loaded = library.resolve(found.lib_error_set_handler, "snd_lib_error_set_handler")
                      && library.resolve(found.mixer_attach, "snd_mixer_attach")
                      && library.resolve(found.mixer_close, "snd_mixer_close")
                      && library.resolve(found.mixer_find_selem, "snd_mixer_find_selem")
                      && library.resolve(found.mixer_load, "snd_mixer_load")
                      && library.resolve(found.mixer_open, "snd_mixer_open")
                      && library.resolve(found.mixer_selem_get_playback_volume, "snd_mixer_selem_get_playback_volume")
                      && library.resolve(found.mixer_selem_get_playback_volume_range, "snd_mixer_selem_get_playback_volume_range")
                      && library.resolve(found.mixer_selem_has_playback_channel, "snd_mixer_selem_has_playback_channel")
                      && library.resolve(found.mixer_selem_has_playback_volume, "snd_mixer_selem_has_playback_volume")
                      && library.resolve(found.mixer_selem_id_set_index, "snd_mixer_selem_id_set_index")
                      && library.resolve(found.mixer_selem_id_set_name, "snd_mixer_selem_id_set_name")
                      && library.resolve(found.mixer_selem_id_sizeof, "snd_mixer_selem_id_sizeof")
                      && library.resolve(found.mixer_selem_is_playback_mono, "snd_mixer_selem_is_playback_mono")
                      && library.resolve(found.mixer_selem_register, "snd_mixer_selem_register")
                      && library.resolve(found.mixer_selem_set_playback_volume, "snd_mixer_selem_set_playback_volume")
                      && library.resolve(found.mixer_selem_set_playback_volume_all, "snd_mixer_selem_set_playback_volume_all");
        return found;
    }();
    return api;
}

// ALSA prints every failed lookup to standard error ("cannot find card '0'") on a machine without a
// sound card; a missing mixer is an answer here, not an error.
void silentAlsaError(const char *, int, const char *, int, const char *, ...) {}

class Mixer
{
public:
    Mixer()
    {
        if (!alsa().loaded)
            return;   // no ALSA: no mixer, as on a machine without one
        // The silent handler is in place only while the mixer is opened; passing nullptr
        // afterwards puts ALSA's default handler back.
        alsa().lib_error_set_handler(&silentAlsaError);
        open("default");
        alsa().lib_error_set_handler(nullptr);
    }
    ~Mixer() { close(); }
    Mixer(const Mixer &) = delete;
    Mixer &operator=(const Mixer &) = delete;

    snd_mixer_elem_t *element() const { return m_element; }

private:
    bool open(const char *device)
    {
        if (alsa().mixer_open(&m_handle, 0) < 0) {
            m_handle = nullptr;
            return false;
        }
        // A failure at any step closes the handle, so element() stays null.
        if (alsa().mixer_attach(m_handle, device) < 0 || alsa().mixer_selem_register(m_handle, nullptr, nullptr) < 0
            || alsa().mixer_load(m_handle) < 0) {
            close();
            return false;
        }
        // The selem id is opaque and its size is known only at run time, hence alloca; it lives on
        // open's stack and is used only inside open.
        const size_t idSize = alsa().mixer_selem_id_sizeof();
        auto *id = static_cast<snd_mixer_selem_id_t *>(alloca(idSize));
        std::memset(id, 0, idSize);
        // Master is tried first, then PCM; the first one found that has a playback volume is used.
        // If neither has one, the mixer is closed.
        for (const char *name : {"Master", "PCM"}) {
            alsa().mixer_selem_id_set_index(id, 0);
            alsa().mixer_selem_id_set_name(id, name);
            snd_mixer_elem_t *element = alsa().mixer_find_selem(m_handle, id);
            if (element && alsa().mixer_selem_has_playback_volume(element)) {
                m_element = element;
                return true;
            }
        }
        close();
        return false;
    }

    // Can be called more than once; it clears both pointers, so after a failed open element() is
    // null.
    void close()
    {
        if (m_handle)
            alsa().mixer_close(m_handle);
        m_handle = nullptr;
        m_element = nullptr;
    }

    snd_mixer_t *m_handle = nullptr;
    snd_mixer_elem_t *m_element = nullptr;
};

// Example: range 0 to 87, left raw 87 and right raw 44 give left 65535 and right 33144, returned
// as 65535 | (33144 << 16).
quint32 volumeOf(snd_mixer_elem_t *element)
{
    long min = 0;
    long max = 0;
    alsa().mixer_selem_get_playback_volume_range(element, &min, &max);
    const auto level = [&](snd_mixer_selem_channel_id_t channel) -> quint32 {
        long raw = min;
        // A channel whose volume cannot be read counts as 0.
        if (alsa().mixer_selem_get_playback_volume(element, channel, &raw) < 0)
            return 0;
        return WaveLevels::level(raw, min, max);
    };
    // A mono element (one volume for all channels) reads the same on both sides.
    const quint32 left = level(SND_MIXER_SCHN_FRONT_LEFT);
    const quint32 right = alsa().mixer_selem_is_playback_mono(element) ? left : level(SND_MIXER_SCHN_FRONT_RIGHT);
    return left | (right << 16);
}

} // namespace

quint32 WaveLevels::level(long raw, long min, long max)
{
    // An empty or inverted range would divide by zero; it reads as 0.
    if (max <= min)
        return 0;
    // raw is clamped into the range first. Example: min 0, max 100, raw 50 gives 0.5 × 65535 =
    // 32767.5, which rounds to 32768.
    const double share = double(qBound(min, raw, max) - min) / double(max - min);
    return quint32(std::lround(share * 65535.0));
}

long WaveLevels::raw(quint32 level, long min, long max)
{
    // The inverse of level: 32768 on a 0 to 100 range gives 50.0008, which rounds to 50.
    return min + std::lround(double(level) / 65535.0 * double(max - min));
}

bool WaveLevels::takesRight(int channel)
{
    // Only these right-side channels take the high word; every other channel, centre and woofer
    // included, takes the low word.
    return channel == SND_MIXER_SCHN_FRONT_RIGHT || channel == SND_MIXER_SCHN_REAR_RIGHT
        || channel == SND_MIXER_SCHN_SIDE_RIGHT;
}

bool AlsaWaveVolume::supported()
{
    // Opens and closes a whole mixer just to see whether a usable element exists.
    return Mixer().element() != nullptr;
}

quint32 AlsaWaveVolume::get()
{
    // A missing mixer reads as 0 here; read() tells that case apart by returning nothing.
    return read().value_or(0);
}

std::optional<quint32> AlsaWaveVolume::read()
{
    const Mixer mixer;
    if (!mixer.element())
        return std::nullopt;
    return volumeOf(mixer.element());
}

void AlsaWaveVolume::set(quint32 value)
{
    const Mixer mixer;
    snd_mixer_elem_t *element = mixer.element();
    if (!element)
        return;
    long min = 0;
    long max = 0;
    alsa().mixer_selem_get_playback_volume_range(element, &min, &max);
    // Each 16-bit half is scaled to the element's raw range on its own.
    const long left = WaveLevels::raw(value & 0xffff, min, max);
    const long right = WaveLevels::raw(value >> 16, min, max);
    if (alsa().mixer_selem_is_playback_mono(element)) {
        // Like a mono wave-out device: the low word is the volume, the high word is ignored.
        alsa().mixer_selem_set_playback_volume_all(element, left);
        return;
    }
    // SND_MIXER_SCHN_LAST is included; only the channels the element reports having are set.
    for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
        const auto channel = static_cast<snd_mixer_selem_channel_id_t>(c);
        if (alsa().mixer_selem_has_playback_channel(element, channel))
            alsa().mixer_selem_set_playback_volume(element, channel, WaveLevels::takesRight(c) ? right : left);
    }
}
