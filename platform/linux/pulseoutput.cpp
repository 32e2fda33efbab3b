#include "pulseoutput.h"

#include "libpulse.h"
#include "nulloutput.h"

#include <QDebug>

#include <chrono>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

// Small, so "speaking" ends when the sound ends and a purge is heard at once.
constexpr pa_usec_t TargetLength = 60 * 1000;
constexpr pa_usec_t StartThreshold = 20 * 1000;
// The server asks for more audio in steps this small, so a writer's small piece goes in as soon as
// that much has been heard (the server's default step, a quarter of the buffer, would hold a
// write, and with it a stop, for 15 ms).
constexpr pa_usec_t RequestStep = 5 * 1000;
constexpr auto RetryAfter = std::chrono::seconds(5);
// A server that accepts a connection and never answers would hold it for the library's own
// time-out, 30 s.
constexpr auto ConnectPatience = std::chrono::seconds(2);

// As the library counts it: whole frames of that format.
uint32_t usecToBytes(pa_usec_t usec, const pa_sample_spec &format)
{
    return uint32_t(usec * format.rate / 1000000) * format.channels * 2;   // 16-bit samples
}

pa_usec_t usecOf(Clock::duration duration)
{
    return pa_usec_t(std::max<qint64>(0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count()));
}

// The lock of a stream's event loop, for std::unique_lock; none while there is no loop (no
// library): the owner's thread is then the only one.
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop *&loop) : m_loop(loop) {}
    void lock() { if (m_loop) libpulse().threaded_mainloop_lock(m_loop); }
    void unlock() { if (m_loop) libpulse().threaded_mainloop_unlock(m_loop); }

private:
    pa_threaded_mainloop *&m_loop;
};

// One connection and one stream on it, served by an event loop of their own; the owner's thread
// plays, the loop's thread runs the library's callbacks. Everything below the public functions
// runs with the loop's lock held (the callbacks have it from the loop).
//
// The stream is made without automatic timing updates: nothing here reads its latency, and with
// them an open stream, even corked, asks the server for its timing every 1.5 s at most for as long
// as it is open. Without them a stream that plays nothing exchanges nothing with the server, and
// the loop's thread sleeps in poll with no timer.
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
        const Libpulse &pa = libpulse();
        if (pa.error.isEmpty())
            m_loop = pa.threaded_mainloop_new();
        if (m_loop) {
            const QByteArray threadName = "pulse " + m_name.left(9);   // a thread name has 15 bytes
            pa.threaded_mainloop_set_name(m_loop, threadName.constData());
            if (pa.threaded_mainloop_start(m_loop) < 0) {
                pa.threaded_mainloop_free(m_loop);
                m_loop = nullptr;
            }
        }
        if (!m_loop) {
            qInfo("No sound server for %s (%s): playing without sound", m_name.constData(),
                  pa.error.isEmpty() ? "no event loop" : qPrintable(pa.error));
            m_warned = true;
            return;
        }
        std::lock_guard lock(m_lock);
        pa_mainloop_api *api = pa.threaded_mainloop_get_api(m_loop);
        m_restTimer = api->time_new(api, nullptr, &PulseStream::restDue, this);   // not armed yet
        connectToServer(ConnectPatience);
    }

    ~PulseStream() override
    {
        if (!m_loop)
            return;
        const Libpulse &pa = libpulse();
        {
            std::lock_guard lock(m_lock);
            closeConnection();
            pa_mainloop_api *api = pa.threaded_mainloop_get_api(m_loop);
            api->time_free(m_restTimer);
        }
        pa.threaded_mainloop_stop(m_loop);
        pa.threaded_mainloop_free(m_loop);
    }

    bool withoutSound() const override
    {
        std::lock_guard lock(m_lock);
        return !m_live;
    }

    bool write(const qint16 *frames, qsizetype frameCount) override
    {
        {
            std::lock_guard lock(m_lock);
            if (!m_inTrack) {
                m_inTrack = true;
                wakeUp();
            }
            if (m_live) {
                if (writeToServer(reinterpret_cast<const char *>(frames),
                                  size_t(frameCount) * size_t(m_format.channels) * sizeof(qint16)))
                    return true;
                qWarning("Audio stream %s failed: %s", m_name.constData(), describe().constData());
                closeConnection();
            }
        }
        m_fallback.write(frames, frameCount);   // sleeps: not with the loop's lock
        return false;
    }

    void flush() override
    {
        std::lock_guard lock(m_lock);
        if (m_live && m_inTrack && !complete(libpulse().stream_flush(m_stream, &PulseStream::finished, this)))
            closeConnection();
        m_fallback.flush();
        endTrack();
    }

    void drain() override
    {
        {
            std::lock_guard lock(m_lock);
            if (m_live && m_inTrack && !complete(libpulse().stream_drain(m_stream, &PulseStream::finished, this)))
                closeConnection();
        }
        m_fallback.drain();
        std::lock_guard lock(m_lock);
        endTrack();
    }

    void prepare() override
    {
        std::lock_guard lock(m_lock);
        if (m_inTrack)
            return;
        wakeUp();
        armRest();   // corked again if no track follows
    }

