/*
 * Tests Speech, which decides for each text whether the voice speaks it, queues it, purges current
 * speech first or shows a balloon, and whether the text goes to the event log. Fixture wires
 * Speech to fakes: FakeVoice records calls and returns scripted run states, FakeNotifier records
 * balloons, FakeShell records started programs, and the log writes into a temporary app folder.
 * The tests also cover the stop-saying tray entry, which TimerStatus keeps in step with the voice.
 * They also cover a lost sound server that is signalled once from the voice's thread, and the
 * handlers that start the events viewer or ask the GUI for voice settings.
 */
#include "cp949.h"
#include "eventlog.h"
#include "fakeclock.h"
#include "fakenotifier.h"
#include "fakeshell.h"
#include "fakevoice.h"
#include "settings.h"
#include "speech.h"
#include "tavrin.h"
#include "tempappdir.h"
#include "trace.h"
#include "traymenumodel.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

using State = Voice::RunState;
// Registers RunState so QTest data columns and QFETCH can hold it.
Q_DECLARE_METATYPE(Voice::RunState)

namespace {

// The speech rules with fakes around them; events are saved, so the log shows what was said
// through the say routine.
struct Fixture
{
    Fixture()
    {
        // Logging is on here so every fixture test can check what was logged; a test that needs it
        // off clears it.
        settings.saveEvents = true;
        // The stop entry exists from the start, so TimerStatusTimer has an entry to update;
        // stopEntryWaitsForTheMenu covers the case where it is missing.
        menu.addEntry(QString(), u"pmStopSaying"_s, u"읽기 멈추기"_s);
    }

    // The texts logged so far, one per entry (each test logs one-line texts only).
    QStringList logged() const
    {
        QStringList texts;
        // Each line is decoded from code page 949 and its say element is taken out; the empty rest
        // after the last line end is skipped.
        const QList<QByteArray> lines = app.read(u"events.lst"_s).split('\n');
        for (const QByteArray &line : lines)
            if (!line.isEmpty())
                texts.append(tagExtract(fromCp949(line), u"say"));
        return texts;
    }

    TempAppDir app;
    FakeClock clock;
    // Members are built in declaration order, so the app folder and clock exist before the log,
    // and all of these exist before Speech is built from them.
    EventLog log{app.path(), clock};
    FakeVoice voice;
    TSettings settings;
    FakeNotifier notifier;
    Trace trace;
    // The menu model traces through a Trace that has no file.
    TrayMenuModel menu{trace};
    FakeShell shell;
    Speech speech{voice, settings, log, notifier, menu, shell};
};

} // namespace

class TestSpeech : public QObject
{
    Q_OBJECT

private slots:
    void sayRoutineSpeaksAndLogsWhenEventsAreSaved()
    {
        Fixture f;
        f.voice.setState(State::Speaking);
        f.speech.sayRoutine(u"one"_s);
        f.speech.sayRoutine(u"answer"_s, u"\"command\" received"_s);
        // Although the voice is busy, both texts go to speak and nothing is purged.
        QCOMPARE(f.voice.log(), QStringList({u"speak one"_s, u"speak answer"_s}));
        // When a second argument is given, the log records that text instead of the spoken one.
        QCOMPARE(f.logged(), QStringList({u"one"_s, u"\"command\" received"_s}));
        QCOMPARE(f.voice.reads(), 0);   // queued behind the current speech, no question asked

        Fixture off;
        // With saving off, all three paths still speak, but none of them creates the log file.
        off.settings.saveEvents = false;
        off.speech.sayRoutine(u"one"_s);
        off.speech.speakOrBalloon(u"two"_s);
        off.speech.interrupt(u"three"_s);
        QCOMPARE(off.voice.spoken(), QStringList({u"one"_s, u"two"_s, u"three"_s}));
        QVERIFY(!off.app.exists(u"events.lst"_s));
    }

