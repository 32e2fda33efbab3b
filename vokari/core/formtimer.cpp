/*
 * Forwards a coarse QTimer's timeout as its own signal and restarts the count only when the
 * enabled state or the interval actually changes.
 */
#include "formtimer.h"

FormTimer::FormTimer(const QString &name, QObject *parent)
    : QObject(parent)
{
    setObjectName(name);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FormTimer::timeout);
}

void FormTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

void FormTimer::setInterval(int ms)
{
    if (ms == m_interval)
        return;
    m_interval = ms;
    // A new interval restarts a running count from now.
    if (m_enabled)
        m_timer.start(m_interval);
}
