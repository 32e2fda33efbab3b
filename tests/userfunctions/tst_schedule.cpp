/*
 * Tests for the weekly schedule: how entries are saved to and loaded from the tagged list file,
 * how weekday phrases map to numeric codes and back, and when checkSchedule speaks an entry, plays
 * its sound and marks it "OK". They also cover the every-day alarm added some minutes ahead and
 * the helpers that round times to five-minute steps. Each test builds a fresh ScheduleRig, adds
 * entries, moves the faked clock with at() and then calls checkSchedule or the list's save and
 * load methods before comparing spoken text, played files and check fields.
 */
#include "dialogs.h"
#include "fakemp3player.h"
#include "fakesoundplayer.h"
#include "schedulelist.h"
#include "schedulereminders.h"
#include "speechrig.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The schedule function with every service faked; Tuesday 5 March 2024, 7:29:55.
struct ScheduleRig : SpeechRig
{
    // The clock starts at 7:29:55, five seconds before the 7:30 entries most tests add, so a first
    // checkSchedule call finds nothing due yet.
    ScheduleRig()
        : SpeechRig(QDateTime(QDate(2024, 3, 5), QTime(7, 29, 55)))
    {
        // Feedback is on by default so the empty-list announcement can be heard;
        // emptyListIsSaidWhenIdle turns it off for one row.
        settings.voiceFeedback = true;
    }

    // Hour and minute are stored as decimal text because every entry field is a string; an empty
    // check means the entry has not rung yet.
    void add(const QString &weekday, int hour, int minute, const QString &text, const QString &check = {})
    {
        reminders.list().append({weekday, QString::number(hour), QString::number(minute), text, check});
    }
    void at(QDate date, QTime time) { clock.set(QDateTime(date, time)); }
    // Gathers each entry's fifth field in list order, so a test can see which entries were
    // confirmed with "OK" and which were passed over.
    QStringList checks() const
    {
        QStringList list;
        for (const ScheduleEntry &e : reminders.list().entries())
            list.append(e.check);
        return list;
    }

    FakeSoundPlayer sounds;
    FakeMp3Player music;
    AnsweringDialogs dialogs{trace, true};
    // Members are built in declaration order, so sounds, music and dialogs already exist when
    // reminders takes them, along with settings, clock and speech from SpeechRig.
    ScheduleReminders reminders{{settings, clock, speech, sounds, music, dialogs, app.path()}};
};

// The same Tuesday the rig's clock starts on, reused whenever a test sets only a new time.
const QDate tuesday(2024, 3, 5);

} // namespace

class TestSchedule : public QObject
{
    Q_OBJECT

private slots:
    // Saving writes the UTF-8 byte-order mark and then one CRLF-ended line per entry, with fields
    // tagged <1> to <5>. A CRLF inside the text becomes <br>, and an existing <br> is kept.
    void listFileIsOneTaggedLinePerEntry()
    {
        ScheduleRig rig;
        rig.add(u"매일"_s, 7, 30, u"아침<br>운동\r\n스트레칭"_s);
        rig.add(u"수요일마다"_s, 18, 5, u"회의"_s, u"OK"_s);
        rig.reminders.saveList();
        QCOMPARE(rig.app.read(u"schedule.lst"_s),
                 QByteArray("\xEF\xBB\xBF") + u"<1>매일</1><2>7</2><3>30</3><4>아침<br>운동<br>스트레칭</4><5></5>\r\n"
                                               "<1>수요일마다</1><2>18</2><3>5</3><4>회의</4><5>OK</5>\r\n"_s.toUtf8());

        // A hand-edited file: fields in any order, a missing pair reads as empty.
        rig.app.write(u"schedule.lst"_s, u"<4>점심</4><2>12</2><1>매일</1><3>0</3>\r\n<1>월요일마다</1>"_s.toUtf8());
        // On loading, each tag is found wherever it sits on the line, and a field with no tag pair
        // becomes a null QString. The second line therefore loads with only its weekday set.
        rig.reminders.loadList();
        QCOMPARE(rig.reminders.list().entries(),
                 (QList<ScheduleEntry>{{u"매일"_s, u"12"_s, u"0"_s, u"점심"_s, QString()},
                                       {u"월요일마다"_s, QString(), QString(), QString(), QString()}}));

        // With the file gone, loading keeps the two entries already in the list instead of
        // emptying it.
        QFile::remove(rig.app.file(u"schedule.lst"_s));
        rig.reminders.loadList();
        QCOMPARE(rig.reminders.list().count(), 2);
    }

