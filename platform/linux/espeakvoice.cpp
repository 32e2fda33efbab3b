#include "espeakvoice.h"

#include "enginetext.h"
#include "neuralengine.h"
#include "speechchunk.h"
#include "trace.h"
#include "voiceprofile.h"

#include <QDir>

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
// A text that follows one cut off before a sound of it was heard (messages arriving faster than
// they can be heard) is taken up by the engine this much later: the next message of a flood
// cancels it before any synthesis, and the last one is heard a few milliseconds later.
constexpr std::chrono::milliseconds FloodHold{20};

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
    if (m_neural)
        m_neural->detach(this);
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
    VoiceProfile profile = m_profileOverride ? *m_profileOverride : storedProfile();
    const Route where = route(profile);
    const QString ssml = m_dictionaryUsed
                             ? ssmlForEngine(text, where.reading.voice, m_dictionaries.forVoice(profile.voice))
                             : ssmlForEngine(text, where.reading.voice);
    // What a neural model cannot do is said, not dropped without a word.
    if (where.engine != m_engine.get() && ssml.contains(u"<prosody pitch"))
        m_trace.write(u"unsupported"_s, {{u"voice"_s, m_name}, {u"markup"_s, u"pitch"_s}});
    enqueue(ssml, profile, where);
}

quint64 EspeakVoice::speakPrepared(const QString &text, const QString &ssml, const VoiceProfile &profile)
{
    m_trace.write(u"speak"_s, {{u"voice"_s, m_name}, {u"text"_s, text}});
    VoiceProfile chosen = profile;
    const Route where = route(chosen);
    return enqueue(ssml, chosen, where);
}

EspeakVoice::Route EspeakVoice::route(VoiceProfile &profile)
{
    if (!isModelFolder(profile.voice))
        return Route{m_engine.get(), 0, profile};
    // Inspected once per folder chosen: reading the model's metadata is a file access, and the
    // folder rarely changes under a running voice.
    if (!m_model || m_model->folder != QDir::cleanPath(profile.voice)) {
        m_model = inspectNeuralModel(profile.voice);
        if (!m_model->usable()) {
            qWarning("Neural voice refused, speaking with espeak-ng: %s", qPrintable(m_model->error));
            m_trace.write(u"refused"_s, {{u"voice"_s, m_name}, {u"folder"_s, m_model->folder},
                                         {u"reason"_s, m_model->error}});
        }
    }
    if (!m_model->usable()) {
        profile.voice = VoiceProfile().voice;
        return Route{m_engine.get(), 0, profile};
    }
    {
        std::lock_guard lock(m_mutex);
        if (!m_neural)
            m_neural = NeuralEngine::shared();
    }
    // Our reading treats the text as espeak-ng would for the model's language.
    VoiceProfile reading = profile;
    reading.voice = m_model->language;
    return Route{m_neural.get(), m_model->sampleRate, reading};
}

