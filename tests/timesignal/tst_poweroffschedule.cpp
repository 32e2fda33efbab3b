/*
 * Tests PowerOffSchedule against fakes that append to one shared event list, so each test compares
 * the exact order of saves, status reports and power-offs. Rig wires settings, a fake clock, the
 * power and switch-host fakes and a tray menu holding the reservation entry into one schedule.
 * tick() sets the fake clock and delivers a timeout only while the schedule's timer is enabled.
 * The cases cover which times match a reserved 오전/오후 hour and minute, firing once, a failed save,
 * and how the tray switch and switchOff change settings, menu and timer.
 */
#include "fakeclock.h"
#include "formtimer.h"
#include "poweroffschedule.h"
#include "power.h"
#include "fakeswitchhost.h"
#include "settings.h"
#include "trace.h"
#include "traymenumodel.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Writes "poweroff" into the same list the switch host records its saves in.
class RecordingPower final : public Power
{
public:
    // Holds a reference, so the list must outlive this object; in Rig, events is declared before
    // power.
    explicit RecordingPower(QStringList &events)
        : m_events(events)
    {
    }
    void powerOff() override { m_events.append(u"poweroff"_s); }

private:
    QStringList &m_events;
};

const QString Entry = u"pmShutdownOnOff"_s;

// Member order matters: everything the schedule takes by reference is declared, and so
// constructed, before schedule.
struct Rig
{
    Rig()
    {
        menu.addEntry(QString(), u"기타 기능"_s, u"기타 기능"_s);
        menu.addEntry(u"기타 기능"_s, Entry, u"컴퓨터 종료 예약하기"_s, true);
        // The words returned here, "scheduled" or "cleared", are the ones the expected events
        // carry after "save ".
        host.describe = [this] { return settings.shutdownScheduled ? u"scheduled"_s : u"cleared"_s; };
    }

    void reserve(int amPm, int hour, int minute)
    {
        // amPm is 1 for 오전 and 2 for 오후, as the data rows use; applyPowerOffSwitch then arms the
        // timer from these settings.
        settings.shutdownScheduled = true;
        settings.shutdownAmPm = amPm;
        settings.shutdownHour = hour;
        settings.shutdownMinute = minute;
        schedule.applyPowerOffSwitch();
    }

    FormTimer &timer()
    {
        auto *t = schedule.findChild<FormTimer *>(u"TimerPowerOff"_s);
        Q_ASSERT(t);
        return *t;
    }

    // A tick as the running timer would deliver it: nothing while the timer is off.
    void tick(QTime at)
    {
        // Every tick falls on one fixed date; only the time of day matters to these cases.
        clock.set(QDateTime(QDate(2024, 3, 5), at));
        if (timer().enabled())
            emit timer().timeout();
    }

    TSettings settings;
    FakeClock clock;
    QStringList events;
    RecordingPower power{events};
    FakeSwitchHost host{events};
    Trace trace;
    TrayMenuModel menu{trace};
    PowerOffSchedule schedule{settings, clock, power, menu, host};
};

} // namespace

class TestPowerOffSchedule : public QObject
{
    Q_OBJECT

private slots:
    void firesInTheReservedMinute_data()
    {
        QTest::addColumn<int>("amPm");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("fires");

        // 오후 11:55 means 23:55, so 23:55:20 still lies in that minute and fires, while 11:55 and
        // 23:56 do not.
        QTest::newRow("오후 11:55 at 23:55") << 2 << 11 << 55 << QTime(23, 55, 20) << true;
        QTest::newRow("오후 11:55 not at 11:55") << 2 << 11 << 55 << QTime(11, 55) << false;
        QTest::newRow("오후 11:55 not at 23:56") << 2 << 11 << 55 << QTime(23, 56) << false;
        QTest::newRow("오전 12:00 at noon") << 1 << 12 << 0 << QTime(12, 0, 40) << true;
        QTest::newRow("오전 12:00 not at midnight") << 1 << 12 << 0 << QTime(0, 0) << false;
        QTest::newRow("오전 7:30 at 7:30") << 1 << 7 << 30 << QTime(7, 30) << true;
        QTest::newRow("오전 7:30 not at 19:30") << 1 << 7 << 30 << QTime(19, 30) << false;
        // 오후 12 is the midnight after 오후 11시, not a time that never comes.
        QTest::newRow("오후 12:05 at 0:05") << 2 << 12 << 5 << QTime(0, 5) << true;
        QTest::newRow("오후 12:05 not at 12:05") << 2 << 12 << 5 << QTime(12, 5) << false;
    }

