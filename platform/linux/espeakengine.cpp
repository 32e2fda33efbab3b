#include "espeakengine.h"
#include "sharedlibrary.h"

#include <QDebug>
#include <QHash>

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <future>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// From this level on a sample is sound; the engine's closure is digital silence.
constexpr int AudibleLevel = 100;
// Kept before the first audible sample, so the burst that opens the first consonant stays whole.
constexpr int LeadMilliseconds = 2;

// The chunk being synthesised; the callback runs on the engine's thread inside espeak_Synth.
struct SynthesisContext
{
    SynthesisSink *sink = nullptr;
    quint64 id = 0;
    const std::atomic<bool> *abandon = nullptr;   // set by a cancel from another thread
    bool cancelled = false;
    // espeak-ng opens an utterance that starts with a stop or an affricate with the consonant's
    // closure, up to 50 ms of silence that only delays the first sound. While trimming, audio is
    // held back until the first audible sample and dropped but for a short lead.
    bool trimming = false;
    qsizetype leadFrames = 0;
    std::vector<qint16> held;

    bool deliver(const qint16 *frames, qsizetype count)
    {
        if (count > 0 && !sink->deliver(id, frames, count))
            cancelled = true;
        return !cancelled;
    }

    // Audio of the chunk, in order, with the closure trimmed while trimming.
    bool take(const qint16 *frames, qsizetype count)
    {
        if (!trimming)
            return deliver(frames, count);
        const qint16 *end = frames + count;
        const qint16 *onset = std::find_if(frames, end, [](qint16 s) { return std::abs(int(s)) >= AudibleLevel; });
        held.insert(held.end(), frames, onset);
        if (onset == end)
            return true;
        trimming = false;
        const qsizetype lead = std::min(qsizetype(held.size()), leadFrames);
        held.erase(held.begin(), held.end() - lead);
        held.insert(held.end(), onset, end);            // one delivery: the player starts on all of it
        const bool wanted = deliver(held.data(), qsizetype(held.size()));
        held.clear();
        return wanted;
    }

    // The chunk has ended. One that never became audible (a muted word) keeps its length.
    void finish()
    {
        if (trimming && !cancelled)
            deliver(held.data(), qsizetype(held.size()));
        held.clear();
    }
};
thread_local SynthesisContext *t_context = nullptr;

int synthCallback(short *wav, int sampleCount, espeak_EVENT *)
{
    SynthesisContext *context = t_context;
    if (!context || context->cancelled)
        return 1;
    // Also while the closure is held back and nothing has been delivered yet: a cancelled text
    // costs no more synthesis than the callback that sees it.
    if (context->abandon->load(std::memory_order_relaxed)) {
        context->cancelled = true;
        return 1;
    }
    if (wav && sampleCount > 0 && !context->take(wav, sampleCount))
        return 1;                                   // espeak_Cancel cannot stop a synchronous synthesis
    return 0;
}

// libespeak-ng, opened by the engine's thread: the library, its voice data and what it brings
// (libpcaudio with the sound server's client) then load beside the start-up, not before it.
struct Libespeak
{
    decltype(&espeak_Initialize) Initialize = nullptr;
    decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
    decltype(&espeak_ListVoices) ListVoices = nullptr;
    decltype(&espeak_SetParameter) SetParameter = nullptr;
    decltype(&espeak_Synth) Synth = nullptr;
    decltype(&espeak_SetVoiceByName) SetVoiceByName = nullptr;
    decltype(&espeak_SetPunctuationList) SetPunctuationList = nullptr;
    bool loaded = false;
};

const Libespeak &libespeak()
{
    static const Libespeak loaded = [] {
        SharedLibrary library("libespeak-ng.so.1");
        Libespeak api;
        api.loaded = library.resolve(api.Initialize, "espeak_Initialize")
                     && library.resolve(api.SetSynthCallback, "espeak_SetSynthCallback")
                     && library.resolve(api.ListVoices, "espeak_ListVoices")
                     && library.resolve(api.SetParameter, "espeak_SetParameter")
                     && library.resolve(api.Synth, "espeak_Synth")
                     && library.resolve(api.SetVoiceByName, "espeak_SetVoiceByName")
                     && library.resolve(api.SetPunctuationList, "espeak_SetPunctuationList");
        if (!api.loaded)
            qWarning("espeak-ng could not be loaded (%s); voices stay silent", qPrintable(library.error()));
        return api;
    }();
    return loaded;
}

