/*
 * Tests the byte layout of the settings record. encodeSettings turns a TSettings into
 * SettingsRecordSize bytes, and decodeSettings reads them back; an optional second argument to
 * encodeSettings supplies the bytes that unchanged fields keep. Integers are 32-bit little-endian,
 * and booleans are 32-bit values that read as true when non-zero and are written as -1 or 0. Texts
 * are a length byte followed by CP949 bytes up to a fixed width. The tests pin each field's
 * offset, the cutting of long texts, byte-for-byte round trips of arbitrary records, and which
 * fields applySettingsDefaults overwrites.
 */
#include "settingsrecord.h"

#include "cp949.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <functional>

using namespace Qt::StringLiterals;

using Setter = std::function<void(TSettings &)>;
// Registered as a metatype so a QTest data column can hold a function that sets one field.
Q_DECLARE_METATYPE(Setter)

namespace {

// The four little-endian bytes of value, the way the record stores every integer; for example
// 0x11223344 gives 44 33 22 11.
QByteArray int32Bytes(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray textBytes(const QByteArray &cp949)
{
    // A stored text is one length byte followed by the bytes themselves; the length counts bytes,
    // not letters.
    return char(cp949.size()) + cp949;
}

QString hangul(int letters)
{
    // Thirty distinct letters, each two bytes in CP949, so hangul(n) is n letters and 2n bytes;
    // the tests use at most 20.
    static const QString alphabet = u"가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노"_s;
    return alphabet.left(letters);
}

QByteArray randomRecord(quint32 seed)
{
    // A fixed seed gives the same record on every run, so a failure can be repeated.
    QRandomGenerator random(seed);
    QByteArray record(SettingsRecordSize, '\0');
    for (char &c : record)
        c = char(random.bounded(256));
    return record;
}

// record with every bool32 written as -1 or 0 by its truth.
QByteArray withTidyBooleans(QByteArray record)
{
    // The offsets of the boolean fields, the same ones the offset table below checks with four
    // 0xff bytes; each is read as a signed little-endian value and written back as -1 when
    // non-zero and 0 otherwise, which is what an encode produces.
    for (qsizetype offset : {4, 8, 12, 16, 20, 28, 68, 72, 76, 84, 344, 348, 364, 452, 492, 540, 544, 548, 1332,
                             1336, 1344, 1348, 1352, 1356, 1360})
        qToLittleEndian<qint32>(qFromLittleEndian<qint32>(record.constData() + offset) != 0 ? -1 : 0,
                                record.data() + offset);
    return record;
}

} // namespace

class TestSettingsRecord : public QObject
{
    Q_OBJECT

private slots:
    // Each field alone, so a field written at the wrong place or read into the wrong member shows.
    void fieldsSitAtTheirOffsets_data()
    {
        // Each row sets one field on a default TSettings and gives the offset where it must land
        // and the exact bytes it must produce there.
        QTest::addColumn<Setter>("set");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");

        // Four different byte values, so a swapped byte order or a shifted offset changes the
        // result.
        const QByteArray int32 = int32Bytes(0x11223344);
        // A true boolean is written as -1, all four bytes 0xff.
        const QByteArray yes("\xff\xff\xff\xff", 4);
        // full(width) fills a text field to exactly its width with one-byte letters; fullBytes
        // gives the same text as stored, with width as its length byte.
        auto full = [](int width) { return QString(width, u'x'); };
        auto fullBytes = [](int width) { return textBytes(QByteArray(width, 'x')); };

        QTest::newRow("language") << Setter([](TSettings &s) { s.language = 0x11223344; }) << 0 << int32;
        QTest::newRow("voiceFeedback") << Setter([](TSettings &s) { s.voiceFeedback = true; }) << 4 << yes;
        QTest::newRow("balloonWhileSpeaking") << Setter([](TSettings &s) { s.balloonWhileSpeaking = true; }) << 8 << yes;
        QTest::newRow("saveEvents") << Setter([](TSettings &s) { s.saveEvents = true; }) << 12 << yes;
        QTest::newRow("greetingAtStart") << Setter([](TSettings &s) { s.greetingAtStart = true; }) << 16 << yes;
        QTest::newRow("startWithFunctions") << Setter([](TSettings &s) { s.startWithFunctions = true; }) << 20 << yes;
        QTest::newRow("timeEveryMinutes") << Setter([](TSettings &s) { s.timeEveryMinutes = 0x11223344; }) << 24 << int32;
        QTest::newRow("sayAmPm") << Setter([](TSettings &s) { s.sayAmPm = true; }) << 28 << yes;
        // A multi-byte name checks the conversion as well as the offset; the expected bytes are
        // its length byte and its CP949 bytes.
        QTest::newRow("sponsorName 보카리")
            << Setter([](TSettings &s) { s.sponsorName = u"보카리"_s; }) << 32
            << QByteArray("\x06\xba\xb8\xc4\xab\xb8\xae");
        QTest::newRow("sentenceEveryMinutes") << Setter([](TSettings &s) { s.sentenceEveryMinutes = 0x11223344; }) << 64 << int32;
        QTest::newRow("shuffleSentences") << Setter([](TSettings &s) { s.shuffleSentences = true; }) << 68 << yes;
        QTest::newRow("repeatSentences") << Setter([](TSettings &s) { s.repeatSentences = true; }) << 72 << yes;
        QTest::newRow("popupSentence") << Setter([](TSettings &s) { s.popupSentence = true; }) << 76 << yes;
        QTest::newRow("popupPosition") << Setter([](TSettings &s) { s.popupPosition = 0x11223344; }) << 80 << int32;
        QTest::newRow("alarmSound") << Setter([](TSettings &s) { s.alarmSound = true; }) << 84 << yes;
        // alarmMusic at 88 holds 1 + 250 bytes, up to 338; one pad byte follows before the next
        // field at 340.
        QTest::newRow("alarmMusic") << Setter([=](TSettings &s) { s.alarmMusic = full(250); }) << 88 << fullBytes(250);
        QTest::newRow("mp3MentStartAfterMinutes") << Setter([](TSettings &s) { s.mp3MentStartAfterMinutes = 0x11223344; }) << 340 << int32;
        QTest::newRow("shuffleMP3") << Setter([](TSettings &s) { s.shuffleMP3 = true; }) << 344 << yes;
        QTest::newRow("repeatMP3") << Setter([](TSettings &s) { s.repeatMP3 = true; }) << 348 << yes;
        QTest::newRow("rssEveryMinutes") << Setter([](TSettings &s) { s.rssEveryMinutes = 0x11223344; }) << 352 << int32;
        QTest::newRow("rssArticleChoice") << Setter([](TSettings &s) { s.rssArticleChoice = 0x11223344; }) << 356 << int32;
        QTest::newRow("rssReadMode") << Setter([](TSettings &s) { s.rssReadMode = 0x11223344; }) << 360 << int32;
        QTest::newRow("rssKeywordsOnly") << Setter([](TSettings &s) { s.rssKeywordsOnly = true; }) << 364 << yes;
        QTest::newRow("rssKeywords") << Setter([=](TSettings &s) { s.rssKeywords = full(80); }) << 368 << fullBytes(80);
        QTest::newRow("rssReadGuide") << Setter([](TSettings &s) { s.rssReadGuide = true; }) << 452 << yes;
        QTest::newRow("serverIP") << Setter([=](TSettings &s) { s.serverIP = full(25); }) << 456 << fullBytes(25);
        // serverIP at 456 takes 1 + 25 bytes, so serverPort starts at 482; with 1 + 6 bytes it
        // ends at 488, and three pad bytes lead to 492.
        QTest::newRow("serverPort") << Setter([=](TSettings &s) { s.serverPort = full(6); }) << 482 << fullBytes(6);
        QTest::newRow("balloonOnNetworkMessage") << Setter([](TSettings &s) { s.balloonOnNetworkMessage = true; }) << 492 << yes;
        QTest::newRow("relayIP") << Setter([=](TSettings &s) { s.relayIP = full(25); }) << 496 << fullBytes(25);
        QTest::newRow("relayPort") << Setter([=](TSettings &s) { s.relayPort = full(6); }) << 522 << fullBytes(6);
        QTest::newRow("relayOption") << Setter([](TSettings &s) { s.relayOption = 0x11223344; }) << 532 << int32;
        QTest::newRow("clipboardEverySeconds") << Setter([](TSettings &s) { s.clipboardEverySeconds = 0x11223344; }) << 536 << int32;
        QTest::newRow("clipboardTTS") << Setter([](TSettings &s) { s.clipboardTTS = true; }) << 540 << yes;
        QTest::newRow("clipboardUseProtocol") << Setter([](TSettings &s) { s.clipboardUseProtocol = true; }) << 544 << yes;
        QTest::newRow("clipboardVoiceCommand") << Setter([](TSettings &s) { s.clipboardVoiceCommand = true; }) << 548 << yes;
        QTest::newRow("shutdownAmPm") << Setter([](TSettings &s) { s.shutdownAmPm = 0x11223344; }) << 552 << int32;
        QTest::newRow("shutdownHour") << Setter([](TSettings &s) { s.shutdownHour = 0x11223344; }) << 556 << int32;
        QTest::newRow("shutdownMinute") << Setter([](TSettings &s) { s.shutdownMinute = 0x11223344; }) << 560 << int32;
        // assistantName holds 1 + 10 bytes from 564, so the three 250-wide addresses follow at
        // 575, 826 and 1077, each 251 bytes apart.
        QTest::newRow("assistantName") << Setter([=](TSettings &s) { s.assistantName = full(10); }) << 564 << fullBytes(10);
        QTest::newRow("homepageURL") << Setter([=](TSettings &s) { s.homepageURL = full(250); }) << 575 << fullBytes(250);
        QTest::newRow("weatherURL") << Setter([=](TSettings &s) { s.weatherURL = full(250); }) << 826 << fullBytes(250);
        QTest::newRow("emailURL") << Setter([=](TSettings &s) { s.emailURL = full(250); }) << 1077 << fullBytes(250);
        QTest::newRow("unidentifiedCommand") << Setter([](TSettings &s) { s.unidentifiedCommand = 0x11223344; }) << 1328 << int32;
        QTest::newRow("timeAnnouncement") << Setter([](TSettings &s) { s.timeAnnouncement = true; }) << 1332 << yes;
        QTest::newRow("sponsorSignal") << Setter([](TSettings &s) { s.sponsorSignal = true; }) << 1336 << yes;
        QTest::newRow("userFunction") << Setter([](TSettings &s) { s.userFunction = 0x11223344; }) << 1340 << int32;
        QTest::newRow("clipboardTTSCopy") << Setter([](TSettings &s) { s.clipboardTTSCopy = true; }) << 1344 << yes;
        QTest::newRow("appMessageMode") << Setter([](TSettings &s) { s.appMessageMode = true; }) << 1348 << yes;
        QTest::newRow("serverMode") << Setter([](TSettings &s) { s.serverMode = true; }) << 1352 << yes;
        QTest::newRow("relayMode") << Setter([](TSettings &s) { s.relayMode = true; }) << 1356 << yes;
        // The last field, four bytes at 1360, ends the record at 1364 bytes.
        QTest::newRow("shutdownScheduled") << Setter([](TSettings &s) { s.shutdownScheduled = true; }) << 1360 << yes;
    }

