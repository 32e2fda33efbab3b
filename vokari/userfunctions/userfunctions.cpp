/*
 * Drives the tray's user functions. StartUserFunction stops what ran, sets up one kind with its
 * tray captions and the shared TimerUserFunction, stores the kind in the settings and saves. Each
 * tick dispatches on settings.userFunction to the sentence reader, the schedule, the MP3
 * announcement sequencer or RSS, while TimerStopAndPlayMP3 drives the sequencer once its start
 * delay has run out. The schedule, MP3 and RSS parts may be absent, so every use checks the
 * pointer. Pause, resume and do-now work out the state from UserFunctionRunning and the tick
 * interval.
 */
#include "userfunctions.h"

#include "clock.h"
#include "dialogs.h"
#include "notifier.h"
#include "otherfunctions.h"
#include "sentencelist.h"
#include "sentencereader.h"
#include "settings.h"
#include "speech.h"
#include "switchhost.h"
#include "traymenumodel.h"
#include "userfunctioncontrols.h"
#include "voice.h"

using namespace Qt::StringLiterals;

namespace {
const QString startStopEntry = u"pmStartStopUserFunction"_s;
const QString doNowEntry = u"pmDoActionNow"_s;
// Same order as UserFunctionKind, from ufDisabled = 1 on.
const QString kindEntries[] = {u"pmUserDisableAll"_s, u"pmUserReadText"_s, u"pmUserSchedule"_s, u"pmUserMP3Ment"_s,
                               u"pmUserRSS"_s};
const QString balloonTitle = u"Vokari V2.0"_s;

QString kindEntry(UserFunctionKind kind)
{
    // ufRSS (5) minus ufDisabled (1) gives index 4, the last entry.
    return kindEntries[kind - ufDisabled];
}
}

