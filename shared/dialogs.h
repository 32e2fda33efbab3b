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
    virtual bool question(const QString &text, const QString &caption = {}) = 0;
};

// Answers without showing anything and traces each message: {"ev":"message","text":…,"answer":…}.
class AnsweringDialogs final : public Dialogs
{
public:
    AnsweringDialogs(Trace &trace, bool answer);
    void message(const QString &text, const QString &caption, Icon icon) override;
    bool question(const QString &text, const QString &caption) override;

private:
    Trace &m_trace;
    bool m_answer;
};

// VOKARI_ANSWER=yes|no gives AnsweringDialogs; otherwise nullptr (the caller supplies real boxes).
std::unique_ptr<Dialogs> answeringDialogsFromEnvironment(Trace &trace);
