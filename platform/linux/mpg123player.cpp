/*
 * Plays MP3 files through libmpg123 on one worker thread, while the caller's thread only posts
 * requests. open() reads the tags, checks that the file decodes and remembers its path. play()
 * posts a Request with a new generation and wakes the worker. run() takes that request and calls
 * playFile(), which decodes 20 ms pieces and writes them to an AudioStream. stop() and the
 * destructor bump the generation, which playFile() checks before each piece; stop() then waits on
 * m_settled until the worker has left the file.
 */
#include "mpg123player.h"

#include "audiooutput.h"
#include "id3v2.h"
#include "sharedlibrary.h"
#include "trace.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <mpg123.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A piece is rate times PieceMs over 1000 frames: at 44100 Hz that is 882 frames, or 1764 samples
// in stereo.
constexpr int PieceMs = 20;

// The header may map a name to the large-file variant (mpg123_param to mpg123_param2, say); the
// library exports the mapped name.
#define VOKARI_MAPPED_NAME(function) VOKARI_NAME_OF(function)
// The argument is macro-expanded on its way through VOKARI_MAPPED_NAME before # stringizes it
// here, so the string holds the mapped name; stringizing directly would keep the name as written.
#define VOKARI_NAME_OF(function) #function

// libmpg123, opened when music is first opened rather than with the program: most runs play none.
struct Libmpg123
{
    decltype(&mpg123_delete) destroy = nullptr;
    decltype(&mpg123_format) format = nullptr;
    decltype(&mpg123_format_none) format_none = nullptr;
    decltype(&mpg123_getformat) getformat = nullptr;
    decltype(&mpg123_init) init = nullptr;
    decltype(&mpg123_new) create = nullptr;
    decltype(&mpg123_open) open = nullptr;
    decltype(&mpg123_param) param = nullptr;
    decltype(&mpg123_plain_strerror) plain_strerror = nullptr;
    decltype(&mpg123_rates) rates = nullptr;
    decltype(&mpg123_read) read = nullptr;
    decltype(&mpg123_strerror) strerror = nullptr;
    QString error;   // empty when all were found and the library initialised
};

// The function-local static is initialised once and thread-safely, on the first call from either
// open() on the caller's thread or playFile() on the worker.
const Libmpg123 &libmpg123()
{
    static const Libmpg123 loaded = [] {
        SharedLibrary library("libmpg123.so.0");
        Libmpg123 api;
        // The && chain stops at the first missing symbol and leaves the later pointers null, so
        // callers must check error before calling any of them.
        const bool found = library.resolve(api.destroy, VOKARI_MAPPED_NAME(mpg123_delete))
                           && library.resolve(api.format, VOKARI_MAPPED_NAME(mpg123_format))
                           && library.resolve(api.format_none, VOKARI_MAPPED_NAME(mpg123_format_none))
                           && library.resolve(api.getformat, VOKARI_MAPPED_NAME(mpg123_getformat))
                           && library.resolve(api.init, VOKARI_MAPPED_NAME(mpg123_init))
                           && library.resolve(api.create, VOKARI_MAPPED_NAME(mpg123_new))
                           && library.resolve(api.open, VOKARI_MAPPED_NAME(mpg123_open))
                           && library.resolve(api.param, VOKARI_MAPPED_NAME(mpg123_param))
                           && library.resolve(api.plain_strerror, VOKARI_MAPPED_NAME(mpg123_plain_strerror))
                           && library.resolve(api.rates, VOKARI_MAPPED_NAME(mpg123_rates))
                           && library.resolve(api.read, VOKARI_MAPPED_NAME(mpg123_read))
                           && library.resolve(api.strerror, VOKARI_MAPPED_NAME(mpg123_strerror));
        if (!found)
            api.error = u"libmpg123 could not be loaded: "_s + library.error();
        else if (api.init() != MPG123_OK)   // a no-op since 1.27, needed before
            api.error = u"libmpg123 did not initialise"_s;
        return api;
    }();
    return loaded;
}

struct Mpg123Deleter
{
    // A unique_ptr never calls its deleter on null, and a handle exists only when create() ran
    // after a clean load, so destroy is resolved whenever this runs.
    void operator()(mpg123_handle *handle) const { libmpg123().destroy(handle); }
};
using Decoder = std::unique_ptr<mpg123_handle, Mpg123Deleter>;

