/*
 * Checks two helpers used to feed a neural voice: neuralPhrases turns SSML into a list of
 * NeuralPhrase values, and endsSentence tells whether a fragment ends a sentence. Each data table
 * is paired with a slot that compares the helper's result for every row.
 */
#include "neuraltext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registers NeuralPhrase with the meta-type system so QTest can store QList<NeuralPhrase> as a
// table column.
Q_DECLARE_METATYPE(NeuralPhrase)

// What a neural model is given for a chunk of SSML: plain text, with the markup that holds for it.
class TestNeuralText : public QObject
{
    Q_OBJECT

private slots:
    // Rows give the text, then the rate, volume and pitch flag; fields left out of the braces keep
    // the type's defaults.
    void phrases_data()
    {
        QTest::addColumn<QString>("ssml");
        QTest::addColumn<QList<NeuralPhrase>>("phrases");
        QTest::newRow("plain text, spaces tidied") << u"  hello \n world "_s
                                                   << QList<NeuralPhrase>{{u"hello world"_s}};
        QTest::newRow("entities decoded") << u"a &amp; b &lt;c&gt; &#xD55C;&#44544;"_s
                                          << QList<NeuralPhrase>{{u"a & b <c> 한글"_s}};
        // The rates multiply, so the inner text runs at 2.0 × 0.5 = 1.0.
        QTest::newRow("nested rates multiply")
            << u"<prosody rate=\"200%\">fast <prosody rate=\"50%\">as before</prosody></prosody>"_s
            << QList<NeuralPhrase>{{u"fast"_s, 2.0}, {u"as before"_s, 1.0}};
        // A volume change starts a new phrase, which cuts the outer text into two phrases.
        QTest::newRow("volume cuts the text")
            << u"loud <prosody volume=\"50\">soft</prosody> loud"_s
            << QList<NeuralPhrase>{{u"loud"_s}, {u"soft"_s, 1.0, 50}, {u"loud"_s}};
        QTest::newRow("pitch is noted, text kept")
            << u"<prosody pitch=\"75\">high</prosody>"_s << QList<NeuralPhrase>{{u"high"_s, 1.0, 100, true}};
        QTest::newRow("other elements keep their text")
            << u"<say-as interpret-as=\"characters\">KBS</say-as> <voice xml:lang=\"en\">news</voice>"_s
            << QList<NeuralPhrase>{{u"KBS news"_s}};
        // An empty element between two words stands for a space.
        QTest::newRow("an empty element parts two words") << u"one<mark name=\"m\"/>two"_s
                                                          << QList<NeuralPhrase>{{u"one two"_s}};
        // Whitespace-only content gives an empty list, not a phrase with empty text.
        QTest::newRow("nothing to say") << u"<prosody rate=\"50%\"> </prosody>"_s << QList<NeuralPhrase>{};
    }

    void phrases()
    {
        QFETCH(QString, ssml);
        QFETCH(QList<NeuralPhrase>, phrases);
        QCOMPARE(neuralPhrases(ssml), phrases);
    }

    void sentenceEnds_data()
    {
        QTest::addColumn<QString>("ssml");
        QTest::addColumn<bool>("ends");
        QTest::newRow("full stop") << u"It is three."_s << true;
        // Closing tags after the mark are looked past, and so is a closing quote in the next row.
        QTest::newRow("question inside closing tags") << u"<prosody rate=\"80%\">지금 몇 시야?</prosody>"_s << true;
        QTest::newRow("quoted") << u"He said \"no.\""_s << true;
        QTest::newRow("ideographic full stop") << u"三時です。"_s << true;
        QTest::newRow("comma") << u"하나, 둘,"_s << false;
        QTest::newRow("no punctuation") << u"and then"_s << false;
    }

    void sentenceEnds()
    {
        QFETCH(QString, ssml);
        QFETCH(bool, ends);
        QCOMPARE(endsSentence(ssml), ends);
    }
};

QTEST_GUILESS_MAIN(TestNeuralText)
#include "tst_neuraltext.moc"
