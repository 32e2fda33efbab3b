/*
 * Carries out what arrives through the three receiving modes and runs the tray switches that turn
 * them on and off. Network work items come in through the server's requestReceived signal, texts
 * from other programs through the application channel's copyDataReceived, and the clipboard is
 * read by a timer whose interval and enabled state follow the settings. The application, relay and
 * clipboard switches flip their setting, save, and update the tick and balloon only when saving
 * succeeds. restoreModes and switchOff set every mode at once, and StartMessageServer leaves a
 * status note once per run when the HTTP port was skipped.
 */
#include "messagereceivers.h"

#include "appchannelserver.h"
#include "clipboard.h"
#include "clock.h"
#include "commandrunner.h"
#include "dialogs.h"
#include "messageserver.h"
#include "messagingcontrols.h"
#include "relay.h"
#include "settings.h"
#include "speech.h"
#include "switchhost.h"
#include "traymenumodel.h"
#include "voice.h"
#include "wireformat.h"

using namespace Qt::StringLiterals;

namespace {

// Keys for setTick; a name the menu does not contain makes setTick do nothing, so the tick
// silently stays as it was.
const QString AppMessageEntry = u"pmAppMessageOnOff"_s;
const QString ServerEntry = u"pmServerOnOff"_s;
const QString TossEntry = u"pmTossOnOff"_s;
const QString ClipboardEntry = u"pmClipboardTTS"_s;

} // namespace

