#pragma once

#include "audiooutput.h"
#include "espeakengine.h"
#include "voice.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class Trace;

// A voice on the shared espeak-ng engine with an audio stream and a playing thread of its own.
// speak(), purge() and runState() belong to the GUI thread; the engine's thread delivers audio and
// the playing thread writes it to the stream and reports "audio" events.
class EspeakVoice final : public Voice, private SynthesisSink
{
public:
    EspeakVoice(const QString &name, Trace &trace, std::shared_ptr<EspeakEngine> engine,
                std::unique_ptr<AudioOutput> output);
    ~EspeakVoice() override;

    void speak(const QString &text) override;
    void purge() override;
    RunState runState() const override;
    void setProfileOverride(const std::optional<VoiceProfile> &profile) override;
    bool withoutSound() const override { return m_withoutSound; }

private:
    struct Piece
    {
        std::vector<qint16> samples;  // empty for silence
        qsizetype silentFrames = 0;
        qsizetype offset = 0;         // frames already played
    };
    struct Utterance
    {
        quint64 id = 0;
        std::deque<Piece> pieces;
        bool synthesised = false;
    };

    bool deliver(quint64 id, const qint16 *frames, qsizetype frameCount) override;
    bool deliverSilence(quint64 id, qsizetype frameCount) override;
    void synthesised(quint64 id) override;
    bool wantsMore() const override;

    Utterance *find(quint64 id);      // with m_mutex held
    void queued(qsizetype frames);    // with m_mutex held; frames may be negative
    void play();
    int sampleRate() const;   // the engine's, or the usual rate when it has none
    void traceAudio(const char16_t *state);
    void noteOutput(const AudioStream &stream);
    VoiceProfile storedProfile();

    const QString m_name;
    Trace &m_trace;
    const std::shared_ptr<EspeakEngine> m_engine;
    const std::unique_ptr<AudioOutput> m_output;
    std::optional<VoiceProfile> m_profileOverride;   // GUI thread only
    std::optional<VoiceProfile> m_storedProfile;     // GUI thread only: read once, again after a save
    quint64 m_storedGeneration = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Utterance> m_utterances;   // front: the one playing
    quint64 m_nextId = 1;
    qsizetype m_queuedFrames = 0;         // synthesised, not yet written to the stream
    bool m_flushPending = false;
    bool m_stopping = false;

    std::atomic<bool> m_speaking{false};
    std::atomic<bool> m_wantsMore{true};
    std::atomic<bool> m_withoutSound{false};
    std::thread m_player;
};