    void fieldsSitAtTheirOffsets()
    {
        QFETCH(Setter, set);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);

        TSettings settings;
        set(settings);
        // Every byte outside the field must be zero, so a default TSettings encodes to zeros and a
        // field must not spill into its neighbours.
        QByteArray expected(SettingsRecordSize, '\0');
        expected.replace(offset, bytes.size(), bytes);

        // Checks both directions: the encode gives the bytes, and decoding those bytes gives back
        // the same settings.
        QCOMPARE(encodeSettings(settings), expected);
        QVERIFY(decodeSettings(expected) == settings);
    }

    void booleansReadNonZeroAsTrue_data()
    {
        // Each row stores a 32-bit value where shutdownScheduled sits, at 1360, and gives the
        // boolean it must read as.
        QTest::addColumn<qint32>("stored");
        QTest::addColumn<bool>("value");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("-1") << -1 << true;
        QTest::newRow("1") << 1 << true;
        // Values whose low bytes are zero show that all four bytes are tested, not only the first.
        QTest::newRow("only the top bit") << qint32(0x80000000u) << true;
        QTest::newRow("only the top byte") << 0x01000000 << true;
    }

    void booleansReadNonZeroAsTrue()
    {
        QFETCH(qint32, stored);
        QFETCH(bool, value);
        QByteArray record(SettingsRecordSize, '\0');
        qToLittleEndian(stored, record.data() + 1360);

        const TSettings settings = decodeSettings(record);
        QCOMPARE(settings.shutdownScheduled, value);

        // Written afresh, a boolean is -1 or 0 whatever it was read from.
        const QByteArray written = encodeSettings(settings);
        // Any true value is written back as -1, whatever was stored.
        QCOMPARE(qFromLittleEndian<qint32>(written.constData() + 1360), value ? -1 : 0);
    }

