#pragma once

#include "formtimer.h"

#include <QObject>
#include <QString>

class AppChannelServer;
class Clipboard;
class Clock;
class CommandRunner;
class Dialogs;
class MessageServer;
class MessagingControls;
class Relay;
class Speech;
class SwitchHost;
class TrayMenuModel;
struct NetworkRequest;
struct TSettings;

// The three receiving modes (application channel, network channel, clipboard), what each does
// with a message, command or voice command, and the tray switches of the receiving modes and of
// relay mode. Everything here runs on the GUI thread.
class MessageReceivers : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        TSettings &settings;
        Speech &speech;
        Clipboard &clipboard;
        CommandRunner &commands;
        Relay &relay;
        MessageServer &server;          // IdHTTPServer1
        AppChannelServer &appChannel;
        Dialogs &dialogs;
        TrayMenuModel &menu;
        SwitchHost &host;
        MessagingControls &controls;
        const Clock &clock;
    };

    explicit MessageReceivers(const Parts &parts, QObject *parent = nullptr);

    // The application channel: a text another program sent.
    void OnCopyData(const QString &text);
    // The work item of one network request. followedByMessage: the next work item, already
    // waiting, is a message that will cut this one off before a sound of it is heard, so this one
    // is logged and relayed but not synthesised.
    void CarryOutNetworkRequest(const NetworkRequest &request, bool followedByMessage = false);
    // Another program listens on the application channel's name: the user is told, and
    // application mode is switched off, since no program can reach this Vokari that way.
    // showStatus: the status balloon follows (not at start, which shows its own).
    void appChannelTaken(bool showStatus);
    // The clipboard poll.
    void TimerSayFromClipboardTimer();

    // The server listens on serverIP at the HTTP port and on all interfaces at serverPort. False
    // when a binding could not be made: the system's text has been shown and the server is off.
    bool StartMessageServer();
    void StopMessageServer();

    // Tray switches. pmServerOnOffClick flips its entry's tick itself, as the menu entry did.
    void pmAppMessageOnOffClick();
    void pmServerOnOffClick();
    void pmTossOnOffClick();
    void pmClipboardTTSClick();

    // The modes as the settings say, at start (emptyClipboard: text already on the clipboard is
    // not read) and after the settings are saved.
    void restoreModes(bool emptyClipboard);
    // Ends clipboard, application and relay mode and, unless kept, network receive mode; the
    // caller saves. Used by "switch off everything".
    void switchOff(bool keepNetworkReceive);
    // The settings window is open: no clipboard reading until the modes are restored or the
    // clipboard switch is flipped.
    void pauseClipboardPoll();

    // A line for the next status balloon, given once per run: the HTTP port was left out for lack
    // of privilege. Empty when there is nothing to say.
    QString takeStatusNote();

    // The port of the fixed binding: 80, the HTTP default. Tests move it off the privileged range.
    void setHttpPort(int port) { m_httpPort = port; }

    FormTimer &clipboardTimer() { return TimerSayFromClipboard; }

private:
    void setTick(const QString &entry, bool checked);
    void applyClipboardPoll();

    Parts m;
    FormTimer TimerSayFromClipboard;
    int m_httpPort = 80;
    QString m_statusNote;
    bool m_statusNoteGiven = false;
};
