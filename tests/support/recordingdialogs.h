#pragma once

#include "dialogs.h"

#include <QStringList>

// Message boxes as texts, in order; every question is answered yes.
class RecordingDialogs final : public Dialogs
{
public:
    void message(const QString &text, const QString &, Icon) override { messages.append(text); }
    bool question(const QString &text, const QString &) override
    {
        messages.append(text);
        return true;
    }
    QStringList messages;
};
