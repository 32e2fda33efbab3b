#pragma once

#include "dialogs.h"

class QWidget;

// Real modal boxes for a person at the desktop.
class MessageBoxDialogs final : public Dialogs
{
public:
    explicit MessageBoxDialogs(QWidget *parent = nullptr);
    void message(const QString &text, const QString &caption, Icon icon) override;
    bool question(const QString &text, const QString &caption, Icon icon) override;

private:
    QWidget *m_parent;
};

// VOKARI_ANSWER decides: answered and traced, or shown; without a display, answered as
// headlessDialogs() says.
std::unique_ptr<Dialogs> createDialogs(Trace &trace, QWidget *parent = nullptr);
