#pragma once

#include <QString>

// Where received commands go: the command interpreter and the natural-language commands. Both run
// on the GUI thread and report nothing back; the sender's reply never depends on them.
class CommandRunner
{
public:
    virtual ~CommandRunner() = default;
    virtual void RunCommand(const QString &command) = 0;
    virtual void RunVoiceCommand(const QString &phrase) = 0;
};
