#include "speech.h"

#include "eventlog.h"
#include "notifier.h"
#include "settings.h"
#include "shell.h"
#include "traymenumodel.h"
#include "voice.h"

using namespace Qt::StringLiterals;

namespace {

const QString StopSayingEntry = u"pmStopSaying"_s;

} // namespace

Speech::Speech(Voice &voice, const TSettings &settings, EventLog &log, Notifier &notifier,
               TrayMenuModel &menu, Shell &shell, QObject *parent)
    : QObject(parent)
    , SpVoice1(voice)
    , m_settings(settings)
    , m_log(log)
    , m_notifier(notifier)
    , m_menu(menu)
    , m_shell(shell)
    , TimerStatus(this)
{
    TimerStatus.setObjectName(u"TimerStatus"_s);
    TimerStatus.setInterval(500);
    connect(&TimerStatus, &QTimer::timeout, this, &Speech::TimerStatusTimer);
    // The voice finds out about its sound server, and that it has played out, on its own threads;
    // the news is looked at here. The tray entry pmStopSaying follows the voice from these
    // changes, so it is in step without waking the program while nothing is said.
    SpVoice1.setOutputWatcher(
        [this] { QMetaObject::invokeMethod(this, &Speech::TimerStatusTimer, Qt::QueuedConnection); });
}

Speech::~Speech()
{
    SpVoice1.setOutputWatcher({});
}

void Speech::setStatusShown(StatusViewer viewer, bool shown)
{
    if (shown)
        m_statusViewers |= int(viewer);
    else
        m_statusViewers &= ~int(viewer);
    if (m_statusViewers == 0) {
        TimerStatus.stop();
    } else if (!TimerStatus.isActive()) {
        TimerStatusTimer();                   // what is shown is current from the first moment
        TimerStatus.start();
    }
}

void Speech::checkOutput()
{
    if (!m_toldWithoutSound && SpVoice1.withoutSound()) {
        m_toldWithoutSound = true;
        emit speakingWithoutSound();
    }
}

void Speech::sayRoutine(const QString &text)
{
    sayRoutine(text, text);
}

void Speech::sayRoutine(const QString &text, const QString &logText)
{
    SpVoice1.speak(text);
    if (m_settings.saveEvents)
        m_log.log(logText);
}

void Speech::sayUnheard(const QString &text)
{
    // The utterance that cuts this one off is logged at once after it: the two entries may share
    // one write.
    if (m_settings.saveEvents)
        m_log.logBeforeMore(text);
}

void Speech::feedback(const QString &text)
{
    if (m_settings.voiceFeedback)
        sayRoutine(text);
}

void Speech::speakOrBalloon(const QString &text)
{
    if (SpVoice1.runState() == Voice::RunState::Done)
        sayRoutine(text);
    else if (m_settings.balloonWhileSpeaking)
        m_notifier.balloon(u"Vokari V2.0"_s, text, 10000);
}

void Speech::interrupt(const QString &text)
{
    interrupt(text, text);
}

void Speech::interrupt(const QString &text, const QString &logText)
{
    switch (SpVoice1.runState()) {
    case Voice::RunState::Done:
        break;
    case Voice::RunState::Speaking:
        SpVoice1.purge();
        break;
    }
    sayRoutine(text, logText);
}

void Speech::pmStopSayingClick()
{
    // Asked twice so that a voice that is just finishing is left alone.
    if (SpVoice1.runState() == Voice::RunState::Speaking && SpVoice1.runState() == Voice::RunState::Speaking)
        SpVoice1.purge();
}

void Speech::pmOpenControlPanelAppletClick()
{
    emit voiceSettingsRequested();
}

void Speech::pmEventsListClick()
{
    m_shell.runWithParameters(m_log.viewer(), QString());
}

void Speech::sbtnShowEventsListClick()
{
    m_shell.runWithParameters(m_log.viewer(), m_log.path());
}

void Speech::TimerStatusTimer()
{
    checkOutput();
    // The menu is built by the application after this object exists; until then there is nothing
    // to keep in step.
    if (!m_menu.contains(StopSayingEntry))
        return;
    if (SpVoice1.runState() == Voice::RunState::Done) {
        m_menu.setVisible(StopSayingEntry, false);
        m_menu.setCaption(StopSayingEntry, QString());
    } else {
        m_menu.setCaption(StopSayingEntry, u"읽기 멈추기"_s);
        m_menu.setVisible(StopSayingEntry, true);
    }
}
