/*
 * Derives the values the connection uses from MqttSettings, and reads and writes the settings as
 * one JSON object in a file of their own. Loading tolerates a partial or broken file, falling back
 * to a default for every key that is missing or unusable. Saving makes the folder first and then
 * has the whole file replaced at once.
 */
#include "mqttsettings.h"

#include "filewriting.h"
#include "mqtttopics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QSysInfo>

using namespace Qt::StringLiterals;

QString MqttSettings::effectiveName() const
{
    const QString cleaned = MqttTopics::cleanName(name);
    // A name that cleans to nothing falls back to the computer's host name, cleaned the same way.
    return cleaned.isEmpty() ? MqttTopics::cleanName(QSysInfo::machineHostName()) : cleaned;
}

QString MqttSettings::effectivePrefix() const
{
    return MqttTopics::cleanPrefix(prefix);
}

QString MqttSettings::brokerText() const
{
    // The host is trimmed so the text matches what the connection uses: " broker " with port 1883
    // gives "broker:1883".
    return host.trimmed() + u':' + QString::number(port);
}

QString mqttSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Vokari/mqtt.json"_s;
}

MqttSettings loadMqttSettings(const QString &path)
{
    MqttSettings settings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return settings;
    // At most 64 KiB are read; text that is not a JSON object gives an empty object, so every
    // field keeps its default and the link stays off.
    const QJsonObject o = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    settings.enabled = o.value(u"enabled"_s).toBool(false);
    settings.host = o.value(u"host"_s).toString();
    const int port = o.value(u"port"_s).toInt(MqttTopics::DefaultPort);
    // A port outside 1 to 65535, such as 0 or 70000, falls back to the default port, as does a
    // missing one.
    settings.port = port > 0 && port < 65536 ? port : MqttTopics::DefaultPort;
    settings.tls = o.value(u"tls"_s).toBool(false);
    settings.caFile = o.value(u"caFile"_s).toString();
    settings.user = o.value(u"user"_s).toString();
    settings.password = o.value(u"password"_s).toString();
    settings.name = o.value(u"name"_s).toString();
    settings.prefix = o.value(u"prefix"_s).toString();
    return settings;
}

QString saveMqttSettings(const QString &path, const MqttSettings &settings)
{
    const QJsonObject o{
        {u"enabled"_s, settings.enabled},
        {u"host"_s, settings.host},
        {u"port"_s, settings.port},
        {u"tls"_s, settings.tls},
        {u"caFile"_s, settings.caFile},
        {u"user"_s, settings.user},
        {u"password"_s, settings.password},
        {u"name"_s, settings.name},
        {u"prefix"_s, settings.prefix},
    };
    // When the folder cannot be made the file is not touched and the error names the folder in the
    // system's own separators.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return u"%1: the folder cannot be made"_s.arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    // The helper's answer is returned as it is: empty on success, else the reason.
    return replacePrivateFileAtomically(path, QJsonDocument(o).toJson(QJsonDocument::Indented));
}