// espeak's callback delivers about this much audio at a time: the first sound is ready this soon,
// and a cancel is seen after at most this much more synthesis. Under a flood of messages, each
// cut off by the next, most of the engine's work was the 20 ms it used to finish before a cancel
// could stop it; the player writes pieces of 5 ms anyway.
constexpr int CallbackMilliseconds = 5;

} // namespace

// espeak-ng 1.51 opens a sound device of its own through libpcaudio when it starts, whatever output
// mode it is given, although it only hands us samples: a sound server that accepts but never
// answers then holds the program for 30 s per try, and a working one gets a stray connection.
// This definition takes the place of libpcaudio's in the whole program (the executable's symbols
// come first, also for a library opened later: the link exports this one for that), so espeak-ng
// starts with no device; it never uses one in synchronous mode.
extern "C" struct audio_object *create_audio_device_object(const char *, const char *, const char *)
{
    return nullptr;
}

std::shared_ptr<EspeakEngine> EspeakEngine::shared()
{
    // espeak-ng itself is process-wide; this is the one place that knows whether it is running.
    static std::mutex mutex;
    static std::weak_ptr<EspeakEngine> running;
    std::lock_guard lock(mutex);
    std::shared_ptr<EspeakEngine> engine = running.lock();
    if (!engine) {
        engine.reset(new EspeakEngine);
        running = engine;
    }
    return engine;
}

EspeakEngine::EspeakEngine()
    : m_rate(m_ratePromise.get_future().share())
{
    m_thread = std::thread(&EspeakEngine::run, this);
}

// On the engine's thread, before its first work: nobody who only queues speech waits for it.
void EspeakEngine::start()
{
    // Initialised once per process and never terminated: espeak-ng 1.51 hangs in espeak_Terminate
    // after a second espeak_Initialize, and the operating system frees it at exit anyway.
    // Synchronous retrieval: espeak_Synth returns the samples through the callback on this
    // engine's thread and plays nothing itself (the asynchronous retrieval mode would call back
    // from a thread of espeak's own, where a cancel could not reach it).
    static const int sampleRate = [] {
        if (!libespeak().loaded)
            return 0;
        const int rate = libespeak().Initialize(AUDIO_OUTPUT_SYNCHRONOUS, CallbackMilliseconds, nullptr,
                                                espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) {
            qWarning("espeak-ng could not start; voices stay silent");
            return 0;
        }
        libespeak().SetSynthCallback(&synthCallback);
        return rate;
    }();
    m_startedRate.store(sampleRate, std::memory_order_release);
    m_ratePromise.set_value(sampleRate);
}

int EspeakEngine::sampleRate() const
{
    if (const int rate = m_startedRate.load(std::memory_order_acquire); rate >= 0)
        return rate;                      // asked per delivery: no lock once it is known
    {
        std::lock_guard lock(m_mutex);
        m_startWanted = true;
    }
    m_wake.notify_all();
    return m_rate.get();
}

EspeakEngine::~EspeakEngine()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void EspeakEngine::submit(SynthesisSink *sink, quint64 id, const VoiceProfile &profile, QList<SpeechChunk> chunks,
                          std::chrono::microseconds holdFor)
{
    const auto notBefore = std::chrono::steady_clock::now() + holdFor;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{m_nextSerial++, sink, notBefore, id, profile, std::move(chunks), 0});
    }
    m_wake.notify_all();
}

void EspeakEngine::cancel(SynthesisSink *sink)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_jobs, [sink](const Job &job) { return job.sink == sink; });
    if (m_current == sink)
        m_abandon.store(true, std::memory_order_relaxed);
}

