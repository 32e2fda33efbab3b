#pragma once

#include "audiooutput.h"
#include "dictionarycache.h"
#include "espeakengine.h"
#include "neuralmodel.h"
#include "voice.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class NeuralEngine;
class Trace;

// Told, on the voice's playing thread, how each utterance goes, in the order its audio goes to
// the stream. Calls hold up the audio: they must be quick. An utterance that is purged is told
// nothing more, though a call may already be on its way when purge() returns.
class UtteranceListener
{
public:
    // Before the utterance's first audio or mark goes to the stream (at its end when it has none).
    virtual void utteranceStarted(quint64 id) = 0;
    // The audio before the SSML <mark name="…"/> has gone to the stream.
    virtual void markReached(quint64 id, const QString &name) = 0;
    // Played to its end.
    virtual void utteranceFinished(quint64 id) = 0;

protected:
    ~UtteranceListener() = default;
};

// A voice on the shared espeak-ng engine with an audio stream and a playing thread of its own.
// speak(), purge() and runState() belong to the GUI thread; the engine's thread delivers audio and
// the playing thread writes it to the stream and reports "audio" events.
// A profile whose voice is a model folder (neuralmodel.h) speaks through the neural engine instead,
// which is started only then; the stream follows each utterance's sample rate. A folder that is
// not a usable model is refused (traced, with the reason) and espeak-ng speaks instead.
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
    void setOutputWatcher(std::function<void()> changed) override;
    void setDictionaryUsed(bool used) override { m_dictionaryUsed = used; }

    // For programs that make the engine's SSML themselves: speaks ssml with profile, traced as
    // text handed over (and, as for every utterance, as the SSML the engine gets once it takes it
    // up). Returns the utterance's id.
    quint64 speakPrepared(const QString &text, const QString &ssml, const VoiceProfile &profile);
    // Set before the first utterance; nullptr for none.
    void setListener(UtteranceListener *listener) { m_listener = listener; }

private:
    struct Piece
    {
        std::vector<qint16> samples;  // empty for silence and marks
        qsizetype silentFrames = 0;
        qsizetype offset = 0;         // frames already played
        QString mark;                 // not null: a mark, no audio
    };
    struct Utterance
    {
        quint64 id = 0;
        std::deque<Piece> pieces;
        bool synthesised = false;
        bool heard = false;           // some of its audio went to the stream
        QString ssml;                 // what the engine is given, traced when it takes it up
        int sampleRate = 0;
    };
    // Where an utterance is made and how its text is read.
    struct Route
    {
        SynthesisEngine *engine = nullptr;
        int sampleRate = 0;
        VoiceProfile reading;      // the profile the text front end reads the text for
    };

    bool deliver(quint64 id, const qint16 *frames, qsizetype frameCount) override;
    bool deliverSilence(quint64 id, qsizetype frameCount) override;
    bool deliverMark(quint64 id, const QString &name) override;
    bool starting(quint64 id) override;
    void synthesised(quint64 id) override;
    bool wantsMore() const override;

    Route route(VoiceProfile &profile);   // a refused model folder turns profile into espeak-ng's
    quint64 enqueue(const QString &ssml, const VoiceProfile &profile, const Route &route);
    bool append(quint64 id, Piece piece, qsizetype frames);
    Utterance *find(quint64 id);      // with m_mutex held
    void queued(qsizetype frames);    // with m_mutex held; frames may be negative
    void play();
    int sampleRate() const;   // the engine's, or the usual rate when it has none
    void traceAudio(const char16_t *state);
    void stateChanged();   // tells the watcher
    void noteOutput(const AudioStream &stream);
    VoiceProfile storedProfile();

    const QString m_name;
    Trace &m_trace;
    const std::shared_ptr<EspeakEngine> m_engine;
    std::shared_ptr<NeuralEngine> m_neural;          // set by the GUI thread under m_mutex, never reset
    std::optional<NeuralModel> m_model;              // GUI thread only: the last model folder asked for
    const std::unique_ptr<AudioOutput> m_output;
    std::optional<VoiceProfile> m_profileOverride;   // GUI thread only
    std::optional<VoiceProfile> m_storedProfile;     // GUI thread only: read once, again after a save
    quint64 m_storedGeneration = 0;
    DictionaryCache m_dictionaries;                  // GUI thread only
    bool m_dictionaryUsed = true;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Utterance> m_utterances;   // front: the one playing
    quint64 m_nextId = 1;
    qsizetype m_queuedFrames = 0;         // synthesised, not yet written to the stream
    bool m_flushPending = false;
    bool m_preparePending = false;        // a text came after a silence: ready the stream
    bool m_cutOffUnheard = false;         // the last purge cut off a text not yet heard
    bool m_stopping = false;

    std::atomic<bool> m_speaking{false};
    std::atomic<bool> m_wantsMore{true};
    std::atomic<bool> m_withoutSound{false};
    std::mutex m_watcherMutex;
    std::function<void()> m_outputWatcher;   // with m_watcherMutex held
    UtteranceListener *m_listener = nullptr;
    std::thread m_player;
};
