/*
 * Builds every Vokari feature in the constructor and hands each one the settings record, the
 * environment's services and this object as its host. FormCreate then runs the start-up: volume
 * check, settings load, restoring or switching off the features, the MQTT link and the greeting.
 * After each step that can block, it checks m_terminating and stops if a termination arrived
 * meanwhile. Tray menu entries come in through dispatch, and a saved settings window comes in
 * through settingsSaved, which restarts the same features. Both quitting paths stop playback and
 * save through stopPlaybackAndSave.
 */
#include "vokariapp.h"

#include "appchannelserver.h"
#include "clock.h"
#include "commanddispatcher.h"
#include "commandinterpreter.h"
#include "dialogs.h"
#include "eventlog.h"
#include "hangle.h"
#include "messagereceivers.h"
#include "messageserver.h"
#include "mp3ment.h"
#include "mqttclient.h"
#include "mqttlink.h"
#include "mp3player.h"
#include "notifier.h"
#include "poweroffschedule.h"
#include "relay.h"
#include "rssreader.h"
#include "schedulereminders.h"
#include "services.h"
#include "settingsfile.h"
#include "settingsrecord.h"
#include "shell.h"
#include "soundplayer.h"
#include "speech.h"
#include "statustext.h"
#include "systeminfo.h"
#include "timesignal.h"
#include "trace.h"
#include "traymenu.h"
#include "traymenumodel.h"
#include "userfunctions.h"
#include "voice.h"
#include "wavevolume.h"

#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
// The title of every balloon this object shows.
const QString balloonTitle = u"Vokari V2.0"_s;
}

VokariApp::VokariApp(const Environment &env, QObject *parent)
    : QObject(parent)
    , m_env(env)
{
    m_settingsFile = std::make_unique<SettingsFile>(m_env.appDir, m_env.dialogs);
    m_eventLog = std::make_unique<EventLog>(m_env.appDir, m_env.clock);
    // Each failed write to the event log shows a balloon with the reason on a line of its own
    // after a \r.
    m_eventLog->setFailureHandler([this](const QString &reason) {
        m_env.notifier.balloon(balloonTitle, u"음성 이벤트를 목록에 저장할 수 없습니다.\r"_s + reason);
    });
    // The order of construction matters: each feature is built after every object it is handed
    // through a dereferenced pointer, such as *m_eventLog here and *m_speech below.
    m_speech = std::make_unique<Speech>(m_env.voice, m_settings, *m_eventLog, m_env.notifier, m_env.menu,
                                        *m_env.services.shell);
    m_timeSignal = std::make_unique<TimeSignal>(m_settings, m_env.clock, *m_speech, m_env.sounds, m_env.menu,
                                                *this, m_env.appDir);
    m_powerOff = std::make_unique<PowerOffSchedule>(m_settings, m_env.clock, *m_env.services.power, m_env.menu,
                                                    *this);
    m_commands = std::make_unique<CommandDispatcher>(m_env.trace);
    m_server = std::make_unique<MessageServer>(m_env.trace);
    m_appChannel = std::make_unique<AppChannelServer>();
    m_relay = std::make_unique<Relay>(m_settings, m_env.controls, m_env.clipboard, *m_env.services.http,
                                      m_env.dialogs, m_env.relayDialogs, *this, *m_server);
    m_receivers = std::make_unique<MessageReceivers>(MessageReceivers::Parts{
        m_settings, *m_speech, m_env.clipboard, *m_commands, *m_relay, *m_server, *m_appChannel, m_env.dialogs,
        m_env.menu, *this, m_env.controls, m_env.clock});
    m_mqttClient = createMqttClient();
    m_mqtt = std::make_unique<MqttLink>(*m_mqttClient, m_env.dialogs, m_env.trace, m_env.appDir);
    // Requests arriving from the broker go to MessageReceivers::CarryOutNetworkRequest.
    connect(m_mqtt.get(), &MqttLink::requestReceived, m_receivers.get(), &MessageReceivers::CarryOutNetworkRequest);
    m_rss = std::make_unique<RssReader>(RssReader::Parts{m_settings, *m_speech, m_env.dialogs, *m_env.services.shell,
                                                         *m_env.services.http, m_env.userFunctionControls,
                                                         m_env.appDir});
    // m_music points either at the environment's player or at the one owned here, so the schedule,
    // the MP3 ment and stopPlaybackAndSave all stop and use the same player.
    m_music = m_env.music;
    if (!m_music) {
        m_ownMusic = createMp3Player(u"music"_s, m_env.trace);
        m_music = m_ownMusic.get();
    }
    m_schedule = std::make_unique<ScheduleReminders>(ScheduleReminders::Parts{
        m_settings, m_env.clock, *m_speech, m_env.sounds, *m_music, m_env.dialogs, m_env.appDir});
    m_mp3Ment = std::make_unique<Mp3Ment>(
        Mp3Ment::Parts{m_settings, m_env.clock, *m_speech, m_env.notifier, *m_music, m_env.dialogs, m_env.appDir});
    UserFunctions::Parts userFunctionParts{
        m_settings, m_env.clock, *m_speech, m_env.notifier, m_env.menu, *this, m_env.dialogs,
        m_env.userFunctionControls, m_env.popup, m_env.appDir};
    // These three features are set on the parts after the aggregate is built; all three exist by
    // this point.
    userFunctionParts.schedule = m_schedule.get();
    userFunctionParts.mp3Ment = m_mp3Ment.get();
    userFunctionParts.rss = m_rss.get();
    m_userFunctions = std::make_unique<UserFunctions>(userFunctionParts);
    m_interpreter = std::make_unique<CommandInterpreter>(CommandInterpreter::Parts{
        m_settings, m_env.clock, *m_speech, *m_userFunctions, *m_powerOff, m_env.menu, *this, *m_env.services.shell,
        *m_env.services.volume, *m_env.services.power, m_vocativeName, m_savedWaveVolume,
        [this](bool keepNetworkReceive) { switchOffEverything(keepNetworkReceive); }});
    // Cleared again in the destructor.
    m_commands->setInterpreter(m_interpreter.get());
    connect(m_speech.get(), &Speech::voiceSettingsRequested, this, &VokariApp::voiceSettingsRequested);
    // The note is kept until showStatusBalloon reads it, and the balloon is shown at once so the
    // user sees it.
    connect(m_speech.get(), &Speech::speakingWithoutSound, this, [this] {
        m_soundNote = u"소리 서버가 응답하지 않아 소리 없이 말합니다. 연결은 계속 시도합니다."_s;
        showStatusBalloon();
    });
    // Every tray menu entry arrives as its id string in dispatch.
    connect(&m_env.menu, &TrayMenuModel::triggered, this, &VokariApp::dispatch);
}

