#pragma once

#include <QString>

// Tray balloons (information icon). A new balloon replaces one still shown. The implementation
// traces {"ev":"balloon",…} and, headless, prints the text.
class Notifier
{
public:
    virtual ~Notifier() = default;
    virtual void balloon(const QString &title, const QString &text, int timeoutMs = 10000) = 0;
};
