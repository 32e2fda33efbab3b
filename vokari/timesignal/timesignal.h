#pragma once

#include "formtimer.h"

#include <QObject>
#include <QString>

class Clock;
class SoundPlayer;
class Speech;
class SwitchHost;
class TrayMenuModel;
struct TSettings;

// The two clock features: the time announcement every timeEveryMinutes, and the sponsor time
// signal on the full hours 0, 3, 6, 9, 12, 15, 18 and 21, with the jingle SOUND/sponser.wav when
// the program folder has one. Both are timed events: said when the voice is idle, else ballooned
// or dropped, never delayed.
//
// The sponsor signal watches the clock every 30 s (TimerSponser). After a signal the watch pauses
// for 10 minutes (TimerReactiveSponser), which is what keeps it to one signal per full hour.
//
// The tray entries pmTimeOnOff and pmSponserOnOff must exist in the menu; their check marks
// mirror timeAnnouncement and sponsorSignal.
class TimeSignal : public QObject
{
    Q_OBJECT

public:
    TimeSignal(TSettings &settings, const Clock &clock, Speech &speech, SoundPlayer &sounds,
               TrayMenuModel &menu, SwitchHost &host, const QString &appDir, QObject *parent = nullptr);

    // Bring the tray entry and the timer in line with the setting: at start, after "설정 저장",
    // after a flip. A running announcement keeps its count when its interval is unchanged.
    void applyTimeSwitch();
    void applySponsorSwitch();

    // While the settings window is open the sponsor watch rests; a pause that ends meanwhile
    // resumes it. Applying the switch again ends the rest.
    void pauseSponsorSignal();

    // Both features off (tray entries, timers, settings), as part of switching off everything;
    // the caller saves.
    void switchOff();

    // Tray entries "시간 알림" and "시보 알림": flip, save, apply, status balloon. A save that
    // fails ends the flip with the setting flipped in memory only.
    void pmTimeOnOffClick();
    void pmSponserOnOffClick();

    void TimerTimeTimer();
    void TimerSponserTimer();
    void TimerReactiveSponserTimer();

    // "Say now" buttons of the settings window; they speak straight to the voice, whatever the
    // switches and without logging. languageChoice is the language drop-down's index + 1 (0 for
    // none); the AM/PM choice and the language that picks the wording are the saved ones.
    void sbtnPreviewTimeClick(int languageChoice);
    void sbtnPreviewSponserClick(const QString &sponsorName);

    QString jinglePath() const;   // AppDir + "/SOUND/sponser.wav"

private:
    TSettings &m_settings;
    const Clock &m_clock;
    Speech &m_speech;
    SoundPlayer &m_sounds;
    TrayMenuModel &m_menu;
    SwitchHost &m_host;
    QString m_appDir;

    FormTimer TimerTime;
    FormTimer TimerSponser;
    FormTimer TimerReactiveSponser;
};
