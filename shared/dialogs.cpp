/*
 * Implements AnsweringDialogs, which stands in for modal boxes: it traces each text with a fixed
 * answer and, when echo is on, also prints it to standard error. Both message and question go
 * through report, so each box gives one trace event before any echo. The two factories differ only
 * in which answers they fix and whether echo is on.
 */
#include "dialogs.h"

#include "trace.h"

#include <cstdio>

using namespace Qt::StringLiterals;

AnsweringDialogs::AnsweringDialogs(Trace &trace, bool answer)
    : AnsweringDialogs(trace, answer, answer, false)
{
}

AnsweringDialogs::AnsweringDialogs(Trace &trace, bool messageAnswer, bool questionAnswer, bool echo)
    : m_trace(trace)
    , m_messageAnswer(messageAnswer)
    , m_questionAnswer(questionAnswer)
    , m_echo(echo)
{
}

void AnsweringDialogs::message(const QString &text, const QString &, Icon)
{
    report(text, m_messageAnswer);
}

bool AnsweringDialogs::question(const QString &text, const QString &, Icon)
{
    report(text, m_questionAnswer);
    return m_questionAnswer;
}

void AnsweringDialogs::report(const QString &text, bool answer)
{
    m_trace.write(u"message"_s, {{u"text"_s, text}, {u"answer"_s, answer ? u"yes"_s : u"no"_s}});
    if (!m_echo)
        return;
    QString line = u"[!] "_s + text;
    // CRLF is replaced before lone CR; in the other order "\r\n" would become two line feeds.
    line.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

std::unique_ptr<Dialogs> answeringDialogsFromEnvironment(Trace &trace, bool headless)
{
    // Trimmed and lower-cased, so " Yes " counts; any other non-empty value, such as "maybe",
    // answers No to both messages and questions.
    const QString answer = qEnvironmentVariable("VOKARI_ANSWER").trimmed().toLower();
    if (answer.isEmpty())
        return nullptr;
    const bool yes = answer == u"yes"_s || answer == u"ok"_s;
    return std::make_unique<AnsweringDialogs>(trace, yes, yes, headless);
}

std::unique_ptr<Dialogs> headlessDialogs(Trace &trace)
{
    return std::make_unique<AnsweringDialogs>(trace, true, false, true);
}