    void textsAreCutToTheirWidth_data()
    {
        QTest::addColumn<Setter>("set");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("kept");

        // Each letter takes two bytes, so 30 bytes hold 15 of the 20 letters.
        QTest::newRow("20 letters in the 30-byte sponsor name keep 15")
            << Setter([](TSettings &s) { s.sponsorName = hangul(20); }) << 32 << hangul(15);
        QTest::newRow("6 letters in the 10-byte assistant name keep 5")
            << Setter([](TSettings &s) { s.assistantName = hangul(6); }) << 564 << hangul(5);
        // 'a' takes one byte and four letters take eight, 9 in all; a fifth letter would need
        // bytes 10 and 11 of a 10-byte field, so it is dropped and one byte stays unused.
        QTest::newRow("a letter that would straddle the end is dropped whole")
            << Setter([](TSettings &s) { s.assistantName = u"a"_s + hangul(5); }) << 564 << u"a"_s + hangul(4);
        // 13 letters need 26 bytes, but the 25-byte field fits only 12 letters in 24 bytes.
        QTest::newRow("odd width keeps the last whole letter")
            << Setter([](TSettings &s) { s.serverIP = hangul(13); }) << 456 << hangul(12);
        QTest::newRow("plain text cut at the width")
            << Setter([](TSettings &s) { s.relayPort = u"12345678"_s; }) << 522 << u"123456"_s;
        // 80 one-byte letters fill rssKeywords exactly, with nothing cut.
        QTest::newRow("exactly the width is kept whole")
            << Setter([](TSettings &s) { s.rssKeywords = QString(80, u'k'); }) << 368 << QString(80, u'k');
    }

