#pragma once

#include <QString>
#include <QStringList>

#include <variant>

// What vokari-send was asked to do, read from its arguments.
struct SendRequest
{
    enum class Kind { Message, Command, VoiceCommand };

    QString host;            // empty: the local channel (or MQTT, when mqttHost is set)
    QString port = QStringLiteral("80");
    // Publishing on an MQTT broker instead: to one computer's topic or to all of them.
    QString mqttHost;
    int mqttPort = 1883;
    QString to = QStringLiteral("all");
    QString prefix;          // empty: "vokari"
    QString user;            // the password comes from VOKARI_MQTT_PASSWORD, never the command line
    bool tls = false;
    QString caFile;
    Kind kind = Kind::Message;
    QString text;            // empty: read standard input
    int timeoutMs = 5000;
};

struct UsageError
{
    QString message;
};

struct ShowHelp {};
struct ShowVersion {};

using ParsedArguments = std::variant<SendRequest, UsageError, ShowHelp, ShowVersion>;

// The arguments without the program name. The words of the text are joined by single spaces;
// "--" ends the options, so a text may begin with a dash.
ParsedArguments parseSendArguments(const QStringList &arguments);

// "/vokari=TEXT=vokari" and its command and voice-command kin, as the full URL for host and port,
// percent-encoded the way every sender of the network channel encodes it.
QString networkRequestUrl(const SendRequest &request, const QString &text);

// The topic an MQTT request publishes to.
QString mqttTopicFor(const SendRequest &request);

// Standard input as the message: UTF-8, without the line breaks at its end.
QString textFromInput(const QByteArray &input);

QString sendUsage();
