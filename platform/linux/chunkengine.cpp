/*
 * Runs one worker thread that synthesises queued utterances a chunk per pass. submit queues a job
 * per utterance, pickJob chooses among each sink's first job, and run hands one chunk to
 * synthesise with the lock released, then finds the job again by serial, as cancel, detach or
 * submit may have changed the queue meanwhile. Posted tasks run before jobs.
 */
#include "chunkengine.h"

#include <algorithm>

qsizetype ChunkEngine::pickJob(std::optional<std::chrono::steady_clock::time_point> *held) const
{
    // The first job of each sink may run once it is due; sinks take turns, and a sink with enough
    // audio waiting is skipped.
    qsizetype fallback = -1;
    QList<const SynthesisSink *> seen;
    const auto now = std::chrono::steady_clock::now();
    for (qsizetype i = 0; i < qsizetype(m_jobs.size()); ++i) {
        const Job &job = m_jobs[size_t(i)];
        if (seen.contains(job.sink))
            continue;
        seen.append(job.sink);
        // The sink is marked seen first, so a held job also holds back its sink's later jobs; the
        // earliest hold is reported so run can sleep until then.
        if (job.notBefore > now) {
            if (held && (!*held || job.notBefore < **held))
                *held = job.notBefore;
            continue;
        }
        if (!job.sink->wantsMore())
            continue;
        // Example: if A was served last and both A and B are ready, B's job is returned; if only A
        // is ready, A's comes back as the fallback.
        if (job.sink != m_lastServed)
            return i;
        if (fallback < 0)
            fallback = i;
    }
    return fallback;
}

void ChunkEngine::startThread()
{
    m_thread = std::thread(&ChunkEngine::run, this);
}

void ChunkEngine::stopThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ChunkEngine::submit(SynthesisSink *sink, quint64 id, const VoiceProfile &profile, QList<SpeechChunk> chunks,
                         std::chrono::microseconds holdFor)
{
    const auto notBefore = std::chrono::steady_clock::now() + holdFor;
    QList<SpeechChunk> arranged = arrange(std::move(chunks));
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{m_nextSerial++, sink, notBefore, id, profile, std::move(arranged), 0});
    }
    m_wake.notify_all();
}

void ChunkEngine::cancel(SynthesisSink *sink)
{
    std::lock_guard lock(m_mutex);
    // Queued jobs go at once; the chunk already running is only flagged through abandoned().
    std::erase_if(m_jobs, [sink](const Job &job) { return job.sink == sink; });
    if (m_current == sink)
        m_abandon.store(true, std::memory_order_relaxed);
}

void ChunkEngine::wantStart() const
{
    {
        std::lock_guard lock(m_mutex);
        m_startWanted = true;
    }
    m_wake.notify_all();
}

void ChunkEngine::detach(SynthesisSink *sink)
{
    std::unique_lock lock(m_mutex);
    std::erase_if(m_jobs, [sink](const Job &job) { return job.sink == sink; });
    // Unlike cancel, waits until the thread no longer calls the sink, so the caller may destroy it
    // afterwards; on the engine thread with that sink current it would wait forever.
    m_idle.wait(lock, [&] { return m_current != sink; });
    if (m_lastServed == sink)
        m_lastServed = nullptr;
}

void ChunkEngine::wake()
{
    {
        std::lock_guard lock(m_mutex);                // so the engine cannot miss it between check and wait
    }
    m_wake.notify_all();
}

void ChunkEngine::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
}

std::optional<bool> ChunkEngine::deliverMarksOrSilence(const Job &job, const SpeechChunk &chunk, int sampleRate)
{
    if (!chunk.ssml.isEmpty())
        return std::nullopt;
    for (const QString &name : chunk.marks)
        if (!job.sink->deliverMark(job.id, name))
            return false;
    // Example: 250 ms at 22050 Hz gives 250 * 22050 / 1000 = 5512 frames, the fraction dropped.
    const qsizetype frames = qsizetype(chunk.silenceMs) * sampleRate / 1000;
    return frames <= 0 || job.sink->deliverSilence(job.id, frames);
}

void ChunkEngine::run()
{
    {
        // The engine (its library, what that brings and its data) is started by the first work or
        // question, not when the first voice is made: a program's start-up goes on without it.
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return m_stopping || m_startWanted || !m_jobs.empty() || !m_tasks.empty(); });
        // Only a stop with no start wanted skips begin; otherwise begin runs and the loop below
        // returns at once.
        if (m_stopping && !m_startWanted) {
            lock.unlock();
            neverBegun();
            return;
        }
    }
    begin();
    std::unique_lock lock(m_mutex);
    while (true) {
        std::optional<std::chrono::steady_clock::time_point> held;
        while (!m_stopping && m_tasks.empty() && pickJob(&held) < 0) {
            if (held)
                m_wake.wait_until(lock, *held);
            else
                m_wake.wait(lock);
            // pickJob only lowers held, so a stale time already past would make every later
            // wait_until return at once.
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
        const Job job = m_jobs[size_t(pickJob(nullptr))];   // a copy: the queue may change meanwhile
        // Set before unlocking so detach waits for this call; m_lastServed lets the next pick
        // prefer another sink.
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

        const bool delivered = job.chunks.isEmpty() || synthesise(job);

        lock.lock();
        // The job may have been removed by cancel or detach meanwhile; then it neither advances
        // nor reports synthesised.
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
