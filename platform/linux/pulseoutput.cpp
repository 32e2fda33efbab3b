#include "pulseoutput.h"

#include "nulloutput.h"

#include <QDebug>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>

namespace {

// Small, so "speaking" ends when the sound ends and a purge is heard at once.
constexpr pa_usec_t TargetLength = 60 * 1000;
constexpr pa_usec_t StartThreshold = 20 * 1000;
constexpr auto RetryAfter = std::chrono::seconds(5);

class PulseStream final : public AudioStream
{
public:
    PulseStream(const QString &applicationName, const QString &name, const AudioFormat &format)
        : m_applicationName(applicationName.toUtf8())
        , m_name(name.toUtf8())
        , m_format(format)
        , m_fallback(format)
    {
        connectToServer();
    }

    ~PulseStream() override
    {
        if (m_stream)
            pa_simple_free(m_stream);
    }

    bool write(const qint16 *frames, qsizetype frameCount) override
    {
        m_inTrack = true;
        if (m_stream) {
            int error = 0;
            const size_t bytes = size_t(frameCount) * size_t(m_format.channels) * sizeof(qint16);
            if (pa_simple_write(m_stream, frames, bytes, &error) == 0)
                return true;
            qWarning("Audio stream %s failed: %s", m_name.constData(), pa_strerror(error));
            disconnectFromServer();
        }
        m_fallback.write(frames, frameCount);
        return false;
    }

    void flush() override
    {
        int error = 0;
        if (m_stream && pa_simple_flush(m_stream, &error) != 0)
            disconnectFromServer();
        m_fallback.flush();
        endTrack();
    }

    void drain() override
    {
        int error = 0;
        if (m_stream && m_inTrack && pa_simple_drain(m_stream, &error) != 0)
            disconnectFromServer();
        m_fallback.drain();
        endTrack();
    }

private:
    void connectToServer()
    {
        m_lastAttempt = std::chrono::steady_clock::now();
        pa_sample_spec sampleFormat{};
        sampleFormat.format = PA_SAMPLE_S16LE;
        sampleFormat.rate = uint32_t(m_format.sampleRate);
        sampleFormat.channels = uint8_t(m_format.channels);
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.tlength = uint32_t(pa_usec_to_bytes(TargetLength, &sampleFormat));
        attributes.prebuf = uint32_t(pa_usec_to_bytes(StartThreshold, &sampleFormat));
        attributes.minreq = uint32_t(-1);
        attributes.fragsize = uint32_t(-1);
        int error = 0;
        m_stream = pa_simple_new(nullptr, m_applicationName.constData(), PA_STREAM_PLAYBACK, nullptr,
                                 m_name.constData(), &sampleFormat, nullptr, &attributes, &error);
        if (!m_stream && !m_warned) {
            qInfo("No sound server for %s (%s): playing without sound", m_name.constData(), pa_strerror(error));
            m_warned = true;
        }
    }

    void disconnectFromServer()
    {
        if (m_stream)
            pa_simple_free(m_stream);
        m_stream = nullptr;
    }

    void endTrack()
    {
        m_inTrack = false;
        if (!m_stream && std::chrono::steady_clock::now() - m_lastAttempt >= RetryAfter)
            connectToServer();
    }

    QByteArray m_applicationName;
    QByteArray m_name;
    AudioFormat m_format;
    pa_simple *m_stream = nullptr;
    NullStream m_fallback;          // keeps the pace while there is no server
    bool m_inTrack = false;
    bool m_warned = false;
    std::chrono::steady_clock::time_point m_lastAttempt;
};

} // namespace

PulseOutput::PulseOutput(const QString &applicationName)
    : m_applicationName(applicationName)
{
}

std::unique_ptr<AudioStream> PulseOutput::openStream(const QString &name, const AudioFormat &format)
{
    return std::make_unique<PulseStream>(m_applicationName, name, format);
}