// Either decoder is set together with rate and channels, or decoder is null and error says why.
struct OpenDecoder
{
    Decoder decoder;
    long rate = 0;
    int channels = 0;
    QString error;
};

// Every rate the library knows, mono or stereo, always as signed 16-bit: the stream then takes the
// file's own rate and channel count and needs no conversion.
OpenDecoder openDecoder(const QString &path)
{
    const Libmpg123 &mpg = libmpg123();
    if (!mpg.error.isEmpty())
        return {{}, 0, 0, mpg.error};
    if (!QFileInfo(path).isFile())
        return {{}, 0, 0, u"no such file"_s};

    int error = MPG123_OK;
    Decoder decoder(mpg.create(nullptr, &error));
    if (!decoder)
        return {{}, 0, 0, QString::fromUtf8(mpg.plain_strerror(error))};
    // MPG123_QUIET stops the library printing its own messages; failures reach the caller through
    // the error strings instead.
    mpg.param(decoder.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // format_none clears every accepted output format, and the loop below re-enables each rate
    // with 16-bit samples only, so read() never yields another encoding.
    mpg.format_none(decoder.get());
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg.rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg.format(decoder.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    if (mpg.open(decoder.get(), QFile::encodeName(path).constData()) != MPG123_OK)
        return {{}, 0, 0, QString::fromUtf8(mpg.strerror(decoder.get()))};
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Finding the format means finding a first frame; a file with none is no MP3.
    if (mpg.getformat(decoder.get(), &rate, &channels, &encoding) != MPG123_OK)
        return {{}, 0, 0, u"no MPEG audio found: "_s + QString::fromUtf8(mpg.strerror(decoder.get()))};
    // Only mono and stereo match the formats enabled above.
    if (rate <= 0 || channels < 1 || channels > 2)
        return {{}, 0, 0, u"unsupported audio format"_s};
    return {std::move(decoder), rate, channels, {}};
}

} // namespace

// m_worker is the last member declared, so every other member is initialised before run() starts
// using them.
Mpg123Player::Mpg123Player(const QString &streamName, std::unique_ptr<AudioOutput> output, Trace &trace)
    : m_streamName(streamName)
    , m_output(std::move(output))
    , m_trace(trace)
    , m_worker([this] { run(); })
{
}

// Dropping the pending request and bumping the generation makes a file that is playing stop at its
// next piece, so join() does not wait for the whole song.
Mpg123Player::~Mpg123Player()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_pending.reset();
        ++m_generation;
    }
    m_wake.notify_one();
    m_worker.join();
}

Mp3File Mpg123Player::open(const QString &path)
{
    Mp3File file;
    file.tags = QFileInfo(path).isFile() ? readId3v2Tags(path) : Mp3Tags{};
    const OpenDecoder decoder = openDecoder(path);
    file.valid = bool(decoder.decoder);
    file.error = decoder.error;
    // An empty path makes play() return false until a file opens cleanly.
    m_openPath = file.valid ? path : QString();
    return file;
}

bool Mpg123Player::play()
{
    // Stopping first makes sure the worker has left the previous file before a new request is
    // posted.
    stop();
    if (m_openPath.isEmpty())
        return false;
    m_trace.write(u"music"_s, {{u"file"_s, m_openPath}, {u"state"_s, u"play"_s}});
    {
        std::lock_guard lock(m_mutex);
        // After a stop() that left the generation at 4, this request carries 5, and the worker
        // plays it only while the generation stays 5.
        m_pending = Request{m_openPath, ++m_generation};
        m_playingPath = m_openPath;
    }
    m_wake.notify_one();
    return true;
}

void Mpg123Player::stop()
{
    std::optional<QString> cut;
    {
        std::unique_lock lock(m_mutex);
        // The swap empties m_playingPath and keeps the old value, so the stop line is traced only
        // when something was playing, and it is written outside the lock.
        cut.swap(m_playingPath);
        m_pending.reset();
        ++m_generation;
        // The bumped generation makes playFile() return within about one piece, so this wait is
        // short.
        m_settled.wait(lock, [this] { return !m_busy; });
    }
    if (cut)
        m_trace.write(u"music"_s, {{u"file"_s, *cut}, {u"state"_s, u"stop"_s}});
}

