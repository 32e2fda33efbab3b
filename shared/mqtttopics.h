#pragma once

#include <QString>

// The topics of Vokari on an MQTT broker, below one prefix:
//   PREFIX/NAME/say      text to speak (plain or SAPI markup), to this computer
//   PREFIX/all/say       the same, to every Vokari on the broker
//   PREFIX/NAME/command  one command of the command language (…/all/command likewise)
//   PREFIX/NAME/voice    one natural-language phrase (…/all/voice likewise)
//   PREFIX/NAME/state    "online" while connected, "offline" otherwise (retained)
namespace MqttTopics {

inline QString all() { return QStringLiteral("all"); }
inline constexpr int DefaultPort = 1883;
inline QString defaultPrefix() { return QStringLiteral("vokari"); }

enum class Kind { None, Say, Command, Voice };

// A prefix as typed: wildcards cannot stand in a topic we publish to, and slashes at either end
// would make empty levels. Empty becomes the default prefix.
QString cleanPrefix(const QString &prefix);
// A computer's name is one topic level: no slash, no wildcard.
QString cleanName(const QString &name);

QString topic(const QString &prefix, const QString &name, Kind kind);
QString stateTopic(const QString &prefix, const QString &name);

// What a received topic asks of the Vokari called name (messages to "all" included).
Kind kindOf(const QString &topic, const QString &prefix, const QString &name);

} // namespace MqttTopics
