/*
 * Tests sapiToSsml, which turns SAPI-style markup into SSML, and splitSsml, which breaks SSML into
 * SpeechChunk values of text, silence or marks. Every translated output is parsed by xmlError
 * inside a <speak> root, so any string the translator returns must be well-formed XML. The fuzz
 * and timing slots feed random, mutated and very long inputs through the translator and then the
 * splitter; languageForLangId is checked against a table of numeric language IDs.
 */
#include "sapitossml.h"
#include "speechchunk.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// The error of an SSML fragment as espeak-ng would see it inside <speak>; empty when well-formed.
QString xmlError(const QString &fragment)
{
    // The wrapping root lets a fragment that is only text, or holds several sibling elements,
    // parse as one document.
    QXmlStreamReader reader(u"<speak>"_s + fragment + u"</speak>"_s);
    while (!reader.atEnd())
        reader.readNext();
    // A reader that has run to the end with no error yields an empty string, and the slots use
    // that emptiness as their pass condition.
    return reader.hasError() ? reader.errorString() : QString();
}

// The text of an SSML fragment with its markup taken away and entities resolved.
QString textOf(const QString &fragment)
{
    QXmlStreamReader reader(u"<speak>"_s + fragment + u"</speak>"_s);
    QString text;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::Characters)
            text += reader.text();
    return text;
}

// Builds the long inputs for the timing rows; a count of zero or less gives an empty string.
QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

// QTest calls this overload when printing SpeechChunk values in a failed QCOMPARE.
char *toString(const SpeechChunk &chunk)
{
    // A chunk with empty SSML is printed by its silence length, and its text otherwise gets a
    // marker when it ends a clause.
    const QString text = chunk.ssml.isEmpty() ? u"[silence %1 ms]"_s.arg(chunk.silenceMs)
                                              : chunk.ssml + (chunk.clauseEnd ? u" [clause end]"_s : QString());
    return QTest::toString(text);
}

class TestSapiToSsml : public QObject
{
    Q_OBJECT

private slots:
    void translate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ssml");

        QTest::newRow("empty") << QString() << QString();
        // Input that does not start with '<' is treated as plain text: every special character is
        // escaped and nothing is read as markup.
        QTest::newRow("plain text is escaped whole")
            << u"3 < 4 & \"a\" 'b' > 2"_s << u"3 &lt; 4 &amp; &quot;a&quot; &apos;b&apos; &gt; 2"_s;
        QTest::newRow("plain text keeps its tags as text")
            << u"안녕 <silence msec=\"500\"/>"_s << u"안녕 &lt;silence msec=&quot;500&quot;/&gt;"_s;
        // Entities in plain text are not resolved, so the '&' itself is escaped.
        QTest::newRow("plain text keeps entities as written") << u"a &amp; b"_s << u"a &amp;amp; b"_s;

        QTest::newRow("silence") << u"<silence msec=\"2000\"/>보카리"_s << u"<break time=\"2000ms\"/>보카리"_s;
        // Tag and attribute names are matched without regard to case, and attribute values may be
        // unquoted.
        QTest::newRow("upper case, unquoted") << u"<SILENCE MSEC=500/>안녕"_s << u"<break time=\"500ms\"/>안녕"_s;
        QTest::newRow("single quotes, spaces") << u"<silence  msec = '300' />x"_s << u"<break time=\"300ms\"/>x"_s;
        // A silence with no length produces no break at all.
        QTest::newRow("silence without length") << u"<silence/>x"_s << u"x"_s;

