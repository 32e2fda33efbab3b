#pragma once

#include <QString>

#include <memory>

class Trace;

// Plays short WAV sounds (the sponsor jingle, the schedule alarm) one at a time: play() returns at
// once, and a new sound cuts off the one still playing. A file that is missing or cannot be
// decoded plays nothing and is not reported.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString &path) = 0;
    virtual void stop() = 0;
};

// Traces {"ev":"sound","file":path} for every play(); the output follows VOKARI_AUDIO.
std::unique_ptr<SoundPlayer> createSoundPlayer(Trace &trace);
