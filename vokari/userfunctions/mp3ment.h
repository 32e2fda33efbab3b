#pragma once

#include "otherfunctions.h"

#include <QRandomGenerator>
#include <QString>

#include <memory>

class Clock;
class Dialogs;
class Mp3MentList;
class Mp3Player;
class Notifier;
class Speech;
struct TSettings;

// The announcement programme: corners of music with a text said over their beginning, one after
// the other. The rotation's sequencer timer calls TimerStopAndPlayMP3Timer every 2 s; whenever
// the music has ended (or the next corner is forced) the next corner starts. The music plays on
// the player's own thread; this class only starts it, stops it and asks whether it still plays.
class Mp3Ment final : public Mp3MentFunction
{
public:
    struct Parts
    {
        const TSettings &settings;
        const Clock &clock;
        Speech &speech;
        Notifier &notifier;
        Mp3Player &music;
        Dialogs &dialogs;
        QString appDir;
    };

    explicit Mp3Ment(const Parts &parts);
    ~Mp3Ment() override;

    Mp3MentList &list() const { return *m_list; }
    QString listPath() const;   // AppDir + "/mp3ment.lst"

    bool isEmpty() const override;
    void loadList() override;
    void saveList() override;
    void stopAudio() override;
    bool finished() const override { return Mp3Finished; }
    void started() override;
    void stopped() override;
    void paused() override;
    void resumed() override;
    void forceNext() override;
    void repeatCurrent() override;
    void playInOrder() override;
    bool TimerStopAndPlayMP3Timer() override;

    // Starts the next corner; true when the list ended instead (list order without repeat).
    bool PlayNextMP3Ment();

    int Mp3Count = 0;
    int Mp3Position = 0;   // the corner played last, 1-based; 0 before the first
    bool Mp3Finished = false;
    bool Mp3RepeatOne = false;
    int Mp3RepeatOneIndex = 0;
    bool Mp3ForceNext = false;

private:
    Parts m_parts;
    std::unique_ptr<Mp3MentList> m_list;
    QRandomGenerator m_random;
};
