/*
 * Rings the weekly schedule. checkSchedule compares each unconfirmed entry's weekday, hour and
 * minute with the clock, starts the alarm sound, says the text and marks the entry "OK". The time
 * helpers compute the dialog's proposals, and AddAlarmAfterMinutes appends a one-shot every-day
 * entry for voice commands. Loading and saving go through ScheduleList; a save error is shown in a
 * dialog.
 */
#include "schedulereminders.h"

#include "clock.h"
#include "dialogs.h"
#include "listfile.h"
#include "mp3player.h"
#include "schedulelist.h"
#include "settings.h"
#include "soundplayer.h"
#include "speech.h"
#include "voice.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
QTime wrapped(int hour, int minute)
{
    // The double modulo keeps the hour in 0–23 even when negative: 24 gives 0 and -1 gives 23. The
    // minute is not wrapped.
    return QTime(((hour % 24) + 24) % 24, minute);
}

bool isFile(const QString &path)
{
    // An empty path is refused before QFileInfo is asked; a directory does not count.
    return !path.isEmpty() && QFileInfo(path).isFile();
}
}

QTime roundedScheduleTime(QTime now)
{
    const int minute = now.minute();
    // 23:57 gives 00:00 through the hour wrap.
    if (minute >= 56)
        return wrapped(now.hour() + 1, 0);
    // (minute + 4) / 5 * 5 rounds up: 12 gives 15, 15 stays 15, 55 stays 55; 0 also gives 5.
    return QTime(now.hour(), minute <= 5 ? 5 : (minute + 4) / 5 * 5);
}

QTime scheduleTimeAfter(QTime now, int minutes)
{
    const QTime start = roundedScheduleTime(now);
    // Whole hours only; the remainder is dropped. At 10:12 the start is 10:15, and 90 minutes
    // gives 11:15.
    if (minutes >= 60)
        return wrapped(start.hour() + minutes / 60, start.minute());
    // The start minute is at most 55, so a sum under 60 minutes stays below 115.
    const int minute = start.minute() + minutes;
    if (minute < 56)
        return QTime(start.hour(), minute);
    // 10:50 + 8 = 58 gives 11:00; 10:55 + 10 = 65 gives 11:05.
    return wrapped(start.hour() + 1, minute >= 60 ? minute - 60 : 0);
}

ScheduleReminders::ScheduleReminders(const Parts &parts)
    : m_parts(parts)
    , m_list(std::make_unique<ScheduleList>())
{
}

ScheduleReminders::~ScheduleReminders() = default;

QString ScheduleReminders::listPath() const
{
    return m_parts.appDir + u"/schedule.lst"_s;
}

bool ScheduleReminders::isEmpty() const
{
    return m_list->count() == 0;
}

void ScheduleReminders::loadList()
{
    m_list->load(listPath());
}

void ScheduleReminders::saveList()
{
    QString error;
    if (!m_list->save(listPath(), &error))
        m_parts.dialogs.message(error, u"Vokari"_s, Dialogs::Icon::Error);
}

void ScheduleReminders::emptyList()
{
    m_list->clear();
}

void ScheduleReminders::checkSchedule()
{
    // The empty list is announced only when voice feedback is on and the voice has finished
    // speaking.
    if (m_list->count() == 0) {
        if (m_parts.settings.voiceFeedback && m_parts.speech.voice().runState() == Voice::RunState::Done)
            m_parts.speech.sayRoutine(u"일정 목록이 비어있습니다."_s);
        return;
    }

    const QDateTime now = m_parts.clock.now();
    // Qt counts Monday 1 … Sunday 7: Sunday 7 gives 1, Monday 1 gives 2.
    const int today = now.date().dayOfWeek() % 7 + 1;   // 1 = Sunday … 7 = Saturday
    for (int row = 0; row < m_list->count(); ++row) {
        const ScheduleEntry &entry = m_list->entry(row);
        // A confirmed entry never rings again, although the 10 s checks see the same minute
        // several times.
        if (entry.check == u"OK")
            continue;
        const int code = weekdayCode(entry.weekday);
        // Code 1 rings every day; code 0 gives -1, which matches no day.
        if (code != 1 && code - 1 != today)
            continue;
        // A hand-edited line without numbers never rings; it stays in the list as it is.
        bool hourOk = false;
        bool minuteOk = false;
        const int hour = entry.hour.toInt(&hourOk);
        const int minute = entry.minute.toInt(&minuteOk);
        if (!hourOk || !minuteOk || hour != now.time().hour() || minute != now.time().minute())
            continue;

        // The sound starts first.
        startAlarmSound();
        const QString text = entryTextToSay(entry.text, now.time());
        // An entry whose text gives nothing to say only rings.
        if (!text.isEmpty())
            m_parts.speech.speakOrBalloon(text);
        // The confirmation is kept in memory and reaches the file only with saveList.
        m_list->setCheck(row, u"OK"_s);
    }
}

// Started without waiting: the text is said over the sound.
void ScheduleReminders::startAlarmSound()
{
    // With the alarm-sound setting off, the built-in WAV plays if present; otherwise nothing
    // sounds.
    if (!m_parts.settings.alarmSound) {
        const QString builtIn = m_parts.appDir + u"/SOUND/schedule.wav"_s;
        if (isFile(builtIn))
            m_parts.sounds.play(builtIn);
        return;
    }
    const QString file = m_parts.settings.alarmMusic;
    if (!isFile(file))
        return;
    // The test looks for ".MP3" anywhere in the path, in any letter case. The MP3 player is
    // stopped and played only when open reports a valid file; other files go to the sound player.
    if (file.toUpper().contains(u".MP3"_s)) {
        if (m_parts.music.open(file).valid) {
            m_parts.music.stop();
            m_parts.music.play();
        }
    } else {
        m_parts.sounds.play(file);
    }
}

QString ScheduleReminders::AddAlarmAfterMinutes(int minutes)
{
    const QTime now = m_parts.clock.now().time();
    // In 64 bits: a command may ask for any int, and the sum must not overflow.
    const int total = int(((qint64(now.hour()) * 60 + now.minute() + minutes) % 1440 + 1440) % 1440);
    // An every-day entry with an empty check, so the next matching check rings it and confirms it.
    m_list->append({weekdayPhrase(1), QString::number(total / 60), QString::number(total % 60),
                    u"시간이 되어서, 알람을 울려드립니다!"_s, QString()});
    // Up to 60 minutes keeps the minute form, so 60 gives "60분 뒤에"; 90 gives "1시간 30분 뒤에".
    const QString after = minutes <= 60 ? u"%1분 뒤에 "_s.arg(minutes)
                                        : u"%1시간 %2분 뒤에 "_s.arg(minutes / 60).arg(minutes % 60);
    return after + u" 알람을 울려 드리겠습니다!"_s;
}
