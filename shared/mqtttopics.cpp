/*
 * Builds and recognises Vokari's MQTT topics. cleanPrefix and cleanName sanitise typed input.
 * topic and stateTopic join prefix, name and leaf exactly as given, without cleaning them. kindOf
 * matches a received topic against this computer's name and against "all".
 */
#include "mqtttopics.h"

using namespace Qt::StringLiterals;

namespace MqttTopics {

namespace {

QString leaf(Kind kind)
{
    switch (kind) {
    case Kind::Say: return u"say"_s;
    case Kind::Command: return u"command"_s;
    case Kind::Voice: return u"voice"_s;
    case Kind::None: break;
    }
    // Kind::None gives an empty leaf, so its topic ends in "/".
    return {};
}

QString withoutWildcards(QString text)
{
    text.remove(u'+');
    text.remove(u'#');
    text.remove(QChar(0));
    // Trimming comes after the removals, so " +x " becomes "x".
    return text.trimmed();
}

} // namespace

QString cleanPrefix(const QString &prefix)
{
    QString cleaned = withoutWildcards(prefix);
    while (cleaned.startsWith(u'/'))
        cleaned.remove(0, 1);
    while (cleaned.endsWith(u'/'))
        cleaned.chop(1);
    // Input made only of wildcards, slashes or blanks, such as "#/", falls back to "vokari".
    return cleaned.isEmpty() ? defaultPrefix() : cleaned;
}

QString cleanName(const QString &name)
{
    // No fallback here: a name made only of slashes or wildcards comes back empty.
    return withoutWildcards(name).remove(u'/');
}

QString topic(const QString &prefix, const QString &name, Kind kind)
{
    return prefix + u'/' + name + u'/' + leaf(kind);
}

QString stateTopic(const QString &prefix, const QString &name)
{
    return prefix + u'/' + name + u"/state"_s;
}

Kind kindOf(const QString &topic, const QString &prefix, const QString &name)
{
    for (const Kind kind : {Kind::Say, Kind::Command, Kind::Voice}) {
        // Exact, case-sensitive comparison. With prefix "vokari" and name "pc",
        // "vokari/all/command" gives Command, while "vokari/pc/state" gives None because state is
        // not among the kinds tried.
        if (topic == MqttTopics::topic(prefix, name, kind) || topic == MqttTopics::topic(prefix, all(), kind))
            return kind;
    }
    return Kind::None;
}

} // namespace MqttTopics
