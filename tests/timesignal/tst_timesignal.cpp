/*
 * Tests TimeSignal, which drives the periodic time announcement and the sponsor signal through
 * named FormTimer children, the tray menu and Speech. Rig wires a TimeSignal to fakes, and tests
 * fire timers by hand with Rig::tick after setting the fake clock. The sponsor path alternates two
 * timers. TimerSponser watches every 30 s for a full hour on a three-hour mark. After a signal it
 * stops, and TimerReactiveSponser runs a 10-minute pause before the watch resumes. Tray clicks
 * flip a setting and save it through the host; the menu check and timer change only when the save
 * succeeds.
 */
#include "eventlog.h"
#include "fakeclock.h"
#include "fakenotifier.h"
#include "fakeshell.h"
#include "fakesoundplayer.h"
#include "fakevoice.h"
#include "formtimer.h"
#include "fakeswitchhost.h"
#include "settings.h"
#include "speech.h"
#include "tempappdir.h"
#include "timesignal.h"
#include "trace.h"
#include "traymenumodel.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every tick uses this date, so only the time of day varies between cases.
const QDate Day(2024, 3, 5);

// Everything a TimeSignal talks to, with the tray entries the menu builder would add.
struct Rig
{
    // Defaults the tests build on: language 1, half-day words on, a 10-minute announcement
    // interval and a sponsor name. Tests override only what they need.
    Rig()
    {
        settings.language = 1;
        settings.sayAmPm = true;
        settings.timeEveryMinutes = 10;
        settings.sponsorName = u"보카리"_s;
        menu.addEntry(QString(), u"pmTimeOnOff"_s, u"시간 알림"_s, true);
        menu.addEntry(QString(), u"pmSponserOnOff"_s, u"시보 알림"_s, true);
        menu.addEntry(QString(), u"pmStopSaying"_s, QString());
    }

    FormTimer &timer(const QString &name)
    {
        // TimeSignal's timers are found as named QObject children; an unknown name fails the
        // assert in debug builds.
        auto *t = signal.findChild<FormTimer *>(name);
        Q_ASSERT(t);
        return *t;
    }

    // A tick as the running timer would deliver it: nothing while the timer is off.
    void tick(const QString &name, QTime at)
    {
        // The clock is set before the timer fires, so the handler reads the time given here.
        clock.set(QDateTime(Day, at));
        FormTimer &t = timer(name);
        if (t.enabled())
            emit t.timeout();
    }

    // Only the file's presence matters to TimeSignal here. The tests check just the path handed to
    // the sound player, so four bytes of content are enough.
    void addJingle() { app.write(u"SOUND/sponser.wav"_s, QByteArray("RIFF")); }

    TempAppDir app;
    TSettings settings;
    FakeClock clock;
    FakeVoice voice;
    FakeNotifier notifier;
    FakeSoundPlayer sounds;
    FakeShell shell;
    Trace trace;
    TrayMenuModel menu{trace};
    EventLog log{app.path(), clock};
    Speech speech{voice, settings, log, notifier, menu, shell};
    // The host appends to this list, so it is declared before the host.
    QStringList events;
    FakeSwitchHost host{events};
    // Members are built in declaration order, so everything this TimeSignal references already
    // exists. It must stay below them.
    TimeSignal signal{settings, clock, speech, sounds, menu, host, app.path()};
};

} // namespace

class TestTimeSignal : public QObject
{
    Q_OBJECT

private slots:
    // Firing rows sit on multiples of three at minute 0, with any seconds inside the 30 s watch.
    // The dial gives 15:00 as 3 and 21:00 as 9, while 0:00 and 12:00 keep 0 and 12.
    void sponsorSignalOnTheThreeHourMarks_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");

        const QString name = u"보카리"_s;
        QTest::newRow("midnight says 0시") << QTime(0, 0, 10) << name << u"보카리 제공 시보, 0시를 알려드립니다!"_s;
        QTest::newRow("noon says 12시") << QTime(12, 0, 40) << name << u"보카리 제공 시보, 12시를 알려드립니다!"_s;
        QTest::newRow("15:00 says 3시") << QTime(15, 0, 0) << name << u"보카리 제공 시보, 3시를 알려드립니다!"_s;
        QTest::newRow("21:00 says 9시") << QTime(21, 0, 59) << name << u"보카리 제공 시보, 9시를 알려드립니다!"_s;
        // 15 Hangul syllables fill the 30 bytes the record keeps for the name.
        const QString longName = u"가나다라마바사아자차카타파하가"_s;
        QTest::newRow("30-byte name in full") << QTime(6, 0) << longName << longName + u" 제공 시보, 6시를 알려드립니다!"_s;

