#pragma once

#include <QString>

struct MqttSettings;
struct TSettings;

// What the settings window asks of the program. The window copies values between the record and
// its controls; everything that acts (saving, restarting features, speaking previews) is here.
class SettingsWindowHost
{
public:
    virtual ~SettingsWindowHost() = default;

    virtual TSettings &settings() = 0;
    // Kept apart from the record; the window copies it in and out with the record, and
    // settingsSaved() stores and applies it.
    virtual MqttSettings &mqttSettings() = 0;
    virtual QString localIP() const = 0;
    virtual QString fileVersion() const = 0;

    // "설정 저장" after the window's own checks, in this order: writeLists(), the window copies its
    // controls into settings(), saveSettings() (on false the save failed, was reported, and the
    // window stops there), the window hides itself, settingsSaved() restarts every feature.
    virtual void writeLists() = 0;
    virtual bool saveSettings() = 0;
    virtual void settingsSaved() = 0;

    // "Say now" buttons: languageChoice is the language drop-down's index + 1 (0 for none).
    virtual void previewTime(int languageChoice) = 0;
    virtual void previewSponsor(const QString &sponsorName) = 0;
    virtual void showEventsList() = 0;   // the viewer with the log
    virtual void openVoiceSettings() = 0;
    // "시험하기" beside the relay target: ask for one line and relay it to the target now shown in
    // the window's boxes, saved or not.
    virtual void sendMessageOverNet() = 0;

    // The window was shown or hidden: while shown, what it shows of the program is kept current.
    virtual void settingsWindowShown(bool shown) { Q_UNUSED(shown); }
};
