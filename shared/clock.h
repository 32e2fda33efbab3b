#pragma once

#include <QDateTime>

// Logic asks this for "now" so tests can set the time; timers only wake the logic.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