Mp3Player::Status Mpg123Player::status() const
{
    std::lock_guard lock(m_mutex);
    return m_playingPath ? Status::Playing : Status::Idle;
}

void Mpg123Player::setEndHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_endHandler = std::move(handler);
}

bool Mpg123Player::superseded(quint64 generation)
{
    std::lock_guard lock(m_mutex);
    return m_generation != generation;
}

void Mpg123Player::run()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            // The predicate guards against spurious wakeups; m_quit wins over a pending request.
            m_wake.wait(lock, [this] { return m_quit || m_pending; });
            if (m_quit)
                return;
            request = *m_pending;
            m_pending.reset();
            m_busy = true;
        }
        // Playing runs without the lock, so play() and stop() can bump the generation in the
        // meantime.
        const bool ended = playFile(request);

        std::function<void()> endHandler;
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
            // A stop() or play() since then owns the status, and its trace line says why it ended.
            if (m_generation == request.generation) {
                m_playingPath.reset();
                if (ended) {
                    m_trace.write(u"music"_s, {{u"file"_s, request.path}, {u"state"_s, u"end"_s}});
                    // The handler is copied under the lock and called only after the lock is
                    // released and m_busy is cleared, so it may call play() without deadlocking in
                    // stop()'s wait.
                    endHandler = m_endHandler;
                }
            }
        }
        m_settled.notify_all();
        if (endHandler)
            endHandler();
    }
}

bool Mpg123Player::playFile(const Request &request)
{
    OpenDecoder input = openDecoder(request.path);   // the file may have changed since open()
    if (!input.decoder)
        return true;   // nothing to play: it ends at once, so whoever waits for the end moves on

    std::vector<qint16> piece;
    bool wrote = false;
    for (;;) {
        // A stream is reused across files while the rate and channels match; before a switch,
        // whatever was written is drained so it is heard in the old format.
        if (!m_stream || m_streamRate != input.rate || m_streamChannels != input.channels) {
            if (wrote)
                m_stream->drain();
            m_stream.reset();
            m_stream = m_output->openStream(m_streamName, AudioFormat{int(input.rate), input.channels});
            m_streamRate = int(input.rate);
            m_streamChannels = input.channels;
            wrote = false;
        }
        // The max() keeps at least one frame: at a rate of 40, 40 times 20 over 1000 is 0.
        const size_t pieceFrames = size_t(std::max(1L, input.rate * PieceMs / 1000));
        piece.resize(pieceFrames * size_t(input.channels));

        int result = MPG123_OK;
        while (result == MPG123_OK) {
            // Checked before every piece; flush() drops the audio still buffered, so stop()
            // returns without waiting for it to play out.
            if (superseded(request.generation)) {
                if (wrote)
                    m_stream->flush();
                return false;
            }
            size_t bytes = 0;
            result = libmpg123().read(input.decoder.get(), piece.data(), piece.size() * sizeof(qint16), &bytes);
            // The bytes become frames: 3528 bytes of stereo are 3528 / 2 / 2 = 882 frames.
            const qsizetype frames = qsizetype(bytes / sizeof(qint16) / size_t(input.channels));
            if (frames > 0) {
                m_stream->write(piece.data(), frames);
                wrote = true;
            }
        }
        if (result != MPG123_NEW_FORMAT)
            break;   // MPG123_DONE at the end; a damaged rest of the file ends the music as well
        // After MPG123_NEW_FORMAT the new rate and channels go into input, and the next pass of
        // the outer loop reopens the stream and resizes the piece to match.
        int encoding = 0;
        if (libmpg123().getformat(input.decoder.get(), &input.rate, &input.channels, &encoding) != MPG123_OK
            || input.rate <= 0 || input.channels < 1 || input.channels > 2)
            break;
    }
    // Reached after MPG123_DONE or a failed read, both of which count as the end for run()'s end
    // handler.
    if (wrote)
        m_stream->drain();
    return true;
}

std::unique_ptr<Mp3Player> createMp3Player(const QString &streamName, Trace &trace)
{
    // Each player owns its own audio output and worker thread.
    return std::make_unique<Mpg123Player>(streamName, createAudioOutput(), trace);
}
