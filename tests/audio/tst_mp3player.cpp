/*
 * Tests the mpg123-based MP3 player and the ID3v2 tag reader. initTestCase has sox encode the tone
 * fixtures once into m_tones. Before each test function and data row, init makes fresh input and
 * output folders and a fresh trace. Each test copies a fixture into the input folder, sometimes
 * retags it with TagLib, and builds a player through makePlayer, whose audio goes to numbered WAV
 * files in the output folder. Checks read those WAVs, the player's status and end-handler count,
 * and the "music" trace events. The tag-reading rows also feed readId3v2Tags hand-built byte tags
 * through a QBuffer.
 */
#include "audiooutput.h"
#include "cp949.h"
#include "linux/id3v2.h"
#include "linux/mpg123player.h"
#include "trace.h"
#include "tracereader.h"
#include "../voice/wavfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <id3v2tag.h>
#include <mpegfile.h>
#include <textidentificationframe.h>

#include <atomic>

using namespace Qt::StringLiterals;

// These types travel through QTest data columns and QFETCH, which need them registered as
// metatypes.
Q_DECLARE_METATYPE(TagLib::String::Type)
Q_DECLARE_METATYPE(TagLib::ID3v2::Version)
Q_DECLARE_METATYPE(Mp3Tags)

namespace {

// A sine tone encoded by sox (LAME): channels and rate as given.
bool makeTone(const QString &path, double seconds, int rate, int channels)
{
    QProcess sox;
    sox.start(u"sox"_s, {u"-n"_s, u"-r"_s, QString::number(rate), u"-c"_s, QString::number(channels), path,
                         u"synth"_s, QString::number(seconds), u"sine"_s, u"440"_s, u"vol"_s, u"0.5"_s});
    // The output file is also checked, so a zero exit without a file still fails.
    return sox.waitForFinished(60000) && sox.exitStatus() == QProcess::NormalExit && sox.exitCode() == 0
        && QFile::exists(path);
}

// Tags as other taggers write them, byte by byte.
QByteArray bigEndian(quint32 value, int bytes)
{
    // Most significant byte first, keeping only the low bytes. For example, bigEndian(6, 4) gives
    // 00 00 00 06.
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(value >> (8 * i) & 0xff));
    return out;
}

QByteArray syncSafe(quint32 value)
{
    // Seven bits per byte with the top bit clear, as ID3v2 sizes are stored. For example, 300 =
    // 2·128 + 44 gives 00 00 02 2C. Values of 2^28 or more lose their high bits.
    const char bytes[4] = {char(value >> 21 & 0x7f), char(value >> 14 & 0x7f), char(value >> 7 & 0x7f), char(value & 0x7f)};
    return QByteArray(bytes, 4);
}

QByteArray frame22(const char *id, const QByteArray &data)
{
    // ID3v2.2 frame: a three-letter id and a three-byte size, with no flag bytes.
    return QByteArray(id) + bigEndian(quint32(data.size()), 3) + data;
}

QByteArray frame23(const char *id, const QByteArray &data, char format = 0)
{
    // ID3v2.3 frame: a plain four-byte size, then a zero status-flag byte and the format-flag
    // byte.
    return QByteArray(id) + bigEndian(quint32(data.size()), 4) + '\0' + format + data;
}

QByteArray frame24(const char *id, const QByteArray &data, char format = 0)
{
    // ID3v2.4 frame: like 2.3, but the size is syncsafe.
    return QByteArray(id) + syncSafe(quint32(data.size())) + '\0' + format + data;
}

QByteArray id3Tag(char major, char flags, const QByteArray &body)
{
    // Tag header: "ID3", major version, revision 0, flags, then the syncsafe size of the body,
    // which excludes the ten header bytes.
    return QByteArray("ID3") + major + '\0' + flags + syncSafe(quint32(body.size())) + body;
}

// Puts a zero after every 0xFF, as unsynchronisation does.
QByteArray unsynchronised(const QByteArray &data)
{
    QByteArray out;
    for (const char c : data) {
        // For example, FF FB becomes FF 00 FB. A reader must drop each zero that follows 0xFF to
        // get the frames back.
        out.append(c);
        if (uchar(c) == 0xff)
            out.append('\0');
    }
    return out;
}

