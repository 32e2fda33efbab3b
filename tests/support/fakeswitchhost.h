#pragma once

#include "switchhost.h"

#include <QStringList>

#include <functional>

// Records saves and status balloons into a shared list of happenings, so a test can check their
// order against other fakes. describe() says what state a save wrote.
class FakeSwitchHost final : public SwitchHost
{
public:
    explicit FakeSwitchHost(QStringList &events)
        : m_events(events)
    {
    }

    bool saveSettings() override
    {
        m_events.append(describe ? QStringLiteral("save ") + describe() : QStringLiteral("save"));
        return saveSucceeds;
    }
    void showStatusBalloon() override { m_events.append(QStringLiteral("status")); }

    bool saveSucceeds = true;
    std::function<QString()> describe;

private:
    QStringList &m_events;
};
