/*
 * Drives VokariApp's start-up, tray entries, timers and commands against fakes inside a temporary
 * program folder. Run builds one complete environment and hands every fake to VokariApp through
 * its Environment, and a test reads back what happened from the fakes' logs and the trace file.
 * stored() and store() read and write the settings record between runs with a fresh SettingsFile.
 * InterruptibleDialogs answers yes to every box and can run a callback while one chosen box is
 * open, so a test can end the program in the middle of FormCreate.
 */
#include "../messaging/messagingfakes.h"
#include "commanddispatcher.h"
#include "dialogs.h"
#include "fakeclipboard.h"
#include "fakeclock.h"
#include "fakehttpclient.h"
#include "fakemp3player.h"
#include "fakenotifier.h"
#include "fakepopup.h"
#include "fakepower.h"
#include "fakeshell.h"
#include "fakesoundplayer.h"
#include "fakeuserfunctioncontrols.h"
#include "fakevoice.h"
#include "fakewavevolume.h"
#include "services.h"
#include "settingsfile.h"
#include "settingsrecord.h"
#include "smallfilesystem.h"
#include "speech.h"
#include "tempappdir.h"
#include "trace.h"
#include "tracereader.h"
#include "traymenu.h"
#include "traymenumodel.h"
#include "sentencelist.h"
#include "userfunctions.h"
#include "vokariapp.h"

#include <QDir>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The full text of the box shown when no settings record can be read: two sentences joined by a
// CR.
const QString defaultsMessage =
    u"환경설정을 가져올 수 없어서 기본적인 설정으로 시작합니다.\r환경설정을 다시 해 주세요!"_s;

// Answers every box with yes, as AnsweringDialogs does; while the box with a chosen text is open,
// something else happens first (a termination signal arriving).
class InterruptibleDialogs final : public Dialogs
{
public:
    // AnsweringDialogs is built with true, so every question is answered yes.
    explicit InterruptibleDialogs(Trace &trace)
        : m_answering(trace, true)
    {
    }
    // The box is passed on first so that it reaches the trace before the interruption. The
    // interrupted start-up test relies on that to find exactly this box among the messages.
    void message(const QString &text, const QString &caption, Icon icon) override
    {
        m_answering.message(text, caption, icon);
        interrupt(text);
    }
    bool question(const QString &text, const QString &caption, Icon icon) override
    {
        // The answer is taken before the callback runs, so the start-up still gets its yes after
        // the interruption.
        const bool answer = m_answering.question(text, caption, icon);
        interrupt(text);
        return answer;
    }
    // Only one text is watched at a time; a second call replaces both the text and the callback.
    void interruptAt(const QString &text, std::function<void()> during)
    {
        m_at = text;
        m_during = std::move(during);
    }

private:
    // std::exchange empties m_during before calling it. The callback therefore fires at most once,
    // even if it opens the same box again.
    void interrupt(const QString &text)
    {
        if (m_during && text == m_at)
            std::exchange(m_during, {})();
    }

    AnsweringDialogs m_answering;
    QString m_at;
    std::function<void()> m_during;
};

// One start of the program's logic against fakes, in a given program folder.
struct Run
{
    // Members are built in the order they are declared. The reader comes before the trace that
    // writes to its path, and the trace comes before the dialogs and menu that use it. With
    // volumeSupported false, the fake mixer reports no control, which brings up the volume box.
    explicit Run(const TempAppDir &dir, bool volumeSupported = true)
        : trace(reader.path())
        , dialogs(trace)
        , menu(trace)
    {
        // The raw pointer stays usable after services.volume takes ownership, because services
        // lives as long as this Run. Tests use it to read the fake's questions and value.
        volume = new FakeWaveVolume(0x80008000u, volumeSupported);
        services.shell = std::make_unique<FakeShell>();
        services.http = std::make_unique<FakeHttpClient>();
        services.volume.reset(volume);
        services.power = std::make_unique<FakePower>();
        // The menu is built before VokariApp is created, so the app finds every entry it looks up.
        buildTrayMenu(menu);
        app = std::make_unique<VokariApp>(VokariApp::Environment{trace, clock, dialogs, services, voice, sounds,
                                                                 notifier, menu, clipboard, controls, relayDialogs,
                                                                 userFunctionControls, popup, dir.path(),
                                                                 [this] {
                                                                     // Each call counts one lookup and returns a fixed
                                                                     // address; restoredFeaturesAndGreeting uses the
                                                                     // count to check when lookups happen.
                                                                     ++addressLookups;
                                                                     return u"10.0.0.7"_s;
                                                                 },
                                                                 &music});
    }