        // The expected percentages fit 3^(level/10): 10 gives 300%, 5 gives 173% and -5 gives 58%.
        QTest::newRow("absspeed") << u"<rate absspeed=\"10\">빠르게</rate> 보통"_s
                                  << u"<prosody rate=\"300%\">빠르게</prosody> 보통"_s;
        QTest::newRow("speed") << u"<rate speed=\"-5\">느리게</rate>"_s << u"<prosody rate=\"58%\">느리게</prosody>"_s;
        // Nested prosody rates multiply, as the neural tests show, so the inner 173% on top of the
        // outer 173% gives about 300%, the level 5 + 5 = 10.
        QTest::newRow("speed adds to the enclosing rate")
            << u"<rate absspeed=\"5\">a<rate speed=\"5\">b</rate></rate>"_s
            << u"<prosody rate=\"173%\">a<prosody rate=\"173%\">b</prosody></prosody>"_s;
        // An absolute level inside another rate still needs an inner value that undoes the outer
        // one: 173% × 58% ≈ 100%, which is level 0.
        QTest::newRow("absspeed inside a rate is absolute")
            << u"<RATE ABSSPEED=5>a<Rate AbsSpeed=0>b</rate></RATE>"_s
            << u"<prosody rate=\"173%\">a<prosody rate=\"58%\">b</prosody></prosody>"_s;
        QTest::newRow("rate clamped to -10..10") << u"<rate absspeed=\"99\">x</rate>"_s
                                                 << u"<prosody rate=\"300%\">x</prosody>"_s;
        // A self-closing rate opens a prosody that is closed where the enclosing emph ends, so c
        // is outside it.
        QTest::newRow("empty rate lasts until its element ends")
            << u"<emph>a<rate speed=\"10\"/>b</emph>c"_s
            << u"<emphasis>a<prosody rate=\"300%\">b</prosody></emphasis>c"_s;

        QTest::newRow("volume") << u"<volume level=\"50\">조용히</volume>"_s << u"<prosody volume=\"50\">조용히</prosody>"_s;
        QTest::newRow("volume is absolute when nested")
            << u"<Volume Level=20>a<volume level=100>b</volume></Volume>"_s
            << u"<prosody volume=\"20\">a<prosody volume=\"100\">b</prosody></prosody>"_s;
        // Pitch is written as an absolute value; the rows fit 50 + 5 × level, so -4 gives 30 and
        // -4 + 2 gives 40.
        QTest::newRow("pitch absmiddle and middle")
            << u"<pitch absmiddle=\"-4\">a<pitch middle=\"2\">b</pitch></pitch>"_s
            << u"<prosody pitch=\"30\">a<prosody pitch=\"40\">b</prosody></prosody>"_s;
        QTest::newRow("emph") << u"<emph>꼭</emph>"_s << u"<emphasis>꼭</emphasis>"_s;
        QTest::newRow("empty emph") << u"<emph/>x"_s << u"x"_s;
        QTest::newRow("spell") << u"<SPELL>ABC</SPELL>"_s << u"<say-as interpret-as=\"characters\">ABC</say-as>"_s;
        QTest::newRow("lang") << u"<lang langid=\"409\">Hello</lang> 안녕"_s
                              << u"<voice xml:lang=\"en-us\">Hello</voice> 안녕"_s;
        // A language ID with no voice drops the element but keeps its text.
        QTest::newRow("lang without a voice here") << u"<lang langid=\"7f\">x</lang>"_s << u"x"_s;
        // Only the Language field of required becomes xml:lang; a voice element with no language
        // is dropped.
        QTest::newRow("voice keeps only its language")
            << u"<voice required=\"Gender=Female;Language=412\">a</voice><voice optional=\"Age=Adult\">b</voice>"_s
            << u"<voice xml:lang=\"ko\">a</voice>b"_s;

        // Dropped tags leave a space so the words on either side do not run together.
        QTest::newRow("unknown tags dropped, words kept apart")
            << u"<p>첫째</p><p>둘째<br>셋째</p><today/><audio src=\"a.wav\">소리</audio>"_s
            << u"첫째 둘째 셋째 소리"_s;
        QTest::newRow("xml declaration and sapi root")
            << u"<?xml version=\"1.0\"?><sapi><volume level=\"80\">x</volume></sapi>"_s
            << u"<prosody volume=\"80\">x</prosody>"_s;
        QTest::newRow("unclosed elements closed at the end")
            << u"<rate speed=\"5\"><emph>계속"_s << u"<prosody rate=\"173%\"><emphasis>계속</emphasis></prosody>"_s;
        // Closing emph also closes the spell opened inside it, and the later </spell> becomes a
        // stray tag that is dropped.
        QTest::newRow("crossed elements")
            << u"<emph><spell>a</emph>b</spell>"_s
            << u"<emphasis><say-as interpret-as=\"characters\">a</say-as></emphasis>b"_s;
        QTest::newRow("stray closing tag") << u"</rate>x"_s << u"x"_s;

