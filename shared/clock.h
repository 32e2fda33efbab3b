#pragma once

#include <QDateTime>
#include <QTimeZone>

// Logic asks this for "now" so tests can set the time; timers only wake the logic.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The same moment as now(), for callers that only need to tell one second from the next.
    virtual qint64 msecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }
};

// The local time. The system's time zone is read once, when the clock is made: asking for local
// time the usual way checks the zone file on every reading, and the clock is read for every
// trace line and event log entry. A zone changed while Vokari runs counts from its next start.
class SystemClock final : public Clock
{
public:
    SystemClock()
        : m_zone(QTimeZone::systemTimeZone())
    {
    }
    QDateTime now() const override
    {
        return m_zone.isValid() ? QDateTime::currentDateTimeUtc().toTimeZone(m_zone) : QDateTime::currentDateTime();
    }
    qint64 msecsSinceEpoch() const override { return QDateTime::currentMSecsSinceEpoch(); }

private:
    QTimeZone m_zone;
};
