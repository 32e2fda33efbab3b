#pragma once

#include <QObject>
#include <QTimer>

// A timer with the semantics the features rely on: the interval counts from the moment the timer
// is enabled after being off, or from a change of its interval. Enabling a running timer or setting
// the interval it already has changes nothing (QTimer::start() would restart the count).
class FormTimer : public QObject
{
    Q_OBJECT

public:
    explicit FormTimer(const QString &name, QObject *parent = nullptr);

    bool enabled() const { return m_enabled; }
    int interval() const { return m_interval; }
    void setEnabled(bool enabled);
    void setInterval(int ms);

signals:
    void timeout();

private:
    QTimer m_timer;
    bool m_enabled = false;
    int m_interval = 1000;
};