VokariApp::~VokariApp()
{
    // The goodbye on the broker, before the features its messages reach are gone.
    m_mqtt->stop();
    // m_interpreter is declared after m_commands, so it is destroyed first; clearing the pointer
    // here keeps the dispatcher from holding a dangling interpreter for the rest of the teardown.
    m_commands->setInterpreter(nullptr);
}

void VokariApp::FormCreate()
{
    // Nothing runs before the features are restored or switched off below: every timer starts
    // disabled in its owner.
    // Other programs find this Vokari by its local channel for the whole run, whatever the mode.
    if (!m_appChannel->listen())
        qWarning("Vokari: the application channel is not available: %s", qPrintable(m_appChannel->errorString()));

    WaveVolume &volume = *m_env.services.volume;
    // One question: asking whether it is supported and then for the value would open the mixer
    // again, and the start-up would wait for that second answer.
    if (const std::optional<quint32> volumeNow = volume.read())
        m_savedWaveVolume = *volumeNow;
    else
        m_env.dialogs.message(u"이 시스템은 볼륨 조절 기능을 지원하지 않습니다!"_s);
    // Each box of the start-up may be where a termination signal finds the program.
    if (m_terminating)
        return;

    // The free function ::fileVersion(), not the member of the same name.
    VersionInfo = versionRecord(::fileVersion());

    m_settings = m_settingsFile->load();
    if (m_terminating)
        return;
    // Set only after a completed load, so a termination during the load leaves the file on disk
    // untouched (terminate() saves nothing until this flag is set).
    m_recordRead = true;
    // A headless run whose load fell back to defaults writes the headless defaults at once, so the
    // next run reads them from the file.
    if (m_env.headless && m_settingsFile->defaultsApplied()) {
        applyHeadlessDefaults(m_settings);
        saveSettings();
    }
    emit settingsLoaded();
    rebuildVocative();
    // The lists are loaded before StartUserFunction below uses them.
    m_userFunctions->LoadUserFunctionLists();
    if (m_terminating)
        return;

    // Either each switch is restored from the record, or everything is switched off, which also
    // saves the record.
    if (m_settings.startWithFunctions) {
        m_timeSignal->applyTimeSwitch();
        m_timeSignal->applySponsorSwitch();
        m_userFunctions->StartUserFunction(UserFunctionKind(m_settings.userFunction));
        m_receivers->restoreModes(true);
        m_powerOff->applyPowerOffSwitch();
    } else {
        switchOffEverything(false);
    }
    if (m_terminating)
        return;
    // When the channel's name is already taken, MessageReceivers is told so with false.
    if (m_appChannel->isNameTaken())
        m_receivers->appChannelTaken(false);
    // The broker connection is a setting of its own, not one of the switches above.
    m_mqttSettings = loadMqttSettings(mqttSettingsPath());
    // The MQTT settings come from a file of their own, read here and applied to the link.
    m_mqtt->apply(m_mqttSettings);

    // Shown only after every switch has been set, so it reports the state the start-up ended in.
    showStatusBalloon();

    // Straight to the voice: the greeting is not an event worth logging.
    m_env.voice.purge();
    m_env.voice.speak(u" "_s);
    if (m_settings.greetingAtStart)
        m_env.voice.speak(u"보카리를 시작합니다."_s);
}

