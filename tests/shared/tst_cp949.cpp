/*
 * Tests the CP949 conversions in both directions, plus cutCp949. toCp949 is checked against fixed
 * byte rows. fromCp949 is checked by round trips and against the system iconv for every two-byte
 * pair that starts with a lead byte from 0x81 to 0xFE. Invalid or cut-off bytes must decode to
 * U+FFFD without swallowing the character after them. cutCp949 must shorten a byte string to a
 * width without keeping half of a two-byte letter.
 */
#include "cp949.h"

#include <QTest>

#include <iconv.h>

using namespace Qt::StringLiterals;

class TestCp949 : public QObject
{
    Q_OBJECT

private slots:
    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii unchanged") << u"Vokari 2.0 <say>"_s << "Vokari 2.0 <say>"_ba;
        QTest::newRow("common hangul (EUC-KR range)")
            << u"보카리"_s << QByteArray::fromHex("bab8c4abb8ae");
        QTest::newRow("hangul only UHC holds") << u"똠뷁"_s << QByteArray::fromHex("8c6394ee");
        QTest::newRow("hanja and euro sign") << u"漢€"_s << QByteArray::fromHex("f9d3a2e6");
        QTest::newRow("chinese character outside the table")
            << u"a丟b"_s << "a?b"_ba;
        // A surrogate pair is one character, so it becomes one '?' and not one '?' for each UTF-16
        // unit.
        QTest::newRow("emoji is one question mark, not two")
            << u"x😀y"_s << "x?y"_ba;
        QTest::newRow("lone surrogates each one question mark")
            << (u"a"_s + QChar(0xD800) + u"b"_s + QChar(0xDC00)) << "a?b?"_ba;
        // 😀 and 丟 each give one 0x3F, and the two Hangul letters on either side keep their own two
        // bytes, 8C63 and BAB8.
        QTest::newRow("unmappable between hangul keeps both sides")
            << u"똠😀丟보"_s << QByteArray::fromHex("8c633f3fbab8");
        QTest::newRow("embedded nul kept") << (u"a"_s + QChar(0) + u"b"_s) << "a\0b"_ba;
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCp949(text), bytes);
    }

    void decodeRoundTrip()
    {
        const QString text = u"보카리 똠뷁 漢€ abc"_s;
        QCOMPARE(fromCp949(toCp949(text)), text);
        // Every syllable, in order, with ASCII between: each one's own two bytes, none shifted.
        QString syllables;
        // Runs over the whole precomposed block, 0xAC00 to 0xD7A3, which is 11172 syllables.
        for (char16_t c = 0xAC00; c <= 0xD7A3; ++c)
            syllables += QChar(c) + u"."_s;
        const QByteArray bytes = toCp949(syllables);
        // Each syllable plus '.' is two QChars and three bytes. So 11172 syllables give 22344
        // QChars, and 22344 / 2 * 3 = 33516 bytes; any shift would change this count.
        QCOMPARE(bytes.size(), syllables.size() / 2 * 3);
        QCOMPARE(fromCp949(bytes), syllables);
    }

    // Every lead and trail pair reads as iconv reads that pair alone.
    void everyPairAsIconvReadsIt()
    {
        const iconv_t reference = iconv_open("UTF-16LE", "CP949");
        QVERIFY(reference != reinterpret_cast<iconv_t>(-1));
        int pairs = 0;
        for (int lead = 0x81; lead <= 0xfe; ++lead) {
            for (int trail = 0; trail < 256; ++trail) {
                char input[2] = {char(lead), char(trail)};
                char16_t output[4] = {};
                char *in = input;
                char *out = reinterpret_cast<char *>(output);
                size_t inLeft = 2;
                size_t outLeft = sizeof(output);
                // Resets iconv's conversion state before each pair, so a pair that failed cannot
                // change how the next pair is read.
                iconv(reference, nullptr, nullptr, nullptr, nullptr);
                // A pair counts only when iconv used both input bytes and wrote exactly one
                // two-byte UTF-16 unit.
                const bool one = iconv(reference, &in, &inLeft, &out, &outLeft) != size_t(-1) && inLeft == 0
                                 && outLeft == sizeof(output) - 2;
                const QString read = fromCp949(QByteArrayView(input, 2));
                if (one) {
                    ++pairs;
                    QVERIFY2(read == QString(QChar(output[0])), qPrintable(QString::number(lead << 8 | trail, 16)));
                } else {
                    // For a pair iconv rejects, fromCp949 may give several characters or U+FFFD,
                    // but never one real character.
                    QVERIFY2(read.size() != 1 || read[0] == QChar::ReplacementCharacter,
                             qPrintable(QString::number(lead << 8 | trail, 16)));
                }
            }
        }
        iconv_close(reference);
        QVERIFY(pairs > 17000);   // the 2350 + 8822 syllables and the symbols and hanja
    }

    void decodeInvalid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString bad(QChar(0xFFFD));
        QTest::newRow("bad lead byte does not eat the ascii after it")
            << QByteArray::fromHex("ff41") << (bad + u"A"_s);
        // BA B8 is 보. C9 followed by 0A is not a letter, so C9 becomes U+FFFD and 0A is still read
        // as a line feed. The final BA has no trail byte and becomes a second U+FFFD.
        QTest::newRow("bad trail byte keeps the next character")
            << QByteArray::fromHex("bab8c90aba") << (u"보"_s + bad + u"\n"_s + bad);
        QTest::newRow("lead byte cut off at the end")
            << QByteArray::fromHex("41ba") << (u"A"_s + bad);
        // 0x80 is below every lead byte that everyPairAsIconvReadsIt tries, and on its own it must
        // give one U+FFFD.
        QTest::newRow("byte 0x80 alone") << QByteArray::fromHex("80") << bad;
        // glibc's table fails this pair with its position past the last byte.
        QTest::newRow("pair a2e8 at the end") << QByteArray::fromHex("a2e8") << (bad + bad);
    }

    void decodeInvalid()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(fromCp949(bytes), text);
    }

    void cut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("width");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray bokari = toCp949(u"보카리"_s);
        // 보카리 is six bytes. Width 5 would end inside 리, so only the first four bytes are kept.
        QTest::newRow("odd width drops the split letter") << bokari << qsizetype(5) << bokari.left(4);
        QTest::newRow("even width cuts between letters") << bokari << qsizetype(4) << bokari.left(4);
        QTest::newRow("width one holds no letter") << bokari << qsizetype(1) << QByteArray();
        QTest::newRow("wide enough keeps all") << bokari << qsizetype(40) << bokari;
        QTest::newRow("zero width") << bokari << qsizetype(0) << QByteArray();
        QTest::newRow("mixed ascii and hangul")
            << toCp949(u"a똠b뷁"_s) << qsizetype(5) << toCp949(u"a똠b"_s);
        QTest::newRow("trail byte that looks like a lead byte")
            // 뷁 is 94 EE: EE must not start a new letter after the cut
            << toCp949(u"뷁뷁"_s) << qsizetype(3) << toCp949(u"뷁"_s);
        // Twenty 가 make forty bytes. Width 30 holds exactly 15 letters, while width 29 would split
        // the fifteenth letter, so only 14 are kept.
        QTest::newRow("forty bytes of hangul cut to thirty keep fifteen letters")
            << toCp949(QString(20, u'가')) << qsizetype(30) << toCp949(QString(15, u'가'));
        QTest::newRow("forty bytes of hangul cut to 29 keep fourteen letters")
            << toCp949(QString(20, u'가')) << qsizetype(29) << toCp949(QString(14, u'가'));
    }

    void cut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, width);
        QFETCH(QByteArray, expected);
        QCOMPARE(cutCp949(bytes, width), expected);
    }
};

QTEST_GUILESS_MAIN(TestCp949)
#include "tst_cp949.moc"
