#pragma once

// What the listener hears, measured at the sound server's sink through its monitor, and the
// figures the voice benchmarks print.

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QtGlobal>

using Clock = std::chrono::steady_clock;   // CLOCK_MONOTONIC: one time line for every process

inline double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The sink's monitor: when each audible sample came out of the sink. The monitor is a gapless
// stream at the sink's pace, so a sample's time is its position in it plus one offset: the
// smallest "read returned minus position" seen, from the reads that were not kept waiting. A read
// that a busy machine delays then does not make the sound look late. Whatever constant delay
// the monitor adds is the same for every path measured.
class SinkMonitor
{
public:
    static constexpr int Audible = 100;          // |sample| from which a sound counts as heard
    static constexpr int SampleRate = 22050;     // the monitor's; the server converts

    SinkMonitor()
    {
        pa_sample_spec format{PA_SAMPLE_S16LE, SampleRate, 1};
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.fragsize = uint32_t(pa_usec_to_bytes(2000, &format));
        int error = 0;
        m_stream = pa_simple_new(nullptr, "bench_voicelatency", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                                 "sink monitor", &format, nullptr, &attributes, &error);
        if (!m_stream) {
            std::fprintf(stderr, "cannot record the sink's monitor: %s\n", pa_strerror(error));
            return;
        }
        m_thread = std::thread(&SinkMonitor::record, this);
    }

    ~SinkMonitor()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_stream)
            pa_simple_free(m_stream);
    }

    bool isValid() const { return m_stream; }

    // The first audible sample heard at or after `from`; nullopt when none within `patience`.
    std::optional<Clock::time_point> firstAudible(Clock::time_point from, std::chrono::milliseconds patience)
    {
        std::unique_lock lock(m_mutex);
        std::optional<Clock::time_point> found;
        m_changed.wait_until(lock, from + patience, [&] {
            for (const qint64 frame : m_audible)
                if (timeOf(frame) >= from) {
                    found = timeOf(frame);
                    return true;
                }
            return false;
        });
        return found;
    }

    // The last audible sample heard in [from, from + span], once the monitor has got that far.
    std::optional<Clock::time_point> lastAudible(Clock::time_point from, std::chrono::milliseconds span)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return timeOf(m_frames) >= from + span; });
        std::optional<Clock::time_point> found;
        for (const qint64 frame : m_audible)
            if (timeOf(frame) >= from && timeOf(frame) <= from + span)
                found = timeOf(frame);
        return found;
    }

    // Blocks until the sink has been silent for `quiet`.
    void waitForQuiet(std::chrono::milliseconds quiet)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_frames - (m_audible.empty() ? 0 : m_audible.back()) >= framesIn(quiet); });
    }

private:
    static qint64 framesIn(std::chrono::milliseconds span) { return span.count() * SampleRate / 1000; }

    // With m_mutex held.
    Clock::time_point timeOf(qint64 frame) const
    {
        return m_offset + std::chrono::nanoseconds(frame * 1000000000 / SampleRate);
    }

    void record()
    {
        std::vector<qint16> piece(SampleRate * 2 / 1000);
        while (!m_stopping) {
            int error = 0;
            if (pa_simple_read(m_stream, piece.data(), piece.size() * sizeof(qint16), &error) != 0) {
                std::fprintf(stderr, "monitor: %s\n", pa_strerror(error));
                return;
            }
            const Clock::time_point now = Clock::now();
            std::lock_guard lock(m_mutex);
            for (size_t i = 0; i < piece.size(); ++i)
                if (std::abs(int(piece[i])) >= Audible)
                    m_audible.push_back(m_frames + qint64(i));
            m_frames += qint64(piece.size());
            const Clock::time_point offset = now - std::chrono::nanoseconds(m_frames * 1000000000 / SampleRate);
            if (m_frames == qint64(piece.size()) || offset < m_offset)
                m_offset = offset;
            while (!m_audible.empty() && m_frames - m_audible.front() > 5 * SampleRate)
                m_audible.pop_front();
            m_changed.notify_all();
        }
    }

    pa_simple *m_stream = nullptr;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<qint64> m_audible;     // frame numbers of audible samples, the last five seconds
    qint64 m_frames = 0;              // read so far
    Clock::time_point m_offset{};     // when frame 0 came out of the sink
    std::thread m_thread;
};

struct Figures
{
    std::vector<double> values;
    double median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    double min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

inline void printRow(const char *what, const Figures &figures)
{
    std::printf("  %-40s median %7.2f ms   min %7.2f   max %7.2f   (n=%zu)\n", what, figures.median(),
                figures.min(), figures.max(), figures.values.size());
}

