/*
 * Traces each received command or phrase, then passes it to the attached interpreter.
 */
#include "commanddispatcher.h"

#include "trace.h"

using namespace Qt::StringLiterals;

CommandDispatcher::CommandDispatcher(Trace &trace)
    : m_trace(trace)
{
}

void CommandDispatcher::RunCommand(const QString &command)
{
    m_trace.write(u"command"_s, {{u"kind"_s, u"command"_s}, {u"text"_s, command}});
    // With no interpreter attached, the call only leaves its trace.
    if (m_interpreter)
        m_interpreter->RunCommand(command);
}

void CommandDispatcher::RunVoiceCommand(const QString &phrase)
{
    m_trace.write(u"command"_s, {{u"kind"_s, u"voice"_s}, {u"text"_s, phrase}});
    if (m_interpreter)
        m_interpreter->RunVoiceCommand(phrase);
}
