#pragma once

#include <QString>
#include <QStringList>

#include <variant>

// What vokari-send was asked to do, read from its arguments.
struct SendRequest
{
    enum class Kind { Message, Command, VoiceCommand };

    QString host;            // empty: the local channel
    QString port = QStringLiteral("80");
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

// Standard input as the message: UTF-8, without the line breaks at its end.
QString textFromInput(const QByteArray &input);

QString sendUsage();
