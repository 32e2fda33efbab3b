/*
 * NullStream paces writes by a clock of when audio would have played out, and drops the frames;
 * NullOutput gives each opened stream its own.
 */
#include "nulloutput.h"

#include <thread>

namespace {
// What a sound card keeps queued ahead of the ear.
constexpr std::chrono::milliseconds DeviceBuffer{50};
}

NullStream::NullStream(const AudioFormat &format)
    : m_format(format)
{
}

bool NullStream::write(const qint16 *, qsizetype frameCount)
{
    const auto now = Clock::now();
    if (m_playedOutAt < now)
        m_playedOutAt = now;                          // ran dry: playback restarts now
    // At 48000 Hz, 4800 frames add 100 ms; sleeping until 50 ms before that keeps the writer one
    // device buffer ahead. max() keeps a zero rate from dividing by zero.
    m_playedOutAt += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(frameCount) / std::max(1, m_format.sampleRate)));
    std::this_thread::sleep_until(m_playedOutAt - DeviceBuffer);
    return true;
}

void NullStream::flush()
{
    // Flushed audio is not waited for: the clock restarts at now, so drain() returns at once.
    m_playedOutAt = Clock::now();
}

void NullStream::drain()
{
    std::this_thread::sleep_until(m_playedOutAt);
}

std::unique_ptr<AudioStream> NullOutput::openStream(const QString &, const AudioFormat &format)
{
    return std::make_unique<NullStream>(format);
}