void EspeakEngine::detach(SynthesisSink *sink)
{
    std::unique_lock lock(m_mutex);
    std::erase_if(m_jobs, [sink](const Job &job) { return job.sink == sink; });
    m_idle.wait(lock, [&] { return m_current != sink; });
    if (m_lastServed == sink)
        m_lastServed = nullptr;
}

void EspeakEngine::wake()
{
    {
        std::lock_guard lock(m_mutex);                // so the engine cannot miss it between check and wait
    }
    m_wake.notify_all();
}

QList<VoiceInfo> EspeakEngine::voices()
{
    if (sampleRate() <= 0)
        return {};
    std::promise<QList<VoiceInfo>> promise;
    std::future<QList<VoiceInfo>> result = promise.get_future();
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back([&promise] {
            QList<VoiceInfo> voices;
            QHash<QString, int> languageCount;
            const espeak_VOICE **list = libespeak().ListVoices(nullptr);
            for (const espeak_VOICE **v = list; v && *v; ++v)
                if ((*v)->languages && (*v)->languages[0])
                    ++languageCount[QString::fromUtf8((*v)->languages + 1)];
            for (const espeak_VOICE **v = list; v && *v; ++v) {
                if (!(*v)->languages || !(*v)->languages[0])
                    continue;
                const QString language = QString::fromUtf8((*v)->languages + 1);
                const QString name = QString::fromUtf8((*v)->name);
                // espeak accepts a language or a voice's name; the language is the stable one,
                // the name tells apart two voices of one language.
                voices.append(VoiceInfo{languageCount.value(language) == 1 ? language : name, language,
                                        name});
            }
            promise.set_value(voices);
        });
    }
    m_wake.notify_all();
    return result.get();
}

qsizetype EspeakEngine::pickJob(std::optional<std::chrono::steady_clock::time_point> *held) const
{
    // The first job of each sink may run once it is due; take turns, skipping sinks with enough
    // audio waiting.
    qsizetype fallback = -1;
    QList<SynthesisSink *> seen;
    const auto now = std::chrono::steady_clock::now();
    for (qsizetype i = 0; i < qsizetype(m_jobs.size()); ++i) {
        SynthesisSink *sink = m_jobs[i].sink;
        if (seen.contains(sink))
            continue;
        seen.append(sink);
        if (m_jobs[i].notBefore > now) {
            if (held && (!*held || m_jobs[i].notBefore < **held))
                *held = m_jobs[i].notBefore;
            continue;
        }
        if (!sink->wantsMore())
            continue;
        if (sink != m_lastServed)
            return i;
        if (fallback < 0)
            fallback = i;
    }
    return fallback;
}

void EspeakEngine::run()
{
    {
        // espeak-ng (its library, the libraries it brings and its voice data) is started by the
        // first work or question, not when the first voice is made: a program's start-up then
        // goes on without it.
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return m_stopping || m_startWanted || !m_jobs.empty() || !m_tasks.empty(); });
        if (m_stopping && !m_startWanted) {
            m_ratePromise.set_value(0);
            return;
        }
    }
    start();
    std::unique_lock lock(m_mutex);
    while (true) {
        std::optional<std::chrono::steady_clock::time_point> held;
        while (!m_stopping && m_tasks.empty() && pickJob(&held) < 0) {
            if (held)
                m_wake.wait_until(lock, *held);
            else
                m_wake.wait(lock);
            held.reset();
        }
        if (m_stopping)
            return;
        if (!m_tasks.empty()) {
            const std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        const qsizetype index = pickJob();
        const Job job = m_jobs[size_t(index)];          // a copy: the queue may change meanwhile
        const SpeechChunk chunk = job.chunks.value(job.next);
        m_current = job.sink;
        m_lastServed = job.sink;
        m_abandon.store(false, std::memory_order_relaxed);
        lock.unlock();

        // An utterance that was cut off before the engine came to it is dropped here, unsynthesised.
        if (job.next == 0 && !job.sink->starting(job.id)) {
            lock.lock();
            std::erase_if(m_jobs, [&](const Job &j) { return j.serial == job.serial; });
            m_current = nullptr;
            m_idle.notify_all();
            continue;
        }

        // Only the utterance's first spoken chunk starts with a closure to trim: later chunks
        // follow a pause of the engine's or of the markup, which stays as it is.
        const bool opensSpeech = std::none_of(job.chunks.cbegin(), job.chunks.cbegin() + job.next,
                                              [](const SpeechChunk &c) { return !c.ssml.isEmpty(); });
        const bool delivered = job.chunks.isEmpty() || synthesise(job, chunk, opensSpeech);

        lock.lock();
        const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const Job &j) { return j.serial == job.serial; });
        bool done = false;
        if (it != m_jobs.end()) {
            if (!delivered) {
                m_jobs.erase(it);
            } else if (++it->next >= it->chunks.size()) {
                m_jobs.erase(it);
                done = true;
            }
        }
        if (done) {
            lock.unlock();
            job.sink->synthesised(job.id);
            lock.lock();
        }
        m_current = nullptr;
        m_idle.notify_all();
    }
}