MessageReceivers::MessageReceivers(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m(parts)
    , TimerSayFromClipboard(u"TimerSayFromClipboard"_s, this)
{
    connect(&TimerSayFromClipboard, &FormTimer::timeout, this, &MessageReceivers::TimerSayFromClipboardTimer);
    // The handover emits requestReceived from its drain on the GUI thread, so requests are carried
    // out here one at a time in arrival order.
    connect(&m.server, &MessageServer::requestReceived, this, &MessageReceivers::CarryOutNetworkRequest);
    connect(&m.appChannel, &AppChannelServer::copyDataReceived, this, &MessageReceivers::OnCopyData);
    // Passes showStatus true, so the balloon follows when the mode was on and saving succeeds.
    connect(&m.appChannel, &AppChannelServer::nameTaken, this, [this] { appChannelTaken(true); });
}

void MessageReceivers::appChannelTaken(bool showStatus)
{
    m.dialogs.message(u"다른 프로그램이 이미 \"%1\" 채널을 쓰고 있어 다른 프로그램의 메세지를 받을 수 없습니다. [어플리케이션 수신 mode]를 끕니다."_s
                          .arg(m.appChannel.serverName()),
                      QString(), Dialogs::Icon::Warning);
    // Cleared even when the setting was already off, so the menu never shows the mode as on.
    setTick(AppMessageEntry, false);
    // Nothing changed in the settings, so there is nothing to save.
    if (!m.settings.appMessageMode)
        return;
    m.settings.appMessageMode = false;
    if (m.host.saveSettings() && showStatus)
        m.host.showStatusBalloon();
}

void MessageReceivers::OnCopyData(const QString &text)
{
    if (!m.settings.appMessageMode) {
        m.dialogs.message(u"[네트워크에서 메세지 받기] 기능을 사용하도록 환경설정을 바꾸십시오!"_s);
        return;
    }
    // Relaying comes before the blank check, so blank text is still relayed.
    if (m.settings.relayMode)
        m.relay.RelayMessage(text);
    if (trimBlanks(text).isEmpty())
        return;
    // Queued behind whatever is being said; voice feedback has no say over messages from programs.
    if (!m.settings.relayMode || m.settings.relayOption == 2)
        m.speech.sayRoutine(ExpandInlineCommands(text, m.clock.now()));
}

void MessageReceivers::CarryOutNetworkRequest(const NetworkRequest &request, bool followedByMessage)
{
    if (!request.command.isEmpty()) {
        m.commands.RunCommand(request.command);
        return;
    }
    if (!request.voiceCommand.isEmpty()) {
        m.commands.RunVoiceCommand(request.voiceCommand);
        return;
    }
    // A request with every field empty does nothing.
    if (request.message.isEmpty())
        return;
    bool speak = true;
    if (m.settings.relayMode) {
        m.relay.RelayMessage(request.message);
        // relayOption 2 relays and also speaks; any other option only relays.
        speak = m.settings.relayOption == 2;
    }
    if (!speak || !m.settings.voiceFeedback)
        return;
    // When followedByMessage is false, no waiting message would cut this one off, so it goes to
    // interrupt.
    if (followedByMessage)
        m.speech.sayUnheard(request.message);
    else
        m.speech.interrupt(request.message);
}

void MessageReceivers::TimerSayFromClipboardTimer()
{
    // The relay puts its URL on the clipboard; reading it back would speak or run it here.
    if (m.clipboard.holdsOwnText())
        return;
    QString text = trimBlanks(m.clipboard.text());
    if (text.isEmpty())
        return;
    // Whatever is found is consumed, used or not.
    m.clipboard.clear();
    // Unwrapping comes after clearing, so a wrapper that yields nothing still consumes the
    // clipboard.
    if (m.settings.clipboardUseProtocol)
        text = extractClipboardWrapper(text);
    if (m.settings.clipboardVoiceCommand) {
        m.commands.RunVoiceCommand(text);
        return;
    }
    // Straight to the voice: not logged, and voice feedback plays no part.
    Voice &voice = m.speech.voice();
    // purge runs even when the unwrapped text is empty.
    voice.purge();
    if (!text.isEmpty())
        voice.speak(text);
}

bool MessageReceivers::StartMessageServer()
{
    // The server is off from here on, even when the port text turns out invalid.
    m.server.deactivate();
    bool ok = false;
    const QString portText = trimBlanks(m.settings.serverPort);
    // The port text is trimmed first: " 8080 " gives 8080, while "80a" is refused.
    const int port = portText.toInt(&ok);
    if (!ok) {
        m.dialogs.message(u"'%1' is not a valid integer value"_s.arg(m.settings.serverPort), QString(),
                          Dialogs::Icon::Error);
        return false;
    }
    // The HTTP binding may be skipped when binding is not permitted; the serverPort one may not.
    // An empty serverIP resolves to all interfaces, and when port equals m_httpPort activate
    // merges the two into one socket.
    const MessageServer::Activation activation = m.server.activate({
        {trimBlanks(m.settings.serverIP), m_httpPort, true},
        {QString(), port, false},
    });
    if (!activation.ok) {
        m.dialogs.message(activation.errorText, QString(), Dialogs::Icon::Error);
        return false;
    }
    // m_statusNoteGiven stays true after takeStatusNote empties the note, so later restarts add no
    // second note.
    if (!m.server.skipped().isEmpty() && !m_statusNoteGiven) {
        m_statusNoteGiven = true;
        m_statusNote = u"%1번 포트는 권한이 없어 열지 못했습니다. 네트워크 메세지는 %2번 포트로 받습니다."_s
                           .arg(m_httpPort)
                           .arg(port);
    }
    return true;
}

void MessageReceivers::StopMessageServer()
{
    m.server.deactivate();
}

void MessageReceivers::setTick(const QString &entry, bool checked)
{
    // The menu may not be built yet (start-up order, tests of single parts).
    if (m.menu.contains(entry))
        m.menu.setChecked(entry, checked);
}

void MessageReceivers::applyClipboardPoll()
{
    // At least one second: 0 or a negative value gives 1000 ms, 5 gives 5000 ms.
    TimerSayFromClipboard.setInterval(qMax(1, m.settings.clipboardEverySeconds) * 1000);
    TimerSayFromClipboard.setEnabled(m.settings.clipboardTTS);
}

void MessageReceivers::pmAppMessageOnOffClick()
{
    m.settings.appMessageMode = !m.settings.appMessageMode;
    if (!m.host.saveSettings())
        return;
    setTick(AppMessageEntry, m.settings.appMessageMode);
    m.host.showStatusBalloon();
}

void MessageReceivers::pmServerOnOffClick()
{
    // A missing entry counts as unticked, so the click means switching on.
    const bool ticked = !(m.menu.contains(ServerEntry) && m.menu.entry(ServerEntry).checked);
    setTick(ServerEntry, ticked);
    if (ticked) {
        if (!StartMessageServer()) {
            // Network receive mode stays as it was, and so does its tick, so the next click
            // tries again instead of switching the mode the other way.
            setTick(ServerEntry, m.settings.serverMode);
            return;
        }
    } else {
        m.server.deactivate();
    }
    // The setting flips only after the server has started or stopped.
    m.settings.serverMode = !m.settings.serverMode;
    if (!m.host.saveSettings())
        return;
    m.host.showStatusBalloon();
}

void MessageReceivers::pmTossOnOffClick()
{
    m.settings.relayMode = !m.settings.relayMode;
    if (!m.host.saveSettings())
        return;
    setTick(TossEntry, m.settings.relayMode);
    m.host.showStatusBalloon();
}

void MessageReceivers::pmClipboardTTSClick()
{
    m.settings.clipboardTTS = !m.settings.clipboardTTS;
    if (!m.host.saveSettings())
        return;
    setTick(ClipboardEntry, m.settings.clipboardTTS);
    m.controls.setClipboardTTSmode(m.settings.clipboardTTS);
    m.host.showStatusBalloon();
    applyClipboardPoll();
}

void MessageReceivers::restoreModes(bool emptyClipboard)
{
    setTick(ClipboardEntry, m.settings.clipboardTTS);
    setTick(AppMessageEntry, m.settings.appMessageMode);
    setTick(TossEntry, m.settings.relayMode);
    if (m.settings.serverMode) {
        StartMessageServer();
        setTick(ServerEntry, true);
    } else {
        StopMessageServer();
        setTick(ServerEntry, false);
    }
    // Clearing here means the first poll finds nothing that was on the clipboard before start.
    if (m.settings.clipboardTTS && emptyClipboard)
        m.clipboard.clear();
    applyClipboardPoll();
}

void MessageReceivers::switchOff(bool keepNetworkReceive)
{
    setTick(ClipboardEntry, false);
    m.settings.clipboardTTS = false;
    TimerSayFromClipboard.setEnabled(false);

    setTick(AppMessageEntry, false);
    m.settings.appMessageMode = false;

    // A kept network receive mode leaves its tick, setting and server untouched.
    if (!keepNetworkReceive) {
        setTick(ServerEntry, false);
        m.settings.serverMode = false;
        StopMessageServer();
    }

    setTick(TossEntry, false);
    m.settings.relayMode = false;
}

void MessageReceivers::pauseClipboardPoll()
{
    TimerSayFromClipboard.setEnabled(false);
}

QString MessageReceivers::takeStatusNote()
{
    // The note is handed over and emptied, so a second call returns an empty string.
    return std::exchange(m_statusNote, QString());
}
