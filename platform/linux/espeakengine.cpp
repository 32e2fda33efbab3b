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
    return sharedEngine<EspeakEngine>([] { return new EspeakEngine; });
}

EspeakEngine::EspeakEngine()
    : m_rate(m_ratePromise.get_future().share())
{
    startThread();
}

// On the engine's thread, before its first work: nobody who only queues speech waits for it.
void EspeakEngine::begin()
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

void EspeakEngine::neverBegun()
{
    m_ratePromise.set_value(0);
}

int EspeakEngine::sampleRate() const
{
    if (const int rate = m_startedRate.load(std::memory_order_acquire); rate >= 0)
        return rate;                      // asked per delivery: no lock once it is known
    wantStart();
    return m_rate.get();
}

EspeakEngine::~EspeakEngine()
{
    stopThread();
}

QList<VoiceInfo> EspeakEngine::voices()
{
    if (sampleRate() <= 0)
        return {};
    std::promise<QList<VoiceInfo>> promise;
    std::future<QList<VoiceInfo>> result = promise.get_future();
    post([&promise] {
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
    return result.get();
}

bool EspeakEngine::synthesise(const Job &job)
{
    // Only the utterance's first spoken chunk starts with a closure to trim: later chunks follow a
    // pause of the engine's or of the markup, which stays as it is.
    const bool opensSpeech = std::none_of(job.chunks.cbegin(), job.chunks.cbegin() + job.next,
                                          [](const SpeechChunk &c) { return !c.ssml.isEmpty(); });
    return synthesiseChunk(job, job.chunks[job.next], opensSpeech);
}

bool EspeakEngine::synthesiseChunk(const Job &job, const SpeechChunk &chunk, bool opensSpeech)
{
    if (const std::optional<bool> delivered = deliverMarksOrSilence(job, chunk, std::max(sampleRate(), 1)))
        return *delivered;
    if (sampleRate() <= 0)
        return true;
    selectVoice(job.profile);
    applySettings(job.profile);

    SynthesisContext context;
    context.sink = job.sink;
    context.id = job.id;
    context.abandon = &abandoned();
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
