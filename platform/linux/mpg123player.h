#pragma once

#include "mp3player.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class AudioOutput;
class AudioStream;
class Trace;

// Decodes with libmpg123 into 16-bit frames at the file's own rate and channel count, reads the
// tags with TagLib, and plays on a worker thread in 20 ms pieces. Every play() and stop() bumps a
// generation counter that the worker checks between pieces; stop() then waits until the worker
// has flushed its stream, which the stream's short buffer keeps to well under 100 ms.
class Mpg123Player final : public Mp3Player
{
public:
    Mpg123Player(const QString &streamName, std::unique_ptr<AudioOutput> output, Trace &trace);
    ~Mpg123Player() override;

    Mp3File open(const QString &path) override;
    bool play() override;
    void stop() override;
    Status status() const override;
    void setEndHandler(std::function<void()> handler) override;

private:
    struct Request
    {
        QString path;
        quint64 generation = 0;
    };

    void run();
    bool playFile(const Request &request);   // true when played to the end
    bool superseded(quint64 generation);

    const QString m_streamName;
    std::unique_ptr<AudioOutput> m_output;
    Trace &m_trace;
    QString m_openPath;   // the caller's thread only

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;      // the worker waits for a request
    std::condition_variable m_settled;   // stop() waits for the worker to leave a file
    std::optional<Request> m_pending;
    std::optional<QString> m_playingPath;   // from play() to the end or stop
    quint64 m_generation = 0;
    bool m_busy = false;                    // the worker is inside playFile()
    bool m_quit = false;
    std::function<void()> m_endHandler;

    // Used by the worker only.
    std::unique_ptr<AudioStream> m_stream;
    int m_streamRate = 0;
    int m_streamChannels = 0;

    std::thread m_worker;
};
