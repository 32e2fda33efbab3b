/*
 * Plays one programme corner end to end through the real MP3 player and the real voice, with both
 * sending their sound to WAV files in a temporary folder. makeSong has sox encode a short tone and
 * TagLib give it a Korean ID3v2 title. The test then writes a one-entry corner list that pairs the
 * song with a spoken line, and drives Mp3Ment through its timer. It checks three things: the
 * notification, the lengths of the two WAV streams, and the trace timestamps that show the voice
 * started while the music played.
 */
#include "../voice/wavfile.h"
#include "dialogs.h"
#include "eventlog.h"
#include "fakeclock.h"
#include "fakenotifier.h"
#include "fakeshell.h"
#include "mp3ment.h"
#include "mp3mentlist.h"
#include "mp3player.h"
#include "settings.h"
#include "speech.h"
#include "tempappdir.h"
#include "trace.h"
#include "tracereader.h"
#include "traymenumodel.h"
#include "voice.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

using namespace Qt::StringLiterals;

namespace {

// Timeout in milliseconds for each wait on playback or speech to finish.
constexpr int Patience = 30000;

// Three seconds of tone encoded by sox (LAME), with a Korean title in an ID3v2 frame.
bool makeSong(const QString &path, const QString &title)
{
    // Three seconds of a 330 Hz sine, stereo at 44100 Hz and half volume. sox picks MP3 from the
    // extension. A timeout of 60 s, a crash or a non-zero exit makes the fixture fail.
    QProcess sox;
    sox.start(u"sox"_s, {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, path, u"synth"_s, u"3"_s, u"sine"_s,
                         u"330"_s, u"vol"_s, u"0.5"_s});
    if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0)
        return false;
    // The false argument skips reading audio properties, since only the tag is written. TagLib
    // takes ownership of the frame once it is added, so there is no delete.
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    auto *frame = new TagLib::ID3v2::TextIdentificationFrame("TIT2", TagLib::String::UTF16);
    frame->setText(TagLib::String(title.toStdString(), TagLib::String::UTF8));
    file.ID3v2Tag(true)->addFrame(frame);
    // Saves only the ID3v2 tag. The title (아침의 노래) differs from the file name (아침 노래), so the
    // notification shows which one the player used.
    return file.save(TagLib::MPEG::File::ID3v2);
}

QDateTime eventTime(const QJsonObject &event)
{
    // Timestamps carry milliseconds. A missing or malformed "t" gives an invalid QDateTime, which
    // the validity check after the event scan catches.
    return QDateTime::fromString(event.value(u"t"_s).toString(), u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

} // namespace

// One corner through the real MP3 player and the real voice, both writing their streams as WAV.
class TestAnnouncement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every check needs the sox-made fixture, so the whole case is skipped rather than failed.
        if (QStandardPaths::findExecutable(u"sox"_s).isEmpty())
            QSKIP("sox makes the MP3 fixture and is not installed");
    }

    void announcementIsSpokenOverTheMusic()
    {
        TempAppDir app;
        QTemporaryDir wavs;
        const QString song = app.file(u"아침 노래.mp3"_s);
        QVERIFY(makeSong(song, u"아침의 노래"_s));
        // The list starts with a UTF-8 byte-order mark and ends in CRLF. Tag 1 holds the song path
        // and tag 2 the announcement text.
        app.write(u"mp3ment.lst"_s, "\xEF\xBB\xBF" + u"<1>%1</1><2>좋은 아침입니다. 아침 노래 코너입니다.</2>\r\n"_s.arg(song).toUtf8());

        TraceReader reader;
        Trace trace(reader.path());
        // The variable is set only around the two create calls, so those two get WAV output into
        // wavs. It is unset before anything else is built.
        qputenv("VOKARI_AUDIO", "wav:" + QFile::encodeName(wavs.path()));
        std::unique_ptr<Voice> voice = createVoice(u"main"_s, trace);
        std::unique_ptr<Mp3Player> music = createMp3Player(u"music"_s, trace);
        qunsetenv("VOKARI_AUDIO");

        TSettings settings;
        FakeClock clock;
        FakeNotifier notifier;
        FakeShell shell;
        AnsweringDialogs dialogs(trace, true);
        TrayMenuModel menu(trace);
        EventLog log(app.path(), clock);
        Speech speech(*voice, settings, log, notifier, menu, shell);
        Mp3Ment mp3({settings, clock, speech, notifier, *music, dialogs, app.path()});
        mp3.loadList();
        mp3.started();

        // False means the programme is not finished. This first tick starts the song, and the
        // notifier then shows the ID3 title, not the file name.
        QVERIFY(!mp3.TimerStopAndPlayMP3Timer());
        QCOMPARE(music->status(), Mp3Player::Status::Playing);
        QCOMPARE(notifier.log(), QStringList{u"Vokari V2.0: 아침의 노래 (10000 ms)"_s});
        QVERIFY(!mp3.TimerStopAndPlayMP3Timer());   // still playing: nothing new

        // The music and then the speech must both run to their end within Patience.
        QTRY_COMPARE_WITH_TIMEOUT(music->status(), Mp3Player::Status::Idle, Patience);
        QTRY_COMPARE_WITH_TIMEOUT(voice->runState(), Voice::RunState::Done, Patience);

        // Both streams, the music whole and loud from its start, the voice a few seconds of speech.
        const WavFile song1 = WavFile::read(wavs.filePath(u"music-1.wav"_s));
        // The tone lasts 3 s. The upper bound leaves room for the encoder's padding.
        QVERIFY2(song1.seconds() > 2.9 && song1.seconds() < 3.2, qPrintable(QString::number(song1.seconds())));
        QVERIFY(song1.leadingSilence() < 0.1);
        const WavFile speech1 = WavFile::read(wavs.filePath(u"main-1.wav"_s));
        QVERIFY2(speech1.seconds() > 1.0, qPrintable(QString::number(speech1.seconds())));

        // The voice was heard while the music played.
        QDateTime musicStart, musicEnd, voiceStart;
        // A later event of the same kind overwrites an earlier one, so each time kept is the last
        // one traced.
        for (const QJsonObject &event : reader.all()) {
            const QString ev = event.value(u"ev"_s).toString();
            const QString state = event.value(u"state"_s).toString();
            if (ev == u"music" && state == u"play")
                musicStart = eventTime(event);
            else if (ev == u"music" && state == u"end")
                musicEnd = eventTime(event);
            else if (ev == u"audio" && state == u"start" && event.value(u"voice"_s).toString() == u"main")
                voiceStart = eventTime(event);
        }
        QVERIFY(musicStart.isValid() && musicEnd.isValid() && voiceStart.isValid());
        // The voice must start at or after the music's start and strictly before its end.
        QVERIFY2(musicStart <= voiceStart && voiceStart < musicEnd,
                 qPrintable(u"music %1–%2, voice from %3"_s.arg(musicStart.toString(u"ss.zzz"_s),
                                                               musicEnd.toString(u"ss.zzz"_s),
                                                               voiceStart.toString(u"ss.zzz"_s))));

        // The music has ended: one corner without repeat, so the programme ends.
        QVERIFY(mp3.TimerStopAndPlayMP3Timer());
        // With the music over, the next tick ends the programme and finished() reports it.
        QVERIFY(mp3.finished());
    }
};

QTEST_GUILESS_MAIN(TestAnnouncement)
#include "tst_announcement.moc"