    TraceReader reader;
    Trace trace;
    InterruptibleDialogs dialogs;
    // The clock stands at 9:07:03. The schedule test's entry for 9 and 7 fires on the first timer
    // tick because of it.
    FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))};
    SystemServices services;
    FakeWaveVolume *volume;
    FakeVoice voice;
    FakeSoundPlayer sounds;
    FakeNotifier notifier;
    TrayMenuModel menu;
    FakeClipboard clipboard;
    FakeMessagingControls controls;
    FakeRelayDialogs relayDialogs;
    FakeUserFunctionControls userFunctionControls;
    FakePopup popup;
    FakeMp3Player music;
    int addressLookups = 0;
    // app is declared last, so it is destroyed first, before any fake it holds references to.
    std::unique_ptr<VokariApp> app;
};

// A throwaway trace and yes-dialogs are used, so reading the record leaves the run's own trace
// untouched.
TSettings stored(const TempAppDir &dir)
{
    Trace trace;
    AnsweringDialogs dialogs(trace, true);
    return SettingsFile(dir.path(), dialogs).load();
}

// QVERIFY here returns only from this helper on failure, after recording the failure; the calling
// test goes on.
void store(const TempAppDir &dir, const TSettings &s)
{
    Trace trace;
    AnsweringDialogs dialogs(trace, true);
    QVERIFY(SettingsFile(dir.path(), dialogs).save(s));
}

} // namespace

class TestVokariApp : public QObject
{
    Q_OBJECT

private slots:
    // The first run sits in its own scope, so it is destroyed before the record is checked and the
    // second run starts.
    void firstStartWritesEverythingOffAndSecondStartIsQuiet()
    {
        TempAppDir dir;
        {
            Run run(dir);
            run.app->FormCreate();
            QCOMPARE(run.reader.texts(u"message"_s), QStringList{defaultsMessage});
            QCOMPARE(run.notifier.log(), QStringList{u"Vokari V2.0: 사용하는 기능이 없습니다! (10000 ms)"_s});
            // The start purges the voice and then speaks a single blank, which shows up later as "
            // " in the spoken list.
            QCOMPARE(run.voice.log(), (QStringList{u"purge"_s, u"speak  "_s}));
            QVERIFY(run.menu.entry(u"pmUserDisableAll"_s).checked);
            QVERIFY(!run.menu.entry(u"pmDoActionNow"_s).enabled);
        }
        QVERIFY(dir.exists(u"vokari.ini"_s));
        const TSettings s = stored(dir);
        QVERIFY(!s.timeAnnouncement && !s.sponsorSignal && !s.serverMode && !s.shutdownScheduled);
        // A userFunction of 1 is the stored form of "user function off", matching the checked
        // pmUserDisableAll entry.
        QCOMPARE(s.userFunction, 1);

        Run second(dir);
        second.app->FormCreate();
        QVERIFY(second.reader.texts(u"message"_s).isEmpty());
    }