    void textsAreCutToTheirWidth()
    {
        QFETCH(Setter, set);
        QFETCH(int, offset);
        QFETCH(QString, kept);

        TSettings settings;
        set(settings);
        const QByteArray record = encodeSettings(settings);
        // The field must hold the kept text's length byte and CP949 bytes, starting at its offset.
        const QByteArray keptBytes = toCp949(kept);
        QCOMPARE(record.mid(offset, 1 + keptBytes.size()), textBytes(keptBytes));

        // What the window keeps in memory matches what the file says.
        TSettings fitted = settings;
        // fitSettingsTexts must cut the texts in memory the same way the encode cuts them; both
        // the decoded record and a fresh encode must agree with it.
        fitSettingsTexts(fitted);
        QVERIFY(decodeSettings(record) == fitted);
        QCOMPARE(encodeSettings(fitted), record);
    }

    void lengthBeyondTheWidthReadsTheWidth()
    {
        // Every byte is 'z', including the pads, so a text reads as z's.
        QByteArray record(SettingsRecordSize, 'z');
        // A length byte of 200 in a 10-byte field; the decode reads only the field's own 10 bytes.
        record[564] = char(200);
        QCOMPARE(decodeSettings(record).assistantName, QString(10, u'z'));
    }

    // Any 1364 bytes are a valid record; read and written back unchanged they must come out the
    // same, pads, filler, oversized lengths and broken code page bytes included; only a true
    // boolean stored as something else than -1 comes back as -1.
    void unchangedRecordIsWrittenBackByteForByte_data()
    {
        // Three random records and one built from the defaults.
        QTest::addColumn<QByteArray>("record");
        for (quint32 seed : {1u, 2u, 3u})
            QTest::addRow("random bytes, seed %u", seed) << randomRecord(seed);

        TSettings settings;
        // The folder only shapes the defaults that depend on it.
        applySettingsDefaults(settings, u"/opt/vokari"_s);
        QByteArray tidy = encodeSettings(settings);
        // Every pad byte between fields is set to 0xcc, so a pad the encode rewrites shows; for
        // example sponsorName ends at 32 + 31 = 63, and rssKeywords at 368 + 81 = 449 leaves 449
        // to 451 before 452.
        for (int pad : {63, 339, 449, 450, 451, 489, 490, 491, 529, 530, 531})
            tidy[pad] = char(0xcc);
        // The default sponsorName takes 1 + 6 bytes, so its unused bytes run from 32 + 7 = 39 up
        // to the pad at 63, 24 bytes.
        tidy.replace(32 + 7, 24, QByteArray(24, char(0xcd)));   // filler after 보카리
        tidy[4] = 1;                                             // a true that is not -1
        QTest::newRow("defaults with garbage pads and filler") << tidy;
    }

