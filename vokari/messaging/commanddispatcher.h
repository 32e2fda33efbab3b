#pragma once

#include "commandrunner.h"

class Trace;

// Where received commands and voice commands arrive in the running program. Each is traced
// ({"ev":"command","kind":"command"|"voice","text":…}) and handed to the interpreter once one is
// attached; the interpreters of the command language and of the natural-language phrases are
// separate features that plug in here.
class CommandDispatcher final : public CommandRunner
{
public:
    explicit CommandDispatcher(Trace &trace);

    void setInterpreter(CommandRunner *interpreter) { m_interpreter = interpreter; }

    void RunCommand(const QString &command) override;
    void RunVoiceCommand(const QString &phrase) override;

private:
    Trace &m_trace;
    CommandRunner *m_interpreter = nullptr;
};