    void restoredFeaturesAndGreeting()
    {
        TempAppDir dir;
        TSettings s;
        s.language = 1;
        s.startWithFunctions = true;
        s.greetingAtStart = true;
        s.saveEvents = true;
        s.timeAnnouncement = true;
        s.timeEveryMinutes = 10;
        s.shutdownScheduled = true;
        s.shutdownAmPm = 2;
        s.shutdownHour = 11;
        s.shutdownMinute = 5;
        s.assistantName = u"사랑"_s;
        store(dir, s);

        Run run(dir);
        run.app->FormCreate();
        QVERIFY(run.menu.entry(u"pmTimeOnOff"_s).checked);
        QVERIFY(run.menu.entry(u"pmShutdownOnOff"_s).checked);
        // The name gets a particle: "사랑" becomes "사랑아" here, and "유리" becomes "유리야" in the command
        // test.
        QCOMPARE(run.app->vocativeName(), u"사랑아"_s);
        QCOMPARE(run.notifier.balloons().last().text,
                 u"10분마다 시간을 알려드립니다.\r오후 11시 5분에 컴퓨터를 자동으로 끄겠습니다."_s);
        QCOMPARE(run.voice.log(), (QStringList{u"purge"_s, u"speak  "_s, u"speak 보카리를 시작합니다."_s}));
        // The greeting is spoken but never logged, so events.lst is not created even though
        // saveEvents is on.
        QVERIFY(!dir.exists(u"events.lst"_s));   // the greeting is never logged
        // The host's address is looked up for the window, each time it is shown, never at start.
        QCOMPARE(run.addressLookups, 0);
        QCOMPARE(run.app->localIP(), u"10.0.0.7"_s);
        run.app->localIP();
        // Two calls make two lookups: the address is not cached.
        QCOMPARE(run.addressLookups, 2);
    }

    void volumeWithoutControlIsReportedAndStartGoesOn()
    {
        TempAppDir dir;
        Run run(dir, false);
        run.app->FormCreate();
        // The volume box comes first, yet the start goes on, and the saved volume is 0 in place of
        // the mixer's value.
        QCOMPARE(run.reader.texts(u"message"_s).first(), u"이 시스템은 볼륨 조절 기능을 지원하지 않습니다!"_s);
        QCOMPARE(run.app->savedWaveVolume(), 0u);

        TempAppDir other;
        Run supported(other);
        supported.app->FormCreate();
        QCOMPARE(supported.app->savedWaveVolume(), 0x80008000u);
        // Each question opens the mixer, and the start-up waits for every answer.
        QCOMPARE(run.volume->questions(), 1);
        QCOMPARE(supported.volume->questions(), 1);
    }

    void trayFlipIsSavedAtOnce()
    {
        TempAppDir dir;
        Run run(dir);
        run.app->FormCreate();
        // Clearing the notifier first means the count below covers only the flip: one balloon.
        run.notifier.clear();
        run.menu.trigger(u"pmTimeOnOff"_s);
        QVERIFY(stored(dir).timeAnnouncement);
        QVERIFY(run.menu.entry(u"pmTimeOnOff"_s).checked);
        QCOMPARE(run.notifier.balloons().size(), 1);
    }

