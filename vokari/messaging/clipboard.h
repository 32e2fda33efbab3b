#pragma once

#include <QString>

// The system clipboard's plain text, as the clipboard channel and the relay use it.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;   // replaces what was there
    virtual void clear() = 0;
    // The clipboard still holds the text this program put there with setText.
    virtual bool holdsOwnText() const = 0;
};
