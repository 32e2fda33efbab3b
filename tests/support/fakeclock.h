/*
 * A Clock that stands still until the test sets it, changes only its time of day, or advances it
 * by milliseconds.
 */
#pragma once

#include "clock.h"

class FakeClock final : public Clock
{
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)))
        : m_now(std::move(now))
    {
    }
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now; }
    /* Keeps the date and replaces only the time. */
    void set(QTime time) { m_now.setTime(time); }
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};