bool EspeakEngine::synthesise(const Job &job, const SpeechChunk &chunk, bool opensSpeech)
{
    if (chunk.ssml.isEmpty() && !chunk.marks.isEmpty()) {
        for (const QString &name : chunk.marks)
            if (!job.sink->deliverMark(job.id, name))
                return false;
        return true;
    }
    if (chunk.ssml.isEmpty()) {
        const qsizetype frames = qsizetype(chunk.silenceMs) * std::max(sampleRate(), 1) / 1000;
        return frames <= 0 || job.sink->deliverSilence(job.id, frames);
    }
    if (sampleRate() <= 0)
        return true;
    selectVoice(job.profile);
    applySettings(job.profile);

    SynthesisContext context;
    context.sink = job.sink;
    context.id = job.id;
    context.abandon = &m_abandon;
    context.trimming = opensSpeech;
    context.leadFrames = qsizetype(sampleRate()) * LeadMilliseconds / 1000;
    t_context = &context;
    const QByteArray text = chunk.ssml.toUtf8();
    unsigned flags = espeakSSML | espeakCHARS_UTF8;
    if (chunk.clauseEnd)
        flags |= espeakENDPAUSE;
    libespeak().Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
    context.finish();
    t_context = nullptr;

    // A <voice> element can leave espeak on another voice; choose ours again next time.
    if (chunk.ssml.contains(u"<voice"))
        m_selectedVoice.clear();
    return !context.cancelled;
}

void EspeakEngine::selectVoice(const VoiceProfile &profile)
{
    if (profile.voice == m_selectedVoice)
        return;
    if (libespeak().SetVoiceByName(profile.voice.toUtf8().constData()) != EE_OK) {
        qWarning("No espeak-ng voice %s; speaking with ko", qPrintable(profile.voice));
        libespeak().SetVoiceByName("ko");
    }
    m_selectedVoice = profile.voice;
}

void EspeakEngine::applySettings(const VoiceProfile &profile)
{
    libespeak().SetParameter(espeakRATE, profile.rate, 0);
    libespeak().SetParameter(espeakPITCH, profile.pitch, 0);
    libespeak().SetParameter(espeakVOLUME, profile.volume, 0);
    libespeak().SetParameter(espeakCAPITALS, profile.capitals, 0);
    if (profile.punctuation == VoiceProfile::Punctuation::Some && profile.punctuationList != m_punctuationList) {
        const std::u32string list = profile.punctuationList.toStdU32String();
        static_assert(sizeof(wchar_t) == sizeof(char32_t));
        libespeak().SetPunctuationList(reinterpret_cast<const wchar_t *>(list.c_str()));
        m_punctuationList = profile.punctuationList;
    }
    const espeak_PUNCT_TYPE punctuation = profile.punctuation == VoiceProfile::Punctuation::All ? espeakPUNCT_ALL
        : profile.punctuation == VoiceProfile::Punctuation::Some                              ? espeakPUNCT_SOME
                                                                                               : espeakPUNCT_NONE;
    libespeak().SetParameter(espeakPUNCTUATION, punctuation, 0);
}