    void unchangedRecordIsWrittenBackByteForByte()
    {
        QFETCH(QByteArray, record);
        // The original bytes are passed as the image, so every field equal to what was decoded
        // keeps its stored bytes, and only booleans are rewritten as -1 or 0.
        QCOMPARE(encodeSettings(decodeSettings(record), record), withTidyBooleans(record));
    }

    void changedFieldsRewriteOnlyTheirOwnBytes()
    {
        // One text, one boolean and one integer are changed below.
        const QByteArray image = randomRecord(7);
        TSettings settings = decodeSettings(image);
        settings.assistantName = u"나비"_s;
        settings.relayMode = !settings.relayMode;
        settings.shutdownHour = 7;

        QByteArray expected = withTidyBooleans(image);
        // A changed text rewrites its whole 11-byte span: the new length byte and bytes, then
        // zeros in place of the old bytes.
        expected.replace(564, 11, QByteArray("\x04\xb3\xaa\xba\xf1", 5).leftJustified(11, '\0'));
        // The flipped boolean is written as -1 or 0 by its new value.
        expected.replace(1356, 4, int32Bytes(settings.relayMode ? -1 : 0));
        expected.replace(556, 4, int32Bytes(7));
        // Every other byte must match the tidied image, so changes touch only their own fields.
        QCOMPARE(encodeSettings(settings, image), expected);
    }

    void defaultsLeaveTheFieldsWithoutOne()
    {
        // With every byte 0x05, each integer reads as 0x05050505, each boolean as true and each
        // text with a length of 5, so a field the defaults leave alone stays visibly off any
        // default.
        TSettings settings = decodeSettings(QByteArray(SettingsRecordSize, '\x05'));
        const TSettings before = settings;
        // The folder has a multi-byte name, which the homepage default has to carry into a file
        // URL.
        applySettingsDefaults(settings, u"/opt/보카리"_s);

        TSettings expected = before;
        expected.language = 1;
        expected.voiceFeedback = expected.balloonWhileSpeaking = expected.saveEvents = false;
        expected.timeEveryMinutes = 10;
        expected.sayAmPm = true;
        expected.sponsorName = u"보카리"_s;
        expected.sentenceEveryMinutes = 5;
        expected.shuffleSentences = expected.repeatSentences = false;
        expected.alarmSound = true;
        expected.alarmMusic = QString();
        expected.mp3MentStartAfterMinutes = 1;
        expected.shuffleMP3 = expected.repeatMP3 = false;
        expected.rssEveryMinutes = 30;
        expected.rssArticleChoice = 1;
        expected.rssReadMode = 2;
        expected.rssKeywordsOnly = false;
        expected.rssKeywords = QString();
        expected.rssReadGuide = true;
        expected.serverIP = QString();
        expected.serverPort = u"80"_s;
        expected.balloonOnNetworkMessage = false;
        expected.relayIP = u"127.0.0.1"_s;
        expected.relayPort = u"80"_s;
        expected.shutdownAmPm = 2;
        expected.shutdownHour = 11;
        expected.shutdownMinute = 0;
        expected.assistantName = u"나비"_s;
        // The homepage default is a file URL to help/index.html under the given folder, with the
        // folder's non-ASCII letters percent-encoded.
        expected.homepageURL = u"file:///opt/%EB%B3%B4%EC%B9%B4%EB%A6%AC/help/index.html"_s;
        expected.weatherURL = u"https://weather.naver.com/"_s;
        expected.emailURL = u"https://mail.naver.com/"_s;
        expected.unidentifiedCommand = 1;
        expected.timeAnnouncement = expected.sponsorSignal = true;
        expected.userFunction = 1;
        expected.appMessageMode = expected.serverMode = expected.relayMode = expected.shutdownScheduled = false;
        // Everything not set above (greetingAtStart, popupPosition, relayOption, the clipboard
        // fields, ...) keeps what was read.
        QVERIFY(settings == expected);
    }
};

QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "tst_settingsrecord.moc"
