/*
 * Sends a text to a running Vokari over one of three channels and turns the outcome into an exit
 * status. main parses the arguments into a variant and answers help, version and usage errors
 * itself. It then takes the text from the arguments or, when they give none, from standard input.
 * A broker host selects MQTT; otherwise a host selects HTTP, and no host selects the local socket.
 * Each sender returns Delivered, or prints one line to standard error through fail() and returns
 * NotDelivered.
 */
#include "appchannel.h"
#include "commandline.h"
#include "curlhttpclient.h"
#include "mqttclient.h"
#include "sendrequest.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// These values are the exit statuses that sendUsage() promises; Usage also covers an empty text.
enum ExitCode { Delivered = 0, NotDelivered = 1, Usage = 2 };

void printLine(FILE *stream, const QString &line)
{
    // The line is encoded in the locale's encoding, so the terminal shows non-ASCII text the way
    // it expects.
    std::fputs((line + u'\n').toLocal8Bit().constData(), stream);
}

int fail(const QString &why)
{
    printLine(stderr, u"vokari-send: "_s + why);
    return NotDelivered;
}

int sendOverNetwork(const SendRequest &request, const QString &text)
{
    const QString where = request.host + u':' + request.port;
    try {
        CurlHttpClient http;
        // Any server answers something; only Vokari's reply says the message was sent.
        const QString reply = http.fetchText(networkRequestUrl(request, text), request.timeoutMs);
        if (!reply.contains(u"sent"_s))
            return fail(u"%1 answered, but not as Vokari: %2"_s.arg(where, reply.left(80).simplified()));
    } catch (const FetchError &error) {
        return fail(u"no Vokari answered at %1 (%2)"_s.arg(where, error.message()));
    }
    return Delivered;
}

int publishOnBroker(const SendRequest &request, const QString &text)
{
    MqttOptions options;
    options.host = request.mqttHost;
    options.port = request.mqttPort;
    options.tls = request.tls;
    options.caFile = request.caFile;
    options.user = request.user;
    options.password = qEnvironmentVariable("VOKARI_MQTT_PASSWORD");
    const QString where = request.mqttHost + u':' + QString::number(request.mqttPort);
    // An empty string means the broker took the message; any other string is the reason it did
    // not.
    const QString error = mqttPublishOnce(options, mqttTopicFor(request), text.toUtf8(), request.timeoutMs);
    if (!error.isEmpty())
        return fail(u"the MQTT broker at %1 did not take the message (%2)"_s.arg(where, error));
    return Delivered;
}

int sendLocally(const QString &text)
{
    // AppChannel::send waits only briefly for a reply it never reads, so true means only that the
    // request was handed over.
    if (!AppChannel::send(text))
        return fail(u"no Vokari is running for this user (nothing listens on %1)"_s.arg(AppChannel::serverName()));
    return Delivered;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"vokari-send"_s);

    const ParsedArguments parsed = parseSendArguments(QCoreApplication::arguments().mid(1));
    if (std::holds_alternative<ShowHelp>(parsed)) {
        std::fputs(sendUsage().toLocal8Bit().constData(), stdout);
        return Delivered;
    }
    if (std::holds_alternative<ShowVersion>(parsed)) {
        printLine(stdout, versionLine(u"vokari-send"_s));
        return Delivered;
    }
    if (const auto *error = std::get_if<UsageError>(&parsed)) {
        printLine(stderr, u"vokari-send: "_s + error->message);
        printLine(stderr, u"Try 'vokari-send --help'."_s);
        return Usage;
    }

    const SendRequest &request = std::get<SendRequest>(parsed);
    QString text = request.text;
    // Standard input is read only when the arguments held no words.
    if (text.isEmpty()) {
        QFile input;
        if (input.open(stdin, QIODevice::ReadOnly))
            text = textFromInput(input.readAll());
    }
    // Input that was empty, or held only line breaks, is a usage error rather than a failed
    // delivery.
    if (text.isEmpty()) {
        printLine(stderr, u"vokari-send: nothing to send"_s);
        return Usage;
    }
    // parseSendArguments has already refused --net together with --mqtt, so this order chooses
    // among the cases that remain.
    if (!request.mqttHost.isEmpty())
        return publishOnBroker(request, text);
    return request.host.isEmpty() ? sendLocally(text) : sendOverNetwork(request, text);
}
