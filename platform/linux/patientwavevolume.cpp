#include "patientwavevolume.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

struct PatientWaveVolume::Shared
{
    std::unique_ptr<WaveVolume> mixer;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<bool> supported;          // the last answers
    quint32 volume = 0;
    quint64 asked = 0;                      // questions asked and answered
    quint64 answered = 0;
    std::optional<quint32> pendingSet;
    bool busy = false;
    bool stopping = false;
    bool primed = false;                    // the first question was asked at construction

    void run()
    {
        std::unique_lock lock(mutex);
        while (true) {
            busy = false;
            changed.notify_all();
            changed.wait(lock, [&] { return stopping || pendingSet || asked > answered; });
            if (stopping)
                return;
            busy = true;
            if (pendingSet) {
                const quint32 value = *pendingSet;
                pendingSet.reset();
                lock.unlock();
                mixer->set(value);
                lock.lock();
                continue;
            }
            const quint64 question = asked;
            lock.unlock();
            const std::optional<quint32> value = mixer->read();
            lock.lock();
            supported = value.has_value();
            volume = value.value_or(0);
            answered = question;
        }
    }

    // Asks afresh unless a question is on its way already, then waits for the answer at most
    // patience. False when the mixer did not answer in time.
    bool ask(std::unique_lock<std::mutex> &lock, std::chrono::milliseconds patience)
    {
        // The first question takes the answer to the one asked at construction, on its way or in.
        if (!std::exchange(primed, false) && asked == answered)
            ++asked;
        const quint64 question = asked;
        changed.notify_all();
        return changed.wait_for(lock, patience, [&] { return answered >= question; });
    }
};

PatientWaveVolume::PatientWaveVolume(std::unique_ptr<WaveVolume> mixer, std::chrono::milliseconds patience)
    : m_shared(std::make_shared<Shared>())
    , m_patience(patience)
{
    m_shared->mixer = std::move(mixer);
    // Asked at once: the start-up wants to know soon, and a sound server's mixer takes a while to
    // open, which it can spend while the rest of the program starts.
    m_shared->asked = 1;
    m_shared->primed = true;
    // Detached: a thread stuck in the mixer must not hold the program's exit.
    std::thread([shared = m_shared] { shared->run(); }).detach();
}

PatientWaveVolume::~PatientWaveVolume()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->stopping = true;
    m_shared->changed.notify_all();
}

bool PatientWaveVolume::supported()
{
    return read().has_value();
}

quint32 PatientWaveVolume::get()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->ask(lock, m_patience);
    return m_shared->volume;
}

std::optional<quint32> PatientWaveVolume::read()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->ask(lock, m_patience);
    if (!m_shared->supported.value_or(false))
        return std::nullopt;
    return m_shared->volume;
}

void PatientWaveVolume::set(quint32 value)
{
    std::unique_lock lock(m_shared->mutex);
    const bool wasIdle = !m_shared->busy;
    m_shared->pendingSet = value;
    m_shared->volume = value;
    m_shared->changed.notify_all();
    // Done when this returns, as the plain mixer would be; unless the mixer hangs already.
    if (wasIdle)
        m_shared->changed.wait_for(lock, m_patience, [&] { return !m_shared->pendingSet && !m_shared->busy; });
}
