/*
 * Drives the MP3 announcement function through UserFunctions, with a fake player, popup, switch
 * host and controls. It checks the list-file format, the order of corners, repeat, pause,
 * skipping, unplayable files, text markup and shuffle. Mp3Rig writes the songs and the list file,
 * then loads the lists. The tests call start, tick and sequencer by hand, in place of the timers,
 * so each step of the rotation is explicit. Assertions read what the fake player was asked to
 * play, what the voice said and which balloons the notifier logged.
 */
#include "dialogs.h"
#include "fakemp3player.h"
#include "fakepopup.h"
#include "fakeswitchhost.h"
#include "fakeuserfunctioncontrols.h"
#include "mp3ment.h"
#include "mp3mentlist.h"
#include "speechrig.h"
#include "traymenu.h"
#include "userfunctions.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Balloon texts as the notifier logs them, with the 10000 ms display time appended.
const QString finishedBalloon = u"Vokari V2.0: [MP3 멘트] 기능이 끝났습니다. (10000 ms)"_s;
const QString stoppedBalloon = u"Vokari V2.0: Vokari가 MP3 멘트를 중단했습니다! (10000 ms)"_s;
const QString missingBalloon = u"Vokari V2.0: 지정한 곡을 찾을 수 없습니다! (10000 ms)"_s;

// The rotation with the real announcement programme and a fake MP3 player. Corners A, B, C name
// files a.mp3, b.mp3, c.mp3 in the program folder, tagged with the titles "곡 A" and so on.
struct Mp3Rig : SpeechRig
{
    // For each name, writes a file containing only "ID3" and registers it with the fake player
    // under the title "곡 <name>". Each list line is <1>path</1><2>name 멘트</2>, after the mark. The
    // start delay is zero, and the lists are loaded only after the file exists, so start()
    // followed by one sequencer step plays the first corner.
    explicit Mp3Rig(const QStringList &names = {u"A"_s, u"B"_s, u"C"_s})
    {
        buildTrayMenu(menu);
        QByteArray file("\xEF\xBB\xBF");
        for (const QString &name : names) {
            const QString path = song(name);
            app.write(QFileInfo(path).fileName(), "ID3");
            music.addFile(path, {u"곡 "_s + name, QString(), QString()});
            file += u"<1>%1</1><2>%2 멘트</2>\r\n"_s.arg(path, name).toUtf8();
        }
        app.write(u"mp3ment.lst"_s, file);
        settings.mp3MentStartAfterMinutes = 0;
        functions.LoadUserFunctionLists();
    }

    // The file name is the lowercased corner name plus ".mp3", inside the app folder; played()
    // reverses this mapping.
    QString song(const QString &name) const { return app.file(name.toLower() + u".mp3"_s); }

    void start()
    {
        // One tick straight away arms the 2000 ms sequencer timer that listOrder checks.
        functions.StartUserFunction(ufMP3Ment);
        tick();
    }
    // The timers' ticks as the running timers would deliver them: nothing while a timer is off.
    void tick()
    {
        if (functions.timerUserFunction().enabled())
            functions.TimerUserFunctionTimer();
    }
    void sequencer()
    {
        // The same guard as tick(): a stopped sequencer gets no call.
        if (functions.timerStopAndPlayMP3().enabled())
            functions.TimerStopAndPlayMP3Timer();
    }
    // The music plays out and the sequencer looks: the next corner, or the end.
    void playOut()
    {
        music.finish();
        sequencer();
    }
    // The corners whose music was started, by name.
    QStringList played() const
    {
        QStringList names;
        for (const QString &path : music.played())
            names.append(QFileInfo(path).baseName().toUpper());
        return names;
    }

    FakePopup popup;
    FakeUserFunctionControls controls;
    FakeMp3Player music;
    AnsweringDialogs dialogs{trace, true};
    QStringList events;
    FakeSwitchHost host{events};
    // mp3 and functions share the rig's settings, clock, speech, notifier and dialogs. functions
    // receives mp3's address, so mp3 must be declared before functions, because members are built
    // in declaration order.
    Mp3Ment mp3{{settings, clock, speech, notifier, music, dialogs, app.path()}};
    UserFunctions functions{UserFunctions::Parts{settings, clock, speech, notifier, menu, host, dialogs, controls,
                                                 popup, app.path(), nullptr, &mp3, nullptr}};
};

} // namespace

