/*
 * Tests for the tray-driven user functions: reading sentences, checking the schedule, MP3
 * announcements and RSS. Each test builds a Rig with an optional sentence list, starts a kind
 * through StartUserFunction or a tray click, then drives it with tick(), pause toggles, action-now
 * clicks and voice-command MP3 calls. It then compares menu captions and enabled flags, the main
 * timer and the MP3 sequencer timer, the saved setting, the order of save and status events, and
 * the fakes' logs.
 */
#include "rig.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Tray entry whose caption and enabled flag show the state of the running function.
const QString startStop = u"pmStartStopUserFunction"_s;
// Tray entry that runs the current function's action at once, or restarts it after the list has
// ended.
const QString doNow = u"pmDoActionNow"_s;
const QStringList three{u"하나"_s, u"둘"_s, u"셋"_s};
// The balloon text, as the fake notifier logs it, expected when the sentence list has been read to
// its end.
const QString finishedBalloon = u"Vokari V2.0: [문장 읽기] 기능이 끝났습니다. (10000 ms)"_s;

// Lists the checked kind entries in a fixed order, so each comparison can expect at most one mark,
// in a stable order.
QStringList checkedKinds(const TrayMenuModel &menu)
{
    QStringList ids;
    for (const QString &id : {u"pmUserReadText"_s, u"pmUserSchedule"_s, u"pmUserMP3Ment"_s, u"pmUserRSS"_s,
                              u"pmUserDisableAll"_s})
        if (menu.entry(id).checked)
            ids.append(id);
    return ids;
}
} // namespace

class TestUserFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Worked intervals: sentences every 2 minutes give 120000 ms and the schedule ticks at 10000
    // ms. An MP3 delay of 3 minutes gives 180000 ms, but 0 gives 500 ms, and RSS runs at 1800000
    // ms. An empty list leaves the timer off and no mark. Its note starts with CR for sentences
    // and the schedule, but not for MP3.
    void startSetsEntriesTimerAndNote_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("listEmpty");
        QTest::addColumn<int>("mp3Delay");
        QTest::addColumn<QString>("startStopCaption");
        QTest::addColumn<bool>("startStopEnabled");
        QTest::addColumn<QString>("doNowCaption");
        QTest::addColumn<bool>("doNowEnabled");
        QTest::addColumn<int>("interval");   // 0: the timer is off
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QStringList>("spoken");

        const QStringList none;
        QTest::newRow("disabled") << int(ufDisabled) << false << 3 << u"<사용자 기능 쓰지 않음>"_s << false
                                  << u"문장 / 일정 / MP3멘트 / RSS"_s << false << 0 << QString()
                                  << QStringList{u"pmUserDisableAll"_s} << none;
        QTest::newRow("sentences, empty list")
            << int(ufReadText) << true << 3 << u"문장 목록이 비어있습니다"_s << false << u"<환경설정>에서 입력하세요."_s
            << false << 0 << u"\r문장 목록이 비어있습니다"_s << none << none;
        QTest::newRow("sentences") << int(ufReadText) << false << 3 << u"[문장 읽기] 멈추기"_s << true
                                   << u"다음 문장 읽기"_s << true << 120000 << QString()
                                   << QStringList{u"pmUserReadText"_s} << none;
        QTest::newRow("schedule, empty list: said with feedback")
            << int(ufSchedule) << true << 3 << u"일정 목록이 비어있습니다"_s << false
            << u"<환경설정>에서 일정을 편집하세요"_s << false << 0 << u"\r일정 목록이 비어있습니다"_s << none
            << QStringList{u"예약된 일정이 하나도 없습니다!"_s};
        QTest::newRow("schedule") << int(ufSchedule) << false << 3 << u"[일정 확인] 멈추기"_s << true
                                  << u"<환경설정>에서 일정을 편집하세요"_s << false << 10000 << QString()
                                  << QStringList{u"pmUserSchedule"_s} << none;
        QTest::newRow("mp3, empty list: note without CR")
            << int(ufMP3Ment) << true << 3 << u"MP3 멘트 목록이 비어있습니다"_s << false << u"<환경설정>에서 편집하세요"_s
            << false << 0 << u"MP3 멘트 목록이 비어있습니다"_s << none << none;
        QTest::newRow("mp3 after 3 minutes") << int(ufMP3Ment) << false << 3 << u"[MP3 멘트] 멈추기"_s << true
                                             << u"다음 곡 지금 재생"_s << true << 180000 << QString()
                                             << QStringList{u"pmUserMP3Ment"_s} << none;
        QTest::newRow("mp3 at once: half a second") << int(ufMP3Ment) << false << 0 << u"[MP3 멘트] 멈추기"_s << true
                                                    << u"다음 곡 지금 재생"_s << true << 500 << QString()
                                                    << QStringList{u"pmUserMP3Ment"_s} << none;
        QTest::newRow("rss every 30 minutes, unchecked")
            << int(ufRSS) << false << 3 << u"30분마다 RSS를 가져와 읽습니다"_s << false << u"지금 RSS 가져와서 읽기"_s
            << true << 1800000 << QString() << QStringList{u"pmUserRSS"_s} << none;
    }

    void startSetsEntriesTimerAndNote()
    {
        QFETCH(int, kind);
        QFETCH(bool, listEmpty);
        QFETCH(int, mp3Delay);
        Rig rig(listEmpty ? QStringList() : three);
        rig.settings.sentenceEveryMinutes = 2;
        rig.settings.mp3MentStartAfterMinutes = mp3Delay;
        rig.settings.voiceFeedback = true;
        rig.schedule.empty = listEmpty;
        rig.mp3.empty = listEmpty;
        // A check mark left from before goes.
        rig.menu.setChecked(u"pmUserRSS"_s, kind != ufRSS);

        rig.functions.StartUserFunction(UserFunctionKind(kind));

        QFETCH(QString, startStopCaption);
        QCOMPARE(rig.entry(startStop).caption, startStopCaption);
        QFETCH(bool, startStopEnabled);
        QCOMPARE(rig.entry(startStop).enabled, startStopEnabled);
        QFETCH(QString, doNowCaption);
        QCOMPARE(rig.entry(doNow).caption, doNowCaption);
        QFETCH(bool, doNowEnabled);
        QCOMPARE(rig.entry(doNow).enabled, doNowEnabled);
        QFETCH(int, interval);
        QCOMPARE(rig.timer().enabled(), interval != 0);
        QCOMPARE(rig.functions.UserFunctionRunning, interval != 0);
        if (interval != 0)
            QCOMPARE(rig.timer().interval(), interval);
        QFETCH(QString, note);
        QCOMPARE(rig.functions.userFunctionNote(), note);
        QFETCH(QStringList, checked);
        QCOMPARE(checkedKinds(rig.menu), checked);
        QFETCH(QStringList, spoken);
        QCOMPARE(rig.voice.spoken(), spoken);
        // Even a function that refused to start is the chosen one, saved before the status shows.
        QCOMPARE(rig.settings.userFunction, kind);
        // Exactly one save and then one status, in that order, for every row, whether or not the
        // function started.
        QCOMPARE(rig.events, (QStringList{u"save"_s, u"status"_s}));
    }

    void emptyScheduleIsQuietWithoutFeedback()
    {
        Rig rig;
        rig.schedule.empty = true;
        rig.functions.StartUserFunction(ufSchedule);
        QVERIFY(rig.voice.spoken().isEmpty());
    }

    // A tray click adds one more status event than StartUserFunction alone, giving save, status,
    // status.
    void trayItemsStartTheirKindAndNameTheSubmenu()
    {
        Rig rig(three);
        rig.functions.pmUserReadTextClick();
        QCOMPARE(rig.entry(u"pmSelectUserFunction"_s).caption, u"사용자 기능 (문장 읽기)"_s);
        QCOMPARE(rig.settings.userFunction, int(ufReadText));
        QCOMPARE(rig.events, (QStringList{u"save"_s, u"status"_s, u"status"_s}));

        rig.functions.pmUserRSSClick();
        QCOMPARE(rig.entry(u"pmSelectUserFunction"_s).caption, u"사용자 기능 (RSS 읽기)"_s);
        QCOMPARE(checkedKinds(rig.menu), QStringList{u"pmUserRSS"_s});
        rig.functions.pmUserDisableAllClick();
        QCOMPARE(rig.entry(u"pmSelectUserFunction"_s).caption, u"사용자 기능"_s);
        QCOMPARE(rig.settings.userFunction, int(ufDisabled));
        QVERIFY(!rig.timer().enabled());
    }

    // Each tick reads the next sentence. After the third tick the end balloon is shown, the timer
    // stops and the start/stop entry is disabled, and a fourth tick reads nothing.
    void threeSentencesInOrderOnceThrough()
    {
        Rig rig(three);
        rig.functions.StartUserFunction(ufReadText);
        rig.tick();
        rig.tick();
        QVERIFY(rig.notifier.balloons().isEmpty());
        rig.tick();
        // The last one is still read, after the end was announced.
        QCOMPARE(rig.voice.spoken(), three);
        QCOMPARE(rig.notifier.log(), QStringList{finishedBalloon});
        QVERIFY(!rig.timer().enabled());
        QVERIFY(!rig.entry(startStop).enabled);
        QCOMPARE(rig.entry(doNow).caption, u"[문장 읽기] 다시 시작"_s);
        rig.tick();
        QCOMPARE(rig.voice.spoken().size(), 3);

        // "다시 시작" reads nothing now: the first sentence comes one interval later.
        rig.functions.pmDoActionNowClick();
        QCOMPARE(rig.voice.spoken().size(), 3);
        QVERIFY(rig.timer().enabled());
        QVERIFY(rig.functions.UserFunctionRunning);
        // 60000 ms here, since this rig leaves the sentence interval setting untouched.
        QCOMPARE(rig.timer().interval(), 60000);
        QVERIFY(rig.entry(startStop).enabled);
        QCOMPARE(rig.entry(startStop).caption, u"[문장 읽기] 멈추기"_s);
        QCOMPARE(rig.entry(doNow).caption, u"다음 문장 지금 읽기"_s);
        rig.tick();
        QCOMPARE(rig.voice.spoken().last(), three.first());
    }

    // With repeat on, the fourth tick goes back to the first sentence and no end balloon is shown.
    void repeatGoesRoundWithoutEnd()
    {
        Rig rig(three);
        rig.controls.repeat = true;
        rig.functions.StartUserFunction(ufReadText);
        for (int i = 0; i < 5; ++i)
            rig.tick();
        QCOMPARE(rig.voice.spoken(), (QStringList{u"하나"_s, u"둘"_s, u"셋"_s, u"하나"_s, u"둘"_s}));
        QVERIFY(rig.notifier.balloons().isEmpty());
        QVERIFY(rig.timer().enabled());
    }

    void randomOrderNeverEnds()
    {
        Rig rig(three);
        rig.controls.shuffle = true;
        rig.functions.StartUserFunction(ufReadText);
        for (int i = 0; i < 12; ++i) {
            // Moves the clock by 60000 + 7·i ms before each tick, so every tick happens at a
            // different time. All twelve readings come from the list, and no end is reached.
            rig.clock.advance(60000 + 7 * i);
            rig.tick();
        }
        QCOMPARE(rig.voice.spoken().size(), 12);
        for (const QString &said : rig.voice.spoken())
            QVERIFY(three.contains(said));
        QVERIFY(rig.notifier.balloons().isEmpty());
        QVERIFY(rig.timer().enabled());
    }

    // Pausing stops the timer and disables the action entry, and resuming restores both. The place
    // is kept, so the next tick reads the second sentence.
    void pauseAndResumeKeepThePlace()
    {
        Rig rig(three);
        rig.functions.StartUserFunction(ufReadText);
        rig.tick();

        rig.functions.ToggleUserFunctionPause();
        QCOMPARE(rig.entry(startStop).caption, u"문장 읽기 다시 시작"_s);
        QVERIFY(!rig.functions.UserFunctionRunning);
        QVERIFY(!rig.timer().enabled());
        QVERIFY(!rig.entry(doNow).enabled);

        rig.functions.ToggleUserFunctionPause();
        QCOMPARE(rig.entry(startStop).caption, u"문장 읽기 잠시 멈춤"_s);
        QVERIFY(rig.functions.UserFunctionRunning);
        QVERIFY(rig.timer().enabled());
        QVERIFY(rig.entry(doNow).enabled);
        rig.tick();
        QCOMPARE(rig.voice.spoken(), (QStringList{u"하나"_s, u"둘"_s}));
    }

    void pauseCaptionsOfTheOtherKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("paused");
        QTest::addColumn<QString>("resumed");
        QTest::addColumn<QStringList>("mp3Log");
        QTest::newRow("schedule") << int(ufSchedule) << u"일정 확인 다시 시작"_s << u"일정 확인 잠시 멈춤"_s << QStringList();
        QTest::newRow("rss") << int(ufRSS) << u"RSS 다시 시작"_s << u"RSS 잠시 멈춤"_s << QStringList();
        // Only the MP3 kind touches the player on pause and resume, and only it turns the
        // sequencer timer back on after resuming.
        QTest::newRow("mp3") << int(ufMP3Ment) << u"MP3 멘트 다시 시작"_s << u"MP3 멘트 멈춤"_s
                             << QStringList{u"paused"_s, u"stopAudio"_s, u"resumed"_s, u"stopAudio"_s};
    }

    void pauseCaptionsOfTheOtherKinds()
    {
        QFETCH(int, kind);
        Rig rig;
        rig.functions.StartUserFunction(UserFunctionKind(kind));
        // Saved so the test can show that resuming brings back the same interval the start chose.
        const int interval = rig.timer().interval();
        // Drops the start's own player calls, so mp3Log holds only what pause and resume do.
        rig.mp3.log.clear();

        rig.functions.ToggleUserFunctionPause();
        QFETCH(QString, paused);
        QCOMPARE(rig.entry(startStop).caption, paused);
        QVERIFY(!rig.timer().enabled());
        QVERIFY(!rig.functions.timerStopAndPlayMP3().enabled());
        rig.functions.ToggleUserFunctionPause();
        QFETCH(QString, resumed);
        QCOMPARE(rig.entry(startStop).caption, resumed);
        QVERIFY(rig.timer().enabled());
        QCOMPARE(rig.timer().interval(), interval);
        QVERIFY(rig.entry(doNow).enabled);
        QFETCH(QStringList, mp3Log);
        QCOMPARE(rig.mp3.log, mp3Log);
        QCOMPARE(rig.functions.timerStopAndPlayMP3().enabled(), kind == ufMP3Ment);
    }

    // A refused start (empty list) or the disabled kind leaves pause with nothing to toggle, and
    // the caption keeps its note.
    void pauseDoesNothingWhenTheFunctionNeverStarted()
    {
        Rig rig;   // no sentences
        rig.functions.StartUserFunction(ufReadText);
        rig.functions.ToggleUserFunctionPause();
        QVERIFY(!rig.timer().enabled());
        QCOMPARE(rig.entry(startStop).caption, u"문장 목록이 비어있습니다"_s);

        rig.functions.StartUserFunction(ufDisabled);
        rig.functions.ToggleUserFunctionPause();
        QCOMPARE(rig.entry(startStop).caption, u"<사용자 기능 쓰지 않음>"_s);
    }

    // Switching to the schedule and back does not reset the sentence index. A schedule tick only
    // calls check.
    void switchingFunctionsKeepsTheSentencePlace()
    {
        Rig rig(three);
        rig.functions.StartUserFunction(ufReadText);
        rig.tick();
        rig.schedule.log.clear();
        rig.functions.StartUserFunction(ufSchedule);
        rig.tick();
        QCOMPARE(rig.schedule.log, QStringList{u"check"_s});
        rig.functions.StartUserFunction(ufReadText);
        rig.tick();
        QCOMPARE(rig.voice.spoken(), (QStringList{u"하나"_s, u"둘"_s}));

        // Loading the lists is what starts from the first sentence again.
        rig.functions.LoadUserFunctionLists();
        rig.tick();
        QCOMPARE(rig.voice.spoken().last(), u"하나"_s);
    }

    // The action reads the next sentence at once and leaves the timer running at its interval. The
    // following tick then reads the second sentence.
    void actionNowReadsAtOnceWithoutTouchingTheTimer()
    {
        Rig rig(three);
        rig.functions.StartUserFunction(ufReadText);
        rig.functions.pmDoActionNowClick();
        QCOMPARE(rig.voice.spoken(), QStringList{u"하나"_s});
        QVERIFY(rig.timer().enabled());
        QCOMPARE(rig.timer().interval(), 60000);
        rig.tick();
        QCOMPARE(rig.voice.spoken(), (QStringList{u"하나"_s, u"둘"_s}));
    }

    // For RSS, the action purges a busy voice and then fetches once. For MP3, it forces the next
    // track and starts the sequencer timer.
    void actionNowOfTheOtherKinds()
    {
        Rig rig;
        rig.functions.StartUserFunction(ufRSS);
        rig.voice.setState(Voice::RunState::Speaking);
        rig.functions.pmDoActionNowClick();
        QCOMPARE(rig.voice.log(), QStringList{u"purge"_s});
        QCOMPARE(rig.rss.fetches, 1);

        rig.functions.StartUserFunction(ufMP3Ment);
        rig.mp3.log.clear();
        rig.functions.pmDoActionNowClick();
        QCOMPARE(rig.mp3.log, QStringList{u"forceNext"_s});
        QVERIFY(rig.functions.timerStopAndPlayMP3().enabled());

        // The MP3 tick hands over to the sequencer two seconds on.
        rig.functions.StartUserFunction(ufMP3Ment);
        // The MP3 tick stops the main timer and hands over to the sequencer at 2000 ms.
        rig.tick();
        QVERIFY(!rig.timer().enabled());
        QVERIFY(rig.functions.timerStopAndPlayMP3().enabled());
        QCOMPARE(rig.functions.timerStopAndPlayMP3().interval(), 2000);

        // Once the MP3 list has finished, the action only re-enables the start/stop entry and
        // reports one status event.
        rig.mp3.isFinished = true;
        rig.events.clear();
        rig.menu.setEnabled(startStop, false);
        rig.functions.pmDoActionNowClick();
        QVERIFY(rig.entry(startStop).enabled);
        QCOMPARE(rig.events, QStringList{u"status"_s});
    }

    void voiceCommandMp3OperationsNeedActiveAnnouncements()
    {
        // Another function active, or the announcements active with no corner: nothing moves.
        Rig rig(three);
        rig.functions.StartUserFunction(ufReadText);
        // The second pass switches to the MP3 kind with an empty list, so that start is refused.
        // Each pass uses a fresh signal spy, and all three calls must return false and change
        // nothing.
        for (const bool emptyList : {false, true}) {
            if (emptyList) {
                rig.mp3.empty = true;
                rig.functions.StartUserFunction(ufMP3Ment);
            }
            const QSignalSpy menuChanges(&rig.menu, &TrayMenuModel::entryChanged);
            const bool timerBefore = rig.timer().enabled();
            rig.mp3.log.clear();
            QVERIFY(!rig.functions.mp3RepeatCurrent());
            QVERIFY(!rig.functions.mp3PlayInOrder());
            QVERIFY(!rig.functions.mp3NextNow());
            QVERIFY(rig.mp3.log.isEmpty());
            QVERIFY(!rig.functions.timerStopAndPlayMP3().enabled());
            QCOMPARE(rig.timer().enabled(), timerBefore);
            QCOMPARE(menuChanges.count(), 0);
        }
    }

    // playInOrder resumes a paused MP3 function: the main timer runs again at 500 ms and the
    // running flag, captions, check mark and saved kind are all set back.
    void voiceCommandMp3Operations()
    {
        // The normal order again while paused: running, announcements ticked, the kind kept.
        Rig rig;
        rig.functions.StartUserFunction(ufMP3Ment);
        rig.functions.ToggleUserFunctionPause();
        QVERIFY(!rig.functions.UserFunctionRunning);
        rig.mp3.log.clear();
        QVERIFY(rig.functions.mp3PlayInOrder());
        QCOMPARE(rig.mp3.log, QStringList{u"playInOrder"_s});
        QVERIFY(rig.timer().enabled());
        QCOMPARE(rig.timer().interval(), 500);
        QVERIFY(rig.functions.UserFunctionRunning);
        QCOMPARE(rig.entry(startStop).caption, u"[MP3 멘트] 멈추기"_s);
        QVERIFY(rig.entry(startStop).enabled && rig.entry(doNow).enabled);
        QCOMPARE(rig.entry(doNow).caption, u"다음 곡 지금 재생"_s);
        QVERIFY(rig.entry(u"pmUserMP3Ment"_s).checked);
        QCOMPARE(rig.settings.userFunction, int(ufMP3Ment));

        rig.mp3.log.clear();
        QVERIFY(rig.functions.mp3RepeatCurrent());
        QCOMPARE(rig.mp3.log, QStringList{u"repeatCurrent"_s});

        // Next now: forced and the sequencer on, or only the start entry back once the list ended.
        rig.mp3.log.clear();
        QVERIFY(rig.functions.mp3NextNow());
        QCOMPARE(rig.mp3.log, QStringList{u"forceNext"_s});
        QVERIFY(rig.functions.timerStopAndPlayMP3().enabled());
        rig.mp3.isFinished = true;
        rig.mp3.log.clear();
        rig.events.clear();
        rig.menu.setEnabled(startStop, false);
        // After the list has finished, next-now only re-enables the start/stop entry, makes no
        // player call and reports no event.
        QVERIFY(rig.functions.mp3NextNow());
        QVERIFY(rig.mp3.log.isEmpty());
        QVERIFY(rig.entry(startStop).enabled);
        QVERIFY(rig.events.isEmpty());
    }

    // With a busy voice each tick still moves the place on. The first skipped sentence is lost
    // silently, the second shows as a balloon once the setting is on, and the third is spoken once
    // the voice is idle.
    void busyVoiceBalloonsOrSkipsAndMovesOn()
    {
        Rig rig(three);
        rig.functions.StartUserFunction(ufReadText);
        rig.voice.setState(Voice::RunState::Speaking);
        rig.tick();
        QVERIFY(rig.notifier.balloons().isEmpty());
        rig.settings.balloonWhileSpeaking = true;
        rig.tick();
        QCOMPARE(rig.notifier.log(), QStringList{u"Vokari V2.0: 둘 (10000 ms)"_s});
        rig.voice.setState(Voice::RunState::Done);
        rig.tick();
        QCOMPARE(rig.voice.spoken(), QStringList{u"셋"_s});
    }

    void editedListPastItsCountWrapsToTheFirst()
    {
        Rig rig(three);
        rig.controls.repeat = true;
        rig.functions.StartUserFunction(ufReadText);
        rig.tick();
        rig.tick();
        // After two ticks the place is the third sentence. Removing rows 2 and 1 leaves one, so
        // the next tick wraps to the first.
        rig.functions.sentences().remove(2);
        rig.functions.sentences().remove(1);
        rig.tick();   // the third place, gone
        QCOMPARE(rig.voice.spoken().last(), u"하나"_s);
        rig.functions.sentences().clear();
        // With the list cleared, the tick reads nothing and the spoken count stays at 3.
        rig.tick();   // nothing left to read: nothing happens
        QCOMPARE(rig.voice.spoken().size(), 3);
    }

    void switchOffLeavesOnlyTheDisabledMark()
    {
        Rig rig(three);
        rig.functions.StartUserFunction(ufReadText);
        rig.functions.switchOff();
        QVERIFY(!rig.timer().enabled());
        QVERIFY(!rig.functions.UserFunctionRunning);
        QCOMPARE(checkedKinds(rig.menu), QStringList{u"pmUserDisableAll"_s});
        QCOMPARE(rig.entry(doNow).caption, u"<환경설정>에서 선택하세요."_s);
        QCOMPARE(rig.settings.userFunction, int(ufDisabled));
    }

    // Opening settings stops the timer but keeps the running flag and the stop caption, so the
    // function counts as running, not paused.
    void settingsWindowRestsTheTimersOnly()
    {
        Rig rig(three);
        rig.functions.StartUserFunction(ufReadText);
        rig.functions.pauseForConfig();
        QVERIFY(!rig.timer().enabled());
        QVERIFY(rig.functions.UserFunctionRunning);
        QCOMPARE(rig.entry(startStop).caption, u"[문장 읽기] 멈추기"_s);
    }

    void listsAreWrittenAndReadBack()
    {
        Rig rig(three);
        // An empty sentence is kept and written as an empty line, so the written file holds five
        // CRLF-ended lines after the UTF-8 byte-order mark.
        rig.functions.sentences().append(QString());
        rig.functions.sentences().append(u"<item><text>A</text><say>B</say></item>"_s);
        rig.functions.writeLists();
        QCOMPARE(rig.app.read(u"text.lst"_s),
                 QByteArray("\xEF\xBB\xBF") + u"하나\r\n둘\r\n셋\r\n\r\n<item><text>A</text><say>B</say></item>\r\n"_s.toUtf8());
        // Writing the lists also saves the schedule.
        QCOMPARE(rig.schedule.log.last(), u"save"_s);
        rig.functions.sentences().clear();
        rig.functions.LoadUserFunctionLists();
        QCOMPARE(rig.functions.sentences().count(), 5);
        // Reloading fills both the list and the reader's count with five sentences, including the
        // empty one.
        QCOMPARE(rig.functions.sentenceReader().SentenceCount, 5);
    }
};

QTEST_GUILESS_MAIN(TestUserFunctions)
#include "tst_userfunctions.moc"