quint64 EspeakVoice::enqueue(const QString &ssml, const VoiceProfile &profile, const Route &route)
{
    QList<SpeechChunk> chunks = splitSsml(ssml);
    quint64 id = 0;
    bool wakePlayer = chunks.isEmpty();   // nothing to say: done as soon as the player sees it
    bool hold = false;
    bool began = false;
    {
        std::lock_guard lock(m_mutex);
        hold = m_cutOffUnheard;
        id = m_nextId++;
        m_utterances.push_back(Utterance{id, {}, chunks.isEmpty(), false, m_trace.enabled() ? ssml : QString(),
                                         route.sampleRate});
        // After a silence the stream may have been closed: the player opens it again while the
        // engine works on the first sound.
        if (!m_speaking && !chunks.isEmpty()) {
            m_preparePending = true;
            wakePlayer = true;
        }
        began = !m_speaking.exchange(true);
    }
    if (began)
        stateChanged();
    if (wakePlayer)
        m_wake.notify_all();
    if (!chunks.isEmpty())
        route.engine->submit(this, id, profile, std::move(chunks), hold ? FloodHold : std::chrono::milliseconds(0));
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
    bool ended = false;
    std::shared_ptr<NeuralEngine> neural;
    {
        std::lock_guard lock(m_mutex);
        neural = m_neural;
        m_cutOffUnheard = !m_utterances.empty() && !m_utterances.front().heard;
        m_utterances.clear();
        // Not queued(): that asks the engine for its rate, which would hold this thread until
        // espeak-ng has started (the purge before the greeting comes that early).
        m_queuedFrames = 0;
        m_wantsMore = true;
        m_flushPending = true;
        ended = m_speaking.exchange(false);
    }
    if (ended)
        stateChanged();
    m_wake.notify_all();
    m_engine->cancel(this);
    if (neural)
        neural->cancel(this);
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

bool EspeakVoice::starting(quint64 id)
{
    QString ssml;
    {
        std::lock_guard lock(m_mutex);
        Utterance *utterance = find(id);
        if (!utterance)
            return false;                 // purged before the engine came to it
        ssml = std::move(utterance->ssml);
    }
    m_trace.write(u"engine"_s, {{u"voice"_s, m_name}, {u"text"_s, ssml}});
    return true;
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

void EspeakVoice::setOutputWatcher(std::function<void()> changed)
{
    std::lock_guard lock(m_watcherMutex);
    m_outputWatcher = std::move(changed);
}

void EspeakVoice::noteOutput(const AudioStream &stream)
{
    const bool without = stream.withoutSound();
    if (m_withoutSound.exchange(without) == without)
        return;
    m_trace.write(u"output"_s, {{u"voice"_s, m_name}, {u"state"_s, without ? u"null"_s : u"device"_s}});
    stateChanged();
}

void EspeakVoice::stateChanged()
{
    std::lock_guard lock(m_watcherMutex);
    if (m_outputWatcher)
        m_outputWatcher();
}

void EspeakVoice::play()
{
    // Opened for the first text, at its engine's rate: a voice that is made and not yet used
    // starts neither an engine nor a stream. The wait for espeak-ng's start is this thread's. A
    // neural model speaks at its own rate: its utterance gets a stream of its own.
    std::unique_ptr<AudioStream> stream;
    int rate = 0;
    qsizetype pieceFrames = 0;
    std::vector<qint16> buffer;
    auto open = [&](int wanted) {
        if (stream && wanted == rate)
            return;
        stream.reset();
        rate = wanted;
        stream = m_output->openStream(m_name, AudioFormat{rate, 1});
        noteOutput(*stream);
        pieceFrames = qsizetype(rate) * PieceMilliseconds / 1000;
        buffer.assign(static_cast<size_t>(pieceFrames), 0);
    };
    // The rate of utterance u, 0 for espeak-ng's (which may have to be waited for).
    auto rateOf = [](const Utterance &u) { return u.sampleRate; };
    bool playing = false;                 // "start" of the current utterance told, "end" not yet
    quint64 announced = 0;                // the last utterance the listener was told had started
    auto announce = [&](quint64 id) {
        if (m_listener && announced != id)
            m_listener->utteranceStarted(id);
        announced = id;
    };

    auto ready = [&] {
        return m_stopping || m_flushPending || m_preparePending
            || (!m_utterances.empty() && (!m_utterances.front().pieces.empty() || m_utterances.front().synthesised));
    };

    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, ready);
        if (m_stopping || m_flushPending) {
            const bool stopping = m_stopping;
            m_flushPending = false;
            lock.unlock();
            if (stream) {
                stream->flush();
                noteOutput(*stream);
            }
            if (playing)
                traceAudio(u"end");
            playing = false;
            if (stopping)
                return;
            lock.lock();
            continue;
        }
        if (m_preparePending) {
            m_preparePending = false;
            const int wanted = m_utterances.empty() ? 0 : rateOf(m_utterances.front());
            lock.unlock();
            if (stream && (wanted == 0 || wanted == rate))
                stream->prepare();
            else
                open(wanted > 0 ? wanted : sampleRate());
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
        if (!utterance.pieces.empty() && !playing) {
            // espeak-ng has delivered by now: its rate is known and asking does not wait.
            const int wanted = rateOf(utterance) > 0 ? rateOf(utterance) : sampleRate();
            if (!stream || wanted != rate) {
                lock.unlock();
                open(wanted);
                lock.lock();
                continue;
            }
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
            utterance.heard = true;
            const bool wasFull = !m_wantsMore;
            queued(-count);
            const bool wake = wasFull && m_wantsMore;
            const std::shared_ptr<NeuralEngine> neural = wake ? m_neural : nullptr;
            lock.unlock();

            announce(id);
            stream->write(buffer.data(), count);
            if (!playing) {
                playing = true;
                traceAudio(u"start");
            }
            if (wake)
                m_engine->wake();
            if (neural)
                neural->wake();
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
            m_cutOffUnheard = false;          // one was said to its end: no flood
            if (m_listener) {
                lock.unlock();
                announce(id);
                m_listener->utteranceFinished(id);
                lock.lock();
            }
        }
        if (m_utterances.empty() && m_speaking.exchange(false)) {
            lock.unlock();
            stateChanged();
            lock.lock();
        }
    }
}

std::unique_ptr<Voice> createVoice(const QString &name, Trace &trace)
{
    return std::make_unique<EspeakVoice>(name, trace, EspeakEngine::shared(), createAudioOutput());
}
