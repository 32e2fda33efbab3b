#pragma once

#include "formtimer.h"
#include "userfunctionkind.h"

#include <QObject>
#include <QString>

#include <memory>

class Clock;
class Dialogs;
class Mp3MentFunction;
class Notifier;
class PopupNotice;
class RssFunction;
class ScheduleFunction;
class SentenceList;
class SentenceReader;
class Speech;
class SwitchHost;
class TrayMenuModel;
class UserFunctionControls;
struct TSettings;

// The rotation of the four timed user functions: at most one is active (settings.userFunction);
// it is started, stopped, paused and resumed here, its next step can be run at once, and every
// tick of TimerUserFunction goes to its step. The tray entries pmSelectUserFunction (with its five
// items), pmStartStopUserFunction and pmDoActionNow show and control it.
//
// Starting never moves a position within a list: only loading the lists does, so switching to
// another function and back continues where the list was left.
class UserFunctions : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        TSettings &settings;
        const Clock &clock;
        Speech &speech;
        Notifier &notifier;
        TrayMenuModel &menu;
        SwitchHost &host;
        Dialogs &dialogs;
        const UserFunctionControls &controls;
        PopupNotice &popup;
        QString appDir;
        // nullptr: the kind still starts and shows its captions, but its steps do nothing.
        ScheduleFunction *schedule = nullptr;
        Mp3MentFunction *mp3Ment = nullptr;
        RssFunction *rss = nullptr;
    };

    explicit UserFunctions(const Parts &parts, QObject *parent = nullptr);
    ~UserFunctions() override;

    void StartUserFunction(UserFunctionKind kind);
    void StopUserFunction();
    void ToggleUserFunctionPause();
    void LoadUserFunctionLists();
    // Writes every list to its file ("설정 저장"); a list that cannot be written is reported.
    void writeLists();

    // Everything off as part of "Vokari의 모든 기능 끄기"; the caller saves.
    void switchOff();
    // The settings window is open: the timers rest, the state and the captions stay.
    void pauseForConfig();

    // Tray entries.
    void pmDoActionNowClick();
    void pmUserReadTextClick();
    void pmUserScheduleClick();
    void pmUserMP3MentClick();
    void pmUserRSSClick();
    void pmUserDisableAllClick();

    // The MP3 operations of the voice commands: the current announcement over and over; the
    // normal order again, going on from where the list is; the next announcement now. Each acts
    // only while the announcements are the active function and have corners, and returns whether
    // it did, so that nobody announces what did not happen.
    bool mp3RepeatCurrent();
    bool mp3PlayInOrder();
    bool mp3NextNow();
    // The schedule's one-shot alarm and emptying (no schedule function: no alarm, empty reply).
    QString AddAlarmAfterMinutes(int minutes);
    void emptySchedule();

    void TimerUserFunctionTimer();
    void TimerStopAndPlayMP3Timer();

    SentenceList &sentences() const { return *m_sentences; }
    SentenceReader &sentenceReader() const { return *m_reader; }
    QString userFunctionNote() const { return m_userFunctionNote; }
    bool UserFunctionRunning = false;
    const FormTimer &timerUserFunction() const { return TimerUserFunction; }
    const FormTimer &timerStopAndPlayMP3() const { return TimerStopAndPlayMP3; }

    QString sentenceListPath() const;   // AppDir + "/text.lst"

private:
    void startFromTray(UserFunctionKind kind, const QString &caption);
    bool announcementsActive() const;
    void setActions(const QString &startStop, bool startStopEnabled, const QString &doNow, bool doNowEnabled);
    void runTimer(int intervalMs);
    void finishSentences();
    void readSentence();

    Parts m_parts;
    std::unique_ptr<SentenceList> m_sentences;
    std::unique_ptr<SentenceReader> m_reader;
    QString m_userFunctionNote;
    FormTimer TimerUserFunction;
    FormTimer TimerStopAndPlayMP3;
};