UserFunctions::UserFunctions(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_sentences(std::make_unique<SentenceList>())
    , m_reader(std::make_unique<SentenceReader>(*m_sentences, parts.controls, parts.clock, parts.speech, parts.popup))
    , TimerUserFunction(u"TimerUserFunction"_s)
    , TimerStopAndPlayMP3(u"TimerStopAndPlayMP3"_s)
{
    TimerStopAndPlayMP3.setInterval(1000);
    // Both timers call back into this object; the kind in the settings, read at tick time, decides
    // what a tick does.
    connect(&TimerUserFunction, &FormTimer::timeout, this, &UserFunctions::TimerUserFunctionTimer);
    connect(&TimerStopAndPlayMP3, &FormTimer::timeout, this, &UserFunctions::TimerStopAndPlayMP3Timer);
}

UserFunctions::~UserFunctions() = default;

QString UserFunctions::sentenceListPath() const
{
    return m_parts.appDir + u"/text.lst"_s;
}

void UserFunctions::setActions(const QString &startStop, bool startStopEnabled, const QString &doNow,
                               bool doNowEnabled)
{
    TrayMenuModel &menu = m_parts.menu;
    // Each action sets the caption and the enabled state of both tray entries together.
    menu.setCaption(startStopEntry, startStop);
    menu.setEnabled(startStopEntry, startStopEnabled);
    menu.setCaption(doNowEntry, doNow);
    menu.setEnabled(doNowEntry, doNowEnabled);
}

void UserFunctions::runTimer(int intervalMs)
{
    TimerUserFunction.setInterval(intervalMs);
    TimerUserFunction.setEnabled(true);
    // UserFunctionRunning mirrors whether the tick timer runs; ToggleUserFunctionPause reads it to
    // tell pause from resume.
    UserFunctionRunning = true;
}

void UserFunctions::StartUserFunction(UserFunctionKind kind)
{
    // Stopping first halts the previous function's timers and MP3 audio. Every checkmark is
    // cleared, and the new kind is checked only when it really starts.
    StopUserFunction();
    m_userFunctionNote.clear();
    for (const QString &entry : kindEntries)
        m_parts.menu.setChecked(entry, false);

    TSettings &s = m_parts.settings;
    switch (kind) {
    case ufReadText:
        // An empty list starts no timer, so the interval stays 0 from StopUserFunction, and
        // ToggleUserFunctionPause then does nothing.
        if (m_sentences->count() == 0) {
            setActions(u"문장 목록이 비어있습니다"_s, false, u"<환경설정>에서 입력하세요."_s, false);
            m_userFunctionNote = u"\r문장 목록이 비어있습니다"_s;
        } else {
            setActions(u"[문장 읽기] 멈추기"_s, true, u"다음 문장 읽기"_s, true);
            // For example, 5 minutes gives 300000 ms.
            runTimer(s.sentenceEveryMinutes * 60000);
            m_reader->SentencesFinished = false;
            m_parts.menu.setChecked(kindEntry(kind), true);
        }
        break;
    case ufSchedule:
        if (!m_parts.schedule || m_parts.schedule->isEmpty()) {
            setActions(u"일정 목록이 비어있습니다"_s, false, u"<환경설정>에서 일정을 편집하세요"_s, false);
            m_userFunctionNote = u"\r일정 목록이 비어있습니다"_s;
            m_parts.speech.feedback(u"예약된 일정이 하나도 없습니다!"_s);
        } else {
            setActions(u"[일정 확인] 멈추기"_s, true, u"<환경설정>에서 일정을 편집하세요"_s, false);
            // The schedule is checked every 10 s whatever the settings say.
            runTimer(10000);
            m_parts.menu.setChecked(kindEntry(kind), true);
        }
        break;
    case ufMP3Ment:
        if (!m_parts.mp3Ment || m_parts.mp3Ment->isEmpty()) {
            setActions(u"MP3 멘트 목록이 비어있습니다"_s, false, u"<환경설정>에서 편집하세요"_s, false);
            m_userFunctionNote = u"MP3 멘트 목록이 비어있습니다"_s;
        } else {
            setActions(u"[MP3 멘트] 멈추기"_s, true, u"다음 곡 지금 재생"_s, true);
            // A delay of 0 gives 500 ms, so the first tick hands over to the sequencer almost at
            // once.
            runTimer(s.mp3MentStartAfterMinutes == 0 ? 500 : s.mp3MentStartAfterMinutes * 60000);
            m_parts.mp3Ment->started();
            m_parts.menu.setChecked(kindEntry(kind), true);
        }
        break;
    case ufRSS: {
        const QString minutes = m_parts.controls.rssEveryMinutesText();
        setActions(minutes + u"분마다 RSS를 가져와 읽습니다"_s, false, u"지금 RSS 가져와서 읽기"_s, true);
        // The interval comes from the settings text as typed: "15" gives 900000 ms.
        runTimer(minutes.toInt() * 60000);
        m_parts.menu.setChecked(kindEntry(kind), true);
        break;
    }
    case ufDisabled:
    default:
        // Any unknown kind is stored as ufDisabled.
        kind = ufDisabled;
        setActions(u"<사용자 기능 쓰지 않음>"_s, false, u"문장 / 일정 / MP3멘트 / RSS"_s, false);
        m_parts.menu.setChecked(kindEntry(kind), true);
        break;
    }

    // The kind is stored even when an empty list kept it from starting, so the choice survives a
    // restart.
    s.userFunction = kind;
    m_parts.host.saveSettings();
    m_parts.host.showStatusBalloon();
}

void UserFunctions::StopUserFunction()
{
    if (m_parts.mp3Ment) {
        m_parts.mp3Ment->stopped();
        m_parts.mp3Ment->stopAudio();
    }
    TimerStopAndPlayMP3.setEnabled(false);
    // Interval 0 marks "not started" for ToggleUserFunctionPause.
    TimerUserFunction.setInterval(0);
    TimerUserFunction.setEnabled(false);
    UserFunctionRunning = false;
}

// Like choosing "disabled", but nothing is saved and no balloon is shown.
void UserFunctions::switchOff()
{
    m_userFunctionNote.clear();
    StopUserFunction();
    setActions(u"<사용자 기능 쓰지 않음>"_s, false, u"<환경설정>에서 선택하세요."_s, false);
    for (const QString &entry : kindEntries)
        m_parts.menu.setChecked(entry, false);
    m_parts.menu.setChecked(kindEntry(ufDisabled), true);
    m_parts.settings.userFunction = ufDisabled;
}

void UserFunctions::pauseForConfig()
{
    // Only the timers and audio stop; UserFunctionRunning, the interval and the captions stay as
    // they were.
    TimerUserFunction.setEnabled(false);
    TimerStopAndPlayMP3.setEnabled(false);
    if (m_parts.mp3Ment)
        m_parts.mp3Ment->stopAudio();
}

void UserFunctions::ToggleUserFunctionPause()
{
    const int kind = m_parts.settings.userFunction;
    if (kind < ufReadText || kind > ufRSS)
        return;
    // A function that found its list empty never started; a voice command may still ask to resume
    // it, and a timer without an interval would then fire without pause.
    if (TimerUserFunction.interval() == 0)
        return;

    // pause is true when the function runs now, so the call flips the state.
    const bool pause = UserFunctionRunning;
    QString caption;
    switch (kind) {
    case ufReadText:
        caption = pause ? u"문장 읽기 다시 시작"_s : u"문장 읽기 잠시 멈춤"_s;
        break;
    case ufSchedule:
        caption = pause ? u"일정 확인 다시 시작"_s : u"일정 확인 잠시 멈춤"_s;
        break;
    case ufRSS:
        caption = pause ? u"RSS 다시 시작"_s : u"RSS 잠시 멈춤"_s;
        break;
    case ufMP3Ment:
        // Pausing stops the sequencer and tells the announcements; resuming tells them and
        // restarts the sequencer after the audio was stopped.
        if (pause) {
            TimerStopAndPlayMP3.setEnabled(false);
            if (m_parts.mp3Ment)
                m_parts.mp3Ment->paused();
        } else if (m_parts.mp3Ment) {
            m_parts.mp3Ment->resumed();
        }
        if (m_parts.mp3Ment)
            m_parts.mp3Ment->stopAudio();
        if (!pause)
            TimerStopAndPlayMP3.setEnabled(true);
        caption = pause ? u"MP3 멘트 다시 시작"_s : u"MP3 멘트 멈춤"_s;
        break;
    }
    m_parts.menu.setCaption(startStopEntry, caption);
    UserFunctionRunning = !pause;
    m_parts.menu.setEnabled(doNowEntry, UserFunctionRunning);
    TimerUserFunction.setEnabled(UserFunctionRunning);
}

void UserFunctions::pmDoActionNowClick()
{
    switch (m_parts.settings.userFunction) {
    case ufReadText:
        // After a finished pass, do-now only restarts the timer; the next tick reads from
        // SentenceNext, which chooseRow has already reset to 1.
        if (m_reader->SentencesFinished) {
            m_reader->SentencesFinished = false;
            TimerUserFunction.setEnabled(true);
            UserFunctionRunning = true;
            m_parts.menu.setEnabled(startStopEntry, true);
            m_parts.menu.setCaption(startStopEntry, u"[문장 읽기] 멈추기"_s);
            m_parts.menu.setCaption(doNowEntry, u"다음 문장 지금 읽기"_s);
        } else {
            readSentence();
        }
        break;
    case ufSchedule:
        if (m_parts.schedule)
            m_parts.schedule->checkSchedule();
        break;
    case ufMP3Ment: {
        // As the voice command does, and the tray also shows where things stand once the list ended.
        const bool ended = m_parts.mp3Ment && m_parts.mp3Ment->finished();
        mp3NextNow();
        if (ended)
            m_parts.host.showStatusBalloon();
        break;
    }
    case ufRSS:
        // Speech still going on is purged before the fetch starts reading.
        if (m_parts.speech.voice().runState() == Voice::RunState::Speaking)
            m_parts.speech.voice().purge();
        if (m_parts.rss)
            m_parts.rss->FetchAndReadRSS();
        break;
    default:
        break;
    }
}

// Without this, "다음 곡" during sentence reading would run the announcement sequencer beside it
// (and finish a programme nobody started), and with no corners it would balloon about a missing
// file every two seconds.
bool UserFunctions::announcementsActive() const
{
    return m_parts.settings.userFunction == ufMP3Ment && m_parts.mp3Ment && !m_parts.mp3Ment->isEmpty();
}

bool UserFunctions::mp3RepeatCurrent()
{
    if (!announcementsActive())
        return false;
    m_parts.mp3Ment->repeatCurrent();
    return true;
}

bool UserFunctions::mp3PlayInOrder()
{
    if (!announcementsActive())
        return false;
    // The tick timer is off while the order changes, then restarts at 500 ms so the sequencer
    // takes over soon.
    TimerUserFunction.setEnabled(false);
    m_parts.mp3Ment->playInOrder();
    TimerUserFunction.setInterval(500);
    TimerUserFunction.setEnabled(true);
    setActions(u"[MP3 멘트] 멈추기"_s, true, u"다음 곡 지금 재생"_s, true);
    UserFunctionRunning = true;
    m_parts.menu.setChecked(kindEntry(ufMP3Ment), true);
    return true;
}

bool UserFunctions::mp3NextNow()
{
    if (!announcementsActive())
        return false;
    // A finished list only re-enables the start/stop entry; otherwise the next item is forced and
    // the sequencer timer started.
    if (m_parts.mp3Ment->finished()) {
        m_parts.menu.setEnabled(startStopEntry, true);
    } else {
        m_parts.mp3Ment->forceNext();
        TimerStopAndPlayMP3.setEnabled(true);
    }
    return true;
}

QString UserFunctions::AddAlarmAfterMinutes(int minutes)
{
    return m_parts.schedule ? m_parts.schedule->AddAlarmAfterMinutes(minutes) : QString();
}

void UserFunctions::emptySchedule()
{
    if (m_parts.schedule)
        m_parts.schedule->emptyList();
}

void UserFunctions::startFromTray(UserFunctionKind kind, const QString &caption)
{
    StartUserFunction(kind);
    // The caption is set after the start, so it replaces no caption that StartUserFunction sets.
    m_parts.menu.setCaption(u"pmSelectUserFunction"_s, caption);
    m_parts.host.showStatusBalloon();
}

void UserFunctions::pmUserReadTextClick()
{
    startFromTray(ufReadText, u"사용자 기능 (문장 읽기)"_s);
}

void UserFunctions::pmUserScheduleClick()
{
    startFromTray(ufSchedule, u"사용자 기능 (일정)"_s);
}

void UserFunctions::pmUserMP3MentClick()
{
    startFromTray(ufMP3Ment, u"사용자 기능 (MP3 멘트)"_s);
}

void UserFunctions::pmUserRSSClick()
{
    startFromTray(ufRSS, u"사용자 기능 (RSS 읽기)"_s);
}

void UserFunctions::pmUserDisableAllClick()
{
    startFromTray(ufDisabled, u"사용자 기능"_s);
}

void UserFunctions::TimerUserFunctionTimer()
{
    switch (m_parts.settings.userFunction) {
    case ufReadText:
        readSentence();
        break;
    case ufSchedule:
        if (m_parts.schedule)
            m_parts.schedule->checkSchedule();
        break;
    case ufMP3Ment:
        // The sequencer takes over: the first announcement starts 2 s after the delay ran out.
        TimerUserFunction.setEnabled(false);
        if (m_parts.mp3Ment)
            m_parts.mp3Ment->stopAudio();
        TimerStopAndPlayMP3.setInterval(2000);
        TimerStopAndPlayMP3.setEnabled(true);
        break;
    case ufRSS:
        if (m_parts.rss)
            m_parts.rss->FetchAndReadRSS();
        break;
    default:
        break;
    }
}

void UserFunctions::TimerStopAndPlayMP3Timer()
{
    if (!m_parts.mp3Ment || !m_parts.mp3Ment->TimerStopAndPlayMP3Timer())
        return;
    // The list ended without repeat: the programme is finished until it is resumed.
    m_parts.menu.setEnabled(startStopEntry, false);
    m_parts.menu.setCaption(doNowEntry, u"[MP3 멘트] 다시 시작"_s);
    UserFunctionRunning = false;
    TimerStopAndPlayMP3.setEnabled(false);
    m_parts.notifier.balloon(balloonTitle, u"Vokari가 MP3 멘트를 중단했습니다!"_s);
}

void UserFunctions::readSentence()
{
    // finishSentences runs when chooseRow ends an unrepeated pass.
    m_reader->step([this] { finishSentences(); });
}

void UserFunctions::finishSentences()
{
    // The timer stops; pmDoActionNowClick sees SentencesFinished and restarts it.
    TimerUserFunction.setEnabled(false);
    m_parts.menu.setEnabled(startStopEntry, false);
    m_parts.menu.setCaption(doNowEntry, u"[문장 읽기] 다시 시작"_s);
    m_parts.notifier.balloon(balloonTitle, u"[문장 읽기] 기능이 끝났습니다."_s);
}

void UserFunctions::LoadUserFunctionLists()
{
    m_sentences->load(sentenceListPath());
    // Must follow the load so that the count and the position fit the new list.
    m_reader->listLoaded();
    if (m_parts.schedule)
        m_parts.schedule->loadList();
    if (m_parts.mp3Ment)
        m_parts.mp3Ment->loadList();
    if (m_parts.rss)
        m_parts.rss->loadLists();
}

void UserFunctions::writeLists()
{
    QString error;
    // A failed sentence save is shown, and the remaining lists are saved anyway.
    if (!m_sentences->save(sentenceListPath(), &error))
        m_parts.dialogs.message(error, u"Vokari"_s, Dialogs::Icon::Error);
    if (m_parts.schedule)
        m_parts.schedule->saveList();
    if (m_parts.mp3Ment)
        m_parts.mp3Ment->saveList();
    if (m_parts.rss)
        m_parts.rss->saveLists();
}
