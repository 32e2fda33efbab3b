#include "pulsewavevolume.h"

#include "alsawavevolume.h"
#include "libpulse.h"

#include <QDeadlineTimer>

#include <optional>

namespace {

// How long the server may take to accept the connection, and then to answer each question.
constexpr int AnswerMilliseconds = 1000;
constexpr const char *DefaultSink = "@DEFAULT_SINK@";

// One connection to the sound server on a main loop of its own, run on the caller's thread.
class ServerSession
{
public:
    ServerSession()
    {
        const Libpulse &pa = libpulse();
        if (!pa.error.isEmpty())
            return;
        m_loop = pa.mainloop_new();
        if (!m_loop)
            return;
        m_context = pa.context_new(pa.mainloop_get_api(m_loop), "Vokari");
        // No autospawn: asking for the volume must not start a sound server.
        if (!m_context || pa.context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
        run([&] {
            state = pa.context_get_state(m_context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        m_ready = state == PA_CONTEXT_READY;
    }
    ~ServerSession()
    {
        const Libpulse &pa = libpulse();
        if (m_context) {
            pa.context_disconnect(m_context);
            pa.context_unref(m_context);
        }
        if (m_loop)
            pa.mainloop_free(m_loop);
    }
    ServerSession(const ServerSession &) = delete;
    ServerSession &operator=(const ServerSession &) = delete;

    bool ready() const { return m_ready; }

    // The default sink's volume; nothing when there is no sink or no answer.
    std::optional<pa_cvolume> sinkVolume()
    {
        struct Answer
        {
            bool done = false;
            std::optional<pa_cvolume> volume;
        } answer;
        const auto take = [](pa_context *, const pa_sink_info *info, int last, void *data) {
            auto *a = static_cast<Answer *>(data);
            if (last)
                a->done = true;
            else if (info)
                a->volume = info->volume;
        };
        if (!finish(libpulse().context_get_sink_info_by_name(m_context, DefaultSink, take, &answer),
                    [&] { return answer.done; }))
            return std::nullopt;
        return answer.volume;
    }

    void setSinkVolume(const pa_cvolume &volume)
    {
        bool done = false;
        const auto take = [](pa_context *, int, void *data) { *static_cast<bool *>(data) = true; };
        finish(libpulse().context_set_sink_volume_by_name(m_context, DefaultSink, &volume, take, &done),
               [&] { return done; });
    }

private:
    template<typename Done>
    bool finish(pa_operation *operation, Done done)
    {
        if (!operation)
            return false;
        const bool answered = run(done);
        libpulse().operation_unref(operation);
        return answered;
    }

    // Runs the loop until done() or the time is up; false when it is up or the loop fails.
    template<typename Done>
    bool run(Done done)
    {
        const Libpulse &pa = libpulse();
        const QDeadlineTimer deadline(AnswerMilliseconds);
        while (!done()) {
            const qint64 left = deadline.remainingTime();
            if (left <= 0 || pa.mainloop_prepare(m_loop, int(left * 1000)) < 0 || pa.mainloop_poll(m_loop) < 0
                || pa.mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return true;
    }

    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_ready = false;
};

// ALSA's PulseAudio mixer shows the sink's channels in their order as the element's channels, with
// the range 0 to the sink's normal volume. Left is the first, right the second.
constexpr long SinkRangeTop = PA_VOLUME_NORM;

} // namespace

PulseWaveVolume::PulseWaveVolume(std::unique_ptr<WaveVolume> withoutServer)
    : m_withoutServer(std::move(withoutServer))
{
}

PulseWaveVolume::~PulseWaveVolume() = default;

std::optional<quint32> PulseWaveVolume::read()
{
    ServerSession server;
    if (!server.ready())
        return m_withoutServer->read();
    const std::optional<pa_cvolume> volume = server.sinkVolume();
    if (!volume || volume->channels == 0)
        return std::nullopt;
    const quint32 left = WaveLevels::level(long(volume->values[0]), 0, SinkRangeTop);
    const quint32 right = volume->channels > 1 ? WaveLevels::level(long(volume->values[1]), 0, SinkRangeTop) : left;
    return left | (right << 16);
}

bool PulseWaveVolume::supported()
{
    return read().has_value();
}

quint32 PulseWaveVolume::get()
{
    return read().value_or(0);
}

void PulseWaveVolume::set(quint32 value)
{
    ServerSession server;
    if (!server.ready()) {
        m_withoutServer->set(value);
        return;
    }
    std::optional<pa_cvolume> volume = server.sinkVolume();
    if (!volume || volume->channels == 0)
        return;
    const auto left = pa_volume_t(WaveLevels::raw(value & 0xffff, 0, SinkRangeTop));
    const auto right = pa_volume_t(WaveLevels::raw(value >> 16, 0, SinkRangeTop));
    // Like a mono wave-out device: the low word is the volume, the high word is ignored.
    for (unsigned c = 0; c < volume->channels; ++c)
        volume->values[c] = volume->channels > 1 && WaveLevels::takesRight(int(c)) ? right : left;
    server.setSinkVolume(*volume);
}
