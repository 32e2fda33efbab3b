#pragma once

#include "voiceprofile.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Trace;

// A text-to-speech voice. Each voice has its own synthesis queue and audio stream, so a preview
// voice in a dialog never waits behind, or is purged with, the main voice.
class Voice
{
public:
    enum class RunState { Done = 1, Speaking = 2 };
    virtual ~Voice() = default;
    virtual void speak(const QString &text) = 0;   // queued, returns at once
    virtual void purge() = 0;                      // stop now, drop the queue
    virtual RunState runState() const = 0;         // Speaking from queueing until the last sample played

    // Texts spoken from now on use this profile instead of the user's stored choice (a preview of
    // a choice not saved yet); nullopt goes back to the stored choice.
    virtual void setProfileOverride(const std::optional<VoiceProfile> &profile) = 0;

    // True while the voice has no sound device to play on and speaks without sound (no sound
    // server answered; it keeps trying in the background). Not when silence was asked for.
    virtual bool withoutSound() const { return false; }

    // changed is called, on any thread, whenever withoutSound() or runState() may have changed
    // (the voice began speaking, played its last sample, was purged); an empty function for
    // none. It must be quick and must not call back into the voice.
    virtual void setOutputWatcher(std::function<void()> changed) { Q_UNUSED(changed); }

    // Whether the user's pronunciation dictionary is applied (on unless turned off, e.g. to hear
    // a text as the engine reads it without the user's entries).
    virtual void setDictionaryUsed(bool used) { (void)used; }
};

// name: "main" or the dialog's name; it appears in the trace and in WAV file names.
std::unique_ptr<Voice> createVoice(const QString &name, Trace &trace);
