#include "dialogs.h"

#include "trace.h"

using namespace Qt::StringLiterals;

AnsweringDialogs::AnsweringDialogs(Trace &trace, bool answer)
    : m_trace(trace)
    , m_answer(answer)
{
}

void AnsweringDialogs::message(const QString &text, const QString &, Icon)
{
    m_trace.write(u"message"_s, {{u"text"_s, text}, {u"answer"_s, m_answer ? u"yes"_s : u"no"_s}});
}

bool AnsweringDialogs::question(const QString &text, const QString &)
{
    m_trace.write(u"message"_s, {{u"text"_s, text}, {u"answer"_s, m_answer ? u"yes"_s : u"no"_s}});
    return m_answer;
}

std::unique_ptr<Dialogs> answeringDialogsFromEnvironment(Trace &trace)
{
    const QString answer = qEnvironmentVariable("VOKARI_ANSWER").trimmed().toLower();
    if (answer.isEmpty())
        return nullptr;
    return std::make_unique<AnsweringDialogs>(trace, answer == u"yes"_s || answer == u"ok"_s);
}
