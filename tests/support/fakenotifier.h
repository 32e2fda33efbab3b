/*
 * A Notifier that shows nothing and keeps each balloon call's title, text and timeout, in call
 * order. balloons() gives them for direct comparison through Balloon's defaulted equality, log()
 * as text lines, and clear() empties the record between steps.
 */
#pragma once

#include "notifier.h"

#include <QList>
#include <QString>
#include <QStringList>

class FakeNotifier final : public Notifier
{
public:
    struct Balloon
    {
        QString title;
        QString text;
        int timeoutMs;
        bool operator==(const Balloon &) const = default;
    };

    void balloon(const QString &title, const QString &text, int timeoutMs = 10000) override
    {
        m_balloons.append({title, text, timeoutMs});
    }

    const QList<Balloon> &balloons() const { return m_balloons; }
    // The balloons as "TITLE: TEXT (TIMEOUT ms)", for readable comparisons.
    QStringList log() const
    {
        QStringList lines;
        for (const Balloon &b : m_balloons)
            lines.append(QStringLiteral("%1: %2 (%3 ms)").arg(b.title, b.text).arg(b.timeoutMs));
        return lines;
    }
    void clear() { m_balloons.clear(); }

private:
    QList<Balloon> m_balloons;
};