class TestMp3Ment : public QObject
{
    Q_OBJECT

private slots:
    void listFileIsOneTaggedLinePerCorner()
    {
        // Built with no corners, so only the corners set below reach the file.
        Mp3Rig rig{QStringList()};
        // The second corner has an empty path, and its text is a tag.
        rig.mp3.list().setCorners({{u"/음악/봄.mp3"_s, u"첫 줄\n둘째 줄<br>셋째"_s}, {QString(), u"<time>"_s}});
        rig.mp3.saveList();
        // The newline inside the text is saved as <br>, the existing <br> stays, and the empty
        // path is written as <1></1>.
        QCOMPARE(rig.app.read(u"mp3ment.lst"_s),
                 QByteArray("\xEF\xBB\xBF") + u"<1>/음악/봄.mp3</1><2>첫 줄<br>둘째 줄<br>셋째</2>\r\n"
                                               "<1></1><2><time></2>\r\n"_s.toUtf8());
        // The tags come in either order, a missing tag reads as an empty string, and a last line
        // with no ending is still read.
        rig.app.write(u"mp3ment.lst"_s, "<2>only text</2>\r\n<1>x.mp3</1>");
        rig.mp3.Mp3Position = 2;
        rig.mp3.loadList();
        QCOMPARE(rig.mp3.list().corners(),
                 (QList<Mp3Corner>{{QString(), u"only text"_s}, {u"x.mp3"_s, QString()}}));
        QCOMPARE(rig.mp3.Mp3Count, 2);
        // loadList recounts the corners and sets the place back to 0, even though it was 2 before
        // the load.
        QCOMPARE(rig.mp3.Mp3Position, 0);
    }

    void listOrder_data()
    {
        QTest::addColumn<QStringList>("corners");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QStringList>("played");
        QTest::addColumn<bool>("finishes");
        QTest::newRow("once through") << QStringList{u"A"_s, u"B"_s, u"C"_s} << false
                                      << QStringList{u"A"_s, u"B"_s, u"C"_s} << true;
        // With repeat on, the four playOuts after A give B, C, A, B. Without repeat, the third
        // playOut finds no next corner and ends the function; later playOuts play nothing.
        QTest::newRow("repeating") << QStringList{u"A"_s, u"B"_s, u"C"_s} << true
                                   << QStringList{u"A"_s, u"B"_s, u"C"_s, u"A"_s, u"B"_s} << false;
        QTest::newRow("one corner") << QStringList{u"A"_s} << false << QStringList{u"A"_s} << true;
    }

    // Each corner starts when the music of the last has ended: its music, its text, its title.
    void listOrder()
    {
        QFETCH(QStringList, corners);
        QFETCH(bool, repeat);
        QFETCH(QStringList, played);
        QFETCH(bool, finishes);
        Mp3Rig rig(corners);
        rig.settings.repeatMP3 = repeat;
        rig.start();
        // The sequencer checks every 2000 ms.
        QCOMPARE(rig.functions.timerStopAndPlayMP3().interval(), 2000);
        rig.sequencer();
        rig.sequencer();   // still playing: nothing new
        QCOMPARE(rig.played(), QStringList{u"A"_s});
        QCOMPARE(rig.voice.spoken(), QStringList{u"A 멘트"_s});
        QCOMPARE(rig.notifier.log(), QStringList{u"Vokari V2.0: 곡 A (10000 ms)"_s});

        // Four playOuts, each ending the current song and letting the sequencer choose.
        for (int i = 1; i < 5; ++i)
            rig.playOut();
        QCOMPARE(rig.played(), played);
        // The last two balloons must be the "finished" one followed by the "stopped" one.
        const QStringList last = rig.notifier.log().mid(rig.notifier.log().size() - 2);
        QCOMPARE(last == (QStringList{finishedBalloon, stoppedBalloon}), finishes);
        QCOMPARE(rig.functions.timerStopAndPlayMP3().enabled(), !finishes);
        QCOMPARE(rig.functions.UserFunctionRunning, !finishes);
        QCOMPARE(rig.mp3.finished(), finishes);
        QCOMPARE(rig.menu.entry(u"pmStartStopUserFunction"_s).enabled, !finishes);
        if (!finishes)
            return;
        // Once finished, the do-now menu entry offers a restart.
        QCOMPARE(rig.menu.entry(u"pmDoActionNow"_s).caption, u"[MP3 멘트] 다시 시작"_s);

        // Finished: "next" only offers the resume, which starts from the first corner.
        rig.functions.pmDoActionNowClick();
        QVERIFY(rig.menu.entry(u"pmStartStopUserFunction"_s).enabled);
        rig.functions.ToggleUserFunctionPause();
        // After the restart, one tick and one sequencer step play the first corner again.
        rig.tick();
        rig.sequencer();
        QCOMPARE(rig.played().last(), u"A"_s);
    }

