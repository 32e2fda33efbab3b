#pragma once

#include "clipboard.h"

#include <QObject>
#include <QString>

#include <optional>

class Trace;

// The desktop's clipboard. What Vokari puts there, or empties, is traced as "clipboard".
// Its text is asked of the program that owns it only after the clipboard changed: the desktop
// says when another program copies, and a poll that asked every second would wake the owner
// (and, under XWayland, the compositor's selection bridge) for nothing.
class QtClipboard final : public Clipboard
{
public:
    explicit QtClipboard(Trace &trace);
    ~QtClipboard() override;
    QString text() const override;
    void setText(const QString &text) override;
    void clear() override;
    bool holdsOwnText() const override;

private:
    Trace &m_trace;
    mutable std::optional<QString> m_known;   // the text as last read or put there, until a change
    quint64 m_changes = 0;
    QString m_ownText;
    bool m_own = false;       // nothing else has been copied since m_ownText
    bool m_setting = false;
    QMetaObject::Connection m_changed;
};
