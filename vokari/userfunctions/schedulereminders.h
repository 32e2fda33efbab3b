#pragma once

#include "otherfunctions.h"

#include <QString>
#include <QTime>

#include <memory>

class Clock;
class Dialogs;
class Mp3Player;
class ScheduleList;
class SoundPlayer;
class Speech;
struct TSettings;

// The time the schedule dialog proposes: the current hour with the minute rounded up to the next
// multiple of five (0–5 gives 5); from minute 56 on, the full next hour.
QTime roundedScheduleTime(QTime now);

// The dialog's "N분 뒤에" / "N시간 뒤에" items: N minutes (or N / 60 hours) after the rounded time.
// The dialog offers minutes 0–55 only, so a minute of 56–59 is carried into the next full hour;
// the hour wraps past midnight.
QTime scheduleTimeAfter(QTime now, int minutes);

// The schedule function: the weekly list, its check every 10 s, the alarm sound and the one-shot
// alarm of the voice commands. A due entry rings its sound, is said and is confirmed ("OK"), so it
// rings once; confirmations stay in the list and reach schedule.lst with the next settings save.
class ScheduleReminders final : public ScheduleFunction
{
public:
    struct Parts
    {
        const TSettings &settings;
        const Clock &clock;
        Speech &speech;
        SoundPlayer &sounds;
        Mp3Player &music;   // shared with the announcements: an MP3 alarm stops their music
        Dialogs &dialogs;
        QString appDir;
    };

    explicit ScheduleReminders(const Parts &parts);
    ~ScheduleReminders() override;

    ScheduleList &list() const { return *m_list; }
    QString listPath() const;   // AppDir + "/schedule.lst"

    bool isEmpty() const override;
    void loadList() override;
    void saveList() override;
    void checkSchedule() override;
    QString AddAlarmAfterMinutes(int minutes) override;
    void emptyList() override;

private:
    void startAlarmSound();

    Parts m_parts;
    std::unique_ptr<ScheduleList> m_list;
};
