#pragma once

#include "clipboard.h"

#include <QString>

// A clipboard in memory; counts how often it was emptied.
class FakeClipboard final : public Clipboard
{
public:
    QString text() const override { return m_text; }
    void setText(const QString &text) override
    {
        m_text = text;
        m_own = true;
    }
    void clear() override
    {
        m_text.clear();
        m_own = false;
        ++m_clears;
    }
    bool holdsOwnText() const override { return m_own; }

    void put(const QString &text)   // another program copied text
    {
        m_text = text;
        m_own = false;
    }
    int clears() const { return m_clears; }

private:
    QString m_text;
    int m_clears = 0;
    bool m_own = false;
};
