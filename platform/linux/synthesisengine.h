#pragma once

#include "speechchunk.h"
#include "voiceprofile.h"

#include <QList>
#include <QtGlobal>

#include <chrono>

// Where the engine puts the audio of one voice. Called on the engine's thread.
class SynthesisSink
{
public:
    // Audio of utterance `id`, in order. False when the utterance is no longer wanted (purged):
    // the engine stops synthesising it.
    virtual bool deliver(quint64 id, const qint16 *frames, qsizetype frameCount) = 0;
    virtual bool deliverSilence(quint64 id, qsizetype frameCount) = 0;
    // The SSML <mark name="…"/> of utterance `id` comes here, between the audio before and after it.
    virtual bool deliverMark(quint64 id, const QString &name)
    {
        Q_UNUSED(id);
        Q_UNUSED(name);
        return true;
    }
    // The engine takes up utterance `id`, before any of it is synthesised. False when it is no
    // longer wanted: the engine drops it unsynthesised.
    virtual bool starting(quint64 id)
    {
        Q_UNUSED(id);
        return true;
    }
    // All of utterance `id` has been delivered.
    virtual void synthesised(quint64 id) = 0;
    // False while the sink has enough audio waiting; the engine then serves others until wake().
    // Called with the engine's lock held: must not block.
    virtual bool wantsMore() const = 0;

protected:
    ~SynthesisSink() = default;
};

// What makes the audio of a voice: a thread that takes the voices' utterances chunk by chunk and
// hands the audio to each voice's sink.
class SynthesisEngine
{
public:
    virtual ~SynthesisEngine() = default;

    // Queues utterance `id` for sink; utterances of one sink are synthesised in the order given.
    // holdFor: the engine takes it up no sooner than this; a cancel meanwhile costs no synthesis.
    virtual void submit(SynthesisSink *sink, quint64 id, const VoiceProfile &profile, QList<SpeechChunk> chunks,
                        std::chrono::microseconds holdFor = std::chrono::microseconds(0)) = 0;
    // Drops everything queued for sink. A chunk being synthesised for it stops as soon as its
    // deliver() returns false, or the engine's next look at the cancel.
    virtual void cancel(SynthesisSink *sink) = 0;
    // As cancel(), and returns once the engine no longer calls sink.
    virtual void detach(SynthesisSink *sink) = 0;
    // A sink's wantsMore() turned true.
    virtual void wake() = 0;
};

