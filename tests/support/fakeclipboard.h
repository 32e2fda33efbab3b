#pragma once

#include "clipboard.h"

#include <QString>

// A clipboard in memory; counts how often it was emptied.
class FakeClipboard final : public Clipboard
{
public:
    QString text() const override { return m_text; }
    void setText(const QString &text) override { m_text = text; }
    void clear() override
    {
        m_text.clear();
        ++m_clears;
    }

    void put(const QString &text) { m_text = text; }   // another program copied text
    int clears() const { return m_clears; }

private:
    QString m_text;
    int m_clears = 0;
};
