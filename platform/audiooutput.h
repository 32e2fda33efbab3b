#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

// Signed 16-bit PCM, channels interleaved.
struct AudioFormat
{
    int sampleRate = 22050;
    int channels = 1;

    bool operator==(const AudioFormat &) const = default;
};

// One playback stream: a voice, the sound player or the music player each own one, so their sounds
// mix. A stream belongs to one thread; its calls block, so that thread is the player's own.
// What is written between two drain() or flush() calls is one track (an utterance, a sound, a song).
class AudioStream
{
public:
    virtual ~AudioStream() = default;

    // Queues frames for playback and blocks while the device buffer is full, so a writer runs at
    // most a short buffer (well under 100 ms) ahead of what is heard. Write in small pieces
    // (a few milliseconds): a full buffer holds a write until about that much has been heard, and
    // a stop waits for the write in progress. False when the device failed; the stream then
    // carries on without sound at real-time pace.
    virtual bool write(const qint16 *frames, qsizetype frameCount) = 0;
    virtual void flush() = 0;   // drop what is queued: silence now; ends the track
    virtual void drain() = 0;   // block until everything written has been heard; ends the track
    // A track will follow soon: a device closed for silence is opened now rather than by the
    // track's first write. Needed by nobody; it only saves the first sound that wait.
    virtual void prepare() {}

    // True while the stream has no device and plays on without sound, at real-time pace (no sound
    // server answered; it keeps trying). A stream asked to be silent (the null output) is not.
    virtual bool withoutSound() const { return false; }
};

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // name: who plays ("main", a dialog's name, "sound", "music"); it names the WAV files of wav: mode.
    virtual std::unique_ptr<AudioStream> openStream(const QString &name, const AudioFormat &format) = 0;
};

// Chosen by VOKARI_AUDIO: unset → the sound server (PulseAudio, or a real-time null output when
// no server answers); "null" → no device, audio consumed at real-time pace and discarded;
// "wav:DIR" → as unset, and each track also written to DIR/<name>-<n>.wav.
std::unique_ptr<AudioOutput> createAudioOutput();
