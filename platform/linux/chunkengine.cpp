#include "chunkengine.h"

#include <algorithm>

namespace {

// The job to run next, an index into jobs, or -1 when none can run: the first job of each sink
// may run, sinks take turns, and a sink with enough audio waiting is skipped.
template <typename Jobs>
qsizetype nextJobByTurns(const Jobs &jobs, const SynthesisSink *lastServed)
{
    qsizetype fallback = -1;
    QList<const SynthesisSink *> seen;
    for (qsizetype i = 0; i < qsizetype(jobs.size()); ++i) {
        const SynthesisSink *sink = jobs[size_t(i)].sink;
        if (seen.contains(sink))
            continue;
        seen.append(sink);
        if (!sink->wantsMore())
            continue;
        if (sink != lastServed)
            return i;
        if (fallback < 0)
            fallback = i;
    }
    return fallback;
}

} // namespace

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

void ChunkEngine::submit(SynthesisSink *sink, quint64 id, const VoiceProfile &profile, QList<SpeechChunk> chunks)
{
    QList<SpeechChunk> arranged = arrange(std::move(chunks));
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{m_nextSerial++, sink, id, profile, std::move(arranged), 0});
    }
    m_wake.notify_all();
}

void ChunkEngine::cancel(SynthesisSink *sink)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_jobs, [sink](const Job &job) { return job.sink == sink; });
}

void ChunkEngine::detach(SynthesisSink *sink)
{
    std::unique_lock lock(m_mutex);
    std::erase_if(m_jobs, [sink](const Job &job) { return job.sink == sink; });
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
    const qsizetype frames = qsizetype(chunk.silenceMs) * sampleRate / 1000;
    return frames <= 0 || job.sink->deliverSilence(job.id, frames);
}

void ChunkEngine::run()
{
    begin();
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [&] { return m_stopping || !m_tasks.empty() || nextJobByTurns(m_jobs, m_lastServed) >= 0; });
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
        const Job job = m_jobs[size_t(nextJobByTurns(m_jobs, m_lastServed))];   // a copy: the queue may change meanwhile
        m_current = job.sink;
        m_lastServed = job.sink;
        lock.unlock();

        const bool delivered = job.chunks.isEmpty() || synthesise(job);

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
