/*
 * Sends text on to the Vokari of another computer with an HTTP GET to the target in the relay
 * boxes, read at the moment of sending. Before sending in relay mode, isOwnServer compares the
 * target with the message server's active endpoints and refuses a target that would loop back
 * here. The handlers around it ask for a line and relay it, change the stored target, or set the
 * relay option, saving the settings at once.
 */
#include "relay.h"

#include "clipboard.h"
#include "cp949.h"
#include "dialogs.h"
#include "httpclient.h"
#include "ipaddress.h"
#include "messageserver.h"
#include "messagingcontrols.h"
#include "relaydialogs.h"
#include "settings.h"
#include "switchhost.h"
#include "wireformat.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Field widths of the relay target in the settings record, in code page 949 bytes. Cut here so the
// boxes show what the record will hold.
constexpr int RelayIPWidth = 25;
constexpr int RelayPortWidth = 6;

// The text goes to code page 949 bytes, is cut there and comes back, so the width counts bytes,
// not characters, and two-byte characters fill it twice as fast.
QString fitField(const QString &text, int width)
{
    return fromCp949(cutCp949(toCp949(text), width));
}

// The addresses a relay target names, as far as they could be this computer.
QList<IpAddress> targetAddresses(const QString &address)
{
    // Only names known without a lookup count: "localhost" in any case, this computer's own host
    // name, or a literal address; any other name gives no address and so never matches the own
    // server.
    const QString host = address.toLower();
    if (host == u"localhost"_s)
        return {*IpAddress::parse(u"127.0.0.1"_s)};
    if (host == hostName().toLower())
        return IpAddress::own();
    if (const std::optional<IpAddress> literal = IpAddress::parse(address))
        return {*literal};
    return {};
}

// A target counts as this computer when it is a loopback address or one of the computer's own
// addresses.
bool isLocal(const IpAddress &address)
{
    if (address.isLoopback())
        return true;
    const QList<IpAddress> own = IpAddress::own();
    return std::find(own.cbegin(), own.cend(), address) != own.cend();
}

} // namespace

Relay::Relay(TSettings &settings, MessagingControls &controls, Clipboard &clipboard, HttpClient &http,
             Dialogs &dialogs, RelayDialogs &relayDialogs, SwitchHost &host, const MessageServer &server,
             QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_controls(controls)
    , m_clipboard(clipboard)
    , m_http(http)
    , m_dialogs(dialogs)
    , m_relayDialogs(relayDialogs)
    , m_host(host)
    , m_server(server)
{
}

bool Relay::isOwnServer(const QString &address, const QString &port) const
{
    // An inactive server has no endpoints to loop back to.
    if (!m_server.isActive())
        return false;
    // No port after the colon reaches the HTTP default port.
    bool ok = true;
    const QString portText = trimBlanks(port);
    // A blank port means 80, the HTTP default; text that is not a number cannot be ours.
    const int number = portText.isEmpty() ? 80 : portText.toInt(&ok);
    if (!ok)
        return false;
    const QList<IpAddress> targets = targetAddresses(trimBlanks(address));
    for (const MessageServer::Endpoint &endpoint : m_server.endpoints()) {
        // Endpoints whose address does not parse are passed over.
        const std::optional<IpAddress> bound = IpAddress::parse(endpoint.address);
        if (endpoint.port != number || !bound)
            continue;
        for (const IpAddress &target : targets) {
            if (bound->isAny() ? isLocal(target) : target == *bound)
                return true;
        }
    }
    return false;
}

void Relay::RelayMessage(const QString &text)
{
    if (trimBlanks(text).isEmpty())
        return;
    const QString ip = m_controls.tossIP();
    const QString port = m_controls.tossPort();
    if (m_settings.relayMode && isOwnServer(ip, port)) {
        // The explanation is shown once per Relay object; later loops are dropped without a word.
        if (!m_loopExplained) {
            m_loopExplained = true;
            m_dialogs.message(u"메세지를 받는 컴퓨터가 바로 이 컴퓨터의 Vokari입니다. "
                              u"네트워크 전달 mode에서 자기 자신에게 보내면 같은 메세지가 끝없이 되돌아오므로 "
                              u"메세지를 전달하지 않습니다. 메세지를 받는 컴퓨터의 IP와 Port를 바꾸세요."_s,
                              QString(), Dialogs::Icon::Warning);
        }
        return;
    }

    const QString url = buildMessageUrl(ip, port, text);
    // The URL is put on the clipboard before the request, so it is there even when the sending
    // fails.
    m_clipboard.setText(url);
    try {
        // This blocks for up to TimeoutMs; a reply without "sent" and a FetchError each give an
        // error dialog, and the text is not retried.
        const QString reply = m_http.fetchText(encodeUrl(url), TimeoutMs);
        if (!reply.contains(u"sent"_s))
            m_dialogs.message(u"메세지 전송 에러!"_s, QString(), Dialogs::Icon::Error);
    } catch (const FetchError &) {
        m_dialogs.message(u"에러 : 네트워크 설정이나 받는 컴퓨터의 IP 주소가 잘못되었습니다!"_s, QString(),
                          Dialogs::Icon::Error);
    }
}

void Relay::sendLine(const QString &caption, const QString &promptTail)
{
    const QString prompt = m_controls.tossIP() + u":"_s + m_controls.tossPort() + promptTail;
    // A cancelled dialog sends nothing; the line returned is already trimmed and not empty.
    if (const std::optional<QString> line = m_relayDialogs.askLine(caption, prompt))
        RelayMessage(*line);
}

void Relay::N24Click()
{
    sendLine(u"네트워크로 메세지 보내기"_s, u"로 메세지를 보낼 메세지를 입력하세요."_s);
}

void Relay::sbtnTossServerTestClick()
{
    sendLine(u"메세지 보내기 테스트"_s, u"로 보낼 메세지를 입력하세요."_s);
}

void Relay::IPPort1Click()
{
    // The dialog starts from the stored target, not from what the boxes currently show.
    const std::optional<RelayDialogs::Target> target = m_relayDialogs.askTarget(
        u"메세지를 받을 컴퓨터의 IP 번호나 DNS 주소를 입력하세요,"_s, m_settings.relayIP, m_settings.relayPort);
    if (!target)
        return;
    // Both fields are cut to their record widths before storing, and the boxes then get the cut
    // values, so they show exactly what is saved.
    m_settings.relayIP = fitField(target->ip, RelayIPWidth);
    m_settings.relayPort = fitField(target->port, RelayPortWidth);
    m_controls.setTossTarget(m_settings.relayIP, m_settings.relayPort);
    m_host.saveSettings();
}

void Relay::N21Click()
{
    // Option 1 is forward only and 2 forward and speak; each is saved at once.
    m_settings.relayOption = 1;
    m_host.saveSettings();
}

void Relay::N22Click()
{
    m_settings.relayOption = 2;
    m_host.saveSettings();
}
