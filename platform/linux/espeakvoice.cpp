#include "espeakvoice.h"

#include "enginetext.h"
#include "speechchunk.h"
#include "trace.h"
#include "voiceprofile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The stream takes audio in pieces this long. A write blocks while the device buffer is full,
// until about one piece has been heard, and a purge is seen only between writes: the piece sets
// how soon a purge silences the voice.
constexpr int PieceMilliseconds = 5;
// Synthesis runs at most this far ahead of playback: enough to ride out a busy machine, little
// work thrown away by a purge.
constexpr int LookAheadSeconds = 10;

} // namespace

EspeakVoice::EspeakVoice(const QString &name, Trace &trace, std::shared_ptr<EspeakEngine> engine,
                         std::unique_ptr<AudioOutput> output)
    : m_name(name)
    , m_trace(trace)
    , m_engine(std::move(engine))
    , m_output(std::move(output))
{
    m_player = std::thread(&EspeakVoice::play, this);
}

EspeakVoice::~EspeakVoice()
{
    {
        std::lock_guard lock(m_mutex);
        m_utterances.clear();             // any delivery from now on is refused
        m_stopping = true;
    }
    m_engine->detach(this);
    m_wake.notify_all();
    m_player.join();
}

int EspeakVoice::sampleRate() const
{
    const int rate = m_engine->sampleRate();
    return rate > 0 ? rate : 22050;
}

void EspeakVoice::speak(const QString &text)
{
    m_trace.write(u"speak"_s, {{u"voice"_s, m_name}, {u"text"_s, text}});
    const VoiceProfile profile = m_profileOverride ? *m_profileOverride : storedProfile();
    const QString ssml = m_dictionaryUsed ? ssmlForEngine(text, profile.voice, m_dictionaries.forVoice(profile.voice))
                                          : ssmlForEngine(text, profile.voice);
    m_trace.write(u"engine"_s, {{u"voice"_s, m_name}, {u"text"_s, ssml}});
    enqueue(ssml, profile);
}

quint64 EspeakVoice::speakPrepared(const QString &text, const QString &ssml, const VoiceProfile &profile)
{
    m_trace.write(u"speak"_s, {{u"voice"_s, m_name}, {u"text"_s, text}});
    m_trace.write(u"engine"_s, {{u"voice"_s, m_name}, {u"text"_s, ssml}});
    return enqueue(ssml, profile);
}

quint64 EspeakVoice::enqueue(const QString &ssml, const VoiceProfile &profile)
{
    QList<SpeechChunk> chunks = splitSsml(ssml);
    quint64 id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_utterances.push_back(Utterance{id, {}, chunks.isEmpty()});
        m_speaking = true;
    }
    if (chunks.isEmpty())
        m_wake.notify_all();              // nothing to say: done as soon as the player sees it
    else
        m_engine->submit(this, id, profile, std::move(chunks));
    return id;
}

VoiceProfile EspeakVoice::storedProfile()
{
    const quint64 generation = voiceProfileGeneration();
    if (!m_storedProfile || generation != m_storedGeneration) {
        m_storedProfile = loadVoiceProfile();
        m_storedGeneration = generation;
    }
    return *m_storedProfile;
}

void EspeakVoice::setProfileOverride(const std::optional<VoiceProfile> &profile)
{
    m_profileOverride = profile;
}

void EspeakVoice::purge()
{
    m_trace.write(u"purge"_s, {{u"voice"_s, m_name}});
    {
        std::lock_guard lock(m_mutex);
        m_utterances.clear();
        queued(-m_queuedFrames);
        m_flushPending = true;
        m_speaking = false;
    }
    m_wake.notify_all();
    m_engine->cancel(this);
}

Voice::RunState EspeakVoice::runState() const
{
    return m_speaking ? RunState::Speaking : RunState::Done;
}

