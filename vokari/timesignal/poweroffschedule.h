#pragma once

#include "formtimer.h"

#include <QObject>

class Clock;
class Power;
class SwitchHost;
class TrayMenuModel;
struct TSettings;

// The reserved power-off: at shutdownAmPm / shutdownHour / shutdownMinute the computer is powered
// off, once. The reservation is cleared and saved first, so it neither fires twice in its minute
// nor survives the restart.
//
// The tray entry pmShutdownOnOff must exist in the menu; while a reservation is armed it is
// checked, bold and says how to cancel.
class PowerOffSchedule : public QObject
{
    Q_OBJECT

public:
    PowerOffSchedule(TSettings &settings, const Clock &clock, Power &power, TrayMenuModel &menu,
                     SwitchHost &host, QObject *parent = nullptr);

    // Tray entry and TimerPowerOff in line with shutdownScheduled: at start, after "설정 저장",
    // after a flip.
    void applyPowerOffSwitch();

    // The reservation off, as part of switching off everything; the caller saves.
    void switchOff();

    // Tray entry "컴퓨터 종료 예약하기": flip, save, apply, status balloon. A save that fails ends
    // the flip with the setting flipped in memory only.
    void pmShutdownOnOffClick();

    void TimerPowerOffTimer();

private:
    TSettings &m_settings;
    const Clock &m_clock;
    Power &m_power;
    TrayMenuModel &m_menu;
    SwitchHost &m_host;

    FormTimer TimerPowerOff;
};
