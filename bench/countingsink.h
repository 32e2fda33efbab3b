#pragma once

#include "linux/espeakengine.h"

#include <condition_variable>
#include <mutex>

// Collects the engine's audio without playing it, as fast as the engine delivers, so a benchmark
// times synthesis alone.
class CountingSink final : public SynthesisSink
{
public:
    bool deliver(quint64, const qint16 *, qsizetype frameCount) override
    {
        frames += frameCount;
        return true;
    }
    bool deliverSilence(quint64, qsizetype frameCount) override
    {
        frames += frameCount;
        return true;
    }
    void synthesised(quint64 id) override
    {
        std::lock_guard lock(mutex);
        done = id;
        finished.notify_all();
    }
    bool wantsMore() const override { return true; }

    // Waits until utterance id has been synthesised whole.
    void waitFor(quint64 id)
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done == id; });
    }

    std::mutex mutex;
    std::condition_variable finished;
    quint64 done = 0;          // the utterance synthesised last
    qsizetype frames = 0;
};
