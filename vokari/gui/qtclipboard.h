#pragma once

#include "clipboard.h"

#include <QObject>
#include <QString>

class Trace;

// The desktop's clipboard. What Vokari puts there, or empties, is traced as "clipboard".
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
    QString m_ownText;
    bool m_own = false;       // nothing else has been copied since m_ownText
    bool m_setting = false;
    QMetaObject::Connection m_changed;
};