    void firesInTheReservedMinute()
    {
        QFETCH(int, amPm);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QTime, now);
        QFETCH(bool, fires);
        Rig rig;
        rig.reserve(amPm, hour, minute);

        rig.tick(now);

        // A firing saves the cleared reservation before powering off; a miss leaves events empty
        // and the reservation in place.
        QCOMPARE(rig.events, fires ? (QStringList{u"save cleared"_s, u"poweroff"_s}) : QStringList());
        QCOMPARE(rig.settings.shutdownScheduled, !fires);
    }

    void firesOnceWhenTheMinuteIsCheckedTwice()
    {
        Rig rig;
        rig.reserve(2, 11, 55);

        // Two ticks thirty seconds apart inside 23:55, as the 30000 ms timer gives them, must
        // power off only once.
        rig.tick(QTime(23, 55, 5));
        rig.tick(QTime(23, 55, 35));

        QCOMPARE(rig.events, (QStringList{u"save cleared"_s, u"poweroff"_s}));
    }

    void failedSaveKeepsTheComputerOn()
    {
        Rig rig;
        rig.reserve(1, 9, 0);
        rig.host.saveSucceeds = false;

        rig.tick(QTime(9, 0));
        rig.tick(QTime(9, 0, 30));

        // The clearing is saved even though the save fails, and no power-off follows, neither now
        // nor at the second tick.
        QCOMPARE(rig.events, QStringList{u"save cleared"_s});
        QVERIFY(!rig.settings.shutdownScheduled);
    }

    void applySwitchShowsTheReservation()
    {
        Rig rig;
        rig.reserve(2, 11, 5);
        const TrayMenuModel::Entry &on = rig.menu.entry(Entry);
        QCOMPARE(on.caption, u"컴퓨터 종료가 예약되었습니다! (다시 선택하여 취소)"_s);
        QVERIFY(on.checked);
        QVERIFY(on.isDefault);
        QVERIFY(rig.timer().enabled());
        // Thirty seconds is half a minute, so every reserved minute gets at least one tick.
        QCOMPARE(rig.timer().interval(), 30000);

        rig.settings.shutdownScheduled = false;
        rig.schedule.applyPowerOffSwitch();
        const TrayMenuModel::Entry &off = rig.menu.entry(Entry);
        QCOMPARE(off.caption, u"컴퓨터 종료 예약하기"_s);
        QVERIFY(!off.checked);
        QVERIFY(!off.isDefault);
        QVERIFY(!rig.timer().enabled());
    }

    void trayFlipSavesAppliesAndReports()
    {
        Rig rig;

        rig.schedule.pmShutdownOnOffClick();
        QVERIFY(rig.settings.shutdownScheduled);
        QVERIFY(rig.menu.entry(Entry).checked);
        QVERIFY(rig.timer().enabled());
        QCOMPARE(rig.events, (QStringList{u"save scheduled"_s, u"status"_s}));

        rig.events.clear();
        rig.schedule.pmShutdownOnOffClick();
        QVERIFY(!rig.settings.shutdownScheduled);
        QVERIFY(!rig.menu.entry(Entry).checked);
        QVERIFY(!rig.timer().enabled());
        QCOMPARE(rig.events, (QStringList{u"save cleared"_s, u"status"_s}));
    }

    void trayFlipStopsAtAFailedSave()
    {
        Rig rig;
        rig.host.saveSucceeds = false;

        rig.schedule.pmShutdownOnOffClick();

        // After a failed save the flag stays flipped, but the menu and timer are not updated and
        // no status is reported.
        QVERIFY(rig.settings.shutdownScheduled);
        QVERIFY(!rig.menu.entry(Entry).checked);
        QVERIFY(!rig.timer().enabled());
        QCOMPARE(rig.events, QStringList{u"save scheduled"_s});
    }

    void switchOffDisarmsWithoutSaving()
    {
        Rig rig;
        rig.reserve(2, 11, 5);

        rig.schedule.switchOff();

        QVERIFY(!rig.settings.shutdownScheduled);
        QVERIFY(!rig.timer().enabled());
        QVERIFY(!rig.menu.entry(Entry).checked);
        QCOMPARE(rig.menu.entry(Entry).caption, u"컴퓨터 종료 예약하기"_s);
        QVERIFY(rig.events.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPowerOffSchedule)
#include "tst_poweroffschedule.moc"