QString VokariApp::userFunctionNote() const
{
    return m_userFunctions->userFunctionNote();
}

QString VokariApp::fileVersion() const
{
    return ::fileVersion();
}

void VokariApp::rebuildVocative()
{
    m_vocativeName = vocative(m_settings.assistantName);
}

bool VokariApp::saveSettings()
{
    // On failure, exactly one error box is shown, with the file's error string on a second line,
    // and false is returned.
    if (m_settingsFile->save(m_settings))
        return true;
    // One message per failed save. The file still holds the record of the last good save.
    m_env.dialogs.message(u"환경설정을 저장하지 못했습니다. 저장되어 있던 설정은 그대로 남아 있습니다.\r%1"_s.arg(
                              m_settingsFile->errorString()),
                          u"Vokari"_s, Dialogs::Icon::Error);
    return false;
}

void VokariApp::showStatusBalloon()
{
    QString text = buildStatusText(m_settings, userFunctionNote(), m_mqtt->statusLine(m_settings.language));
    // Taking the note consumes it, as the exchange does for m_soundNote, so each note appears in
    // one balloon only.
    const QString serverNote = m_receivers->takeStatusNote();
    // Each non-empty note goes on a line of its own, and \r is added only when the text is
    // non-empty and does not already end in one. Status "A" with a sound note "B" gives "A\rB"; an
    // empty status gives just "B".
    for (const QString &note : {serverNote, std::exchange(m_soundNote, QString())})
        if (!note.isEmpty())
            text += (text.isEmpty() || text.endsWith(u'\r') ? QString() : u"\r"_s) + note;
    m_env.notifier.balloon(balloonTitle, text);
}

void VokariApp::switchOffEverything(bool keepNetworkReceive)
{
    m_timeSignal->switchOff();

    m_userFunctions->switchOff();

    // Only the receivers are told to keep network receiving; the other features are always
    // switched off.
    m_receivers->switchOff(keepNetworkReceive);

    m_powerOff->switchOff();
    // One save, after every feature is off.
    saveSettings();
}

void VokariApp::pmDisableAllFunctionsClick()
{
    switchOffEverything(false);
    m_env.notifier.balloon(balloonTitle, u"Vokari의 모든 기능이 꺼졌습니다."_s);
}

QString VokariApp::productHomepage() const
{
    // The program has no web site of its own: its home page is the help that ships beside it.
    // homepageURL is the user's page for the voice command, a different thing.
    return QUrl::fromLocalFile(m_env.appDir + u"/help/index.html"_s).toString(QUrl::FullyEncoded);
}

void VokariApp::pmHomepageClick()
{
    m_env.services.shell->open(productHomepage());
}

void VokariApp::pmConfigClick()
{
    // Clipboard polling, the sponsor signal and the user function pause, and sounds stop, before
    // the signal shows the window.
    m_receivers->pauseClipboardPoll();
    m_timeSignal->pauseSponsorSignal();
    m_userFunctions->pauseForConfig();
    m_env.sounds.stop();
    emit configWindowRequested();
}

void VokariApp::pmTerminateClick()
{
    // The save happens before quitRequested, while every feature still exists.
    stopPlaybackAndSave();
    emit quitRequested();
}

void VokariApp::terminate()
{
    // The exchange makes every call after the first return at once. A first call made before the
    // record is read only sets the flag, which FormCreate checks after each step.
    if (std::exchange(m_terminating, true) || !m_recordRead)
        return;
    stopPlaybackAndSave();
}

void VokariApp::stopPlaybackAndSave()
{
    m_env.sounds.stop();
    m_music->stop();
    // Playback is stopped before the save and the MQTT stop.
    saveSettings();
    m_mqtt->stop();
}

void VokariApp::writeLists()
{
    m_userFunctions->writeLists();
}

