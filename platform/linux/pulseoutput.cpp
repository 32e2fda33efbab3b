#include "pulseoutput.h"

#include "nulloutput.h"
#include "sharedlibrary.h"

#include <QDebug>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The sound server's client library, opened by the first stream, on that stream's thread: it and
// what it brings (some fifteen libraries) then load beside the start-up, not before it.
struct Libpulse
{
    decltype(&pa_simple_drain) simple_drain = nullptr;
    decltype(&pa_simple_flush) simple_flush = nullptr;
    decltype(&pa_simple_free) simple_free = nullptr;
    decltype(&pa_simple_new) simple_new = nullptr;
    decltype(&pa_simple_write) simple_write = nullptr;
    decltype(&pa_strerror) strerror = nullptr;
    QString error;   // empty when all were found
};

const Libpulse &libpulse()
{
    static const Libpulse loaded = [] {
        SharedLibrary library("libpulse-simple.so.0");
        Libpulse api;
        const bool found = library.resolve(api.simple_drain, "pa_simple_drain")
                           && library.resolve(api.simple_flush, "pa_simple_flush")
                           && library.resolve(api.simple_free, "pa_simple_free")
                           && library.resolve(api.simple_new, "pa_simple_new")
                           && library.resolve(api.simple_write, "pa_simple_write")
                           && library.resolve(api.strerror, "pa_strerror");
        if (!found)
            api.error = u"the sound server's client library could not be loaded: "_s + library.error();
        return api;
    }();
    return loaded;
}

// As the library counts it: whole frames of that format.
uint32_t usecToBytes(pa_usec_t usec, const pa_sample_spec *format)
{
    return uint32_t(usec * format->rate / 1000000) * format->channels * 2;   // 16-bit samples
}

// What went wrong with a connection, also when there was no library to ask.
QByteArray describe(int error)
{
    const Libpulse &pa = libpulse();
    return pa.error.isEmpty() ? QByteArray(pa.strerror(error)) : pa.error.toLocal8Bit();
}

// Small, so "speaking" ends when the sound ends and a purge is heard at once.
constexpr pa_usec_t TargetLength = 60 * 1000;
constexpr pa_usec_t StartThreshold = 20 * 1000;
// The server asks for more audio in steps this small, so a writer's small piece goes in as soon as
// that much has been heard (the server's default step, a quarter of the buffer, would hold a
// write, and with it a stop, for 15 ms).
constexpr pa_usec_t RequestStep = 5 * 1000;
constexpr auto RetryAfter = std::chrono::seconds(5);
constexpr auto ConnectPatience = std::chrono::seconds(2);

// One pa_simple_new on a thread of its own, since it cannot be given a time-out. Whoever gives up
// waiting leaves it behind; a connection that comes too late for an owner that is gone is closed.
class ConnectAttempt
{
public:
    static std::shared_ptr<ConnectAttempt> start(const QByteArray &application, const QByteArray &name,
                                                 const pa_sample_spec &format, const pa_buffer_attr &attributes)
    {
        auto attempt = std::make_shared<ConnectAttempt>();
        std::thread([attempt, application, name, format, attributes] {
            int error = 0;
            pa_simple *stream = libpulse().error.isEmpty()
                ? libpulse().simple_new(nullptr, application.constData(), PA_STREAM_PLAYBACK, nullptr, name.constData(),
                                        &format, nullptr, &attributes, &error)
                : nullptr;
            std::lock_guard lock(attempt->m_mutex);
            attempt->m_done = true;
            attempt->m_error = error;
            if (attempt->m_abandoned) {
                if (stream)
                    libpulse().simple_free(stream);
            } else {
                attempt->m_stream = stream;
            }
            attempt->m_finished.notify_all();
        }).detach();
        return attempt;
    }

    // Waits up to patience; true when the attempt has ended (with or without a stream).
    bool wait(std::chrono::milliseconds patience)
    {
        std::unique_lock lock(m_mutex);
        return m_finished.wait_for(lock, patience, [&] { return m_done; });
    }

    // The stream once done (nullptr when it failed); ownership passes to the caller.
    pa_simple *take(int &error)
    {
        std::lock_guard lock(m_mutex);
        error = m_error;
        return std::exchange(m_stream, nullptr);
    }

    void abandon()
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        if (m_stream)
            libpulse().simple_free(std::exchange(m_stream, nullptr));
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    bool m_abandoned = false;
    int m_error = 0;
    pa_simple *m_stream = nullptr;
};

class PulseStream final : public AudioStream
{
public:
    PulseStream(const QString &applicationName, const QString &name, const AudioFormat &format,
                std::chrono::milliseconds restAfter)
        : m_applicationName(applicationName.toUtf8())
        , m_name(name.toUtf8())
        , m_format(format)
        , m_restAfter(restAfter)
        , m_fallback(format)
    {
        std::lock_guard lock(m_mutex);
        connectToServer(ConnectPatience);
    }