    void nextNowCutsTheMusic()
    {
        Mp3Rig rig;
        rig.start();
        rig.sequencer();
        // Acting now while A plays stops the music once, and the next sequencer step plays B.
        rig.functions.pmDoActionNowClick();
        rig.sequencer();
        QCOMPARE(rig.played(), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(rig.music.stops(), 1);
        // mp3NextNow moves on to C in the same way.
        rig.functions.mp3NextNow();
        rig.sequencer();
        QCOMPARE(rig.played(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    }

    void repeatOneUntilTheNormalOrder()
    {
        Mp3Rig rig;
        rig.start();
        rig.sequencer();
        rig.playOut();   // B
        rig.functions.mp3RepeatCurrent();
        // The repeat replays B at the next sequencer step without waiting, and each playOut after
        // it replays B again.
        rig.sequencer();   // forced: B again at once
        rig.playOut();
        rig.playOut();
        QCOMPARE(rig.played(), (QStringList{u"A"_s, u"B"_s, u"B"_s, u"B"_s, u"B"_s}));

        rig.functions.mp3PlayInOrder();
        // Going back to the normal order uses a 500 ms user-function tick, and the rotation
        // resumes at C, the corner after B.
        QCOMPARE(rig.functions.timerUserFunction().interval(), 500);
        rig.tick();
        rig.sequencer();
        QCOMPARE(rig.played().last(), u"C"_s);
    }

    void pauseStopsAndResumeStartsFromTheFirst()
    {
        Mp3Rig rig;
        rig.start();
        rig.sequencer();
        rig.playOut();   // B plays
        rig.functions.ToggleUserFunctionPause();
        // Pausing stops the player and disables the sequencer, so no corner follows on its own.
        QCOMPARE(rig.music.status(), Mp3Player::Status::Idle);
        QVERIFY(!rig.functions.timerStopAndPlayMP3().enabled());

        rig.functions.ToggleUserFunctionPause();
        rig.tick();
        rig.sequencer();
        // Resuming starts again from the first corner, so A follows B.
        QCOMPARE(rig.played(), (QStringList{u"A"_s, u"B"_s, u"A"_s}));
    }

    // A missing file is reported and its text not said; a file the decoder refuses plays no music
    // but its text is said. Either way the next corner follows at the next tick.
    void filesThatDoNotPlay()
    {
        Mp3Rig rig;
        // A is gone from disk. B exists but is replaced by bytes that are not music, and the reset
        // player knows only C, so B cannot be played.
        QFile::remove(rig.song(u"A"_s));
        rig.app.write(u"b.mp3"_s, "not music");
        rig.music = FakeMp3Player();
        rig.music.addFile(rig.song(u"C"_s));
        rig.start();
        rig.sequencer();
        // The first step reports A missing and says nothing.
        QCOMPARE(rig.notifier.log(), QStringList{missingBalloon});
        QVERIFY(rig.voice.spoken().isEmpty());
        rig.sequencer();
        // The second step says B's text with no music. The player was replaced, so played() lists
        // only C after the third step.
        QCOMPARE(rig.voice.spoken(), QStringList{u"B 멘트"_s});
        rig.sequencer();
        QCOMPARE(rig.played(), QStringList{u"C"_s});
    }

    void textMarkup()
    {
        Mp3Rig rig({u"A"_s});
        // <R=5> and <S=500/> become RATE and SILENCE tags, <br> becomes a newline, and <time>
        // becomes the rig clock's time. <today> stays as written.
        rig.mp3.list().setCorner(0, {rig.song(u"A"_s), u"<R=5>빠르게</R><S=500/>지금은<br><time>, <today>"_s});
        rig.start();
        rig.sequencer();
        QCOMPARE(rig.voice.spoken(),
                 QStringList{u"<RATE SPEED=5>빠르게</RATE><SILENCE MSEC=500/>지금은\n오후 3시 5분, <today>"_s});
    }

    // The list was shortened in the settings window after it was counted: a place past its end
    // plays the first corner.
    void placePastTheEndPlaysTheFirst()
    {
        Mp3Rig rig;
        rig.start();
        rig.sequencer();
        rig.playOut();   // B
        // Removing from the end first keeps index 1 valid. Only A remains, and the next place, 2,
        // lies past the end.
        rig.mp3.list().remove(2);
        rig.mp3.list().remove(1);
        rig.playOut();
        QCOMPARE(rig.played(), (QStringList{u"A"_s, u"B"_s, u"A"_s}));
    }

    void randomOrderFavoursTheFirst()
    {
        Mp3Rig rig;
        rig.settings.shuffleMP3 = true;
        rig.start();
        QMap<QString, int> counts;
        const int draws = 4000;
        for (int i = 0; i < draws; ++i) {
            // The clock moves 997 ms between draws.
            rig.clock.advance(997);
            rig.playOut();
        }
        for (const QString &name : rig.played())
            ++counts[name];
        // Each playOut plays exactly one corner, so 4000 draws give 4000 songs.
        QCOMPARE(rig.played().size(), draws);
        // A must get 44–56% of the draws (1760–2240), and B and C 19–31% each (760–1240): about
        // one half for the first corner and a quarter for each of the others.
        QVERIFY2(counts[u"A"_s] > draws * 0.44 && counts[u"A"_s] < draws * 0.56, qPrintable(QString::number(counts[u"A"_s])));
        for (const QString &other : {u"B"_s, u"C"_s})
            QVERIFY2(counts[other] > draws * 0.19 && counts[other] < draws * 0.31, qPrintable(QString::number(counts[other])));
    }
};

QTEST_GUILESS_MAIN(TestMp3Ment)
#include "tst_mp3ment.moc"