void VokariApp::settingsSaved()
{
    // The same restart as the start-up's restore branch, but it runs whatever startWithFunctions
    // says, and it passes false to restoreModes.
    rebuildVocative();
    m_userFunctions->LoadUserFunctionLists();
    m_timeSignal->applyTimeSwitch();
    m_timeSignal->applySponsorSwitch();
    m_userFunctions->StartUserFunction(UserFunctionKind(m_settings.userFunction));
    m_receivers->restoreModes(false);
    m_powerOff->applyPowerOffSwitch();
    // If the MQTT settings cannot be written, the new settings are still applied for this run.
    if (const QString error = saveMqttSettings(mqttSettingsPath(), m_mqttSettings); !error.isEmpty())
        m_env.dialogs.message(u"MQTT 설정을 저장하지 못했습니다. 이번 실행에서만 새 설정을 씁니다.\r%1"_s.arg(error),
                              u"Vokari"_s, Dialogs::Icon::Error);
    m_mqtt->apply(m_mqttSettings);
    showStatusBalloon();
    emit settingsApplied();
}

void VokariApp::previewTime(int languageChoice)
{
    m_timeSignal->sbtnPreviewTimeClick(languageChoice);
}

void VokariApp::previewSponsor(const QString &sponsorName)
{
    m_timeSignal->sbtnPreviewSponserClick(sponsorName);
}

void VokariApp::showEventsList()
{
    m_speech->sbtnShowEventsListClick();
}

void VokariApp::openVoiceSettings()
{
    emit voiceSettingsRequested();
}

void VokariApp::settingsWindowShown(bool shown)
{
    m_speech->setStatusShown(Speech::StatusViewer::SettingsWindow, shown);
}

void VokariApp::sendMessageOverNet()
{
    m_relay->sbtnTossServerTestClick();
}

void VokariApp::dispatch(const QString &id)
{
    // Ids are compared in order, and the first match handles the entry.
    if (id == u"pmTimeOnOff")
        m_timeSignal->pmTimeOnOffClick();
    else if (id == u"pmSponserOnOff")
        m_timeSignal->pmSponserOnOffClick();
    else if (id == TrayIds::ShutdownNow)
        m_commands->RunCommand(u"shutdownsystemnow"_s);
    else if (id == u"pmShutdownOnOff")
        m_powerOff->pmShutdownOnOffClick();
    else if (id == u"pmDisableAllFunctions")
        pmDisableAllFunctionsClick();
    else if (id == u"pmStopSaying")
        m_speech->pmStopSayingClick();
    else if (id == u"pmOpenControlPanelApplet")
        m_speech->pmOpenControlPanelAppletClick();
    else if (id == u"pmEventsList")
        m_speech->pmEventsListClick();
    else if (id == u"pmUserReadText")
        m_userFunctions->pmUserReadTextClick();
    else if (id == u"pmUserSchedule")
        m_userFunctions->pmUserScheduleClick();
    else if (id == u"pmUserMP3Ment")
        m_userFunctions->pmUserMP3MentClick();
    else if (id == u"pmUserRSS")
        m_userFunctions->pmUserRSSClick();
    else if (id == u"pmUserDisableAll")
        m_userFunctions->pmUserDisableAllClick();
    else if (id == u"pmStartStopUserFunction")
        m_userFunctions->ToggleUserFunctionPause();
    else if (id == u"pmDoActionNow")
        m_userFunctions->pmDoActionNowClick();
    else if (id == TrayIds::RssBrowse)
        m_rss->BuildRSSPage();
    else if (id == TrayIds::RssTitlesAgain)
        m_rss->ReadRSSArticles(10);
    else if (id == u"pmConfig")
        pmConfigClick();
    else if (id == u"pmHomepage")
        pmHomepageClick();
    else if (id == u"pmTerminate")
        pmTerminateClick();
    else if (id == u"pmClipboardTTS")
        m_receivers->pmClipboardTTSClick();
    else if (id == u"pmAppMessageOnOff")
        m_receivers->pmAppMessageOnOffClick();
    else if (id == u"pmServerOnOff")
        m_receivers->pmServerOnOffClick();
    else if (id == u"pmTossOnOff")
        m_receivers->pmTossOnOffClick();
    else if (id == u"N24")
        m_relay->N24Click();
    else if (id == u"IPPort1")
        m_relay->IPPort1Click();
    else if (id == u"N21")
        m_relay->N21Click();
    else if (id == u"N22")
        m_relay->N22Click();
    else {
        // Any other id is looked up among the voice command samples. A matching sample runs its
        // command, or opens its URL when it has no command; a sample with neither does nothing.
        // The loop does not stop at the first match, so every sample sharing the id runs, and an
        // id that matches nothing is ignored.
        for (const VoiceCommandSample &sample : voiceCommandSamples()) {
            if (sample.id != id)
                continue;
            if (!sample.command.isEmpty())
                m_commands->RunCommand(sample.command);   // as if it had been received
            else if (!sample.url.isEmpty())
                m_env.services.shell->open(sample.url);
        }
    }
}
