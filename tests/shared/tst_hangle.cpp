/*
 * Tests the Hangul helpers on the precomposed syllable block U+AC00 to U+D7A3. decompose writes
 * each syllable as its letters and copies every other character. splitSyllable and joinSyllable
 * convert between a syllable and its initial, medial and final indexes. vocative adds 아 or 야
 * depending on how the name ends.
 */
#include "hangle.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestHangle : public QObject
{
    Q_OBJECT

private slots:
    void decomposeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("letters");
        // A syllable with no final still takes three characters, with a blank in the final's
        // place.
        QTest::newRow("first syllable, no final is a blank") << u"가"_s << u"ㄱㅏ "_s;
        QTest::newRow("last syllable") << u"힣"_s << u"ㅎㅣㅎ"_s;
        QTest::newRow("compound final and medial") << u"뷁"_s << u"ㅂㅞㄺ"_s;
        QTest::newRow("double initial and compound final") << u"쌇"_s << u"ㅆㅏㅀ"_s;
        QTest::newRow("mixed text keeps everything else")
            << u"Hi 나비, 사랑!"_s << u"Hi ㄴㅏ ㅂㅣ , ㅅㅏ ㄹㅏㅇ!"_s;
        QTest::newRow("just outside the syllable block")
            << (QString(QChar(0xABFF)) + QChar(0xD7A4)) << (QString(QChar(0xABFF)) + QChar(0xD7A4));
        QTest::newRow("letters and emoji copied") << u"ㄱㅏ😀"_s << u"ㄱㅏ😀"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void decomposeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, letters);
        QCOMPARE(decompose(text), letters);
    }

    // Every syllable splits into parts in range that join back to it; nothing else splits.
    void syllableParts()
    {
        for (char16_t code = 0xAC00; code <= 0xD7A3; ++code) {
            HangulSyllable parts;
            QVERIFY(splitSyllable(QChar(code), &parts));
            // 19 initials × 21 medials × 28 finals (the final count includes "no final") gives the
            // 11172 syllables in the block.
            QVERIFY(parts.initial < 19 && parts.medial < 21 && parts.final < 28);
            QCOMPARE(joinSyllable(parts), QChar(code));
        }
        HangulSyllable parts;
        QVERIFY(splitSyllable(u'닭', &parts));
        QCOMPARE(parts, (HangulSyllable{3, 0, 9}));        // ㄷ ㅏ ㄺ
        const HangulSyllable before = parts;
        for (const QChar c : {QChar(0xABFF), QChar(0xD7A4), QChar(u'ㄱ'), QChar(u'a')}) {
            // When a split fails, the parts record passed in must be left exactly as it was.
            QVERIFY(!splitSyllable(c, &parts));
            QCOMPARE(parts, before);
        }
    }

    void vocativeParticle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no final takes ya") << u"나비"_s << u"나비야"_s;
        QTest::newRow("simple final takes a") << u"사랑"_s << u"사랑아"_s;
        // A compound final such as ㄺ takes 야, the same as no final. A double consonant final such
        // as ㅆ in the next row takes 아.
        QTest::newRow("compound final takes ya") << u"닭"_s << u"닭야"_s;
        QTest::newRow("last syllable of the block takes a") << u"보카힣"_s << u"보카힣아"_s;
        QTest::newRow("double consonant final takes a") << u"있"_s << u"있아"_s;
        QTest::newRow("only the last syllable counts") << u"사랑나비"_s << u"사랑나비야"_s;
        // When the name ends in a bare letter, ㄱ takes 아 while ㄳ and ㅏ take 야.
        QTest::newRow("bare consonant letter takes a") << u"보카ㄱ"_s << u"보카ㄱ아"_s;
        QTest::newRow("bare compound letter takes ya") << u"보카ㄳ"_s << u"보카ㄳ야"_s;
        QTest::newRow("bare vowel letter takes ya") << u"보카ㅏ"_s << u"보카ㅏ야"_s;
        // A name whose last character is not Hangul takes 야, even when it ends in a consonant
        // sound. An empty name gives 야 alone.
        QTest::newRow("latin takes ya") << u"Vokari"_s << u"Vokari야"_s;
        QTest::newRow("latin ending in a consonant still takes ya") << u"Jin"_s << u"Jin야"_s;
        QTest::newRow("empty name") << QString() << u"야"_s;
    }

    void vocativeParticle()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(vocative(name), expected);
    }
};

QTEST_GUILESS_MAIN(TestHangle)
#include "tst_hangle.moc"