    // Codes run 1 for every day, then 2 for Sunday through 8 for Saturday, so Wednesday is 5 and
    // Friday 7. A day word found anywhere in the phrase counts. The every-day word wins over any
    // weekday, and Sunday is tested before Monday.
    void weekdayCodes_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("code");
        QTest::newRow("every day") << u"매일"_s << 1;
        QTest::newRow("Sunday") << u"일요일마다"_s << 2;
        QTest::newRow("Wednesday") << u"수요일마다"_s << 5;
        QTest::newRow("Saturday") << u"토요일마다"_s << 8;
        QTest::newRow("a word inside a longer phrase") << u"격주 금요일 오후"_s << 7;
        QTest::newRow("every day is tested first") << u"토요일 말고 매일"_s << 1;
        QTest::newRow("Sunday before Monday") << u"월요일과 일요일"_s << 2;
        QTest::newRow("no day") << u"주말"_s << 0;
        QTest::newRow("empty") << QString() << 0;
    }

    void weekdayCodes()
    {
        QFETCH(QString, phrase);
        QFETCH(int, code);
        QCOMPARE(weekdayCode(phrase), code);
        // Each code from 1 to 8 must survive the trip through its phrase and back; 0 and 9 have no
        // phrase.
        for (int c = 1; c <= 8; ++c)
            QCOMPARE(weekdayCode(weekdayPhrase(c)), c);
        QVERIFY(weekdayPhrase(0).isEmpty() && weekdayPhrase(9).isEmpty());
    }

    // Entry text is trimmed of its outer spaces, <time> is replaced by the spoken time and <br>
    // becomes a newline.
    void everyDayEntryRingsOnceAndIsConfirmed()
    {
        ScheduleRig rig;
        rig.add(u"매일"_s, 7, 30, u" 지금은 <time>입니다.<br>운동하세요 "_s);
        rig.reminders.checkSchedule();   // 7:29:55
        QVERIFY(rig.voice.spoken().isEmpty());

        // Three checks inside the 7:30 minute speak only once, because the first one sets the
        // check field to "OK" and confirmed entries are skipped.
        for (const QTime t : {QTime(7, 30, 4), QTime(7, 30, 14), QTime(7, 30, 59)}) {
            rig.at(tuesday, t);
            rig.reminders.checkSchedule();
        }
        QCOMPARE(rig.voice.spoken(), QStringList{u"지금은 오전 7시 30분입니다.\n운동하세요"_s});
        QCOMPARE(rig.checks(), QStringList{u"OK"_s});

        // The next day at 7:30 the entry is still "OK", so nothing more is said.
        rig.at(tuesday.addDays(1), QTime(7, 30, 2));
        rig.reminders.checkSchedule();
        QCOMPARE(rig.voice.spoken().size(), 1);
    }

    // 6 March 2024 is a Wednesday, 9 March a Saturday, 10 March a Sunday and 11 March a Monday.
    // The phrase that names no day gets code 0 and does not ring on any date.
    void dueOnlyOnItsDay_data()
    {
        QTest::addColumn<QString>("weekday");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("rings");
        QTest::newRow("Wednesday on a Wednesday") << u"수요일마다"_s << QDate(2024, 3, 6) << true;
        QTest::newRow("Wednesday on a Tuesday") << u"수요일마다"_s << tuesday << false;
        QTest::newRow("Sunday on a Sunday") << u"일요일마다"_s << QDate(2024, 3, 10) << true;
        QTest::newRow("Sunday on a Monday") << u"일요일마다"_s << QDate(2024, 3, 11) << false;
        QTest::newRow("Saturday on a Saturday") << u"토요일마다"_s << QDate(2024, 3, 9) << true;
        QTest::newRow("no day never rings") << u"주말"_s << QDate(2024, 3, 9) << false;
    }

    void dueOnlyOnItsDay()
    {
        QFETCH(QString, weekday);
        QFETCH(QDate, date);
        QFETCH(bool, rings);
        ScheduleRig rig;
        rig.add(weekday, 9, 0, u"알림"_s);
        rig.at(date, QTime(9, 0, 0));
        rig.reminders.checkSchedule();
        QCOMPARE(rig.voice.spoken().size(), rings ? 1 : 0);
        // An entry that did not ring keeps its empty check field.
        QCOMPARE(rig.checks(), QStringList{rings ? u"OK"_s : QString()});
    }

    void severalDueInOneMinute_data()
    {
        QTest::addColumn<bool>("balloonWhileSpeaking");
        QTest::newRow("second as a balloon") << true;
        QTest::newRow("second dropped") << false;
    }

    // Each starts its sound, the first is said, the second meets a busy voice; all are confirmed.
    // Confirmed entries and entries whose hour or minute is no number are passed over, and kept.
    void severalDueInOneMinute()
    {
        QFETCH(bool, balloonWhileSpeaking);
        ScheduleRig rig;
        rig.settings.balloonWhileSpeaking = balloonWhileSpeaking;
        // Creates the built-in schedule sound file so each entry that rings can play it.
        rig.app.write(u"SOUND/schedule.wav"_s, "RIFF");
        rig.add(u"매일"_s, 7, 30, u"첫째"_s);
        rig.add(u"매일"_s, 7, 30, u"이미 알림"_s, u"OK"_s);
        rig.reminders.list().append({u"매일"_s, u"일곱"_s, u"30"_s, u"손으로 고친 줄"_s, QString()});
        rig.add(u"화요일마다"_s, 7, 30, u"둘째"_s);
        rig.add(u"매일"_s, 7, 31, u"다음 분"_s);
        // Scripted voice states: idle for the first due entry, so it is spoken, and speaking for
        // the second, so that one can only balloon or be dropped.
        rig.voice.script({Voice::RunState::Done, Voice::RunState::Speaking});
        rig.at(tuesday, QTime(7, 30, 0));
        rig.reminders.checkSchedule();

        QCOMPARE(rig.voice.spoken(), QStringList{u"첫째"_s});
        // With balloonWhileSpeaking off, the second entry is still confirmed and plays its sound,
        // but it shows no balloon.
        QCOMPARE(rig.notifier.log(), balloonWhileSpeaking ? QStringList{u"Vokari V2.0: 둘째 (10000 ms)"_s}
                                                           : QStringList());
        QCOMPARE(rig.sounds.played(), QStringList(2, rig.app.file(u"SOUND/schedule.wav"_s)));
        // Worked through row by row: entries 1 and 4 rang, entry 2 was already "OK", entry 3 has
        // the hour "일곱", which is not a number, and entry 5 is due at 7:31.
        QCOMPARE(rig.checks(), (QStringList{u"OK"_s, u"OK"_s, QString(), u"OK"_s, QString()}));
        QCOMPARE(rig.reminders.list().count(), 5);
    }

    void emptyListIsSaidWhenIdle_data()
    {
        QTest::addColumn<bool>("feedback");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("said");
        QTest::newRow("feedback, idle") << true << false << true;
        QTest::newRow("feedback, voice busy") << true << true << false;
        QTest::newRow("no feedback") << false << false << false;
    }

    void emptyListIsSaidWhenIdle()
    {
        QFETCH(bool, feedback);
        QFETCH(bool, busy);
        QFETCH(bool, said);
        ScheduleRig rig;
        rig.settings.voiceFeedback = feedback;
        rig.voice.setState(busy ? Voice::RunState::Speaking : Voice::RunState::Done);
        rig.reminders.checkSchedule();
        rig.reminders.checkSchedule();
        // With an idle voice and feedback on, the empty-list message is said on every check, here
        // twice, and not only once.
        QCOMPARE(rig.voice.spoken(), said ? QStringList(2, u"일정 목록이 비어있습니다."_s) : QStringList());
    }

    // The extension is matched without regard to case. An MP3 the decoder refuses falls back to
    // nothing, and a WAV alarm goes to the sound player. A missing file plays nothing even though
    // it is marked decodable. Only with the option off is the built-in schedule sound used.
    void alarmSound_data()
    {
        QTest::addColumn<bool>("alarmSound");
        QTest::addColumn<QString>("alarmMusic");   // in AppDir; "-" names none
        QTest::addColumn<bool>("decodable");
        QTest::addColumn<QString>("music");        // played through the MP3 player
        QTest::addColumn<QString>("sound");        // played by the WAV sound player
        QTest::newRow("MP3, upper case") << true << u"alarm.MP3"_s << true << u"alarm.MP3"_s << QString();
        QTest::newRow("MP3, mixed case") << true << u"alarm.Mp3"_s << true << u"alarm.Mp3"_s << QString();
        QTest::newRow("MP3 the decoder refuses") << true << u"alarm.mp3"_s << false << QString() << QString();
        QTest::newRow("WAV") << true << u"bell.wav"_s << false << QString() << u"bell.wav"_s;
        QTest::newRow("missing file") << true << u"gone.mp3"_s << true << QString() << QString();
        QTest::newRow("option on, no file: silence") << true << u"-"_s << false << QString() << QString();
        QTest::newRow("option off: the built-in sound")
            << false << u"alarm.mp3"_s << true << QString() << u"SOUND/schedule.wav"_s;
    }

    void alarmSound()
    {
        QFETCH(bool, alarmSound);
        QFETCH(QString, alarmMusic);
        QFETCH(bool, decodable);
        QFETCH(QString, music);
        QFETCH(QString, sound);
        ScheduleRig rig;
        // Every file named by the rows exists except gone.mp3, which makes the missing-file row
        // real.
        for (const QString &name : {u"alarm.MP3"_s, u"alarm.Mp3"_s, u"alarm.mp3"_s, u"bell.wav"_s, u"SOUND/schedule.wav"_s})
            rig.app.write(name, "data");
        // "-" stands for an empty alarm path, giving the option-on-but-silent row.
        const QString file = alarmMusic == u"-" ? QString() : rig.app.file(alarmMusic);
        if (decodable)
            rig.music.addFile(file);
        rig.settings.alarmSound = alarmSound;
        rig.settings.alarmMusic = file;
        // Music of the announcements is playing: an MP3 alarm takes the player over.
        rig.music.addFile(u"/song.mp3"_s);
        rig.music.open(u"/song.mp3"_s);
        rig.music.play();
        // Clearing the fake's logs after the song starts means played() and stops() count only
        // what the alarm does. An MP3 alarm stops the song once before it plays.
        rig.music.clear();

        rig.add(u"매일"_s, 7, 30, u"알람"_s);
        rig.at(tuesday, QTime(7, 30, 1));
        rig.reminders.checkSchedule();

        QCOMPARE(rig.music.played(), music.isEmpty() ? QStringList() : QStringList{rig.app.file(music)});
        QCOMPARE(rig.music.stops(), music.isEmpty() ? 0 : 1);
        QCOMPARE(rig.sounds.played(), sound.isEmpty() ? QStringList() : QStringList{rig.app.file(sound)});
        QCOMPARE(rig.voice.spoken(), QStringList{u"알람"_s});
        QCOMPARE(rig.checks(), QStringList{u"OK"_s});
    }

    // The due time is now plus the minutes, taken modulo a day. Up to 60 the reply states minutes
    // only; above that it states hours and minutes. For example, 90 gives 1 hour 30, and 120 gives
    // 2 hours 0. For 2147483647 minutes: 35791394 × 60 = 2147483640, plus 7, and modulo 1440 it is
    // 127 minutes, so 10:00 becomes 12:07.
    void alarmAfterMinutes_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QTime>("due");
        QTest::addColumn<QString>("reply");
        QTest::newRow("into the next hour") << QTime(10, 55) << 5 << QTime(11, 0) << u"5분 뒤에  알람을 울려 드리겠습니다!"_s;
        QTest::newRow("past midnight") << QTime(23, 58) << 5 << QTime(0, 3) << u"5분 뒤에  알람을 울려 드리겠습니다!"_s;
        QTest::newRow("60 is still minutes") << QTime(10, 0) << 60 << QTime(11, 0)
                                             << u"60분 뒤에  알람을 울려 드리겠습니다!"_s;
        QTest::newRow("90 in hours and minutes") << QTime(10, 40) << 90 << QTime(12, 10)
                                                 << u"1시간 30분 뒤에  알람을 울려 드리겠습니다!"_s;
        QTest::newRow("whole hours, over midnight") << QTime(23, 30) << 120 << QTime(1, 30)
                                                    << u"2시간 0분 뒤에  알람을 울려 드리겠습니다!"_s;
        QTest::newRow("the largest a command can ask") << QTime(10, 0) << 2147483647 << QTime(12, 7)
                                                       << u"35791394시간 7분 뒤에  알람을 울려 드리겠습니다!"_s;
    }

    // The alarm is an every-day entry at the end of the list that rings once, at its minute.
    void alarmAfterMinutes()
    {
        QFETCH(QTime, now);
        QFETCH(int, minutes);
        QFETCH(QTime, due);
        QFETCH(QString, reply);
        ScheduleRig rig;
        rig.add(u"월요일마다"_s, 1, 0, u"다른 일정"_s);
        // The extra 17 seconds show that seconds are ignored when the due minute is worked out.
        rig.at(tuesday, now.addSecs(17));
        QCOMPARE(rig.reminders.AddAlarmAfterMinutes(minutes), reply);
        QCOMPARE(rig.reminders.list().count(), 2);
        QCOMPARE(rig.reminders.list().entry(1),
                 (ScheduleEntry{u"매일"_s, QString::number(due.hour()), QString::number(due.minute()),
                                u"시간이 되어서, 알람을 울려드립니다!"_s, QString()}));
        // The Number column shows the 1-based row, so the appended alarm in row 1 reads "2".
        QCOMPARE(rig.reminders.list().data(rig.reminders.list().index(1, ScheduleList::Number)).toString(), u"2"_s);

        // On the next day at the due minute, two checks speak the alarm text once.
        rig.at(tuesday.addDays(1), due);
        rig.reminders.checkSchedule();
        rig.reminders.checkSchedule();
        QCOMPARE(rig.voice.spoken(), QStringList{u"시간이 되어서, 알람을 울려드립니다!"_s});
    }

    // The time rounds up to the next multiple of five minutes, seconds ignored. Minute 0 moves on
    // to 5 while 5 and 55 stay. 56 to 59 carry to the next full hour, and 23:57 becomes 0:00.
    void roundedTime_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QTime>("rounded");
        QTest::newRow("full hour") << QTime(14, 0) << QTime(14, 5);
        QTest::newRow("on a multiple of five") << QTime(14, 5, 59) << QTime(14, 5);
        QTest::newRow("just after") << QTime(14, 6) << QTime(14, 10);
        QTest::newRow("55 stays") << QTime(14, 55) << QTime(14, 55);
        QTest::newRow("56 is the next hour") << QTime(14, 56) << QTime(15, 0);
        QTest::newRow("57") << QTime(14, 57) << QTime(15, 0);
        QTest::newRow("midnight") << QTime(23, 57) << QTime(0, 0);
    }

    void roundedTime()
    {
        QFETCH(QTime, now);
        QFETCH(QTime, rounded);
        QCOMPARE(roundedScheduleTime(now), rounded);
    }

    // The time is first rounded as above, then the minutes are added, and a result minute of 56 to
    // 59 carries to the full hour. For example, 14:52 rounds to 14:55, plus 1 is 14:56, which
    // becomes 15:00. Likewise 14:00 rounds to 14:05, plus 60 is 15:05.
    void timeItems_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QTime>("time");
        QTest::newRow("1 minute") << QTime(14, 0) << 1 << QTime(14, 6);
        QTest::newRow("45 minutes, into the next hour") << QTime(14, 40) << 45 << QTime(15, 25);
        QTest::newRow("to 60 exactly") << QTime(14, 52) << 5 << QTime(15, 0);
        QTest::newRow("56 carries to the full hour") << QTime(14, 52) << 1 << QTime(15, 0);
        QTest::newRow("58 carries to the full hour") << QTime(14, 52) << 3 << QTime(15, 0);
        QTest::newRow("minutes past midnight") << QTime(23, 52) << 10 << QTime(0, 5);
        QTest::newRow("1 hour") << QTime(14, 0) << 60 << QTime(15, 5);
        QTest::newRow("3 hours past midnight") << QTime(22, 10) << 180 << QTime(1, 10);
    }

    void timeItems()
    {
        QFETCH(QTime, now);
        QFETCH(int, minutes);
        QFETCH(QTime, time);
        QCOMPARE(scheduleTimeAfter(now, minutes), time);
    }
};

QTEST_GUILESS_MAIN(TestSchedule)
#include "tst_schedule.moc"
