#pragma once

#include "commandrunner.h"
#include "userfunctionkind.h"

#include <QString>

#include <functional>

class Clock;
class Power;
class PowerOffSchedule;
class Shell;
class Speech;
class SwitchHost;
class TrayMenuModel;
class UserFunctions;
class WaveVolume;
struct TSettings;

// The command language ("time", "schedule:<after>5</after>", "browse:<weather>", …) and the Korean
// phrases ("지금 몇 시야?", "볼륨 올려", "구글 고양이 검색"). Both are fixed keyword tests tried in a
// fixed order; the first that holds acts and nothing else does, so the order settles every overlap.
// Matching is case-sensitive and nothing is trimmed: a command that differs only in letter case or
// by a blank is not a command.
//
// Web searches put the search term into the address percent-encoded, so a blank, '#' or '&' in the
// term stays part of the term, and the address is opened as an address, never as a command line.
class CommandInterpreter final : public CommandRunner
{
public:
    struct Parts
    {
        TSettings &settings;
        const Clock &clock;
        Speech &speech;
        UserFunctions &userFunctions;
        PowerOffSchedule &powerOff;
        TrayMenuModel &menu;
        SwitchHost &host;
        Shell &shell;
        WaveVolume &volume;
        Power &power;
        // The assistant's name with its vocative particle, kept up to date by the program.
        const QString &vocativeName;
        // The last volume read or set: left channel in the low 16 bits, right in the high ones.
        quint32 &savedWaveVolume;
        // Switch off everything, with or without network receive mode; saves the settings.
        std::function<void(bool keepNetworkReceive)> switchOffEverything;
    };

    explicit CommandInterpreter(const Parts &parts);

    void RunCommand(const QString &command) override;
    void RunVoiceCommand(const QString &phrase) override;

private:
    QString runVoiceRules(const QString &phrase, bool *keepVoice);
    void runVolumeRule(const QString &phrase);
    bool runSearchRule(const QString &phrase);
    void openSearch(const QString &searchAddress, const QString &term);
    void setWaveVolume(quint32 left, quint32 right);
    void startFunction(UserFunctionKind kind, const QString &caption, bool statusAfterCaption);
    void feedback(const QString &reply);

    Parts m;
};
