// The real vokari program running the schedule (under libfaketime, at a chosen moment) and an
// announcement programme of MP3 files made by sox, with the music written as WAV.
#include "../voice/wavfile.h"
#include "settingsrecord.h"
#include "vokariprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Starts from the defaults for the given program folder and turns off the time announcement and
// the sponsor signal, so the trace holds only what the chosen user function produces;
// startWithFunctions makes the program restore that function as soon as it starts.
TSettings quietSettings(const QString &appDir, int userFunction)
{
    TSettings s;
    applySettingsDefaults(s, appDir);
    s.timeAnnouncement = false;
    s.sponsorSignal = false;
    s.startWithFunctions = true;
    s.userFunction = userFunction;
    return s;
}

// UTF-8 byte-order mark written in front of each list file these tests put in the program folder.
const QByteArray bom("\xEF\xBB\xBF");

} // namespace

class TestE2eReminders : public QObject
{
    Q_OBJECT

private slots:
    // The fake clock starts seven seconds before 07:30 on a Wednesday. Three lines share 07:30:
    // the daily one and the Wednesday one match that day, the Thursday one does not, so exactly
    // two sounds are expected. With alarmSound false, both play SOUND/schedule.wav. Only the daily
    // line is expected among the spoken texts, with <time> replaced by the spoken time; the
    // Wednesday line is expected as a balloon.
    void scheduleRingsAtItsMinute()
    {
        VokariProcess vokari;
        QVERIFY(vokari.provisionAppDir());
        TSettings s = quietSettings(vokari.appDir(), 3);
        s.alarmSound = false;   // the built-in sound
        s.balloonWhileSpeaking = true;
        QVERIFY(vokari.writeAppFile(u"vokari.ini"_s, encodeSettings(s)));
        QVERIFY(vokari.writeAppFile(u"schedule.lst"_s,
                                    bom + u"<1>매일</1><2>7</2><3>30</3><4>약 드실 시간, <time></4><5></5>\r\n"
                                          "<1>목요일마다</1><2>7</2><3>30</3><4>목요일 일정</4><5></5>\r\n"
                                          "<1>수요일마다</1><2>7</2><3>30</3><4>수요일 회의</4><5></5>\r\n"_s.toUtf8()));
        if (!vokari.setFakeTime(u"@2024-03-06 07:29:53"_s))   // a Wednesday
            QSKIP("libfaketime is not installed (scripts/install-deps.sh installs faketime)");
        QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));

        // Up to twenty real seconds for both sound events to arrive; the count must settle at two,
        // which rules out the Thursday line.
        QTRY_COMPARE_WITH_TIMEOUT(vokari.trace().events(u"sound"_s).size(), 2, 20000);
        // cleanPath normalises the reported path so it can be compared with the path appFile
        // builds.
        for (const QJsonObject &sound : vokari.trace().events(u"sound"_s))
            QCOMPARE(QDir::cleanPath(sound.value(u"file"_s).toString()), vokari.appFile(u"SOUND/schedule.wav"_s));
        QCOMPARE(vokari.trace().spoken(), QStringList{u"약 드실 시간, 오전 7시 30분"_s});
        QTRY_VERIFY(vokari.trace().texts(u"balloon"_s).contains(u"수요일 회의"_s));
        QVERIFY(vokari.stop());
    }

    // The announcement list has three entries: two MP3 files sox makes and, between them, one that
    // is never created. The expected result is that only the existing files play, each with its
    // text spoken, and a not-found balloon for the missing one.
    void announcementsPlayThroughTheList()
    {
        if (QStandardPaths::findExecutable(u"sox"_s).isEmpty())
            QSKIP("sox makes the MP3 files and is not installed");
        VokariProcess vokari;
        QTemporaryDir wavs;
        // Each MP3 is one second of a 440 Hz mono sine at 22050 Hz, written into the program
        // folder; if sox fails or runs longer than a minute, the test stops here.
        for (const QString &name : {u"a.mp3"_s, u"b.mp3"_s}) {
            QProcess sox;
            sox.start(u"sox"_s, {u"-n"_s, u"-r"_s, u"22050"_s, u"-c"_s, u"1"_s, vokari.appFile(name), u"synth"_s,
                                 u"1"_s, u"sine"_s, u"440"_s});
            QVERIFY(sox.waitForFinished(60000) && sox.exitCode() == 0);
        }
        TSettings s = quietSettings(vokari.appDir(), 4);
        s.mp3MentStartAfterMinutes = 0;
        QVERIFY(vokari.writeAppFile(u"vokari.ini"_s, encodeSettings(s)));
        // The middle entry names gone.mp3, which this test never writes.
        const QString corners = u"<1>%1</1><2>첫 곡입니다</2>\r\n<1>%2</1><2>없는 곡</2>\r\n<1>%3</1><2>둘째 곡입니다</2>\r\n"_s.arg(
            vokari.appFile(u"a.mp3"_s), vokari.appFile(u"gone.mp3"_s), vokari.appFile(u"b.mp3"_s));
        QVERIFY(vokari.writeAppFile(u"mp3ment.lst"_s, bom + corners.toUtf8()));
        // Music output goes as WAV files into the temporary folder, so their lengths can be
        // measured at the end.
        vokari.setAudio(u"wav:"_s + wavs.path());
        QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));

        // The stop balloon marks the end of the run; after it, the trace is complete.
        QTRY_VERIFY_WITH_TIMEOUT(vokari.trace().texts(u"balloon"_s).contains(u"Vokari가 MP3 멘트를 중단했습니다!"_s),
                                 30000);
        // Each music event becomes "file state", e.g. "a.mp3 play", so order and completion are
        // compared in one list.
        QStringList music;
        for (const QJsonObject &e : vokari.trace().events(u"music"_s))
            music << QFileInfo(e.value(u"file"_s).toString()).fileName() + u' ' + e.value(u"state"_s).toString();
        QCOMPARE(music, (QStringList{u"a.mp3 play"_s, u"a.mp3 end"_s, u"b.mp3 play"_s, u"b.mp3 end"_s}));
        QCOMPARE(vokari.trace().spoken(), (QStringList{u"첫 곡입니다"_s, u"둘째 곡입니다"_s}));
        const QStringList balloons = vokari.trace().texts(u"balloon"_s);
        QVERIFY(balloons.contains(u"지정한 곡을 찾을 수 없습니다!"_s));
        // The last two balloons must be the end of the function followed by the stop, in that
        // order.
        QCOMPARE(balloons.mid(balloons.size() - 2),
                 (QStringList{u"[MP3 멘트] 기능이 끝났습니다."_s, u"Vokari가 MP3 멘트를 중단했습니다!"_s}));
        // Each played file was synthesised as one second long, so each written WAV must last close
        // to one second; the bounds leave room for encoder padding.
        for (const QString &file : {u"music-1.wav"_s, u"music-2.wav"_s}) {
            const double seconds = WavFile::read(QDir(wavs.path()).filePath(file)).seconds();
            QVERIFY2(seconds > 0.95 && seconds < 1.1, qPrintable(file + u' ' + QString::number(seconds)));
        }
        QVERIFY(vokari.stop());
    }
};

QTEST_GUILESS_MAIN(TestE2eReminders)
#include "tst_e2e_reminders.moc"