private:
    enum class Link { Pending, Ready, Failed };

    Link link() const
    {
        const Libpulse &pa = libpulse();
        if (!m_context || m_refused || !PA_CONTEXT_IS_GOOD(pa.context_get_state(m_context)))
            return Link::Failed;
        if (!m_stream)
            return Link::Pending;   // connecting; the stream is made once the connection is ready
        const pa_stream_state_t state = pa.stream_get_state(m_stream);
        return state == PA_STREAM_READY ? Link::Ready : PA_STREAM_IS_GOOD(state) ? Link::Pending : Link::Failed;
    }

    QByteArray describe() const
    {
        const Libpulse &pa = libpulse();
        return m_context ? QByteArray(pa.strerror(pa.context_errno(m_context))) : QByteArray("not connected");
    }

    // Starts a connection and waits for it at most `patience`; one that takes longer goes on in
    // the background and is looked at again by takeUpConnection() at a track's end.
    void connectToServer(std::chrono::milliseconds patience)
    {
        const Libpulse &pa = libpulse();
        closeConnection();
        m_lastAttempt = Clock::now();
        if (!m_loop)
            return;                                       // no library: nothing to connect with
        m_context = pa.context_new(pa.threaded_mainloop_get_api(m_loop), m_applicationName.constData());
        if (!m_context)
            return;
        pa.context_set_state_callback(m_context, &PulseStream::contextChanged, this);
        m_refused = pa.context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0;
        if (patience.count() > 0)
            waitForConnection(patience);
        if (link() != Link::Pending)
            takeUpConnection();
        else if (patience.count() > 0 && !m_warned) {
            qInfo("The sound server does not answer %s: playing without sound meanwhile", m_name.constData());
            m_warned = true;
        }
    }

    void waitForConnection(std::chrono::milliseconds patience)
    {
        const Libpulse &pa = libpulse();
        m_patienceOver = false;
        pa_time_event *deadline = pa.context_rttime_new(m_context, pa.rtclock_now() + usecOf(patience),
                                                        &PulseStream::patienceEnded, this);
        while (link() == Link::Pending && !m_patienceOver)
            pa.threaded_mainloop_wait(m_loop);
        pa_mainloop_api *api = pa.threaded_mainloop_get_api(m_loop);
        api->time_free(deadline);
    }

    // A connection made meanwhile is played on from now; a failed one is dropped.
    void takeUpConnection()
    {
        if (!m_context || m_live)
            return;
        switch (link()) {
        case Link::Ready:
            m_live = true;
            break;
        case Link::Pending:
            break;
        case Link::Failed:
            if (!m_warned) {
                qInfo("No sound server for %s (%s): playing without sound", m_name.constData(), describe().constData());
                m_warned = true;
            }
            closeConnection();
            break;
        }
    }

    void closeConnection()
    {
        const Libpulse &pa = libpulse();
        if (m_stream) {
            pa.stream_set_state_callback(m_stream, nullptr, nullptr);
            pa.stream_set_write_callback(m_stream, nullptr, nullptr);
            pa.stream_disconnect(m_stream);
            pa.stream_unref(m_stream);
            m_stream = nullptr;
        }
        if (m_context) {
            pa.context_set_state_callback(m_context, nullptr, nullptr);
            pa.context_disconnect(m_context);
            pa.context_unref(m_context);
            m_context = nullptr;
        }
        m_live = false;
        m_refused = false;
        m_corked = false;
    }

    // Blocks while the server's buffer is full, as the simple API does.
    bool writeToServer(const char *data, size_t bytes)
    {
        const Libpulse &pa = libpulse();
        const size_t frameBytes = size_t(m_format.channels) * sizeof(qint16);
        while (bytes > 0) {
            size_t room = pa.stream_writable_size(m_stream);
            if (room == size_t(-1) || link() != Link::Ready)
                return false;
            room -= room % frameBytes;
            if (room == 0) {
                pa.threaded_mainloop_wait(m_loop);   // for the server's request, or the end of the connection
                continue;
            }
            room = std::min(room, bytes);
            if (pa.stream_write(m_stream, data, room, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return false;
            data += room;
            bytes -= room;
        }
        return true;
    }

    // Waits for an operation on the stream; false when it failed or the connection ended.
    bool complete(pa_operation *operation)
    {
        const Libpulse &pa = libpulse();
        if (!operation)
            return false;
        m_succeeded = false;
        while (pa.operation_get_state(operation) == PA_OPERATION_RUNNING && link() == Link::Ready)
            pa.threaded_mainloop_wait(m_loop);
        const bool done = pa.operation_get_state(operation) == PA_OPERATION_DONE && m_succeeded;
        pa.operation_unref(operation);
        return done;
    }

    // Sent without waiting for the reply: what the track writes next follows it on the same
    // connection, so the server has the stream playing before the first audio arrives.
    void setCorked(bool corked)
    {
        if (pa_operation *operation = libpulse().stream_cork(m_stream, corked ? 1 : 0, nullptr, nullptr))
            libpulse().operation_unref(operation);
        m_corked = corked;
    }

    // A track begins (or will soon): a stream corked for silence plays again, and one whose server
    // went away while it was quiet (a restarted server) is opened anew, as the first one was.
    void wakeUp()
    {
        if (!m_live)
            takeUpConnection();
        else if (link() == Link::Failed)
            connectToServer(ConnectPatience);
        if (m_live && m_corked)
            setCorked(false);
    }

    void endTrack()
    {
        m_inTrack = false;
        if (m_live) {
            armRest();
            return;
        }
        takeUpConnection();
        if (!m_live && !m_context && Clock::now() - m_lastAttempt >= RetryAfter)
            connectToServer(std::chrono::milliseconds(0));   // in the background: no track waits for it
    }

    // From now, the stream is corked once it has played nothing for restAfter. A flood of short
    // tracks wakes the loop once, not once per track.
    void armRest()
    {
        m_lastEnd = Clock::now();
        if (!m_live || m_restArmed)
            return;
        m_restArmed = true;
        libpulse().context_rttime_restart(m_context, m_restTimer, libpulse().rtclock_now() + usecOf(m_restAfter));
    }

    // Corked, the stream is idle for the server: its sink may suspend, nothing is mixed for it,
    // and a later track needs no new connection, only the uncork that goes out with its first
    // audio. The connection itself is kept however long the silence: corked, it exchanges
    // nothing with the server, and dropping it would give the first sound after every long
    // silence (an announcement each hour) the round trips of a new connection again, 5–40 ms here. It costs a
    // socket and the client's few pages of shared memory; a server that goes away meanwhile is
    // noticed at once (the socket closes) and connected to again when the next track begins.
    static void restDue(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata)
    {
        auto *self = static_cast<PulseStream *>(userdata);
        self->m_restArmed = false;
        if (!self->m_live || self->m_inTrack)
            return;                                       // the track's end arms it again
        const Clock::duration left = self->m_lastEnd + self->m_restAfter - Clock::now();
        if (left > Clock::duration::zero()) {
            self->m_restArmed = true;
            libpulse().context_rttime_restart(self->m_context, self->m_restTimer, libpulse().rtclock_now() + usecOf(left));
        } else if (!self->m_corked && self->link() == Link::Ready) {
            self->setCorked(true);
        }
    }

    // The stream is made when the connection is ready; it starts corked, so that a connection
    // made in the background, or a stream no track follows, leaves the sink idle.
    void openOnServer()
    {
        const Libpulse &pa = libpulse();
        pa_sample_spec sampleFormat{};
        sampleFormat.format = PA_SAMPLE_S16LE;
        sampleFormat.rate = uint32_t(m_format.sampleRate);
        sampleFormat.channels = uint8_t(m_format.channels);
        m_stream = pa.stream_new(m_context, m_name.constData(), &sampleFormat, nullptr);
        if (!m_stream) {
            m_refused = true;
            return;
        }
        pa.stream_set_state_callback(m_stream, &PulseStream::streamChanged, this);
        pa.stream_set_write_callback(m_stream, &PulseStream::writable, this);
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.tlength = usecToBytes(TargetLength, sampleFormat);
        attributes.prebuf = usecToBytes(StartThreshold, sampleFormat);
        attributes.minreq = usecToBytes(RequestStep, sampleFormat);
        attributes.fragsize = uint32_t(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
        m_refused = pa.stream_connect_playback(m_stream, nullptr, &attributes, flags, nullptr, nullptr) < 0;
        m_corked = true;
    }

    void signal() { libpulse().threaded_mainloop_signal(m_loop, 0); }

    static void contextChanged(pa_context *context, void *userdata)
    {
        auto *self = static_cast<PulseStream *>(userdata);
        if (libpulse().context_get_state(context) == PA_CONTEXT_READY && !self->m_stream)
            self->openOnServer();
        self->signal();
    }

    static void streamChanged(pa_stream *, void *userdata) { static_cast<PulseStream *>(userdata)->signal(); }
    static void writable(pa_stream *, size_t, void *userdata) { static_cast<PulseStream *>(userdata)->signal(); }

    static void finished(pa_stream *, int success, void *userdata)
    {
        auto *self = static_cast<PulseStream *>(userdata);
        self->m_succeeded = success != 0;
        self->signal();
    }

    static void patienceEnded(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata)
    {
        auto *self = static_cast<PulseStream *>(userdata);
        self->m_patienceOver = true;
        self->signal();
    }

    const QByteArray m_applicationName;
    const QByteArray m_name;
    const AudioFormat m_format;
    const std::chrono::milliseconds m_restAfter;

    pa_threaded_mainloop *m_loop = nullptr;   // none when the library could not be loaded
    mutable LoopLock m_lock{m_loop};
    pa_context *m_context = nullptr;          // the connection, made or being made
    pa_stream *m_stream = nullptr;            // once the connection is ready
    pa_time_event *m_restTimer = nullptr;
    NullStream m_fallback;                    // keeps the pace while there is no server
    bool m_live = false;                      // the owner plays on the server (else on m_fallback)
    bool m_refused = false;                   // the library turned down the connection or the stream
    bool m_corked = false;
    bool m_inTrack = false;
    bool m_warned = false;
    bool m_restArmed = false;
    bool m_patienceOver = false;
    bool m_succeeded = false;
    Clock::time_point m_lastAttempt;
    Clock::time_point m_lastEnd;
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