        QTest::newRow("not at 1:00") << QTime(1, 0) << name << QString();
        QTest::newRow("not at 14:00") << QTime(14, 0) << name << QString();
        QTest::newRow("not at 9:01") << QTime(9, 1) << name << QString();
        QTest::newRow("not at 13:00 (dial 1)") << QTime(13, 0) << name << QString();
    }

    void sponsorSignalOnTheThreeHourMarks()
    {
        QFETCH(QTime, time);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Rig rig;
        rig.settings.sponsorSignal = true;
        rig.settings.sponsorName = name;
        // This starts the watch; without it TimerSponser stays off and tick does nothing.
        rig.signal.applySponsorSwitch();

        rig.tick(u"TimerSponser"_s, time);

        // A hit speaks exactly one phrase; a miss speaks nothing.
        QCOMPARE(rig.voice.spoken(), expected.isEmpty() ? QStringList() : QStringList{expected});
        // A signal pauses the watch; a miss keeps watching.
        QCOMPARE(rig.timer(u"TimerSponser"_s).enabled(), expected.isEmpty());
        QCOMPARE(rig.timer(u"TimerReactiveSponser"_s).enabled(), !expected.isEmpty());
    }

    // The ticks at 9:00:05 and 9:00:35 both fall in the full hour. Only the first speaks, because
    // it stopped TimerSponser and Rig::tick then skips the second. When the pause ends at 9:10,
    // the watch restarts at 30 s and the pause timer stops.
    void sponsorSignalOncePerFullHourThenWatchesAgain()
    {
        Rig rig;
        rig.settings.sponsorSignal = true;
        rig.signal.applySponsorSwitch();

        rig.tick(u"TimerSponser"_s, QTime(9, 0, 5));
        rig.tick(u"TimerSponser"_s, QTime(9, 0, 35));
        QCOMPARE(rig.voice.spoken().size(), 1);
        QCOMPARE(rig.timer(u"TimerReactiveSponser"_s).interval(), 600000);

        rig.tick(u"TimerReactiveSponser"_s, QTime(9, 10, 5));
        QVERIFY(rig.timer(u"TimerSponser"_s).enabled());
        QCOMPARE(rig.timer(u"TimerSponser"_s).interval(), 30000);
        QVERIFY(!rig.timer(u"TimerReactiveSponser"_s).enabled());

        rig.tick(u"TimerSponser"_s, QTime(12, 0, 20));
        QCOMPARE(rig.voice.spoken().size(), 2);
    }

    // The end of the pause rechecks the setting instead of resuming blindly: with sponsorSignal
    // cleared meanwhile, both timers end up off.
    void pauseEndsOffWhenTheSettingWasCleared()
    {
        Rig rig;
        rig.settings.sponsorSignal = true;
        rig.signal.applySponsorSwitch();
        rig.tick(u"TimerSponser"_s, QTime(3, 0));

        rig.settings.sponsorSignal = false;
        rig.tick(u"TimerReactiveSponser"_s, QTime(3, 10));

        QVERIFY(!rig.timer(u"TimerSponser"_s).enabled());
        QVERIFY(!rig.timer(u"TimerReactiveSponser"_s).enabled());
    }

    // pauseSponsorSignal stops the watch but leaves a running pause alone. The pause's end still
    // restarts the watch, and applySponsorSwitch restarts it directly.
    void settingsWindowRestsTheWatchButNotThePause()
    {
        Rig rig;
        rig.settings.sponsorSignal = true;
        rig.signal.applySponsorSwitch();
        rig.tick(u"TimerSponser"_s, QTime(3, 0));

        rig.signal.pauseSponsorSignal();
        QVERIFY(rig.timer(u"TimerReactiveSponser"_s).enabled());
        // The pause ends while the window is still open: watching resumes anyway.
        rig.tick(u"TimerReactiveSponser"_s, QTime(3, 10));
        QVERIFY(rig.timer(u"TimerSponser"_s).enabled());

        rig.signal.pauseSponsorSignal();
        QVERIFY(!rig.timer(u"TimerSponser"_s).enabled());
        rig.signal.applySponsorSwitch();   // "설정 저장"
        QVERIFY(rig.timer(u"TimerSponser"_s).enabled());
    }

    void jingleOpensTheSignal_data()
    {
        QTest::addColumn<bool>("jingle");
        QTest::addColumn<bool>("voiceBusy");
        QTest::newRow("jingle, voice idle") << true << false;
        QTest::newRow("jingle, signal ballooned") << true << true;
        QTest::newRow("no jingle, voice idle") << false << false;
        QTest::newRow("no jingle, signal ballooned") << false << true;
    }

    // With the jingle file present, the sound plays and the text gains a leading 2000 ms silence
    // tag. When the voice is busy and balloonWhileSpeaking is on, that same text, tag included,
    // goes to a balloon instead. The jingle plays in both voice states.
    void jingleOpensTheSignal()
    {
        QFETCH(bool, jingle);
        QFETCH(bool, voiceBusy);
        Rig rig;
        rig.settings.sponsorSignal = true;
        rig.settings.balloonWhileSpeaking = true;
        rig.signal.applySponsorSwitch();
        if (jingle)
            rig.addJingle();
        rig.voice.setState(voiceBusy ? Voice::RunState::Speaking : Voice::RunState::Done);

        rig.tick(u"TimerSponser"_s, QTime(6, 0, 15));

        const QString plain = u"보카리 제공 시보, 6시를 알려드립니다!"_s;
        const QString text = jingle ? uR"(<silence msec="2000"/>)"_s + plain : plain;
        if (voiceBusy) {
            QVERIFY(rig.voice.spoken().isEmpty());
            QCOMPARE(rig.notifier.balloons().size(), 1);
            QCOMPARE(rig.notifier.balloons().constFirst().text, text);
        } else {
            QCOMPARE(rig.voice.spoken(), QStringList{text});
            QVERIFY(rig.notifier.balloons().isEmpty());
        }
        QCOMPARE(rig.sounds.played(), jingle ? QStringList{rig.app.file(u"SOUND/sponser.wav"_s)} : QStringList());
    }

    // With balloonWhileSpeaking off, a busy voice drops the 18:00 signal, yet the pause starts as
    // if it had been spoken. The 18:00:30 tick therefore finds the watch off, and nothing is said
    // even though the voice is free.
    void droppedSignalStillPauses()
    {
        Rig rig;
        rig.settings.sponsorSignal = true;
        rig.signal.applySponsorSwitch();
        rig.voice.setState(Voice::RunState::Speaking);   // balloons off: the signal is lost

        rig.tick(u"TimerSponser"_s, QTime(18, 0, 0));
        rig.voice.setState(Voice::RunState::Done);
        rig.tick(u"TimerSponser"_s, QTime(18, 0, 30));

        QVERIFY(rig.voice.spoken().isEmpty());
        QVERIFY(rig.notifier.balloons().isEmpty());
        QVERIFY(rig.timer(u"TimerReactiveSponser"_s).enabled());
    }

    void timeAnnouncement_data()
    {
        QTest::addColumn<bool>("sponsor");
        QTest::addColumn<int>("language");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");

        // The full hour is the sponsor signal's, also on hours that get no signal.
        QTest::newRow("sponsor on, 9:00") << true << 1 << QTime(9, 0) << QString();
        QTest::newRow("sponsor on, 1:00") << true << 1 << QTime(1, 0) << QString();
        QTest::newRow("sponsor on, 14:00") << true << 1 << QTime(14, 0) << QString();
        // Minutes other than 0 are announced normally even with the sponsor signal on.
        QTest::newRow("sponsor on, 14:05") << true << 1 << QTime(14, 5) << u"오후 2시 5분입니다"_s;
        // Only with the sponsor signal off does the full hour get its own announcement.
        QTest::newRow("sponsor off, 14:00") << false << 1 << QTime(14, 0) << u"오후 2시 정각입니다"_s;
        QTest::newRow("Portuguese") << false << 2 << QTime(13, 1) << u"É uma hora e 1 minutos da tarde."_s;
        // Language 0 yields no phrase, so nothing is spoken.
        QTest::newRow("no language") << false << 0 << QTime(14, 5) << QString();
    }

    void timeAnnouncement()
    {
        QFETCH(bool, sponsor);
        QFETCH(int, language);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        Rig rig;
        rig.settings.timeAnnouncement = true;
        rig.settings.sponsorSignal = sponsor;
        rig.settings.language = language;
        // This enables TimerTime; without it tick would deliver nothing.
        rig.signal.applyTimeSwitch();

        rig.tick(u"TimerTime"_s, time);

        QCOMPARE(rig.voice.spoken(), expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    // As with the sponsor signal, a busy voice with balloonWhileSpeaking sends the plain time
    // phrase to a balloon.
    void timeAnnouncementWhileBusyIsBallooned()
    {
        Rig rig;
        rig.settings.timeAnnouncement = true;
        rig.settings.balloonWhileSpeaking = true;
        rig.signal.applyTimeSwitch();
        rig.voice.setState(Voice::RunState::Speaking);

        rig.tick(u"TimerTime"_s, QTime(15, 5));

        QVERIFY(rig.voice.spoken().isEmpty());
        QCOMPARE(rig.notifier.balloons().size(), 1);
        QCOMPARE(rig.notifier.balloons().constFirst().text, u"오후 3시 5분입니다"_s);
    }

    void applyTimeSwitchFollowsTheSettings()
    {
        Rig rig;
        rig.settings.timeAnnouncement = true;
        rig.settings.timeEveryMinutes = 15;
        rig.signal.applyTimeSwitch();
        QVERIFY(rig.menu.entry(u"pmTimeOnOff"_s).checked);
        QVERIFY(rig.timer(u"TimerTime"_s).enabled());
        // The interval is minutes times 60000 ms: 15 gives 900000 and 360 gives 21600000.
        QCOMPARE(rig.timer(u"TimerTime"_s).interval(), 15 * 60000);

        rig.settings.timeEveryMinutes = 360;
        rig.signal.applyTimeSwitch();
        QCOMPARE(rig.timer(u"TimerTime"_s).interval(), 360 * 60000);

        rig.settings.timeEveryMinutes = 0;   // a damaged record must not make a busy loop
        rig.signal.applyTimeSwitch();
        // Zero is raised to one minute.
        QCOMPARE(rig.timer(u"TimerTime"_s).interval(), 60000);

        rig.settings.timeAnnouncement = false;
        rig.signal.applyTimeSwitch();
        QVERIFY(!rig.menu.entry(u"pmTimeOnOff"_s).checked);
        QVERIFY(!rig.timer(u"TimerTime"_s).enabled());
    }

    void trayFlip_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("timer");
        QTest::addColumn<bool>("saveSucceeds");
        QTest::newRow("time") << u"pmTimeOnOff"_s << u"TimerTime"_s << true;
        QTest::newRow("time, save fails") << u"pmTimeOnOff"_s << u"TimerTime"_s << false;
        QTest::newRow("sponsor") << u"pmSponserOnOff"_s << u"TimerSponser"_s << true;
        QTest::newRow("sponsor, save fails") << u"pmSponserOnOff"_s << u"TimerSponser"_s << false;
    }

    // A click flips the setting first and then asks the host to save. describe reports the flipped
    // value, which appears as "save on" or "save off". Only a successful save updates the menu
    // check and timer and adds "status"; a failed save leaves both off.
    void trayFlip()
    {
        QFETCH(QString, entry);
        QFETCH(QString, timer);
        QFETCH(bool, saveSucceeds);
        Rig rig;
        const bool time = entry == u"pmTimeOnOff"_s;
        // A reference, so the checks see the flip TimeSignal makes in the Rig's settings.
        bool &setting = time ? rig.settings.timeAnnouncement : rig.settings.sponsorSignal;
        rig.host.saveSucceeds = saveSucceeds;
        rig.host.describe = [&] { return setting ? u"on"_s : u"off"_s; };
        const auto click = [&] { time ? rig.signal.pmTimeOnOffClick() : rig.signal.pmSponserOnOffClick(); };

        click();
        QVERIFY(setting);   // flipped in memory even when the save fails
        QCOMPARE(rig.menu.entry(entry).checked, saveSucceeds);
        QCOMPARE(rig.timer(timer).enabled(), saveSucceeds);
        QCOMPARE(rig.events, saveSucceeds ? (QStringList{u"save on"_s, u"status"_s}) : QStringList{u"save on"_s});

        if (!saveSucceeds)
            return;
        rig.events.clear();
        click();
        QVERIFY(!setting);
        QVERIFY(!rig.menu.entry(entry).checked);
        QVERIFY(!rig.timer(timer).enabled());
        QCOMPARE(rig.events, (QStringList{u"save off"_s, u"status"_s}));
    }

    // After the 9:00 signal the pause is running. Switching off and on again restarts the watch at
    // once instead of waiting for the pause to end.
    void switchingOnDuringThePauseWatchesAtOnce()
    {
        Rig rig;
        rig.settings.sponsorSignal = true;
        rig.signal.applySponsorSwitch();
        rig.tick(u"TimerSponser"_s, QTime(9, 0));

        rig.signal.pmSponserOnOffClick();
        rig.signal.pmSponserOnOffClick();

        QVERIFY(rig.timer(u"TimerSponser"_s).enabled());
    }

    // switchOff clears both settings, both menu checks and both timers, but records no host
    // events, so nothing is saved.
    void switchOffClearsBothWithoutSaving()
    {
        Rig rig;
        rig.settings.timeAnnouncement = true;
        rig.settings.sponsorSignal = true;
        rig.signal.applyTimeSwitch();
        rig.signal.applySponsorSwitch();

        rig.signal.switchOff();

        QVERIFY(!rig.settings.timeAnnouncement);
        QVERIFY(!rig.settings.sponsorSignal);
        QVERIFY(!rig.menu.entry(u"pmTimeOnOff"_s).checked);
        QVERIFY(!rig.menu.entry(u"pmSponserOnOff"_s).checked);
        QVERIFY(!rig.timer(u"TimerTime"_s).enabled());
        QVERIFY(!rig.timer(u"TimerSponser"_s).enabled());
        QVERIFY(rig.events.isEmpty());
    }

    // With saved language 1, a Korean prefix goes before the chosen language's phrase. It appears
    // even when choice 0 gives no phrase. Saved language 2 adds no prefix, so choice 0 speaks
    // nothing, and saved language 0 speaks nothing whatever is chosen.
    void previewTime_data()
    {
        QTest::addColumn<int>("savedLanguage");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("Korean") << 1 << 1 << QStringList{u"현재 시각은 오후 3시 5분입니다"_s};
        QTest::newRow("Korean saved, nothing chosen") << 1 << 0 << QStringList{u"현재 시각은 "_s};
        QTest::newRow("Korean saved, Portuguese chosen") << 1 << 2 << QStringList{u"현재 시각은 São 3 horas e 5 minutos da tarde."_s};
        QTest::newRow("Portuguese saved and chosen") << 2 << 2 << QStringList{u"São 3 horas e 5 minutos da tarde."_s};
        QTest::newRow("Portuguese saved, nothing chosen") << 2 << 0 << QStringList();
        QTest::newRow("no language saved") << 0 << 1 << QStringList();
    }

    void previewTime()
    {
        QFETCH(int, savedLanguage);
        QFETCH(int, choice);
        QFETCH(QStringList, expected);
        Rig rig;
        rig.settings.language = savedLanguage;
        rig.settings.saveEvents = true;
        rig.voice.setState(Voice::RunState::Speaking);   // straight to the voice: busy or not
        rig.clock.set(QDateTime(Day, QTime(15, 5)));

        rig.signal.sbtnPreviewTimeClick(choice);

        QCOMPARE(rig.voice.spoken(), expected);
        // Previews stay out of the event log even with saveEvents on.
        QVERIFY(!QFile::exists(rig.log.path()));
    }

    // The sponsor preview uses its own wording and the name passed in, not settings.sponsorName.
    // It plays no jingle even though the file exists, and writes nothing to the log.
    void previewSponsorSpeaksWithoutJingleOrLog()
    {
        Rig rig;
        rig.settings.saveEvents = true;
        rig.addJingle();

        rig.signal.sbtnPreviewSponserClick(u"우리 회사"_s);

        QCOMPARE(rig.voice.spoken(), QStringList{u"우리 회사 제공 시보를 알려드립니다."_s});
        QVERIFY(rig.sounds.played().isEmpty());
        QVERIFY(!QFile::exists(rig.log.path()));
    }
};

QTEST_GUILESS_MAIN(TestTimeSignal)
#include "tst_timesignal.moc"
