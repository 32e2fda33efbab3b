/*
 * Plays one sound file at a time on a worker thread. play() and stop() leave a request under the
 * mutex and wake the worker. The worker takes the request, decodes the file in 20 ms pieces and
 * writes them to a stream it keeps while the rate and channel count stay the same. Every request
 * raises the generation, and the worker compares it before each piece, so a later play() or stop()
 * ends the current sound within one piece.
 */
#include "sndfilesoundplayer.h"

#include "audiooutput.h"
#include "sharedlibrary.h"
#include "trace.h"

#include <QFile>

#include <sndfile.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int PieceMs = 20;

// libsndfile and the codecs it brings, opened on the player's thread when a sound first plays:
// most runs play none for hours, or never.
struct Libsndfile
{
    decltype(&sf_open) open = nullptr;
    decltype(&sf_readf_short) readf_short = nullptr;
    decltype(&sf_close) close = nullptr;
    bool loaded = false;
};

const Libsndfile &libsndfile()
{
    // Resolved once per process. If any symbol is missing, loaded stays false and playFile returns
    // at once for every later sound.
    static const Libsndfile loaded = [] {
        SharedLibrary library("libsndfile.so.1");
        Libsndfile api;
        api.loaded = library.resolve(api.open, "sf_open") && library.resolve(api.readf_short, "sf_readf_short")
                     && library.resolve(api.close, "sf_close");
        if (!api.loaded)
            qWarning("No sounds can be played: %s", qPrintable(library.error()));
        return api;
    }();
    return loaded;
}

struct SndfileCloser
{
    void operator()(SNDFILE *file) const { libsndfile().close(file); }
};

} // namespace

SndfileSoundPlayer::SndfileSoundPlayer(std::unique_ptr<AudioOutput> output, Trace &trace)
    : m_output(std::move(output))
    , m_trace(trace)
    , m_worker([this] { run(); })
{
}

SndfileSoundPlayer::~SndfileSoundPlayer()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        // Raising the generation makes superseded() true, so a sound in progress stops at its next
        // piece before join() waits for the worker.
        ++m_generation;
    }
    m_wake.notify_one();
    m_worker.join();
}

void SndfileSoundPlayer::play(const QString &path)
{
    m_trace.write(u"sound"_s, {{u"file"_s, path}});
    {
        std::lock_guard lock(m_mutex);
        m_pending = path;
        ++m_generation;
        // Set by the caller rather than the worker, so playing() is already true when play()
        // returns.
        m_playing = true;
    }
    m_wake.notify_one();
}

void SndfileSoundPlayer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.reset();
        ++m_generation;
    }
    m_wake.notify_one();
}

bool SndfileSoundPlayer::superseded(quint64 generation)
{
    std::lock_guard lock(m_mutex);
    return m_generation != generation;
}

void SndfileSoundPlayer::run()
{
    for (;;) {
        QString path;
        quint64 generation = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || m_pending; });
            if (m_quit)
                return;
            path = *m_pending;
            m_pending.reset();
            generation = m_generation;
        }
        playFile(path, generation);
        std::lock_guard lock(m_mutex);
        // A request that came in meanwhile keeps the player busy.
        if (!m_pending)
            m_playing = false;
    }
}

void SndfileSoundPlayer::playFile(const QString &path, quint64 generation)
{
    if (!libsndfile().loaded)
        return;
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, SndfileCloser> file(libsndfile().open(QFile::encodeName(path).constData(), SFM_READ, &info));
    // A zero rate or more than eight channels counts as unplayable: nothing is heard and the
    // stream is left as it was.
    if (!file || info.samplerate <= 0 || info.channels <= 0 || info.channels > 8)
        return;

    // The stream is reopened only when the format changes, and the old one is released before the
    // new one is opened.
    if (!m_stream || m_streamRate != info.samplerate || m_streamChannels != info.channels) {
        m_stream.reset();
        m_stream = m_output->openStream(u"sound"_s, AudioFormat{info.samplerate, info.channels});
        m_streamRate = info.samplerate;
        m_streamChannels = info.channels;
    }

    // Frames per piece: 48000 Hz gives 48000 * 20 / 1000 = 960. max keeps at least one frame for
    // rates under 50 Hz, where the division gives 0.
    const sf_count_t pieceFrames = std::max<sf_count_t>(1, sf_count_t(info.samplerate) * PieceMs / 1000);
    std::vector<qint16> piece(size_t(pieceFrames) * size_t(info.channels));
    bool wrote = false;
    for (;;) {
        // A superseded sound ends with flush() and a finished one with drain(). Neither is called
        // when no piece was written.
        if (superseded(generation)) {
            if (wrote)
                m_stream->flush();
            return;
        }
        const sf_count_t frames = libsndfile().readf_short(file.get(), piece.data(), pieceFrames);
        if (frames <= 0)
            break;
        m_stream->write(piece.data(), qsizetype(frames));
        wrote = true;
    }
    if (wrote)
        m_stream->drain();
}

std::unique_ptr<SoundPlayer> createSoundPlayer(Trace &trace)
{
    return std::make_unique<SndfileSoundPlayer>(createAudioOutput(), trace);
}