EspeakVoice::Utterance *EspeakVoice::find(quint64 id)
{
    // Deliveries go to the newest utterances, so look from the back.
    for (auto it = m_utterances.rbegin(); it != m_utterances.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

void EspeakVoice::queued(qsizetype frames)
{
    m_queuedFrames += frames;
    m_wantsMore = m_queuedFrames < qsizetype(LookAheadSeconds) * sampleRate();
}

bool EspeakVoice::append(quint64 id, Piece piece, qsizetype frames)
{
    {
        std::lock_guard lock(m_mutex);
        Utterance *utterance = find(id);
        if (!utterance)
            return false;
        utterance->pieces.push_back(std::move(piece));
        queued(frames);
    }
    m_wake.notify_all();
    return true;
}

bool EspeakVoice::deliver(quint64 id, const qint16 *frames, qsizetype frameCount)
{
    return append(id, Piece{std::vector<qint16>(frames, frames + frameCount), 0, 0, {}}, frameCount);
}

bool EspeakVoice::deliverSilence(quint64 id, qsizetype frameCount)
{
    return append(id, Piece{{}, frameCount, 0, {}}, frameCount);
}

bool EspeakVoice::deliverMark(quint64 id, const QString &name)
{
    return append(id, Piece{{}, 0, 0, name.isNull() ? u""_s : name}, 0);
}

void EspeakVoice::synthesised(quint64 id)
{
    {
        std::lock_guard lock(m_mutex);
        if (Utterance *utterance = find(id))
            utterance->synthesised = true;
    }
    m_wake.notify_all();
}

bool EspeakVoice::wantsMore() const
{
    return m_wantsMore;
}

void EspeakVoice::traceAudio(const char16_t *state)
{
    m_trace.write(u"audio"_s, {{u"voice"_s, m_name}, {u"state"_s, QString::fromUtf16(state)}});
}

void EspeakVoice::noteOutput(const AudioStream &stream)
{
    const bool without = stream.withoutSound();
    if (m_withoutSound.exchange(without) != without)
        m_trace.write(u"output"_s, {{u"voice"_s, m_name}, {u"state"_s, without ? u"null"_s : u"device"_s}});
}

void EspeakVoice::play()
{
    // The first wait for the engine's start, on this thread rather than the caller's.
    const int rate = sampleRate();
    const std::unique_ptr<AudioStream> stream = m_output->openStream(m_name, AudioFormat{rate, 1});
    noteOutput(*stream);
    const qsizetype pieceFrames = qsizetype(rate) * PieceMilliseconds / 1000;
    std::vector<qint16> buffer(static_cast<size_t>(pieceFrames));
    bool playing = false;                 // "start" of the current utterance told, "end" not yet
    quint64 announced = 0;                // the last utterance the listener was told had started
    auto announce = [&](quint64 id) {
        if (m_listener && announced != id)
            m_listener->utteranceStarted(id);
        announced = id;
    };

    auto ready = [&] {
        return m_stopping || m_flushPending
            || (!m_utterances.empty() && (!m_utterances.front().pieces.empty() || m_utterances.front().synthesised));
    };

    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, ready);
        if (m_stopping || m_flushPending) {
            const bool stopping = m_stopping;
            m_flushPending = false;
            lock.unlock();
            stream->flush();
            noteOutput(*stream);
            if (playing)
                traceAudio(u"end");
            playing = false;
            if (stopping)
                return;
            lock.lock();
            continue;
        }

        Utterance &utterance = m_utterances.front();
        if (!utterance.pieces.empty() && !utterance.pieces.front().mark.isNull()) {
            const quint64 id = utterance.id;
            const QString name = std::move(utterance.pieces.front().mark);
            utterance.pieces.pop_front();
            lock.unlock();
            announce(id);
            if (m_listener)
                m_listener->markReached(id, name);
            lock.lock();
            continue;
        }
        if (!utterance.pieces.empty()) {
            // One write takes a piece's worth from as many deliveries as it needs, up to a mark.
            const quint64 id = utterance.id;
            qsizetype count = 0;
            while (count < pieceFrames && !utterance.pieces.empty() && utterance.pieces.front().mark.isNull()) {
                Piece &piece = utterance.pieces.front();
                const qsizetype length = piece.samples.empty() ? piece.silentFrames : qsizetype(piece.samples.size());
                const qsizetype n = std::min(length - piece.offset, pieceFrames - count);
                if (piece.samples.empty())
                    std::fill_n(buffer.begin() + count, n, qint16(0));
                else
                    std::copy_n(piece.samples.begin() + piece.offset, n, buffer.begin() + count);
                piece.offset += n;
                count += n;
                if (piece.offset >= length)
                    utterance.pieces.pop_front();
            }
            const bool wasFull = !m_wantsMore;
            queued(-count);
            const bool wake = wasFull && m_wantsMore;
            lock.unlock();

            announce(id);
            stream->write(buffer.data(), count);
            if (!playing) {
                playing = true;
                traceAudio(u"start");
            }
            if (wake)
                m_engine->wake();
            lock.lock();
            continue;
        }

        // Synthesised and all written: let it play out, then it is over.
        const quint64 id = utterance.id;
        lock.unlock();
        if (playing) {
            stream->drain();
            noteOutput(*stream);
            traceAudio(u"end");
            playing = false;
        }
        lock.lock();
        if (!m_utterances.empty() && m_utterances.front().id == id) {
            m_utterances.pop_front();
            if (m_listener) {
                lock.unlock();
                announce(id);
                m_listener->utteranceFinished(id);
                lock.lock();
            }
        }
        m_speaking = !m_utterances.empty();
    }
}

std::unique_ptr<Voice> createVoice(const QString &name, Trace &trace)
{
    return std::make_unique<EspeakVoice>(name, trace, EspeakEngine::shared(), createAudioOutput());
}