    ~PulseStream() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_restChanged.notify_all();
        if (m_rester.joinable())
            m_rester.join();
        if (m_attempt)
            m_attempt->abandon();
        if (m_stream)
            libpulse().simple_free(m_stream);
    }

    bool withoutSound() const override
    {
        std::lock_guard lock(m_mutex);
        return !m_stream && !m_resting;
    }

    bool write(const qint16 *frames, qsizetype frameCount) override
    {
        std::lock_guard lock(m_mutex);
        m_inTrack = true;
        if (m_resting)
            wakeUp();
        if (m_stream) {
            int error = 0;
            const size_t bytes = size_t(frameCount) * size_t(m_format.channels) * sizeof(qint16);
            if (libpulse().simple_write(m_stream, frames, bytes, &error) == 0)
                return true;
            qWarning("Audio stream %s failed: %s", m_name.constData(), describe(error).constData());
            disconnectFromServer();
        }
        m_fallback.write(frames, frameCount);
        return false;
    }

    void flush() override
    {
        std::lock_guard lock(m_mutex);
        int error = 0;
        if (m_stream && libpulse().simple_flush(m_stream, &error) != 0)
            disconnectFromServer();
        m_fallback.flush();
        endTrack();
    }

    void drain() override
    {
        std::lock_guard lock(m_mutex);
        int error = 0;
        if (m_stream && m_inTrack && libpulse().simple_drain(m_stream, &error) != 0)
            disconnectFromServer();
        m_fallback.drain();
        endTrack();
    }

    void prepare() override
    {
        std::lock_guard lock(m_mutex);
        if (m_resting)
            wakeUp();
    }

private:
    using Clock = std::chrono::steady_clock;

    // Starts an attempt and waits for it at most `patience`; one that takes longer goes on in the
    // background and is looked at again by takeUpConnection(). With m_mutex held, as everything
    // below.
    void connectToServer(std::chrono::milliseconds patience)
    {
        m_lastAttempt = Clock::now();
        pa_sample_spec sampleFormat{};
        sampleFormat.format = PA_SAMPLE_S16LE;
        sampleFormat.rate = uint32_t(m_format.sampleRate);
        sampleFormat.channels = uint8_t(m_format.channels);
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.tlength = uint32_t(usecToBytes(TargetLength, &sampleFormat));
        attributes.prebuf = uint32_t(usecToBytes(StartThreshold, &sampleFormat));
        attributes.minreq = uint32_t(usecToBytes(RequestStep, &sampleFormat));
        attributes.fragsize = uint32_t(-1);
        m_attempt = ConnectAttempt::start(m_applicationName, m_name, sampleFormat, attributes);
        if (m_attempt->wait(patience))
            takeUpConnection();
        else if (!m_warned) {
            qInfo("The sound server does not answer %s: playing without sound meanwhile", m_name.constData());
            m_warned = true;
        }
    }

    void takeUpConnection()
    {
        if (!m_attempt || !m_attempt->wait(std::chrono::milliseconds(0)))
            return;
        int error = 0;
        m_stream = m_attempt->take(error);
        m_attempt.reset();
        if (m_stream)
            armRest();                    // also a stream that is opened and never played
        if (!m_stream && !m_warned) {
            qInfo("No sound server for %s (%s): playing without sound", m_name.constData(), describe(error).constData());
            m_warned = true;
        }
    }

    void disconnectFromServer()
    {
        if (m_stream)
            libpulse().simple_free(m_stream);
        m_stream = nullptr;
    }

    void endTrack()
    {
        m_inTrack = false;
        if (m_stream) {
            armRest();
            return;
        }
        takeUpConnection();
        if (!m_stream && !m_attempt && Clock::now() - m_lastAttempt >= RetryAfter)
            connectToServer(std::chrono::milliseconds(0));   // in the background: no track waits for it
    }

    // The stream was closed for silence: open it again, as at the start.
    void wakeUp()
    {
        m_resting = false;
        connectToServer(ConnectPatience);
    }

    // From now, the stream is closed once it has played nothing for restAfter. A flood of short
    // tracks wakes the rest thread once, not once per track.
    void armRest()
    {
        m_lastEnd = Clock::now();
        if (!m_stream || m_restArmed)
            return;
        m_restArmed = true;
        if (!m_rester.joinable())
            m_rester = std::thread(&PulseStream::rest, this);
        m_restChanged.notify_all();
    }

    // On a thread of its own, asleep but for one wake-up per silence: closes the stream once
    // restAfter has passed since the last track ended with no track begun since.
    void rest()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (!m_restArmed) {
                m_restChanged.wait(lock);
                continue;
            }
            const Clock::time_point due = m_lastEnd + m_restAfter;
            if (m_inTrack || Clock::now() < due) {
                m_restChanged.wait_until(lock, m_inTrack ? Clock::now() + m_restAfter : due);
                continue;
            }
            m_restArmed = false;
            if (m_stream) {
                disconnectFromServer();
                m_resting = true;
            }
        }
    }

    const QByteArray m_applicationName;
    const QByteArray m_name;
    const AudioFormat m_format;
    const std::chrono::milliseconds m_restAfter;

    // The owner's thread plays; the rest thread only closes the stream while nothing plays.
    mutable std::mutex m_mutex;
    pa_simple *m_stream = nullptr;
    NullStream m_fallback;          // keeps the pace while there is no server
    bool m_inTrack = false;
    bool m_warned = false;
    bool m_resting = false;         // closed for silence, not lost
    bool m_restArmed = false;       // the rest thread is counting down to closing the stream
    bool m_stopping = false;
    Clock::time_point m_lastAttempt;
    Clock::time_point m_lastEnd;
    std::shared_ptr<ConnectAttempt> m_attempt;   // a connection still being made
    std::condition_variable m_restChanged;
    std::thread m_rester;
};

} // namespace

PulseOutput::PulseOutput(const QString &applicationName, std::chrono::milliseconds restAfter)
    : m_applicationName(applicationName)
    , m_restAfter(restAfter)
{
}

std::unique_ptr<AudioStream> PulseOutput::openStream(const QString &name, const AudioFormat &format)
{
    return std::make_unique<PulseStream>(m_applicationName, name, format, m_restAfter);
}
