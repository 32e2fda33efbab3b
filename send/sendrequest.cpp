/*
 * Turns vokari-send's arguments into a SendRequest and derives what each channel needs from it.
 * parseSendArguments walks the list once. It collects non-option words as the text, fills request
 * fields from options, and returns early with help, version or a UsageError. Checks that involve
 * several options run after the loop, because options may come in any order. networkRequestUrl and
 * mqttTopicFor map the request's kind onto a URL marker or a topic kind. textFromInput turns raw
 * standard input into the message.
 */
#include "sendrequest.h"

#include "messageurl.h"
#include "mqtttopics.h"

using namespace Qt::StringLiterals;

namespace {

// HOST, HOST:PORT, [IPv6] or [IPv6]:PORT. The port must be a number from 1 to 65535.
bool splitTarget(const QString &target, QString &host, QString &port)
{
    QString rest;
    // A bracketed IPv6 host keeps its brackets, so "[::1]:8080" gives host "[::1]" and rest
    // ":8080"; anything after the bracket other than a colon is refused.
    if (target.startsWith(u'[')) {
        const qsizetype close = target.indexOf(u']');
        if (close < 0)
            return false;
        host = target.left(close + 1);
        rest = target.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return false;
    } else {
        // Without brackets the first colon splits the target, so an unbracketed "::1" leaves an
        // empty host and is refused below.
        const qsizetype colon = target.indexOf(u':');
        host = colon < 0 ? target : target.left(colon);
        rest = colon < 0 ? QString() : target.mid(colon);
        if (host.contains(u'/'))
            return false;
    }
    // A target with no host at all, such as ":80" or "[]", is refused.
    if (host.isEmpty() || host == u"[]")
        return false;
    // With no port the caller's value is left alone: request.port keeps "80" for --net, and for
    // --mqtt the empty local string leaves mqttPort at 1883.
    if (!rest.isEmpty()) {
        bool ok = false;
        // The port is stored back in number form, so ":080" becomes "80". A bare "host:" gives an
        // empty string, which fails toInt and is refused.
        const int number = rest.mid(1).toInt(&ok);
        if (!ok || number < 1 || number > 65535)
            return false;
        port = QString::number(number);
    }
    return true;
}

} // namespace

QString sendUsage()
{
    return uR"(Usage: vokari-send [--net HOST[:PORT] | --mqtt BROKER[:PORT] [--to NAME|all]]
                   [--command | --voice-command] [TEXT...]
Hands TEXT (or standard input) to the running Vokari to speak.

  --net HOST[:PORT]     send over HTTP to Vokari's message server (port 80 when not given)
  --mqtt BROKER[:PORT]  publish on an MQTT broker (port 1883 when not given)
  --to NAME|all         with --mqtt: the computer that speaks it, or every one (default all)
  --prefix PREFIX       with --mqtt: the topics' prefix (default vokari)
  --user NAME           with --mqtt: log in as NAME; the password is taken from the
                        environment variable VOKARI_MQTT_PASSWORD
  --tls                 with --mqtt: use TLS, trusting the system's certificates
  --cafile FILE         with --mqtt: use TLS, trusting the certificates in FILE
  --command             send TEXT as a command (with --net or --mqtt)
  --voice-command       send TEXT as a voice command (with --net or --mqtt)
  --timeout MS          how long to wait for a Vokari or a broker (default 5000)
  --help, --version

Exit status: 0 delivered (over MQTT: the broker took it), 1 not delivered, 2 wrong usage.
)"_s;
}

