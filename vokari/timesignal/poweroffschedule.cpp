#include "poweroffschedule.h"

#include "clock.h"
#include "power.h"
#include "settings.h"
#include "switchhost.h"
#include "traymenumodel.h"

using namespace Qt::StringLiterals;

namespace {

const QString ShutdownEntry = u"pmShutdownOnOff"_s;
constexpr int WatchMs = 30000;

// The clock hour a reservation fires in, 0..23.
int targetHour(int amPm, int hour)
{
    // 오전 1..12 is 1:00..12:59 (오전 12 is noon, as the time phrases say it), 오후 1..11 is
    // 13:00..23:59. 오후 12 would be hour 24, which no clock shows; the form offers it, so rather
    // than let it never fire we read it as the midnight that follows 오후 11시: 0:00..0:59.
    if (amPm != 2)
        return hour;
    return (hour + 12) % 24;
}

} // namespace

PowerOffSchedule::PowerOffSchedule(TSettings &settings, const Clock &clock, Power &power,
                                   TrayMenuModel &menu, SwitchHost &host, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_power(power)
    , m_menu(menu)
    , m_host(host)
    , TimerPowerOff(u"TimerPowerOff"_s, this)
{
    TimerPowerOff.setInterval(WatchMs);
    connect(&TimerPowerOff, &FormTimer::timeout, this, &PowerOffSchedule::TimerPowerOffTimer);
}

void PowerOffSchedule::applyPowerOffSwitch()
{
    if (m_settings.shutdownScheduled) {
        m_menu.setCaption(ShutdownEntry, u"컴퓨터 종료가 예약되었습니다! (다시 선택하여 취소)"_s);
        m_menu.setDefault(ShutdownEntry, true);
        TimerPowerOff.setInterval(WatchMs);
        TimerPowerOff.setEnabled(true);
        m_menu.setChecked(ShutdownEntry, true);
    } else {
        m_menu.setCaption(ShutdownEntry, u"컴퓨터 종료 예약하기"_s);
        m_menu.setDefault(ShutdownEntry, false);
        TimerPowerOff.setEnabled(false);
        m_menu.setChecked(ShutdownEntry, false);
    }
}

void PowerOffSchedule::switchOff()
{
    m_settings.shutdownScheduled = false;
    // The whole entry goes back to "nothing reserved", caption and bold mark included: a check-less
    // entry that still says "예약되었습니다" would tell the user a power-off is coming.
    applyPowerOffSwitch();
}

void PowerOffSchedule::pmShutdownOnOffClick()
{
    m_settings.shutdownScheduled = !m_settings.shutdownScheduled;
    if (!m_host.saveSettings())
        return;
    applyPowerOffSwitch();
    m_host.showStatusBalloon();
}

void PowerOffSchedule::TimerPowerOffTimer()
{
    if (!m_settings.shutdownScheduled)
        return;
    const QTime now = m_clock.now().time();
    if (now.hour() != targetHour(m_settings.shutdownAmPm, m_settings.shutdownHour)
        || now.minute() != m_settings.shutdownMinute)
        return;

    // Cleared and saved first: the second check in this minute must not fire again, and the
    // reservation must not come back with the next start. Without the save, no power-off.
    m_settings.shutdownScheduled = false;
    if (!m_host.saveSettings())
        return;
    m_power.powerOff();
}
