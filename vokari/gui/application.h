#pragma once

#include "services.h"
#include "settings.h"
#include "trace.h"

#include <QObject>

#include <memory>
#include <optional>

class Clipboard;
class Clock;
class Dialogs;
class RelayDialogs;
class WindowControls;
class SoundPlayer;
class TfrmAboutProjectBrevia;
class TfrmAboutVokari;
class TfrmLineEdit;
class TfrmMP3MentAddModify;
class TfrmSchedule;
class Mp3Player;
class LazyPopupNotice;
class TfrmVokari;
class TrayIcon;
class TrayMenuModel;
class Voice;
class VoiceSettingsDialog;
class VokariApp;

// The running program: builds the services, the logic and the windows in their order and wires
// them together. Headless (no display) it prints balloons and spoken texts on standard output, so
// it still serves as a speaking message server without a desktop.
class Application : public QObject
{
    Q_OBJECT

public:
    Application(Trace &trace, SystemServices services, bool headless, QObject *parent = nullptr);
    ~Application() override;

    // The tray icon appears, then FormCreate runs; the settings window stays hidden.
    void start();

    // A termination signal: every event loop ends at once, a modal box's included, and the program
    // writes what a normal quit writes. A box asked for after this returns at once, as closed.
    void terminate();
    bool terminating() const { return m_terminating; }

private:
    TfrmVokari &window();
    TfrmLineEdit &lineEdit();
    TfrmSchedule &scheduleItem();
    TfrmMP3MentAddModify &programItem();
    void showConfig();
    void showVoiceSettings();
    void showAbout();
    void showBrevia();
    void printEvent(const QString &event, const QJsonObject &fields);

    Trace &m_trace;
    bool m_headless;
    bool m_terminating = false;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<Dialogs> m_dialogs;
    SystemServices m_services;
    std::unique_ptr<Voice> m_voice;
    std::unique_ptr<SoundPlayer> m_sounds;
    std::unique_ptr<TrayMenuModel> m_menu;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<WindowControls> m_controls;
    std::unique_ptr<RelayDialogs> m_relayDialogs;
    std::unique_ptr<LazyPopupNotice> m_popup;
    std::unique_ptr<VokariApp> m_app;
    std::optional<TSettings> m_loadedSettings;
    std::unique_ptr<TfrmVokari> m_window;
    std::unique_ptr<TfrmLineEdit> m_lineEdit;
    std::unique_ptr<TfrmSchedule> m_scheduleItem;
    std::unique_ptr<Mp3Player> m_previewMusic;
    std::unique_ptr<TfrmMP3MentAddModify> m_programItem;
    std::unique_ptr<TfrmAboutVokari> m_about;
    std::unique_ptr<TfrmAboutProjectBrevia> m_brevia;
    std::unique_ptr<VoiceSettingsDialog> m_voiceSettings;
};
