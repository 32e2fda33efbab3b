#pragma once

#include "soundplayer.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class AudioOutput;
class AudioStream;
class Trace;

// Decodes WAV files with libsndfile and plays them on an audio stream named "sound", on a thread
// of its own, so play() and stop() return at once. Each request bumps a generation counter; the
// worker checks it between 20 ms pieces, so a newer request cuts the sound it is playing.
class SndfileSoundPlayer final : public SoundPlayer
{
public:
    SndfileSoundPlayer(std::unique_ptr<AudioOutput> output, Trace &trace);
    ~SndfileSoundPlayer() override;

    void play(const QString &path) override;
    void stop() override;

    // From play() until its sound has been heard to the end, cut off, or found unplayable.
    bool playing() const { return m_playing.load(); }

private:
    void run();
    void playFile(const QString &path, quint64 generation);
    bool superseded(quint64 generation);

    std::unique_ptr<AudioOutput> m_output;
    Trace &m_trace;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<QString> m_pending;
    quint64 m_generation = 0;
    bool m_quit = false;
    std::atomic<bool> m_playing{false};

    // Used by the worker only.
    std::unique_ptr<AudioStream> m_stream;
    int m_streamRate = 0;
    int m_streamChannels = 0;

    std::thread m_worker;
};
