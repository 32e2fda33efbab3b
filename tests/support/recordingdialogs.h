#pragma once

#include "dialogs.h"

#include <QStringList>

// Message boxes and questions as texts, in order; every question gets the same answer (yes unless
// told otherwise).
class RecordingDialogs final : public Dialogs
{
public:
    RecordingDialogs() = default;
    explicit RecordingDialogs(bool answer)
        : m_answer(answer)
    {
    }
    void message(const QString &text, const QString &, Icon) override { messages.append(text); }
    bool question(const QString &text, const QString &) override
    {
        messages.append(text);
        return m_answer;
    }
    QStringList messages;

private:
    bool m_answer = true;
};
