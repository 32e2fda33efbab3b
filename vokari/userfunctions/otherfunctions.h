#pragma once

#include <QString>

// The steps of the schedule, MP3 and RSS functions as the rotation calls them. Until a function
// is built, the rotation is handed none: its kind starts, pauses and shows its captions, and its
// steps do nothing (a missing schedule or announcement list counts as empty).

class ScheduleFunction
{
public:
    virtual ~ScheduleFunction() = default;
    virtual bool isEmpty() const = 0;
    virtual void loadList() = 0;
    virtual void saveList() = 0;
    virtual void checkSchedule() = 0;   // say what is due now
    // A one-shot alarm that many minutes from now, added to the list; returns the sentence that
    // announces it.
    virtual QString AddAlarmAfterMinutes(int minutes) = 0;
    virtual void emptyList() = 0;       // the list on the page; the file follows at the next save
};

class Mp3MentFunction
{
public:
    virtual ~Mp3MentFunction() = default;
    virtual bool isEmpty() const = 0;
    virtual void loadList() = 0;        // and back to before the first announcement
    virtual void saveList() = 0;
    virtual void stopAudio() = 0;
    virtual bool finished() const = 0;  // the list ended without repeat
    // Flag changes of start, stop, pause, resume and "next now".
    virtual void started() = 0;         // next announcement forced, not finished
    virtual void stopped() = 0;         // nothing forced
    virtual void paused() = 0;          // nothing forced, no repeat of one
    virtual void resumed() = 0;         // forced, no repeat of one, not finished, before the first
    virtual void forceNext() = 0;
    virtual void repeatCurrent() = 0;   // the current announcement again and again, from the next tick
    virtual void playInOrder() = 0;     // no repeat of one; the next announcement forced
    // One sequencer tick; true when the list ended without repeat, so the sequencer stops.
    virtual bool TimerStopAndPlayMP3Timer() = 0;
};

class RssFunction
{
public:
    virtual ~RssFunction() = default;
    virtual void loadLists() = 0;
    virtual void saveLists() = 0;
    virtual void FetchAndReadRSS() = 0;
};
