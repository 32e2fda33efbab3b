#pragma once

#include <QString>

#include <functional>
#include <memory>

class Trace;

// The ID3v2 text of an MP3 file; empty where the file has no such frame.
struct Mp3Tags
{
    QString title;
    QString artist;
    QString album;

    bool operator==(const Mp3Tags &) const = default;
};

// What open() found out about a file.
struct Mp3File
{
    bool valid = false;   // the decoder accepts it: play() will play it
    QString error;        // why it is not valid, in English, for the log
    Mp3Tags tags;         // read whether or not the audio is valid
};

// Plays one MP3 file at a time, once, on a thread of its own, into an audio stream of the player's
// own, so it mixes with the voices and the sound player. Announcements and the schedule alarm
// share one player (a new file stops the music); a dialog that previews music has its own.
// All calls come from one thread (the GUI thread); only the end handler runs on the player's.
class Mp3Player
{
public:
    enum class Status { Idle, Playing };

    virtual ~Mp3Player() = default;

    // Makes path the file that the next play() plays, if the decoder accepts it; otherwise no file
    // is open and play() plays nothing. Music already playing carries on until play() or stop().
    virtual Mp3File open(const QString &path) = 0;

    // Plays the open file from its start and returns at once; what played before is stopped
    // first. False when no valid file is open.
    virtual bool play() = 0;

    // Returns once the music is silent (a fraction of a second at most). Does nothing when idle.
    virtual void stop() = 0;

    // Playing from play() until the file has been heard to its end or is stopped.
    virtual Status status() const = 0;

    // Called on the player's thread after a file has played to its end (not after stop()), with
    // the status already idle. It must not call stop() or play(); post to your own thread instead.
    virtual void setEndHandler(std::function<void()> handler) = 0;
};

// streamName names the audio stream ("music" for the shared player, the dialog's name for a
// preview), and with it the files of VOKARI_AUDIO=wav:. Traces {"ev":"music","file":…,"state":…}
// with "play" at every play(), "stop" when stop() cuts a playing file, "end" when a file played out.
std::unique_ptr<Mp3Player> createMp3Player(const QString &streamName, Trace &trace);