bool copy(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Replaces every tag of the file by an ID3v2 tag whose text frames use the given encoding.
bool writeTags(const QString &path, const TagLib::String &title, const TagLib::String &artist,
               const TagLib::String &album, TagLib::String::Type encoding, TagLib::ID3v2::Version version)
{
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    if (!file.isValid())
        return false;
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
    const auto set = [&](const char *id, const TagLib::String &value) {
        // Old frames of the same id are removed, so the tag ends up with exactly one frame per id.
        tag->removeFrames(id);
        auto *frame = new TagLib::ID3v2::TextIdentificationFrame(id, encoding);
        frame->setText(value);
        tag->addFrame(frame);
    };
    set("TIT2", title);
    set("TPE1", artist);
    set("TALB", album);
    // StripOthers drops any ID3v1 or APE tag, so only this ID3v2 tag, in the given version, is
    // left to read.
    return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, version);
}

TagLib::String utf(const QString &text)
{
    // Round-trips through UTF-8, so the TagLib string holds the same characters as the QString.
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

// Bytes as a Latin-1 frame holds them.
TagLib::String bytes(const QByteArray &raw)
{
    // Each byte becomes one Latin-1 character, so a Latin-1 frame stores the raw bytes unchanged.
    // This lets rows put CP949 or UTF-8 byte sequences into frames that claim Latin-1.
    return TagLib::String(raw.toStdString(), TagLib::String::Latin1);
}

} // namespace

