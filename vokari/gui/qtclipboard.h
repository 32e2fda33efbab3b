#pragma once

#include "clipboard.h"

class Trace;

// The desktop's clipboard. What Vokari puts there, or empties, is traced as "clipboard".
class QtClipboard final : public Clipboard
{
public:
    explicit QtClipboard(Trace &trace);
    QString text() const override;
    void setText(const QString &text) override;
    void clear() override;

private:
    Trace &m_trace;
};
