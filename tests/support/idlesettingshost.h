#pragma once

#include "mqttsettings.h"
#include "settings.h"
#include "settingswindowhost.h"

// A settings window host that does nothing: for showing the window where only its look or its
// controls matter.
class IdleSettingsHost final : public SettingsWindowHost
{
public:
    TSettings &settings() override { return record; }
    MqttSettings &mqttSettings() override { return mqtt; }
    QString localIP() const override { return QStringLiteral("192.168.0.7"); }
    QString fileVersion() const override { return QStringLiteral(VOKARI_VERSION); }
    void writeLists() override {}
    bool saveSettings() override { return true; }
    void settingsSaved() override {}
    void previewTime(int) override {}
    void previewSponsor(const QString &) override {}
    void showEventsList() override {}
    void openVoiceSettings() override {}
    void sendMessageOverNet() override {}

    TSettings record;
    MqttSettings mqtt;
};