        QTest::newRow("tag without '>' is text") << u"<silence msec="_s << u"&lt;silence msec="_s;
        // A '<' whose tag never closes becomes text from that point, and the markup after it is
        // still translated.
        QTest::newRow("unclosed tag does not swallow the rest")
            << u"<rate speed=\"5\" 안녕하세요 <emph>여러분</emph>"_s
            << u"&lt;rate speed=&quot;5&quot; 안녕하세요 <emphasis>여러분</emphasis>"_s;
        QTest::newRow("unclosed quote does not swallow the rest")
            << u"<silence msec=\"2000/>안녕"_s << u"&lt;silence msec=&quot;2000/&gt;안녕"_s;
        QTest::newRow("lone '<' in marked-up text")
            << u"<silence msec=\"100\"/>3 <4 > 2"_s << u"<break time=\"100ms\"/>3 &lt;4 &gt; 2"_s;
        QTest::newRow("Korean in angle brackets is text") << u"<보카리> 안녕"_s << u"&lt;보카리&gt; 안녕"_s;
        // A bare '&' and an unknown entity are escaped, numeric references are resolved, and a
        // reference to a lone surrogate becomes U+FFFD.
        QTest::newRow("bare '&' and entities")
            << u"<emph>R&D</emph> &amp; &#48;&#x41; &bogus; &#xD800;"_s
            << u"<emphasis>R&amp;D</emphasis> &amp; 0A &amp;bogus; \uFFFD"_s;
        // A control character that XML cannot carry becomes a space, while the tab is kept.
        QTest::newRow("control characters") << u"a\u0001b\tc"_s << u"a b\tc"_s;
    }

    void translate()
    {
        QFETCH(QString, text);
        QFETCH(QString, ssml);
        const QString result = sapiToSsml(text);
        QCOMPARE(result, ssml);
        // Matching the expected string is not enough: the output must also parse.
        QVERIFY2(xmlError(result).isEmpty(), qPrintable(xmlError(result)));
    }

    void langIds_data()
    {
        QTest::addColumn<int>("langId");
        QTest::addColumn<QString>("language");
        QTest::newRow("ko") << 0x412 << u"ko"_s;
        QTest::newRow("en-us") << 0x409 << u"en-us"_s;
        QTest::newRow("en-gb") << 0x809 << u"en-gb"_s;
        QTest::newRow("pt-br") << 0x416 << u"pt-br"_s;
        QTest::newRow("pt-pt") << 0x816 << u"pt"_s;
        QTest::newRow("ja") << 0x411 << u"ja"_s;
        QTest::newRow("zh-tw: Mandarin") << 0x404 << u"cmn-latn-pinyin"_s;
        QTest::newRow("zh-cn") << 0x804 << u"cmn-latn-pinyin"_s;
        QTest::newRow("zh-hk: Cantonese") << 0xc04 << u"yue"_s;
        QTest::newRow("es") << 0x40a << u"es"_s;
        QTest::newRow("es-mx") << 0x80a << u"es-419"_s;
        QTest::newRow("es-ar") << 0x2c0a << u"es-419"_s;
        QTest::newRow("es-cl") << 0x340a << u"es-419"_s;
        QTest::newRow("es-ve") << 0x200a << u"es-419"_s;
        QTest::newRow("de") << 0x407 << u"de"_s;
        QTest::newRow("fr") << 0x40c << u"fr-fr"_s;
        QTest::newRow("de-ch: the language's voice") << 0x807 << u"de"_s;
        // 0x7f maps to an empty string, which is why the lang row with 7f drops its element.
        QTest::newRow("invariant") << 0x7f << QString();
    }

    void langIds()
    {
        QFETCH(int, langId);
        QFETCH(QString, language);
        QCOMPARE(languageForLangId(langId), language);
    }

    // Random and mutated markup: the translator always ends, and its output always parses.
    void fuzz()
    {
        // The pieces are fragments of valid and broken markup, including openers without closers,
        // lone quotes and half-written comments and declarations.
        static const QStringList pieces = {
            u"<silence msec=\"500\"/>"_s, u"<SILENCE MSEC=20/>"_s, u"<rate speed=\"3\">"_s, u"</rate>"_s,
            u"<rate absspeed=-4/>"_s, u"<volume level='40'>"_s, u"</volume>"_s, u"<pitch middle=\"2\">"_s,
            u"</pitch>"_s, u"<emph>"_s, u"</emph>"_s, u"<spell>"_s, u"</spell>"_s, u"<lang langid=\"409\">"_s,
            u"</lang>"_s, u"<voice required=\"Language=411\">"_s, u"</voice>"_s, u"<p>"_s, u"<br>"_s,
            u"<audio src=\"x\">"_s, u"</today>"_s, u"<"_s, u">"_s, u"&"_s, u"&amp;"_s, u"&#"_s, u"&#x1F600;"_s,
            u"\""_s, u"'"_s, u"="_s, u"/"_s, u" "_s, u"보카리"_s, u"3시"_s, u"hello"_s, u"<!--"_s, u"-->"_s,
            u"<?xml"_s, u"?>"_s, u"<silence msec="_s, u"\n"_s,
        };
        auto *random = QRandomGenerator::global();
        auto randomChar = [&] {
            // One in three random characters comes from this list, which holds XML-special
            // characters plus lone surrogates, a control character and U+FFFE that XML cannot
            // carry.
            static const char16_t specials[] = {u'<', u'>', u'&', u'"', u'/', u'=', 0xD800, 0xDC00, 0x0001, 0xFFFE};
            return random->bounded(3) == 0 ? QChar(specials[random->bounded(int(std::size(specials)))])
                                           : QChar(char16_t(random->bounded(0x20, 0xAC00 + 200)));
        };

        for (int round = 0; round < 3000; ++round) {
            // Odd rounds start with '<' so that the markup path is tested as often as the
            // plain-text path.
            QString text = round % 2 ? u"<"_s : QString();
            const int count = random->bounded(1, 30);
            for (int i = 0; i < count; ++i)
                text += random->bounded(4) == 0 ? QString(randomChar()) : pieces[random->bounded(pieces.size())];
            // Up to three characters are overwritten with random ones, which can break tags that
            // the pieces had left whole.
            for (int m = random->bounded(4); m > 0 && !text.isEmpty(); --m)   // mutate
                text[random->bounded(text.size())] = randomChar();

            const QString ssml = sapiToSsml(text);
            QVERIFY2(xmlError(ssml).isEmpty(), qPrintable(text + u" → "_s + ssml));
            if (!text.startsWith(u'<')) {
                // Plain text loses nothing but characters XML cannot carry.
                QCOMPARE(textOf(ssml).size(), text.size());
            }
            // Each chunk's SSML must parse on its own, so splitting must close and reopen elements
            // correctly.
            for (const SpeechChunk &chunk : splitSsml(ssml))
                QVERIFY2(xmlError(chunk.ssml).isEmpty(), qPrintable(ssml + u" → "_s + chunk.ssml));
        }
    }

    void pathologicalInputStaysFast_data()
    {
        QTest::addColumn<QString>("text");
        // 30000 repeats of three characters give 90000 characters, each holding a '<' that never
        // forms a tag.
        QTest::newRow("many '<'") << repeated(u"<a "_s, 30000);
        QTest::newRow("many open quotes") << repeated(u"<silence msec=\""_s, 10000);
        QTest::newRow("deep nesting") << repeated(u"<emph>"_s, 20000) + u"x"_s;
        // The leading '<' makes the input take the markup path, so all 20000 empty rates are
        // parsed as tags.
        QTest::newRow("many empty rates") << u"<"_s + repeated(u"<rate speed=1/>x"_s, 20000);
    }

    void pathologicalInputStaysFast()
    {
        QFETCH(QString, text);
        QElapsedTimer timer;
        timer.start();
        const QString ssml = sapiToSsml(text);
        splitSsml(ssml);
        QVERIFY(xmlError(ssml).isEmpty());
        // Not a speed goal: a quadratic scan would take minutes here.
        QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    }

    void split_data()
    {
        QTest::addColumn<QString>("ssml");
        QTest::addColumn<QList<SpeechChunk>>("chunks");

        // SpeechChunk is built in field order: SSML text, silence in milliseconds, whether the
        // chunk ends a clause, and a list of mark names.
        QTest::newRow("short text stays whole")
            << u"안녕하세요. 반갑습니다."_s << QList<SpeechChunk>{{u"안녕하세요. 반갑습니다."_s, 0, false, {}}};
        QTest::newRow("leading silence is a chunk")
            << u"<break time=\"2000ms\"/>보카리"_s << QList<SpeechChunk>{{{}, 2000, false, {}}, {u"보카리"_s, 0, false, {}}};
        // A break splits the text, and each text chunk gets copies of the elements open at that
        // point so it parses alone.
        QTest::newRow("a break inside elements reopens them")
            << u"<prosody rate=\"173%\">a<break time=\"500ms\"/>b</prosody>"_s
            << QList<SpeechChunk>{{u"<prosody rate=\"173%\">a</prosody>"_s, 0, false, {}},
                                  {{}, 500, false, {}},
                                  {u"<prosody rate=\"173%\">b</prosody>"_s, 0, false, {}}};
        // 1000ms and 1s add up to 2000; whitespace and an empty emphasis between the two breaks
        // make no chunk.
        QTest::newRow("silences in a row add up, empty pieces go")
            << u"a<break time=\"1000ms\"/> <emphasis></emphasis><break time=\"1s\"/>b"_s
            << QList<SpeechChunk>{{u"a"_s, 0, false, {}}, {{}, 2000, false, {}}, {u"b"_s, 0, false, {}}};
        QTest::newRow("silence only") << u"<break time=\"2000ms\"/>"_s << QList<SpeechChunk>{{{}, 2000, false, {}}};
        QTest::newRow("nothing to say") << u"  <emphasis> </emphasis>"_s << QList<SpeechChunk>{};

        const QString ten = repeated(u"가"_s, 10);
        // The ten-character runs make the text long enough to be cut; the expected cut falls at
        // the second comma, not the first, and the rest reopens the voice element.
        QTest::newRow("long text cut after a clause, elements reopened")
            << u"<voice xml:lang=\"ko\">"_s + ten + u", "_s + ten + ten + u", 다</voice>"_s
            << QList<SpeechChunk>{{u"<voice xml:lang=\"ko\">"_s + ten + u", "_s + ten + ten + u",</voice>"_s, 0, true, {}},
                                  {u"<voice xml:lang=\"ko\"> 다</voice>"_s, 0, false, {}}};
        QTest::newRow("a mark among words is a chunk of its own")
            << u"<s>a<mark name=\"m1\"/> b</s>"_s
            << QList<SpeechChunk>{{u"<s>a</s>"_s, 0, false, {}}, {{}, 0, false, {u"m1"_s}}, {u"<s> b</s>"_s, 0, false, {}}};
        // Marks in a row share one chunk with an empty SSML string, and a mark at the very end
        // still gets its own chunk.
        QTest::newRow("a mark after a clause keeps its pause; marks in a row share a chunk")
            << u"가. <mark name=\"m1\"/><mark name='m2'/>나<mark name=\"end\"/>"_s
            << QList<SpeechChunk>{{u"가. "_s, 0, true, {}}, {{}, 0, false, {u"m1"_s, u"m2"_s}},
                                  {u"나"_s, 0, false, {}}, {{}, 0, false, {u"end"_s}}};
        // Two silences with a mark between them are not merged, unlike breaks with only whitespace
        // between them.
        QTest::newRow("a mark before a silence is not added to it")
            << u"<break time=\"300ms\"/><mark name=\"m1\"/><break time=\"300ms\"/>b"_s
            << QList<SpeechChunk>{{{}, 300, false, {}}, {{}, 0, false, {u"m1"_s}}, {{}, 300, false, {}}, {u"b"_s, 0, false, {}}};
        // The '.' inside 3.14 is not taken as a clause end, so the text stays one chunk.
        QTest::newRow("no cut inside a number")
            << ten + ten + ten + u" 3.14 입니다"_s << QList<SpeechChunk>{{ten + ten + ten + u" 3.14 입니다"_s, 0, false, {}}};
    }

    void split()
    {
        QFETCH(QString, ssml);
        QFETCH(QList<SpeechChunk>, chunks);
        QCOMPARE(splitSsml(ssml), chunks);
    }

    void longRunWithoutSentenceEndIsCut()
    {
        // 400 repeats of four characters make 1600 characters with no sentence or clause end, so
        // any cut must happen between words.
        const QString ssml = repeated(u"보카리 "_s, 400);
        const QList<SpeechChunk> chunks = splitSsml(ssml);
        QVERIFY(chunks.size() >= 4);
        QString joined;
        for (const SpeechChunk &chunk : chunks) {
            QVERIFY(chunk.ssml.size() < 100);
            joined += chunk.ssml;
        }
        // Whitespace is normalized on both sides so that only spaces may differ where the text was
        // cut.
        QCOMPARE(joined.simplified(), ssml.simplified());
    }
};

QTEST_GUILESS_MAIN(TestSapiToSsml)
#include "tst_sapitossml.moc"
