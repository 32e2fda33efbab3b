#pragma once

#include <QString>

#include <memory>

class Trace;

// Every modal message box or question goes through this, so tests and tools can answer them
// (VOKARI_ANSWER) instead of a person. OK counts as yes.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    virtual ~Dialogs() = default;
    virtual void message(const QString &text, const QString &caption = {}, Icon icon = Icon::None) = 0;
    virtual bool question(const QString &text, const QString &caption = {}, Icon icon = Icon::Question) = 0;
};

// Answers without showing anything and traces each message: {"ev":"message","text":…,"answer":…}.
// With echo, each text also goes to standard error, for whoever reads the program's output.
class AnsweringDialogs final : public Dialogs
{
public:
    AnsweringDialogs(Trace &trace, bool answer);
    AnsweringDialogs(Trace &trace, bool messageAnswer, bool questionAnswer, bool echo);
    void message(const QString &text, const QString &caption, Icon icon) override;
    bool question(const QString &text, const QString &caption, Icon icon) override;

private:
    void report(const QString &text, bool answer);

    Trace &m_trace;
    bool m_messageAnswer;
    bool m_questionAnswer;
    bool m_echo;
};

// VOKARI_ANSWER=yes|no gives AnsweringDialogs; otherwise nullptr (the caller supplies real boxes).
// Headless, the texts are echoed on standard error as well.
std::unique_ptr<Dialogs> answeringDialogsFromEnvironment(Trace &trace, bool headless = false);

// Without a display nobody can click a box: each text goes to standard error, a message counts as
// read (OK) and a question is answered No, because every question of these programs guards
// something that would be deleted, replaced or discarded.
std::unique_ptr<Dialogs> headlessDialogs(Trace &trace);
