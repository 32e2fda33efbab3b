#pragma once

#include "synthesisengine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The thread and queue of an engine that synthesises utterances a chunk at a time, taking chunks
// by turns from the voices that have work, so a long text of one voice never keeps another
// waiting for long, and skipping voices that have enough audio waiting.
// A subclass starts the thread at the end of its constructor and stops it first thing in its
// destructor, so the thread never calls into a part-built or part-destroyed object.
class ChunkEngine : public SynthesisEngine
{
public:
    ChunkEngine(const ChunkEngine &) = delete;
    ChunkEngine &operator=(const ChunkEngine &) = delete;

    void submit(SynthesisSink *sink, quint64 id, const VoiceProfile &profile, QList<SpeechChunk> chunks,
                std::chrono::microseconds holdFor = std::chrono::microseconds(0)) override;
    void cancel(SynthesisSink *sink) override;
    void detach(SynthesisSink *sink) override;
    void wake() override;

protected:
    struct Job
    {
        quint64 serial = 0;
        SynthesisSink *sink = nullptr;
        std::chrono::steady_clock::time_point notBefore;
        quint64 id = 0;
        VoiceProfile profile;
        QList<SpeechChunk> chunks;
        qsizetype next = 0;          // the chunk to synthesise now
    };

    ChunkEngine() = default;
    ~ChunkEngine() override = default;
    void startThread();
    void stopThread();
    // Runs task on the engine's thread between two chunks.
    void post(std::function<void()> task);
    // Delivers a chunk of marks or of silence (at sampleRate) to job's sink: whether the sink
    // still wants the job; nullopt when the chunk has words to synthesise.
    static std::optional<bool> deliverMarksOrSilence(const Job &job, const SpeechChunk &chunk, int sampleRate);

    // The thread starts the engine (begin()) at its first work or task, or once this is called:
    // a program that makes a voice and says nothing yet never loads the engine.
    void wantStart() const;
    // Set while the chunk being synthesised was cancelled: a subclass looks at it as often as it can.
    const std::atomic<bool> &abandoned() const { return m_abandon; }

    // On the engine's thread before any work.
    virtual void begin() {}
    // On the engine's thread when it stops without ever having begun.
    virtual void neverBegun() {}
    // The chunks an utterance is synthesised in, from those splitSsml cut.
    virtual QList<SpeechChunk> arrange(QList<SpeechChunk> chunks) { return chunks; }
    // Synthesises job.chunks[job.next] into job.sink; false when the sink no longer wants the job.
    virtual bool synthesise(const Job &job) = 0;

private:
    void run();

    // Index into m_jobs, -1 when none can run; held: when the first held job may run, if any.
    qsizetype pickJob(std::optional<std::chrono::steady_clock::time_point> *held) const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    mutable bool m_startWanted = false;        // someone waits for the engine to have begun
    std::atomic<bool> m_abandon{false};        // the chunk being synthesised was cancelled
    std::condition_variable m_idle;            // m_current changed
    std::deque<Job> m_jobs;
    std::deque<std::function<void()>> m_tasks;
    SynthesisSink *m_current = nullptr;        // the sink the engine is calling
    SynthesisSink *m_lastServed = nullptr;
    quint64 m_nextSerial = 1;
    bool m_stopping = false;
    std::thread m_thread;
};

// The one running instance of an engine, made by make() when none runs: an engine owns a thread
// and, for some, a process-wide library state, so every voice shares it, and it lives while one
// holds it.
template <typename Engine, typename Make>
std::shared_ptr<Engine> sharedEngine(Make make)
{
    static std::mutex mutex;
    static std::weak_ptr<Engine> running;
    std::lock_guard lock(mutex);
    std::shared_ptr<Engine> engine = running.lock();
    if (!engine) {
        engine.reset(make());
        running = engine;
    }
    return engine;
}
