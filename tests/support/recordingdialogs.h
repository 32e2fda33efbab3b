#pragma once

#include "dialogs.h"

#include <QList>
#include <QStringList>

// Message boxes and questions as texts, in order, with the icon each would show; every question
// gets the same answer (yes unless told otherwise).
class RecordingDialogs final : public Dialogs
{
public:
    RecordingDialogs() = default;
    explicit RecordingDialogs(bool answer)
        : m_answer(answer)
    {
    }
    void message(const QString &text, const QString &, Icon icon) override
    {
        messages.append(text);
        icons.append(icon);
    }
    bool question(const QString &text, const QString &, Icon icon) override
    {
        messages.append(text);
        icons.append(icon);
        return m_answer;
    }
    QStringList messages;
    QList<Icon> icons;

private:
    bool m_answer = true;
};
