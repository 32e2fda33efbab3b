#pragma once

#include <QObject>
#include <QString>

class Clipboard;
class Dialogs;
class HttpClient;
class MessageServer;
class MessagingControls;
class RelayDialogs;
class SwitchHost;
struct TSettings;

// Sending messages on to the Vokari of another computer: the relay of received messages, a line
// sent by hand, and the quick settings of the relay target and option.
class Relay : public QObject
{
    Q_OBJECT

public:
    // The GET waits this long for the reply; the GUI thread is blocked meanwhile.
    static constexpr int TimeoutMs = 5000;

    Relay(TSettings &settings, MessagingControls &controls, Clipboard &clipboard, HttpClient &http,
          Dialogs &dialogs, RelayDialogs &relayDialogs, SwitchHost &host, const MessageServer &server,
          QObject *parent = nullptr);

    // Sends text to the target in the relay boxes; failures are shown and the text is dropped.
    // A target that is this Vokari's own message server is not sent to while relay mode is on:
    // the message would come back as a new message and be relayed again, without end.
    void RelayMessage(const QString &text);

    // "네트워크로 메세지 보내기" and "시험하기": ask for a line and relay it.
    void N24Click();
    void sbtnTossServerTestClick();
    // "메세지를 받는 컴퓨터의 IP와 Port 바꾸기"
    void IPPort1Click();
    // The relay option from the tray: 1 forward only, 2 forward and speak.
    void N21Click();
    void N22Click();

    // Whether address:port reaches one of the message server's active bindings here.
    bool isOwnServer(const QString &address, const QString &port) const;

private:
    void sendLine(const QString &caption, const QString &promptTail);

    TSettings &m_settings;
    MessagingControls &m_controls;
    Clipboard &m_clipboard;
    HttpClient &m_http;
    Dialogs &m_dialogs;
    RelayDialogs &m_relayDialogs;
    SwitchHost &m_host;
    const MessageServer &m_server;
    bool m_loopExplained = false;
};