class TestMp3Player : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Mpg123Player> makePlayer()
    {
        // Set only while the audio output is created, so this player writes WAVs into m_out and no
        // other object picks the setting up.
        qputenv("VOKARI_AUDIO", "wav:" + QFile::encodeName(m_out->path()));
        auto player = std::make_unique<Mpg123Player>(u"music"_s, createAudioOutput(), *m_trace);
        qunsetenv("VOKARI_AUDIO");
        return player;
    }
    QString tone(const QString &name) const { return m_tones.filePath(name); }
    QString input(const QString &name) const { return m_in->filePath(name); }
    // The player numbers its WAVs per play: the first play gives music-1.wav, the next
    // music-2.wav.
    QString output(int n) const { return m_out->filePath(u"music-%1.wav"_s.arg(n)); }
    QStringList outputs() const { return QDir(m_out->path()).entryList(QDir::Files, QDir::Name); }
    QStringList states() const
    {
        QStringList states;
        // The "music" events in trace order, reduced to their state strings.
        for (const QJsonObject &event : m_reader->events(u"music"_s))
            states << event.value(u"state"_s).toString();
        return states;
    }

    QTemporaryDir m_tones;   // encoded once: LAME is the slow part
    // m_in, m_out, m_reader and m_trace are recreated in init, so no test sees another's files or
    // events. m_trace is built after m_reader because it writes to the reader's path.
    std::unique_ptr<QTemporaryDir> m_in;
    std::unique_ptr<QTemporaryDir> m_out;
    std::unique_ptr<TraceReader> m_reader;
    std::unique_ptr<Trace> m_trace;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"sox"_s).isEmpty())
            QSKIP("sox makes the MP3 fixtures and is not installed");
        QVERIFY(makeTone(tone(u"stereo-44100-1s.mp3"_s), 1.0, 44100, 2));
        QVERIFY(makeTone(tone(u"mono-22050-1s.mp3"_s), 1.0, 22050, 1));
        QVERIFY(makeTone(tone(u"stereo-44100-4s.mp3"_s), 4.0, 44100, 2));
        // sox writes a real WAV here, which the "WAV named .mp3" row copies under an .mp3 name.
        QVERIFY(makeTone(tone(u"tone.wav"_s), 1.0, 22050, 1));
    }

    void init()
    {
        m_in = std::make_unique<QTemporaryDir>();
        m_out = std::make_unique<QTemporaryDir>();
        m_reader = std::make_unique<TraceReader>();
        m_trace = std::make_unique<Trace>(m_reader->path());
    }

    void refusesWhatIsNoMp3_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");   // written as the file; a name alone is a fixture
        QTest::newRow("missing file") << u"missing.mp3"_s << QByteArray();
        // Unlike QByteArray(), an empty literal is non-null, so an empty file is written.
        QTest::newRow("empty file") << u"empty.mp3"_s << QByteArray("");
        QTest::newRow("text named .mp3") << u"text.mp3"_s << QByteArray("이것은 노래가 아닙니다.\r\n").repeated(200);
        QTest::newRow("WAV named .mp3") << u"tone.wav"_s << QByteArray();
        // "." names the input folder itself.
        QTest::newRow("a folder") << u"."_s << QByteArray();
    }

    void refusesWhatIsNoMp3()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QString path = input(name);
        if (name == u"tone.wav") {
            path = input(u"tone.mp3"_s);
            QVERIFY(copy(tone(name), path));
        } else if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        auto player = makePlayer();

        // Each refused input must give an invalid result with an error text and empty tags. Play
        // must then fail and leave the player idle, with no WAV and no trace event.
        const Mp3File file = player->open(path);

        QVERIFY(!file.valid);
        QVERIFY(!file.error.isEmpty());
        QCOMPARE(file.tags, Mp3Tags{});
        QVERIFY(!player->play());
        QCOMPARE(player->status(), Mp3Player::Status::Idle);
        QVERIFY(outputs().isEmpty());
        QVERIFY(m_reader->events(u"music"_s).isEmpty());
    }

    void readsKoreanTags_data()
    {
        QTest::addColumn<TagLib::String::Type>("encoding");
        QTest::addColumn<TagLib::ID3v2::Version>("version");
        QTest::addColumn<TagLib::String>("title");
        QTest::addColumn<TagLib::String>("artist");
        QTest::addColumn<TagLib::String>("album");
        QTest::addColumn<Mp3Tags>("expected");

        const Mp3Tags korean{u"아리랑"_s, u"김소월 & 친구들"_s, u"한국의 노래 2집"_s};
        QTest::newRow("UTF-16, ID3v2.3") << TagLib::String::UTF16 << TagLib::ID3v2::v3 << utf(korean.title)
                                         << utf(korean.artist) << utf(korean.album) << korean;
        QTest::newRow("UTF-8, ID3v2.4") << TagLib::String::UTF8 << TagLib::ID3v2::v4 << utf(korean.title)
                                        << utf(korean.artist) << utf(korean.album) << korean;
        // CP949 bytes in frames marked Latin-1 must still come back as Korean.
        QTest::newRow("CP949 bytes in Latin-1 frames (Windows tagger)")
            << TagLib::String::Latin1 << TagLib::ID3v2::v3 << bytes(toCp949(korean.title))
            << bytes(toCp949(korean.artist)) << bytes(toCp949(korean.album)) << korean;
        QTest::newRow("UTF-8 bytes in Latin-1 frames")
            << TagLib::String::Latin1 << TagLib::ID3v2::v3 << bytes(korean.title.toUtf8())
            << bytes(korean.artist.toUtf8()) << bytes(korean.album.toUtf8()) << korean;
        // Bytes that are genuine Latin-1 text must not be read as CP949 or UTF-8.
        QTest::newRow("true Latin-1 stays Latin-1")
            << TagLib::String::Latin1 << TagLib::ID3v2::v3 << bytes(QByteArray("Caf\xe9"))
            << bytes(QByteArray("Sigur R\xf3s")) << bytes(QByteArray("\xc0 bient\xf4t"))
            << Mp3Tags{u"Café"_s, u"Sigur Rós"_s, u"À bientôt"_s};
        QTest::newRow("UTF-16, ID3v2.4") << TagLib::String::UTF16 << TagLib::ID3v2::v4 << utf(korean.title)
                                         << utf(korean.artist) << utf(korean.album) << korean;
        QTest::newRow("UTF-16BE, ID3v2.4") << TagLib::String::UTF16BE << TagLib::ID3v2::v4 << utf(korean.title)
                                           << utf(korean.artist) << utf(korean.album) << korean;
        // Empty artist and album strings must read back as empty.
        QTest::newRow("only a title") << TagLib::String::UTF16 << TagLib::ID3v2::v3 << utf(u"도라지"_s)
                                      << TagLib::String() << TagLib::String() << Mp3Tags{u"도라지"_s, {}, {}};
    }

    void readsKoreanTags()
    {
        QFETCH(TagLib::String::Type, encoding);
        QFETCH(TagLib::ID3v2::Version, version);
        QFETCH(TagLib::String, title);
        QFETCH(TagLib::String, artist);
        QFETCH(TagLib::String, album);
        QFETCH(Mp3Tags, expected);
        // A Korean file name as well: the decoder and TagLib must both find it.
        const QString path = input(u"노래.mp3"_s);
        // A fresh copy for each row, because writeTags rewrites the file in place.
        QVERIFY(copy(tone(u"mono-22050-1s.mp3"_s), path));
        QVERIFY(writeTags(path, title, artist, album, encoding, version));
        auto player = makePlayer();

        const Mp3File file = player->open(path);

        QVERIFY2(file.valid, qPrintable(file.error));
        QCOMPARE(file.tags.title, expected.title);
        QCOMPARE(file.tags.artist, expected.artist);
        QCOMPARE(file.tags.album, expected.album);
    }

    void readsTagsOfOtherTaggers_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<Mp3Tags>("expected");
        // Encoding byte 0 (ISO-8859-1) followed by CP949 bytes, as a Windows tagger writes them.
        const QByteArray latin1Title = QByteArray("\0", 1) + toCp949(u"아리랑"_s);
        // Encoding byte 1 and a byte-order mark, then the six bytes of three UTF-16 characters.
        const QByteArray utf16Artist = QByteArray("\x01\xff\xfe", 3) + QByteArray(reinterpret_cast<const char *>(u"김소월"), 6);
        const QByteArray utf16BeAlbum = QByteArray("\x02\xd5\x5c", 3);   // 한, UTF-16BE
        // 300000 bytes of 0xFF as picture data. The reader must skip this large frame by its size
        // to reach the title.
        const QByteArray picture = QByteArray("\0image/png\0\x03\0", 14) + QByteArray(300000, '\xff');

        QTest::newRow("2.2: three-letter frames")
            << id3Tag(2, 0, frame22("TT2", latin1Title) + frame22("TP1", utf16Artist) + QByteArray(32, '\0'))
            << Mp3Tags{u"아리랑"_s, u"김소월"_s, {}};
        // Flag 0x40 announces an extended header: a four-byte size of 6, then 6 bytes.
        QTest::newRow("2.3: a picture first, an extended header, padding")
            << id3Tag(3, 0x40, bigEndian(6, 4) + QByteArray(6, '\0') + frame23("APIC", picture)
                                   + frame23("TIT2", latin1Title) + frame23("TPE1", utf16Artist) + QByteArray(100, '\0'))
            << Mp3Tags{u"아리랑"_s, u"김소월"_s, {}};
        // Flag 0x80 unsynchronises the whole body. The title contains 0xFF, so a zero is inserted
        // after it that the reader must remove; ÿ in the expected title shows it was.
        QTest::newRow("2.3: the whole tag unsynchronised")
            << id3Tag(3, char(0x80), unsynchronised(frame23("TIT2", QByteArray("\0Caf\xe9 \xff", 7))
                                                    + frame23("TPE1", utf16Artist)))
            << Mp3Tags{u"Café ÿ"_s, u"김소월"_s, {}};
        // The compressed title (format flag 0x80) gives no title. The grouped artist frame (0x20)
        // carries one group byte before its text, which must be skipped.
        QTest::newRow("2.3: compressed and grouped frames")
            << id3Tag(3, 0, frame23("TIT2", QByteArray("\0\0\0\x10xyz", 7), char(0x80))
                                + frame23("TPE1", QByteArray("\x07") + utf16Artist, 0x20))
            << Mp3Tags{{}, u"김소월"_s, {}};
        // Format flags 0x03 mark an unsynchronised frame preceded by its four-byte data length. As
        // the expected tags show, several null-separated values come back joined by a space.
        QTest::newRow("2.4: unsynchronised frame with its data length, several values, UTF-16BE")
            << id3Tag(4, 0, frame24("TIT2", bigEndian(7, 4) + unsynchronised(QByteArray("\x02\0\xff\0\0\0b", 7)), 0x03)
                                + frame24("TPE1", QByteArray("\x03\xea\xb9\x80\0\xec\x9d\xb4", 8))
                                + frame24("TALB", utf16BeAlbum))
            << Mp3Tags{u"ÿ b"_s, u"김 이"_s, u"한"_s};
        // Cutting two bytes makes the frame's stated size run past the data, and the result must
        // be empty tags.
        QTest::newRow("frame running past the tag") << id3Tag(3, 0, frame23("TIT2", latin1Title)).chopped(2)
                                                     << Mp3Tags{};
        // The data starts without "ID3", so no tag is found.
        QTest::newRow("no tag") << QByteArray("\xff\xfb\x90\x00", 4) << Mp3Tags{};
    }

    void readsTagsOfOtherTaggers()
    {
        QFETCH(QByteArray, tag);
        QFETCH(Mp3Tags, expected);
        // The reader works on any QIODevice, so the bytes need no file.
        QBuffer file(&tag);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Mp3Tags tags = readId3v2Tags(file);
        QCOMPARE(tags.title, expected.title);
        QCOMPARE(tags.artist, expected.artist);
        QCOMPARE(tags.album, expected.album);
    }

    void untaggedFileHasEmptyTags()
    {
        const QString path = input(u"plain.mp3"_s);
        QVERIFY(copy(tone(u"mono-22050-1s.mp3"_s), path));
        {
            TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
            // Strips every tag and saves with none, so the copy carries no ID3 data at all.
            file.strip(TagLib::MPEG::File::AllTags);
            QVERIFY(file.save(TagLib::MPEG::File::NoTags, TagLib::File::StripOthers));
        }
        auto player = makePlayer();
        const Mp3File file = player->open(path);
        QVERIFY2(file.valid, qPrintable(file.error));
        QCOMPARE(file.tags, Mp3Tags{});
    }

    void playsOnceToTheEnd_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("44100 Hz stereo") << u"stereo-44100-1s.mp3"_s << 44100 << 2;
        QTest::newRow("22050 Hz mono") << u"mono-22050-1s.mp3"_s << 22050 << 1;
    }

    void playsOnceToTheEnd()
    {
        QFETCH(QString, name);
        QFETCH(int, rate);
        QFETCH(int, channels);
        const QString path = input(u"곡.mp3"_s);
        QVERIFY(copy(tone(name), path));
        // A tag is written before the audio, so the length check below also shows it is not
        // decoded as sound.
        QVERIFY(writeTags(path, utf(u"아리랑"_s), {}, {}, TagLib::String::UTF16, TagLib::ID3v2::v3));
        auto player = makePlayer();
        std::atomic<int> ends{0};
        player->setEndHandler([&] { ++ends; });

        QVERIFY(player->open(path).valid);
        QVERIFY(player->play());
        QCOMPARE(player->status(), Mp3Player::Status::Playing);
        // Playback runs on its own; the test waits up to 20 s for it to fall idle.
        QTRY_COMPARE_WITH_TIMEOUT(player->status(), Mp3Player::Status::Idle, 20000);

        QCOMPARE(ends.load(), 1);
        QCOMPARE(outputs(), QStringList{u"music-1.wav"_s});
        const WavFile wav = WavFile::read(output(1));
        QCOMPARE(wav.sampleRate, rate);
        QCOMPARE(wav.channels, channels);
        // The tag is not heard and the whole second is: the encoder's padding is all the slack.
        QVERIFY2(wav.seconds() > 0.95 && wav.seconds() < 1.1, qPrintable(QString::number(wav.seconds())));
        QVERIFY(wav.leadingSilence() < 0.1);
        // Confirms real tone, not silence.
        QVERIFY(wav.peak() > 8000);
        QCOMPARE(states(), (QStringList{u"play"_s, u"end"_s}));
        // The first music event carries the path that was opened.
        QCOMPARE(m_reader->events(u"music"_s).constFirst().value(u"file"_s).toString(), path);

        // Played once: nothing follows the end, and the file can be played again.
        QTest::qWait(300);
        QCOMPARE(outputs().size(), 1);
        // Plays again without reopening, which yields music-2.wav and a second end call.
        QVERIFY(player->play());
        QTRY_COMPARE_WITH_TIMEOUT(player->status(), Mp3Player::Status::Idle, 20000);
        QCOMPARE(outputs().size(), 2);
        QCOMPARE(ends.load(), 2);
    }

    void stopSilencesAtOnce()
    {
        const QString path = input(u"long.mp3"_s);
        QVERIFY(copy(tone(u"stereo-44100-4s.mp3"_s), path));
        auto player = makePlayer();
        std::atomic<int> ends{0};
        player->setEndHandler([&] { ++ends; });
        QVERIFY(player->open(path).valid);

        QVERIFY(player->play());
        // The WAV's appearance marks the start of playback.
        QTRY_VERIFY(QFile::exists(output(1)));   // the music has begun
        player->stop();

        // Back from stop(), the track is over: its file is complete and grows no more.
        QCOMPARE(player->status(), Mp3Player::Status::Idle);
        const double heard = WavFile::read(output(1)).seconds();
        // Under 3 s of a 4 s tone shows the stop cut it short.
        QVERIFY2(heard > 0 && heard < 3.0, qPrintable(QString::number(heard)));
        QTest::qWait(300);
        // Reading the same length after 300 ms shows the file stopped growing.
        QCOMPARE(WavFile::read(output(1)).seconds(), heard);
        QCOMPARE(outputs().size(), 1);
        // A stop does not call the end handler.
        QCOMPARE(ends.load(), 0);

        player->stop();   // idle: nothing to cut, nothing traced
        // The cut track is traced as "stop", not "end", and the second stop adds nothing.
        QCOMPARE(states(), (QStringList{u"play"_s, u"stop"_s}));
    }

    void playingAnotherFileStopsTheMusic()
    {
        const QString music = input(u"music.mp3"_s);
        const QString alarm = input(u"alarm.mp3"_s);
        QVERIFY(copy(tone(u"stereo-44100-4s.mp3"_s), music));
        QVERIFY(copy(tone(u"mono-22050-1s.mp3"_s), alarm));
        auto player = makePlayer();
        QVERIFY(player->open(music).valid);
        QVERIFY(player->play());
        QTRY_VERIFY(QFile::exists(output(1)));

        // A refused file leaves the music alone.
        QVERIFY(!player->open(input(u"missing.mp3"_s)).valid);
        QCOMPARE(player->status(), Mp3Player::Status::Playing);

        QVERIFY(player->open(alarm).valid);
        // Playing the new file stops the first one, which the trace shows as its own "stop" before
        // the next "play".
        QVERIFY(player->play());
        QTRY_COMPARE_WITH_TIMEOUT(player->status(), Mp3Player::Status::Idle, 20000);

        QVERIFY(WavFile::read(output(1)).seconds() < 3.0);
        QVERIFY(WavFile::read(output(2)).seconds() > 0.95);
        QStringList files;
        for (const QJsonObject &event : m_reader->events(u"music"_s))
            files << event.value(u"file"_s).toString();
        QCOMPARE(states(), (QStringList{u"play"_s, u"stop"_s, u"play"_s, u"end"_s}));
        // Every event names its file, so stop and end can each be tied to their track.
        QCOMPARE(files, (QStringList{music, music, alarm, alarm}));
    }

    void destroyingThePlayerStopsTheMusic()
    {
        const QString path = input(u"long.mp3"_s);
        QVERIFY(copy(tone(u"stereo-44100-4s.mp3"_s), path));
        auto player = makePlayer();
        QVERIFY(player->open(path).valid);
        QVERIFY(player->play());
        QTRY_VERIFY(QFile::exists(output(1)));

        // The player is destroyed while it is still playing.
        player.reset();

        // A file shorter than the 4 s tone shows that destroying the player ended playback.
        QVERIFY(WavFile::read(output(1)).seconds() < 3.0);
    }
};

// No GUI is needed, so the test runs on a plain core application.
QTEST_GUILESS_MAIN(TestMp3Player)
#include "tst_mp3player.moc"
