#pragma once

#include "speechchunk.h"
#include "voiceprofile.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

// Where the engine puts the audio of one voice. Called on the engine's thread.
class SynthesisSink
{
public:
    // Audio of utterance `id`, in order. False when the utterance is no longer wanted (purged):
    // the engine stops synthesising it.
    virtual bool deliver(quint64 id, const qint16 *frames, qsizetype frameCount) = 0;
    virtual bool deliverSilence(quint64 id, qsizetype frameCount) = 0;
    // The SSML <mark name="…"/> of utterance `id` comes here, between the audio before and after it.
    virtual bool deliverMark(quint64 id, const QString &name)
    {
        Q_UNUSED(id);
        Q_UNUSED(name);
        return true;
    }
    // The engine takes up utterance `id`, before any of it is synthesised. False when it is no
    // longer wanted: the engine drops it unsynthesised.
    virtual bool starting(quint64 id)
    {
        Q_UNUSED(id);
        return true;
    }
    // All of utterance `id` has been delivered.
    virtual void synthesised(quint64 id) = 0;
    // False while the sink has enough audio waiting; the engine then serves others until wake().
    // Called with the engine's lock held: must not block.
    virtual bool wantsMore() const = 0;

protected:
    ~SynthesisSink() = default;
};

// espeak-ng is one global, non-reentrant instance per process, so this class owns it together with
// the one thread that synthesises for every voice. Work is taken a chunk at a time and by turns
// from the voices that have some, so a long text of one voice never keeps another waiting for long.
// The engine lives while a voice (or a caller of shared()) holds it.
class EspeakEngine
{
public:
    static std::shared_ptr<EspeakEngine> shared();
    ~EspeakEngine();
    EspeakEngine(const EspeakEngine &) = delete;
    EspeakEngine &operator=(const EspeakEngine &) = delete;

    // Samples per second of all audio delivered; 0 when espeak-ng could not start (no data). Waits
    // for the engine's thread to have started espeak-ng, which the first call, the first work or
    // the first question to the engine makes it do.
    int sampleRate() const;

    // Queues utterance `id` for sink; utterances of one sink are synthesised in the order given.
    // holdFor: the engine takes it up no sooner than this; a cancel meanwhile costs no synthesis.
    void submit(SynthesisSink *sink, quint64 id, const VoiceProfile &profile, QList<SpeechChunk> chunks,
                std::chrono::microseconds holdFor = std::chrono::microseconds(0));
    // Drops everything queued for sink. A chunk being synthesised for it is abandoned at espeak's
    // next callback, whether or not audio was delivered yet.
    void cancel(SynthesisSink *sink);
    // As cancel(), and returns once the engine no longer calls sink.
    void detach(SynthesisSink *sink);
    // A sink's wantsMore() turned true.
    void wake();

    QList<VoiceInfo> voices();

private:
    EspeakEngine();

    struct Job
    {
        quint64 serial = 0;
        SynthesisSink *sink = nullptr;
        std::chrono::steady_clock::time_point notBefore;
        quint64 id = 0;
        VoiceProfile profile;
        QList<SpeechChunk> chunks;
        qsizetype next = 0;
    };

    void start();
    void run();
    // Index into m_jobs, -1 when none can run; held: when the first held job may run, if any.
    qsizetype pickJob(std::optional<std::chrono::steady_clock::time_point> *held = nullptr) const;
    // opensSpeech: the utterance's first chunk with words; its silent start is trimmed.
    bool synthesise(const Job &job, const SpeechChunk &chunk, bool opensSpeech);
    void selectVoice(const VoiceProfile &profile);
    void applySettings(const VoiceProfile &profile);

    std::promise<int> m_ratePromise;
    std::shared_future<int> m_rate;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    mutable bool m_startWanted = false;        // someone waits for the rate
    std::atomic<int> m_startedRate{-1};        // the rate once espeak-ng has started
    std::condition_variable m_idle;            // m_current changed
    std::deque<Job> m_jobs;
    std::deque<std::function<void()>> m_tasks; // other espeak calls, run between chunks
    SynthesisSink *m_current = nullptr;        // the sink the engine is calling
    std::atomic<bool> m_abandon{false};        // the chunk being synthesised was cancelled
    SynthesisSink *m_lastServed = nullptr;
    quint64 m_nextSerial = 1;
    bool m_stopping = false;
    QString m_selectedVoice;                   // as last given to espeak; empty: unknown
    QString m_punctuationList;                 // as last given to espeak
    std::thread m_thread;
};