    void failedTraySaveSaysSoOnceAndKeepsTheRecord()
    {
        TempAppDir dir;
        Run run(dir);
        run.app->FormCreate();
        const QByteArray before = dir.read(u"vokari.ini"_s);
        run.reader.clear();
        {
            // The size limit applies only inside this block; it lets the trace grow but not the
            // rewritten record.
            FileSizeLimit diskFull(1000);   // the record no longer fits; the trace still does
            run.menu.trigger(u"pmTimeOnOff"_s);
        }
        const QStringList messages = run.reader.texts(u"message"_s);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(u"환경설정을 저장하지 못했습니다."_s), qPrintable(messages.first()));
        // The failed save leaves the record unchanged byte for byte, and the menu entry goes back
        // to unchecked.
        QCOMPARE(dir.read(u"vokari.ini"_s), before);
        QVERIFY(!run.menu.entry(u"pmTimeOnOff"_s).checked);
    }

    // While the settings window is shown, "읽기 멈추기" follows the voice on its own; once it is
    // hidden again nothing wakes the program for it.
    void stopEntryFollowsTheVoiceWhileTheWindowIsShown()
    {
        TempAppDir dir;
        Run run(dir);
        run.app->FormCreate();
        // The status timer is found by its object name under the speech object and is idle while
        // the window is hidden.
        auto *timer = run.app->speech().findChild<QTimer *>(u"TimerStatus"_s);
        QVERIFY(timer);
        QVERIFY(!timer->isActive());
        run.voice.setState(Voice::RunState::Speaking);
        run.app->settingsWindowShown(true);
        QCOMPARE(run.menu.entry(u"pmStopSaying"_s).visible, true);
        run.voice.setState(Voice::RunState::Done);
        // The timer polls the voice, so the entry follows within the 2-second wait, in both
        // directions.
        QTRY_COMPARE_WITH_TIMEOUT(run.menu.entry(u"pmStopSaying"_s).visible, false, 2000);
        run.voice.setState(Voice::RunState::Speaking);
        QTRY_COMPARE_WITH_TIMEOUT(run.menu.entry(u"pmStopSaying"_s).visible, true, 2000);
        run.app->settingsWindowShown(false);
        QVERIFY(!timer->isActive());
    }

    void lostLogEntriesAndAMissingSoundServerAreSaidOnce()
    {
        TempAppDir dir;
        // A folder with the log's name makes every write to the log fail.
        QVERIFY(QDir(dir.path()).mkdir(u"events.lst"_s));   // the log cannot be written
        Run run(dir);
        run.app->FormCreate();
        run.app->settings().saveEvents = true;
        run.notifier.clear();
        run.app->speech().sayRoutine(u"하나"_s);
        run.app->speech().sayRoutine(u"둘"_s);
        run.voice.noSoundServer = true;
        run.app->speech().TimerStatusTimer();
        run.app->speech().TimerStatusTimer();
        // Two failed log writes give one balloon and two ticks without a sound server give
        // another. The final status balloon no longer mentions the sound server, which makes three
        // in all.
        run.app->showStatusBalloon();

        const QStringList balloons = run.notifier.log();
        QCOMPARE(balloons.size(), 3);
        QVERIFY2(balloons[0].contains(u"음성 이벤트를 목록에 저장할 수 없습니다."_s), qPrintable(balloons[0]));
        QVERIFY2(balloons[1].endsWith(u"소리 서버가 응답하지 않아 소리 없이 말합니다. 연결은 계속 시도합니다. (10000 ms)"_s),
                 qPrintable(balloons[1]));
        QVERIFY2(!balloons[2].contains(u"소리 서버"_s), qPrintable(balloons[2]));
        // Speech goes on without the log and without sound: both words still reach the voice after
        // the blank.
        QCOMPARE(run.voice.spoken(), (QStringList{u" "_s, u"하나"_s, u"둘"_s}));
    }

    void homepageEntryOpensTheBundledHelp()
    {
        TempAppDir dir;
        Run run(dir);
        run.app->FormCreate();
        // The homepage URL is set only to show that the tray entry ignores it and opens the
        // bundled help file as a file URL.
        run.app->settings().homepageURL = u"https://user.example/"_s;   // the voice command's page
        run.menu.trigger(u"pmHomepage"_s);
        auto &shell = static_cast<FakeShell &>(*run.services.shell);
        QCOMPARE(shell.opened(), QStringList{QUrl::fromLocalFile(dir.file(u"help/index.html"_s)).toString()});
    }

    void disableAllSwitchesOffSavesAndSaysSo()
    {
        TempAppDir dir;
        TSettings s;
        s.language = 1;
        s.startWithFunctions = true;
        s.timeAnnouncement = s.sponsorSignal = s.appMessageMode = s.relayMode = s.shutdownScheduled = true;
        s.timeEveryMinutes = 5;
        store(dir, s);

        Run run(dir);
        run.app->FormCreate();
        run.notifier.clear();
        run.menu.trigger(u"pmDisableAllFunctions"_s);
        // Switching everything off gives exactly one balloon.
        QCOMPARE(run.notifier.log(), QStringList{u"Vokari V2.0: Vokari의 모든 기능이 꺼졌습니다. (10000 ms)"_s});
        const TSettings after = stored(dir);
        QVERIFY(!after.timeAnnouncement && !after.sponsorSignal && !after.appMessageMode && !after.relayMode
                && !after.shutdownScheduled);
        // pmSponserOnOff is spelled as the menu id stands.
        for (const char16_t *id : {u"pmTimeOnOff", u"pmSponserOnOff", u"pmAppMessageOnOff", u"pmTossOnOff",
                                   u"pmShutdownOnOff"})
            QVERIFY2(!run.menu.entry(QString::fromUtf16(id)).checked, qPrintable(QString::fromUtf16(id)));
    }

    void sentenceReadingIsRestoredRestedAndRestartedBySave()
    {
        TempAppDir dir;
        // The list is written with a UTF-8 BOM and CRLF endings; the save below must reproduce
        // that format.
        dir.write(u"text.lst"_s, QByteArray("\xEF\xBB\xBF") + u"하나\r\n둘\r\n"_s.toUtf8());
        TSettings s;
        s.language = 1;
        s.startWithFunctions = true;
        s.userFunction = 2;
        s.sentenceEveryMinutes = 7;
        store(dir, s);

        Run run(dir);
        run.app->FormCreate();
        QCOMPARE(run.menu.entry(u"pmStartStopUserFunction"_s).caption, u"[문장 읽기] 멈추기"_s);
        QVERIFY(run.app->userFunctions().timerUserFunction().enabled());
        QCOMPARE(run.notifier.balloons().last().text, u"[사용자 기능] 7분마다 문장을 읽어드립니다."_s);
        run.voice.clear();
        run.menu.trigger(u"pmDoActionNow"_s);
        // "Do it now" reads the first sentence at once.
        QCOMPARE(run.voice.spoken(), QStringList{u"하나"_s});

        // The settings window rests the timer; saving writes the list, reads it back and starts
        // again from the first sentence.
        run.menu.trigger(u"pmConfig"_s);
        // Opening the settings window stops the timer.
        QVERIFY(!run.app->userFunctions().timerUserFunction().enabled());
        run.app->userFunctions().sentences().append(u"셋"_s);
        // The lists are written, then the record is saved, then settingsSaved reloads them. The
        // timer restarts from the first sentence, so "하나" is spoken again below.
        run.app->writeLists();
        QVERIFY(run.app->saveSettings());
        run.app->settingsSaved();
        QCOMPARE(dir.read(u"text.lst"_s), QByteArray("\xEF\xBB\xBF") + u"하나\r\n둘\r\n셋\r\n"_s.toUtf8());
        QVERIFY(run.app->userFunctions().timerUserFunction().enabled());
        run.menu.trigger(u"pmDoActionNow"_s);
        QCOMPARE(run.voice.spoken(), (QStringList{u"하나"_s, u"하나"_s}));

        // Switching everything off stops it and is saved.
        run.menu.trigger(u"pmDisableAllFunctions"_s);
        QVERIFY(!run.app->userFunctions().timerUserFunction().enabled());
        // Switching everything off is saved with userFunction back at 1.
        QCOMPARE(stored(dir).userFunction, 1);
    }

    // The RSS lists come from their files at start, the two tray entries act on them, and the
    // settings save writes the counts back.
    void rssListsAndTrayEntries()
    {
        TempAppDir dir;
        // A feed line starting with // comes back unchanged after the write below.
        dir.write(u"rsslist.lst"_s, "//http://127.0.0.1:9/feed\n");
        dir.write(u"rsscontent.lst"_s, QByteArray("\xEF\xBB\xBF")
                                           + u"<rss><1>첫 글</1><2>a</2><3>1</3><4>http://a/1</4></rss>\r\n"
                                             u"<rss><1>둘째 글</1><2>b</2><3>0</3><4>http://a/2</4></rss>\r\n"_s.toUtf8());
        Run run(dir);
        run.app->FormCreate();
        run.voice.clear();
        run.menu.trigger(TrayIds::RssTitlesAgain);
        // Each title is spoken with a 1000 ms silence tag in front.
        QCOMPARE(run.voice.spoken(), (QStringList{u"<SILENCE MSEC=\"1000\"/>첫 글"_s, u"<SILENCE MSEC=\"1000\"/>둘째 글"_s}));
        run.menu.trigger(TrayIds::RssBrowse);
        auto &shell = static_cast<FakeShell &>(*run.services.shell);
        QCOMPARE(shell.opened(), QStringList{dir.file(u"vokari_rss_list.html"_s)});
        QVERIFY(dir.read(u"vokari_rss_list.html"_s).contains(u"둘째 글"_s.toUtf8()));

        run.app->writeLists();
        // The file now holds the counts 2 and 1 where it held 1 and 0 before the titles were read.
        QVERIFY(dir.read(u"rsscontent.lst"_s).contains("<3>2</3>"));
        QVERIFY(dir.read(u"rsscontent.lst"_s).contains("<3>1</3>"));
        QCOMPARE(dir.read(u"rsslist.lst"_s), QByteArray("//http://127.0.0.1:9/feed\n"));
    }

    void scheduleAndAnnouncementsRunFromTheirLists()
    {
        TempAppDir dir;
        const QByteArray bom("\xEF\xBB\xBF");
        // The entry for 9:07 every day matches the clock, so the first tick speaks it and the
        // write below marks it OK.
        dir.write(u"schedule.lst"_s, bom + u"<1>매일</1><2>9</2><3>7</3><4>약 먹을 시간</4><5></5>\r\n"_s.toUtf8());
        dir.write(u"a.mp3"_s, "ID3");
        dir.write(u"mp3ment.lst"_s, bom + u"<1>%1</1><2>음악 코너</2>\r\n"_s.arg(dir.file(u"a.mp3"_s)).toUtf8());
        TSettings s;
        s.startWithFunctions = true;
        s.userFunction = 3;
        store(dir, s);

        Run run(dir);
        run.music.addFile(dir.file(u"a.mp3"_s));
        run.app->FormCreate();
        QCOMPARE(run.menu.entry(u"pmStartStopUserFunction"_s).caption, u"[일정 확인] 멈추기"_s);
        run.voice.clear();
        run.app->userFunctions().TimerUserFunctionTimer();   // 9:07:03
        QCOMPARE(run.voice.spoken(), QStringList{u"약 먹을 시간"_s});

        // Confirmations and alarms reach the file with the lists.
        QCOMPARE(run.app->userFunctions().AddAlarmAfterMinutes(5), u"5분 뒤에  알람을 울려 드리겠습니다!"_s);
        run.app->writeLists();
        QCOMPARE(dir.read(u"schedule.lst"_s),
                 bom + u"<1>매일</1><2>9</2><3>7</3><4>약 먹을 시간</4><5>OK</5>\r\n"
                       "<1>매일</1><2>9</2><3>12</3><4>시간이 되어서, 알람을 울려드립니다!</4><5></5>\r\n"_s.toUtf8());

        // The MP3 file is registered with the fake player before the start; switching to MP3 and
        // running both timers plays it and then speaks its title.
        run.menu.trigger(u"pmUserMP3Ment"_s);
        run.app->userFunctions().TimerUserFunctionTimer();
        run.app->userFunctions().TimerStopAndPlayMP3Timer();
        QCOMPARE(run.music.played(), QStringList{dir.file(u"a.mp3"_s)});
        QCOMPARE(run.voice.spoken().last(), u"음악 코너"_s);
        run.menu.trigger(u"pmTerminate"_s);
        // Ending the program leaves the player idle.
        QCOMPARE(run.music.status(), Mp3Player::Status::Idle);
    }

    void commandsReachTheInterpreterFromTrayAndReceivers()
    {
        TempAppDir dir;
        TSettings s;
        // The record starts from the defaults with voice feedback on, so commands answer aloud.
        applySettingsDefaults(s, dir.path());
        s.voiceFeedback = true;
        store(dir, s);
        Run run(dir);
        run.app->FormCreate();
        auto &shell = static_cast<FakeShell &>(*run.services.shell);
        auto &power = static_cast<FakePower &>(*run.services.power);
        run.voice.clear();

        // Sample entries issue their command, or open their site without one.
        run.menu.trigger(u"pmSampleTime"_s);
        run.menu.trigger(u"pmSampleTwitter"_s);
        QCOMPARE(run.voice.spoken(), QStringList{u"지금 시각은 9시 7분 입니다."_s});
        QCOMPARE(shell.opened(), QStringList{u"https://twitter.com/"_s});
        QStringList traced;
        for (const QJsonObject &e : run.reader.events(u"command"_s))
            traced.append(e.value(u"text"_s).toString());
        // The time sample goes through the interpreter and is traced; the site sample only opens
        // its page, so only "time" is traced.
        QCOMPARE(traced, QStringList{u"time"_s});

        // The name is the one saved last, with its particle.
        run.app->settings().assistantName = u"유리"_s;
        // settingsSaved makes the interpreter take up the newly saved name.
        run.app->settingsSaved();
        run.voice.clear();
        run.app->commands().RunVoiceCommand(u"유리야"_s);
        QCOMPARE(run.voice.spoken(), QStringList{u"네~ 주인님!"_s});

        // The volume a voice command sets is the program's saved volume.
        run.app->commands().RunVoiceCommand(u"볼륨 30%"_s);
        // The volume command sets the same value, 19660, in both the low and the high 16 bits, and
        // the program's saved volume follows it.
        QCOMPARE(run.volume->value(), 19660u | (19660u << 16));
        QCOMPARE(run.app->savedWaveVolume(), run.volume->value());

        // "컴퓨터 지금 종료": the notice, then the power-off.
        run.voice.clear();
        run.menu.trigger(TrayIds::ShutdownNow);
        QCOMPARE(run.voice.spoken(), QStringList{u"지금 컴퓨터를 종료합니다!"_s});
        // The notice is spoken first, then the power-off is called exactly once.
        QCOMPARE(power.calls(), 1);
    }

    // "Vokari 종료" and a termination signal write the same; the signal's caller ends the program
    // itself, so only the tray entry asks to quit.
    void terminateSavesAndAsksToQuit_data()
    {
        QTest::addColumn<bool>("fromSignal");
        QTest::newRow("tray entry") << false;
        QTest::newRow("signal") << true;
    }

    void terminateSavesAndAsksToQuit()
    {
        QFETCH(bool, fromSignal);
        TempAppDir dir;
        Run run(dir);
        run.app->FormCreate();
        run.app->settings().timeEveryMinutes = 42;
        bool quit = false;
        // quit records whether VokariApp asked to quit.
        QObject::connect(run.app.get(), &VokariApp::quitRequested, run.app.get(), [&] { quit = true; });
        const int stops = run.sounds.stops();
        if (fromSignal)
            run.app->terminate();
        else
            run.menu.trigger(u"pmTerminate"_s);
        // Only the tray entry asks to quit; the signal's caller ends the program itself. The save
        // and the single extra sound stop happen on both paths.
        QCOMPARE(quit, !fromSignal);
        QCOMPARE(stored(dir).timeEveryMinutes, 42);
        QCOMPARE(run.sounds.stops(), stops + 1);
    }

    // A signal can find the start-up waiting in a box. It goes no further, and the defaults it has
    // not read from any file are not written over a record the user may still have.
    void terminatedInAStartUpBoxWritesNothing_data()
    {
        QTest::addColumn<bool>("volumeSupported");
        QTest::addColumn<QString>("box");
        QTest::newRow("no volume control") << false << u"이 시스템은 볼륨 조절 기능을 지원하지 않습니다!"_s;
        QTest::newRow("no record") << true << defaultsMessage;
    }

    void terminatedInAStartUpBoxWritesNothing()
    {
        QFETCH(bool, volumeSupported);
        QFETCH(QString, box);
        TempAppDir dir;
        Run run(dir, volumeSupported);
        // The callback is set before FormCreate, so terminate runs while the chosen box is still
        // open.
        run.dialogs.interruptAt(box, [&] { run.app->terminate(); });
        run.app->FormCreate();
        QVERIFY(!dir.exists(u"vokari.ini"_s));
        QVERIFY(run.notifier.log().isEmpty());
        QVERIFY(run.voice.log().isEmpty());
        // Nothing comes after the box: no record, no balloon and no speech, and this box is the
        // only message in the trace.
        QCOMPARE(run.reader.texts(u"message"_s), QStringList{box});
    }
};

QTEST_GUILESS_MAIN(TestVokariApp)
#include "tst_vokariapp.moc"
