/*
 * Table-driven checks of what messageSsml keeps from an SSML message. The speak root goes, and
 * marks, breaks and known elements with known attributes stay, re-escaped. Unknown elements and
 * audio leave only their text, sub becomes its alias, and a message that does not parse is escaped
 * whole. With the spelling flag the result is wrapped in a characters say-as. characterSsml and
 * keySsml are checked on single characters and key names.
 */
#include "messagessml.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestMessageSsml : public QObject
{
    Q_OBJECT

private slots:
    void message_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ssml");

        QTest::newRow("root dropped, marks and breaks kept")
            << u"<speak>하나<mark name=\"__spd_id_0\"/> 둘<break time=\"300ms\"/></speak>"_s
            << u"하나<mark name=\"__spd_id_0\"/> 둘<break time=\"300ms\"/>"_s;
        QTest::newRow("an unknown element goes, its text stays")
            << u"<speak><emoji kind=\"smile\">글</emoji>자</speak>"_s << u"글자"_s;
        QTest::newRow("only known attributes, values escaped again")
            << u"<speak><prosody rate=\"fast\" onload=\"x\">a</prosody><mark name=\"a&quot;&lt;b\"/></speak>"_s
            << u"<prosody rate=\"fast\">a</prosody><mark name=\"a&quot;&lt;b\"/>"_s;
        QTest::newRow("text escaped again")
            << u"<speak>a &lt; b &amp; c</speak>"_s << u"a &lt; b &amp; c"_s;
        QTest::newRow("sub says its alias")
            << u"<speak><sub alias=\"세계 보건 기구\">W<emphasis>H</emphasis>O</sub>입니다</speak>"_s
            << u"세계 보건 기구입니다"_s;
        QTest::newRow("audio leaves its text")
            << u"<speak><audio src=\"ding.wav\">딩동</audio></speak>"_s << u"딩동"_s;
        // Content inside a mark is not dropped; it follows the mark, which is written
        // self-closing.
        QTest::newRow("a mark with content is written empty")
            << u"<speak><mark name=\"a\">x</mark>b</speak>"_s << u"<mark name=\"a\"/>xb"_s;
        QTest::newRow("plain text") << u"3시 30분"_s << u"3시 30분"_s;
        // The bare < and & make the message unparsable, so nothing is taken as markup: the speak
        // tag itself comes out escaped.
        QTest::newRow("not well-formed: said as it stands")
            << u"<speak>3 < 4 & 5"_s << u"&lt;speak&gt;3 &lt; 4 &amp; 5"_s;
    }

    void message()
    {
        QFETCH(QString, message);
        QFETCH(QString, ssml);
        QCOMPARE(messageSsml(message, false), ssml);
    }

    void spellingSaysEachLetter()
    {
        QCOMPARE(messageSsml(u"<speak>ab<mark name=\"m\"/></speak>"_s, true),
                 u"<say-as interpret-as=\"characters\">ab<mark name=\"m\"/></say-as>"_s);
    }

    void charactersAndKeys()
    {
        QCOMPARE(characterSsml(u"<"_s), u"<say-as interpret-as=\"tts:char\">&lt;</say-as>"_s);
        // Underscores split a key name into words, and a one-letter part is said as a character,
        // so shift_a gives shift and then a.
        QCOMPARE(keySsml(u"shift_a"_s), u"shift <say-as interpret-as=\"tts:char\">a</say-as>"_s);
        QCOMPARE(keySsml(u"control_alt_delete"_s), u"control alt delete"_s);
        QCOMPARE(keySsml(u"kp-enter"_s), u"kp enter"_s);
        // A name with no separator stays whole, even though it names the separator.
        QCOMPARE(keySsml(u"underscore"_s), u"underscore"_s);
    }
};

QTEST_GUILESS_MAIN(TestMessageSsml)
#include "tst_messagessml.moc"
