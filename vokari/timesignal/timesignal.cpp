/*
 * Runs the time announcement and the sponsor signal on three timers, each set from TSettings by
 * the apply methods. TimerTime speaks the time at its interval and leaves the full hour to the
 * sponsor signal. TimerSponser looks every 30 s for a full hour whose 12-hour dial value divides
 * by three, then hands over to TimerReactiveSponser. That timer rests for 10 minutes and turns the
 * watch back on only if the signal is still switched on. Tray clicks flip a setting and save it,
 * and only a successful save leads to apply and the balloon.
 */
#include "timesignal.h"

#include "clock.h"
#include "settings.h"
#include "soundplayer.h"
#include "speech.h"
#include "spokentime.h"
#include "switchhost.h"
#include "traymenumodel.h"
#include "voice.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString TimeEntry = u"pmTimeOnOff"_s;
const QString SponsorEntry = u"pmSponserOnOff"_s;

// A check every 30 s never misses a whole minute, so each full hour is seen at least once; the
// 10-minute pause outlasts the rest of that minute.
constexpr int SponsorWatchMs = 30000;
constexpr int SponsorPauseMs = 600000;

} // namespace

TimeSignal::TimeSignal(TSettings &settings, const Clock &clock, Speech &speech, SoundPlayer &sounds,
                       TrayMenuModel &menu, SwitchHost &host, const QString &appDir, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_speech(speech)
    , m_sounds(sounds)
    , m_menu(menu)
    , m_host(host)
    , m_appDir(appDir)
    , TimerTime(u"TimerTime"_s, this)
    , TimerSponser(u"TimerSponser"_s, this)
    , TimerReactiveSponser(u"TimerReactiveSponser"_s, this)
{
    TimerSponser.setInterval(SponsorWatchMs);
    TimerReactiveSponser.setInterval(SponsorPauseMs);
    connect(&TimerTime, &FormTimer::timeout, this, &TimeSignal::TimerTimeTimer);
    connect(&TimerSponser, &FormTimer::timeout, this, &TimeSignal::TimerSponserTimer);
    connect(&TimerReactiveSponser, &FormTimer::timeout, this, &TimeSignal::TimerReactiveSponserTimer);
}

QString TimeSignal::jinglePath() const
{
    return m_appDir + u"/SOUND/sponser.wav"_s;
}

void TimeSignal::applyTimeSwitch()
{
    m_menu.setChecked(TimeEntry, m_settings.timeAnnouncement);
    if (m_settings.timeAnnouncement) {
        // A record from outside the window's checks may hold 0, and a zero interval would speak
        // the time on every turn of the event loop.
        TimerTime.setInterval(qBound(1, m_settings.timeEveryMinutes, 360) * 60000);
        TimerTime.setEnabled(true);
    } else {
        TimerTime.setEnabled(false);
    }
}

void TimeSignal::applySponsorSwitch()
{
    m_menu.setChecked(SponsorEntry, m_settings.sponsorSignal);
    if (m_settings.sponsorSignal) {
        TimerSponser.setInterval(SponsorWatchMs);
        TimerSponser.setEnabled(true);
    } else {
        TimerSponser.setEnabled(false);
    }
}

void TimeSignal::pauseSponsorSignal()
{
    TimerSponser.setEnabled(false);
}

void TimeSignal::switchOff()
{
    m_settings.timeAnnouncement = false;
    applyTimeSwitch();
    m_settings.sponsorSignal = false;
    applySponsorSwitch();
}

void TimeSignal::pmTimeOnOffClick()
{
    m_settings.timeAnnouncement = !m_settings.timeAnnouncement;
    if (!m_host.saveSettings())
        return;
    applyTimeSwitch();
    m_host.showStatusBalloon();
}

void TimeSignal::pmSponserOnOffClick()
{
    m_settings.sponsorSignal = !m_settings.sponsorSignal;
    if (!m_host.saveSettings())
        return;
    applySponsorSwitch();
    m_host.showStatusBalloon();
}

void TimeSignal::TimerTimeTimer()
{
    const QTime now = m_clock.now().time();
    // The full hour belongs to the sponsor signal, also on the hours it gives no signal.
    if (m_settings.sponsorSignal && now.minute() == 0)
        return;
    const QString text = spokenTime(m_settings.language, m_settings.sayAmPm, now);
    if (!text.isEmpty())
        m_speech.speakOrBalloon(text);
}

void TimeSignal::TimerSponserTimer()
{
    if (!m_settings.sponsorSignal)
        return;
    const QTime now = m_clock.now().time();
    // At 21:00 the dial value is 9, which signals; 14:00 gives 2, which does not; midnight gives
    // 0, which also passes 0 % 3.
    const int dialHour = now.hour() > 12 ? now.hour() - 12 : now.hour();
    if (now.minute() != 0 || dialHour % 3 != 0)
        return;

    QString text = m_settings.sponsorName + u" 제공 시보, "_s + QString::number(dialHour) + u"시를 알려드립니다!"_s;
    const QString jingle = jinglePath();
    // Only an existing regular file counts; without one the text is said alone, with no leading
    // silence.
    const bool withJingle = QFileInfo(jingle).isFile();
    // The voice keeps quiet while the jingle opens the signal.
    if (withJingle)
        text = uR"(<silence msec="2000"/>)"_s + text;
    m_speech.speakOrBalloon(text);
    // The jingle plays even when the text went to a balloon or was dropped: it is the signal too.
    if (withJingle)
        m_sounds.play(jingle);

    // The next 30-second check would still fall in this minute: rest until the hour is past.
    TimerSponser.setEnabled(false);
    TimerReactiveSponser.setEnabled(true);
}

void TimeSignal::TimerReactiveSponserTimer()
{
    // The pause is disabled first so that it fires once; the watch restarts only if the signal was
    // not switched off meanwhile.
    TimerReactiveSponser.setEnabled(false);
    if (m_settings.sponsorSignal)
        TimerSponser.setEnabled(true);
}

void TimeSignal::sbtnPreviewTimeClick(int languageChoice)
{
    const QString time = spokenTime(languageChoice, m_settings.sayAmPm, m_clock.now().time());
    // The saved language decides what is said: for 1 a Korean prefix is added, for 2 the text is
    // spoken alone and only when it is not empty, and for any other value nothing is said.
    switch (m_settings.language) {
    case 1:
        m_speech.voice().speak(u"현재 시각은 "_s + time);
        break;
    case 2:
        if (!time.isEmpty())
            m_speech.voice().speak(time);
        break;
    default:
        break;
    }
}

void TimeSignal::sbtnPreviewSponserClick(const QString &sponsorName)
{
    m_speech.voice().speak(sponsorName + u" 제공 시보를 알려드립니다."_s);
}
