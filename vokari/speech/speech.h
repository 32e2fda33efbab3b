#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class EventLog;
class Notifier;
class Shell;
class TrayMenuModel;
class Voice;
struct TSettings;

// The rules for everything Vokari says through its one main voice: the say routine and its log,
// voice feedback, what a new utterance does while the voice is busy (speak, balloon, drop or
// interrupt), stopping, and the tray entry "읽기 멈추기" that is shown only while the voice speaks.
// Every decision reads the voice's run state afresh: speech runs on its own, so a state read a
// moment ago may already be stale.
class Speech : public QObject
{
    Q_OBJECT

public:
    Speech(Voice &voice, const TSettings &settings, EventLog &log, Notifier &notifier,
           TrayMenuModel &menu, Shell &shell, QObject *parent = nullptr);
    ~Speech() override;

    // The main voice itself, for the few callers that speak or purge without the rules
    // (greeting, previews, clipboard reader): nothing they say is logged.
    Voice &voice() const { return SpVoice1; }
    EventLog &eventLog() const { return m_log; }

    // Speaks text and, when events are saved, logs logText. Queued behind whatever is being said.
    void sayRoutine(const QString &text);
    void sayRoutine(const QString &text, const QString &logText);

    // A confirmation or status message about Vokari's own actions: said only with voice feedback on.
    void feedback(const QString &text);

    // Timed events: said when the voice is idle; while it speaks, shown as a tray balloon when
    // the user asked for that, else dropped (a time announcement is worthless once late).
    void speakOrBalloon(const QString &text);

    // A text that the next utterance, already on its way, cuts off before it is heard: logged as
    // the say routine would, but not handed to the voice.
    void sayUnheard(const QString &text);

    // Cuts off what is being said, then says text.
    void interrupt(const QString &text);
    void interrupt(const QString &text, const QString &logText);

    // Tray and settings-window handlers.
    void pmStopSayingClick();
    void pmOpenControlPanelAppletClick();
    void pmEventsListClick();
    void sbtnShowEventsListClick();

    // Keeps the tray entry pmStopSaying in step with the voice, and tells when the voice has lost
    // its sound server. Called whenever the voice says its state changed, and by TimerStatus every
    // 500 ms while something shows the entry.
    void TimerStatusTimer();

    // What shows the voice's status: the tray menu with its entry pmStopSaying while it is open,
    // the settings window while it is shown. TimerStatus runs only while one of them does, so an
    // idle program sleeps; the entry is brought up to date as soon as one starts showing it.
    enum class StatusViewer { TrayMenu = 1, SettingsWindow = 2 };
    void setStatusShown(StatusViewer viewer, bool shown);

signals:
    // The user asked for the speech settings (voice and rate): the GUI shows its dialog.
    void voiceSettingsRequested();
    // The voice found no sound server to play on and speaks without sound meanwhile; told once
    // per run, within half a second.
    void speakingWithoutSound();

private:
    void checkOutput();

    Voice &SpVoice1;
    const TSettings &m_settings;
    EventLog &m_log;
    Notifier &m_notifier;
    TrayMenuModel &m_menu;
    Shell &m_shell;
    QTimer TimerStatus;
    int m_statusViewers = 0;   // StatusViewer bits
    bool m_toldWithoutSound = false;
};
