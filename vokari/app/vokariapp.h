#pragma once

#include "mqttsettings.h"
#include "settings.h"
#include "settingswindowhost.h"
#include "switchhost.h"
#include "tavrin.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AppChannelServer;
class Clipboard;
class Clock;
class CommandDispatcher;
class CommandInterpreter;
class Dialogs;
class MessageReceivers;
class MessageServer;
class MessagingControls;
class MqttClient;
class MqttLink;
class Mp3Ment;
class Mp3Player;
class Relay;
class RssReader;
class RelayDialogs;
class ScheduleReminders;
class EventLog;
class Notifier;
class PowerOffSchedule;
class SettingsFile;
class SoundPlayer;
class Speech;
class TimeSignal;
class Trace;
class TrayMenuModel;
class UserFunctionControls;
class UserFunctions;
class PopupNotice;
class Voice;
struct SystemServices;

// Vokari's logic as one object: the process-wide values, the settings record and every feature,
// the start-up sequence, the switches and the status balloon. The windows are views around it:
// they call its handlers and it asks them for what only a window can do through signals.
class VokariApp : public QObject, public SwitchHost, public SettingsWindowHost
{
    Q_OBJECT

public:
    struct Environment
    {
        Trace &trace;
        const Clock &clock;
        Dialogs &dialogs;
        SystemServices &services;
        Voice &voice;               // SpVoice1
        SoundPlayer &sounds;
        Notifier &notifier;
        TrayMenuModel &menu;        // already built
        Clipboard &clipboard;
        MessagingControls &controls; // the settings window's relay boxes and clipboard check box
        RelayDialogs &relayDialogs;
        UserFunctionControls &userFunctionControls; // the sentence and RSS controls of the settings window
        PopupNotice &popup;         // MSNPopUp1
        QString appDir;
        // Asked whenever the settings window shows the address, never at start-up: finding it
        // looks the host name up, which may wait for a name server.
        std::function<QString()> localIP;
        // The music of the announcements and the MP3 alarm (MP3In1 and DSAudioOut1); without one,
        // the app makes its own "music" player.
        Mp3Player *music = nullptr;
        bool headless = false;      // no display: no window can be opened, boxes answer themselves
    };

    explicit VokariApp(const Environment &env, QObject *parent = nullptr);
    ~VokariApp() override;

    // The start-up sequence, from the volume check to the greeting.
    void FormCreate();

    // Process-wide values.
    QString appDir() const { return m_env.appDir; }
    const TVersionInformation &versionInfo() const { return VersionInfo; }
    QString vocativeName() const { return m_vocativeName; }
    quint32 savedWaveVolume() const { return m_savedWaveVolume; }
    QString userFunctionNote() const;

    Speech &speech() const { return *m_speech; }
    TimeSignal &timeSignal() const { return *m_timeSignal; }
    PowerOffSchedule &powerOff() const { return *m_powerOff; }
    MessageReceivers &receivers() const { return *m_receivers; }
    Relay &relay() const { return *m_relay; }
    MessageServer &messageServer() const { return *m_server; }
    MqttLink &mqtt() const { return *m_mqtt; }
    CommandDispatcher &commands() const { return *m_commands; }
    UserFunctions &userFunctions() const { return *m_userFunctions; }
    RssReader &rss() const { return *m_rss; }
    ScheduleReminders &schedule() const { return *m_schedule; }
    Mp3Ment &mp3Ment() const { return *m_mp3Ment; }

    // Switches and status.
    void showStatusBalloon() override;
    void switchOffEverything(bool keepNetworkReceive);
    void pmDisableAllFunctionsClick();
    void pmHomepageClick();
    QString productHomepage() const;   // the bundled help page, as a file URL

    // "환경설정": rest what pauses while the window is open, then the window shows itself.
    void pmConfigClick();
    // "Vokari 종료": stop playback, save, end the program.
    void pmTerminateClick();
    // The program is being ended from outside (a termination signal), perhaps from inside a box that
    // start-up or a handler is waiting on: write what "Vokari 종료" writes, once start-up has read
    // the record (before that, the record on disk is the one to keep), and start nothing more.
    void terminate();

    // SwitchHost and SettingsWindowHost.
    bool saveSettings() override;
    TSettings &settings() override { return m_settings; }
    MqttSettings &mqttSettings() override { return m_mqttSettings; }
    QString localIP() const override { return m_env.localIP ? m_env.localIP() : QString(); }
    QString fileVersion() const override;
    void writeLists() override;
    void settingsSaved() override;
    void previewTime(int languageChoice) override;
    void previewSponsor(const QString &sponsorName) override;
    void showEventsList() override;
    void openVoiceSettings() override;
    void sendMessageOverNet() override;
    void settingsWindowShown(bool shown) override;

signals:
    // The record was read at start: the settings window's controls take it over, since some
    // features (the relay target) read the controls even while the window was never shown.
    void settingsLoaded();
    // "설정 저장" has restarted the features: the popup takes its new place.
    void settingsApplied();
    void configWindowRequested();     // show the settings window with the settings copied in
    void voiceSettingsRequested();
    void quitRequested();

private:
    void dispatch(const QString &entryId);
    void rebuildVocative();
    void stopPlaybackAndSave();

    Environment m_env;
    TSettings m_settings;
    std::unique_ptr<SettingsFile> m_settingsFile;
    std::unique_ptr<EventLog> m_eventLog;
    std::unique_ptr<Speech> m_speech;
    std::unique_ptr<TimeSignal> m_timeSignal;
    std::unique_ptr<PowerOffSchedule> m_powerOff;
    std::unique_ptr<CommandDispatcher> m_commands;
    std::unique_ptr<MessageServer> m_server;          // IdHTTPServer1
    std::unique_ptr<AppChannelServer> m_appChannel;
    std::unique_ptr<Relay> m_relay;
    std::unique_ptr<MessageReceivers> m_receivers;
    MqttSettings m_mqttSettings;
    std::unique_ptr<MqttClient> m_mqttClient;
    std::unique_ptr<MqttLink> m_mqtt;
    std::unique_ptr<RssReader> m_rss;
    std::unique_ptr<Mp3Player> m_ownMusic;
    Mp3Player *m_music = nullptr;
    std::unique_ptr<ScheduleReminders> m_schedule;
    std::unique_ptr<Mp3Ment> m_mp3Ment;
    std::unique_ptr<UserFunctions> m_userFunctions;
    std::unique_ptr<CommandInterpreter> m_interpreter;

    TVersionInformation VersionInfo;
    QString m_vocativeName;
    quint32 m_savedWaveVolume = 0;
    QString m_soundNote;   // said once in the next status balloon
    bool m_recordRead = false;
    bool m_terminating = false;
};
