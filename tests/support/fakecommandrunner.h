#pragma once

#include "commandrunner.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

// Records what it was asked to run as "command TEXT" and "voice TEXT", and whether every call
// came on the GUI thread.
class FakeCommandRunner final : public CommandRunner
{
public:
    void RunCommand(const QString &command) override { record(QStringLiteral("command ") + command); }
    void RunVoiceCommand(const QString &phrase) override { record(QStringLiteral("voice ") + phrase); }

    const QStringList &calls() const { return m_calls; }
    bool allOnGuiThread() const { return m_allOnGuiThread; }
    void clear() { m_calls.clear(); }

private:
    void record(const QString &call)
    {
        m_calls.append(call);
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            m_allOnGuiThread = false;
    }

    QStringList m_calls;
    bool m_allOnGuiThread = true;
};