    void timedEvent_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("balloonWhileSpeaking");
        QTest::addColumn<bool>("spoken");
        QTest::addColumn<bool>("ballooned");
        QTest::newRow("idle: said") << State::Done << false << true << false;
        QTest::newRow("idle, balloon option on: still said") << State::Done << true << true << false;
        // A timed event that finds the voice busy is dropped, not kept for later.
        QTest::newRow("busy: lost, not delayed") << State::Speaking << false << false << false;
        // With the balloon option on, the busy case shows a 10000 ms balloon instead of speaking.
        QTest::newRow("busy, balloon option on: balloon") << State::Speaking << true << false << true;
    }

    void timedEvent()
    {
        QFETCH(State, state);
        QFETCH(bool, balloonWhileSpeaking);
        QFETCH(bool, spoken);
        QFETCH(bool, ballooned);
        Fixture f;
        f.settings.balloonWhileSpeaking = balloonWhileSpeaking;
        f.voice.setState(state);

        f.speech.speakOrBalloon(u"오전 9시"_s);

        QCOMPARE(f.voice.log(), spoken ? QStringList{u"speak 오전 9시"_s} : QStringList());
        // Only a timed event that is spoken gets logged; a balloon does not.
        QCOMPARE(f.logged(), spoken ? QStringList{u"오전 9시"_s} : QStringList());
        QCOMPARE(f.notifier.log(), ballooned ? QStringList{u"Vokari V2.0: 오전 9시 (10000 ms)"_s} : QStringList());
    }

    void stateIsReadForEveryDecision()
    {
        Fixture f;
        f.settings.balloonWhileSpeaking = true;
        // Each decision reads the state again: a finds the voice busy and is ballooned, b finds it
        // done and is spoken, and c finds it busy again and is ballooned.
        f.voice.script({State::Speaking, State::Done, State::Speaking});
        f.speech.speakOrBalloon(u"a"_s);
        f.speech.speakOrBalloon(u"b"_s);
        f.speech.speakOrBalloon(u"c"_s);
        QCOMPARE(f.voice.spoken(), QStringList{u"b"_s});
        QCOMPARE(f.notifier.balloons().size(), 2);
        QCOMPARE(f.notifier.balloons()[1].text, u"c"_s);
    }

    void feedback_data()
    {
        QTest::addColumn<bool>("voiceFeedback");
        QTest::addColumn<State>("state");
        QTest::addColumn<QStringList>("voiceLog");
        QTest::newRow("off: nothing") << false << State::Done << QStringList();
        QTest::newRow("off while speaking: nothing") << false << State::Speaking << QStringList();
        QTest::newRow("on: said") << true << State::Done << QStringList{u"speak done"_s};
        // Feedback never purges: while the voice speaks it is queued like any speak, and when the
        // option is off it is neither spoken nor logged.
        QTest::newRow("on while speaking: queued, no purge") << true << State::Speaking << QStringList{u"speak done"_s};
    }

    void feedback()
    {
        QFETCH(bool, voiceFeedback);
        QFETCH(State, state);
        QFETCH(QStringList, voiceLog);
        Fixture f;
        f.settings.voiceFeedback = voiceFeedback;
        f.voice.setState(state);
        f.speech.feedback(u"done"_s);
        QCOMPARE(f.voice.log(), voiceLog);
        QCOMPARE(f.logged(), voiceFeedback ? QStringList{u"done"_s} : QStringList());
    }

    void interrupt_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QStringList>("voiceLog");
        QTest::newRow("idle: said") << State::Done << QStringList{u"speak msg"_s};
        // interrupt purges current speech first only when the voice is speaking.
        QTest::newRow("speaking: purged, then said") << State::Speaking << QStringList{u"purge"_s, u"speak msg"_s};
    }

    void interrupt()
    {
        QFETCH(State, state);
        QFETCH(QStringList, voiceLog);
        Fixture f;
        f.voice.setState(state);
        f.speech.interrupt(u"msg"_s);
        QCOMPARE(f.voice.log(), voiceLog);
        QCOMPARE(f.logged(), QStringList{u"msg"_s});

        // Clearing the fake voice keeps the event log, so the check below expects both entries.
        f.voice.clear();
        f.voice.setState(state);
        // As with sayRoutine, the second argument replaces the text only in the log.
        f.speech.interrupt(u"reply"_s, u"\"phrase\" received"_s);
        QCOMPARE(f.voice.spoken(), QStringList{u"reply"_s});
        QCOMPARE(f.logged(), QStringList({u"msg"_s, u"\"phrase\" received"_s}));
    }

    void stopSaying_data()
    {
        QTest::addColumn<QList<State>>("states");
        QTest::addColumn<bool>("purged");
        QTest::addColumn<int>("reads");
        QTest::newRow("idle: nothing") << QList<State>{State::Done} << false << 1;
        // Purging needs two Speaking reads in a row; the reads column counts how often the state
        // was asked.
        QTest::newRow("speaking: purged after a second look") << QList<State>{State::Speaking, State::Speaking} << true << 2;
        // Speech that finishes between the two reads is left alone.
        QTest::newRow("finished between the looks: left alone") << QList<State>{State::Speaking, State::Done} << false << 2;
    }

    void stopSaying()
    {
        QFETCH(QList<State>, states);
        QFETCH(bool, purged);
        QFETCH(int, reads);
        Fixture f;
        f.voice.script(states);
        f.speech.pmStopSayingClick();
        QCOMPARE(f.voice.log(), purged ? QStringList{u"purge"_s} : QStringList());
        QCOMPARE(f.voice.reads(), reads);
        // Stopping speech is never logged.
        QVERIFY(!f.app.exists(u"events.lst"_s));
    }

    void stopEntryFollowsTheVoice()
    {
        Fixture f;
        f.voice.setState(State::Done);
        f.speech.TimerStatusTimer();
        QCOMPARE(f.menu.entry(u"pmStopSaying"_s).visible, false);
        // While the voice is idle the entry is hidden and its caption emptied; speaking restores
        // the caption given to addEntry.
        QCOMPARE(f.menu.entry(u"pmStopSaying"_s).caption, QString());

        f.voice.setState(State::Speaking);
        f.speech.TimerStatusTimer();
        QCOMPARE(f.menu.entry(u"pmStopSaying"_s).visible, true);
        QCOMPARE(f.menu.entry(u"pmStopSaying"_s).caption, u"읽기 멈추기"_s);

        // Without a handler call, TimerStatus keeps the entry current while the menu or the
        // settings window shows it, and only then: an idle program is never woken for it.
        auto *timer = f.speech.findChild<QTimer *>(u"TimerStatus"_s);
        QVERIFY(timer);
        // The timer ticks every 500 ms and is started only by setStatusShown.
        QCOMPARE(timer->interval(), 500);
        QVERIFY(!timer->isActive());
        f.speech.setStatusShown(Speech::StatusViewer::TrayMenu, true);
        QVERIFY(timer->isActive());
        QCOMPARE(f.menu.entry(u"pmStopSaying"_s).visible, true);   // current as the menu opens
        f.voice.setState(State::Done);
        // The 2000 ms wait spans several 500 ms ticks.
        QTRY_COMPARE_WITH_TIMEOUT(f.menu.entry(u"pmStopSaying"_s).visible, false, 2000);
        // The timer runs while any viewer shows the status, so hiding one of two viewers keeps it
        // running.
        f.speech.setStatusShown(Speech::StatusViewer::SettingsWindow, true);
        f.speech.setStatusShown(Speech::StatusViewer::TrayMenu, false);
        QVERIFY(timer->isActive());                                 // the window still shows it
        f.voice.setState(State::Speaking);
        QTRY_COMPARE_WITH_TIMEOUT(f.menu.entry(u"pmStopSaying"_s).visible, true, 2000);
        f.speech.setStatusShown(Speech::StatusViewer::SettingsWindow, false);
        // With no viewer left, the timer stops.
        QVERIFY(!timer->isActive());
    }

    // The voice says when it may have lost its sound server; the news is looked at on this
    // thread and told once, without anything polling for it.
    void lostSoundServerIsToldOnceWhenTheVoiceSaysSo()
    {
        Fixture f;
        QSignalSpy told(&f.speech, &Speech::speakingWithoutSound);
        // While noSoundServer is false, an output change signals nothing.
        f.voice.outputChanged();
        QCoreApplication::processEvents();
        QCOMPARE(told.size(), 0);
        f.voice.noSoundServer = true;
        std::thread([&] { f.voice.outputChanged(); }).join();     // the voice's own thread
        // QTRY_COMPARE runs this thread's event loop, so the news sent from the other thread is
        // handled here.
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 2000);
        f.voice.outputChanged();
        QCoreApplication::processEvents();
        // A further change is not told again.
        QCOMPARE(told.size(), 1);
    }

    void stopEntryWaitsForTheMenu()
    {
        FakeClock clock;
        TempAppDir app;
        // Built by hand so the stop entry can be added after Speech exists.
        EventLog log(app.path(), clock);
        FakeVoice voice;
        TSettings settings;
        FakeNotifier notifier;
        Trace trace;
        TrayMenuModel menu(trace);
        FakeShell shell;
        Speech speech(voice, settings, log, notifier, menu, shell);
        speech.TimerStatusTimer();   // no entry yet: nothing to do, no assertion
        menu.addEntry(QString(), u"pmStopSaying"_s, u"읽기 멈추기"_s);
        speech.TimerStatusTimer();
        // Once the entry appears, the next tick updates it, here to hidden.
        QCOMPARE(menu.entry(u"pmStopSaying"_s).visible, false);
    }

    void eventsViewerIsStartedWithOrWithoutTheLog()
    {
        Fixture f;
        // The first handler gives the viewer the log path and the second gives it nothing; both
        // run the events program from the app folder through the shell and open no document.
        f.speech.sbtnShowEventsListClick();
        f.speech.pmEventsListClick();
        const QString viewer = f.app.file(u"events"_s);
        const auto runs = f.shell.runs();
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs[0].first, viewer);
        QCOMPARE(runs[0].second, f.app.file(u"events.lst"_s));
        QCOMPARE(runs[1].first, viewer);
        QCOMPARE(runs[1].second, QString());
        QVERIFY(f.shell.opened().isEmpty());
    }

    void speechSettingsAreOpenedByTheGui()
    {
        Fixture f;
        QSignalSpy requested(&f.speech, &Speech::voiceSettingsRequested);
        f.speech.pmOpenControlPanelAppletClick();
        QCOMPARE(requested.size(), 1);
        // The request is left to the GUI, and the voice itself is not called.
        QVERIFY(f.voice.calls().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