ParsedArguments parseSendArguments(const QStringList &arguments)
{
    SendRequest request;
    QStringList words;
    bool optionsEnded = false;
    bool kindGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // Any argument not starting with a dash, a lone "-", and every argument after "--" are
        // words of the text. For example, "a -- --tls" gives the text "a --tls", and the "--"
        // itself is dropped.
        if (optionsEnded || !arg.startsWith(u'-') || arg == u"-") {
            words.append(arg);
            continue;
        }
        if (arg == u"--")
            optionsEnded = true;
        else if (arg == u"--help" || arg == u"-h")
            return ShowHelp{};
        else if (arg == u"--version")
            return ShowVersion{};
        else if (arg == u"--command" || arg == u"--voice-command") {
            // kindGiven does not record which kind was given, so repeating the same option, as in
            // "--command --command", is refused too.
            if (kindGiven)
                return UsageError{u"--command and --voice-command exclude each other"_s};
            kindGiven = true;
            request.kind = arg == u"--command" ? SendRequest::Kind::Command : SendRequest::Kind::VoiceCommand;
        } else if (arg == u"--tls") {
            request.tls = true;
        } else if (arg == u"--net" || arg == u"--timeout" || arg == u"--mqtt" || arg == u"--to" || arg == u"--prefix"
                   || arg == u"--user" || arg == u"--cafile") {
            // Each of these options takes the next argument whatever it looks like: "--prefix
            // --tls" sets the prefix to "--tls". An option given twice keeps its last value.
            if (i + 1 >= arguments.size())
                return UsageError{arg + u" needs a value"_s};
            const QString value = arguments[++i];
            if (arg == u"--net") {
                if (!splitTarget(value.trimmed(), request.host, request.port))
                    return UsageError{u"not a HOST[:PORT]: "_s + value};
            } else if (arg == u"--mqtt") {
                QString port;
                if (!splitTarget(value.trimmed(), request.mqttHost, port))
                    return UsageError{u"not a BROKER[:PORT]: "_s + value};
                // toInt cannot fail here, because splitTarget stores only a number from 1 to
                // 65535.
                if (!port.isEmpty())
                    request.mqttPort = port.toInt();
            } else if (arg == u"--to") {
                request.to = MqttTopics::cleanName(value);
                if (request.to.isEmpty())
                    return UsageError{u"not a computer's name: "_s + value};
            } else if (arg == u"--prefix") {
                request.prefix = value;
            } else if (arg == u"--user") {
                request.user = value;
            } else if (arg == u"--cafile") {
                // --cafile turns TLS on by itself, so --tls need not be given with it.
                request.caFile = value;
                request.tls = true;
            } else {
                // The remaining branch is --timeout; a value that is not a number, or is below 1,
                // is refused.
                bool ok = false;
                request.timeoutMs = value.toInt(&ok);
                if (!ok || request.timeoutMs < 1)
                    return UsageError{u"not a time-out in milliseconds: "_s + value};
            }
        } else {
            return UsageError{u"unknown option "_s + arg};
        }
    }
    if (!request.host.isEmpty() && !request.mqttHost.isEmpty())
        return UsageError{u"--net and --mqtt exclude each other"_s};
    // The local channel carries plain text to be spoken; only the network channels know commands.
    if (request.kind != SendRequest::Kind::Message && request.host.isEmpty() && request.mqttHost.isEmpty())
        return UsageError{u"--command and --voice-command go over the network: add --net HOST[:PORT] or --mqtt BROKER"_s};
    // Words are joined with single spaces, so two argument words give "hello world". An empty
    // result makes main read standard input.
    request.text = words.join(u' ');
    return request;
}

QString networkRequestUrl(const SendRequest &request, const QString &text)
{
    // Plain messages use the message URL form. The two command kinds use the marked form, each
    // with its own marker.
    if (request.kind == SendRequest::Kind::Message)
        return encodeUrl(buildMessageUrl(request.host, request.port, text));
    const QStringView marker = request.kind == SendRequest::Kind::Command ? u"vokaricommand" : u"vokarivoice";
    return encodeUrl(buildMarkedUrl(request.host, request.port, marker, text));
}

QString mqttTopicFor(const SendRequest &request)
{
    // Any kind other than Command or VoiceCommand, meaning Message, is published on the Say topic.
    const MqttTopics::Kind kind = request.kind == SendRequest::Kind::Command        ? MqttTopics::Kind::Command
                                  : request.kind == SendRequest::Kind::VoiceCommand ? MqttTopics::Kind::Voice
                                                                                    : MqttTopics::Kind::Say;
    // The raw prefix from the arguments is cleaned here, on every call, rather than when it is
    // parsed.
    return MqttTopics::topic(MqttTopics::cleanPrefix(request.prefix), request.to, kind);
}

QString textFromInput(const QByteArray &input)
{
    QString text = QString::fromUtf8(input);
    // Only trailing \n and \r are removed, repeatedly, so "hi\r\n\n" gives "hi". Line breaks
    // inside the text stay.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}
