/*
 * open() and runWithParameters() only append their arguments, in call order, to two separate
 * lists. A test reads the lists back as copies and empties both with clear().
 */
#pragma once

#include "shell.h"

#include <QList>
#include <QStringList>

#include <utility>

// Records what would have been opened or started.
class FakeShell final : public Shell
{
public:
    void open(const QString &target) override { m_opened.append(target); }
    void runWithParameters(const QString &file, const QString &params) override { m_runs.append({file, params}); }

    QStringList opened() const { return m_opened; }
    QList<std::pair<QString, QString>> runs() const { return m_runs; }   // (file, params)
    void clear()
    {
        m_opened.clear();
        m_runs.clear();
    }

private:
    QStringList m_opened;
    QList<std::pair<QString, QString>> m_runs;
};
