#pragma once

#include <QString>

// The MQTT connection as the user set it up. Kept in a file of its own in the user's configuration
// folder, not in the settings record, whose layout other programs read byte for byte; the file
// holds the password and is readable by the user alone.
struct MqttSettings
{
    bool enabled = false;
    QString host;
    int port = 1883;
    bool tls = false;
    QString caFile;          // with tls: empty trusts the system's certificate store
    QString user;
    QString password;
    QString name;            // this computer's topic level; empty: the host name
    QString prefix;          // empty: "vokari"

    bool operator==(const MqttSettings &) const = default;

    // What the connection uses: the name and prefix cleaned for a topic, the defaults filled in.
    QString effectiveName() const;
    QString effectivePrefix() const;
    QString brokerText() const;   // "HOST:PORT", for the user
};

// $XDG_CONFIG_HOME/Vokari/mqtt.json (looked up on every call, so tests may move it).
QString mqttSettingsPath();

// A missing or unreadable file gives the defaults (off).
MqttSettings loadMqttSettings(const QString &path);
// Empty on success, else what went wrong, for the user.
QString saveMqttSettings(const QString &path, const MqttSettings &settings);
