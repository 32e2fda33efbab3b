/*
 * Tests the text-line file format and sentence parsing. Reading accepts an optional UTF-8 byte
 * order mark and treats CR, LF or CR LF as a line end. Writing always puts a byte order mark first
 * and CR LF after every line. readSentenceFile and sentenceRowsFromLines drop blank lines but keep
 * leading spaces. ParseSentenceLine turns one line into a display text and a voice text using
 * item, text, say, br and time tags.
 */
#include "filewriting.h"
#include "sentencefile.h"
#include "textlines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSentenceFile : public QObject
{
    Q_OBJECT

private slots:
    void splitLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file has no lines") << QByteArray() << QStringList();
        QTest::newRow("only the byte order mark") << QByteArray("\xEF\xBB\xBF") << QStringList();
        QTest::newRow("final CR LF opens no line") << QByteArray("\xEF\xBB\xBF" "a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("no mark, no final line end") << QByteArray("a\r\nb") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("lone CR and lone LF end lines") << QByteArray("a\rb\nc") << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // LF then CR is two separate line ends with an empty line between them; only CR followed
        // by LF counts as one.
        QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << QStringList{u"a"_s, QString(), u"b"_s};
        // The last CR LF does not start a fourth line, but the whitespace-only line before it is
        // kept.
        QTest::newRow("blank lines are kept") << QByteArray("a\r\n\r\n  \r\n") << QStringList{u"a"_s, QString(), u"  "_s};
        QTest::newRow("mark only counts at the start")
            << QByteArray("a\r\n\xEF\xBB\xBF" "b") << QStringList{u"a"_s, u"\uFEFFb"_s};
        QTest::newRow("Hangul is UTF-8") << QByteArray("\xEB\x98\xA0") << QStringList{u"똠"_s};
    }

    void splitLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(splitTextLines(bytes), lines);
    }

    void joinWritesMarkAndCrLfAfterEveryLine()
    {
        // Even an empty list writes the byte order mark.
        QCOMPARE(joinTextLines({}), QByteArray("\xEF\xBB\xBF"));
        QCOMPARE(joinTextLines({u"a"_s, QString(), u"똠"_s}), QByteArray("\xEF\xBB\xBF" "a\r\n\r\n\xEB\x98\xA0\r\n"));
    }

    void writeReplacesWholeFileOrReportsWhy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"list.vksf"_s);
        // The second write is shorter than the first, so the exact byte check below shows that
        // none of the old content is left over.
        QVERIFY(writeTextLines(path, {u"long old line"_s, u"second"_s}));
        QVERIFY(writeTextLines(path, {u"new"_s}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF" "new\r\n"));

        QString error;
        const QString missing = dir.filePath(u"no/such/folder/x.vksf"_s);
        QVERIFY(!writeTextLines(missing, {u"x"_s}, &error));
        // Both the writing error and the reading error begin with the path that failed.
        QVERIFY2(error.startsWith(missing), qPrintable(error));

        const TextLinesRead read = readSentenceFile(missing);
        QVERIFY(!read.ok);
        QVERIFY(read.error.startsWith(missing));
    }

    void importKeepsNonBlankLinesAsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.vksf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("one\r\n\r\n  \r\n  three\nfour");   // no mark, mixed line ends
        file.close();
        const TextLinesRead read = readSentenceFile(path);
        QVERIFY(read.ok);
        // Empty and whitespace-only lines are dropped, while leading spaces on a kept line stay.
        QCOMPARE(read.lines, (QStringList{u"one"_s, u"  three"_s, u"four"_s}));

        const QStringList fileLines{u"first"_s, QString(), u" \t "_s, u"  spaced"_s, u"<item><text>A</text></item>"_s};
        QCOMPARE(sentenceRowsFromLines(fileLines),
                 (QStringList{u"first"_s, u"  spaced"_s, u"<item><text>A</text></item>"_s}));
        QCOMPARE(sentenceRowsFromLines({u" "_s, QString(), u"\t"_s}), QStringList());
    }

    void parseLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("voice");
        QTest::newRow("plain sentence shown and spoken") << u"안녕하세요"_s << u"안녕하세요"_s << u"안녕하세요"_s;
        QTest::newRow("full item") << u"<item><text>A</text><say>B</say></item>"_s << u"A"_s << u"B"_s;
        // With no text element the display falls back to the voice; with no say element the voice
        // is empty and nothing is spoken.
        QTest::newRow("no text shows the voice") << u"<item><say>B</say></item>"_s << u"B"_s << u"B"_s;
        QTest::newRow("no say speaks nothing") << u"<item><text>A</text></item>"_s << u"A"_s << QString();
        QTest::newRow("closing item tag not needed") << u"<item><text>A</text><say>B</say>"_s << u"A"_s << u"B"_s;
        // Tag matching is case-sensitive, so an upper-case ITEM line is a plain sentence, shown
        // and spoken exactly as written.
        QTest::newRow("upper-case item is plain")
            << u"<ITEM><text>A</text><say>B</say></ITEM>"_s << u"<ITEM><text>A</text><say>B</say></ITEM>"_s
            << u"<ITEM><text>A</text><say>B</say></ITEM>"_s;
        QTest::newRow("br marks become line feeds")
            << u"<item><text>A<br><br>B</text><say>x<br>y</say></item>"_s << u"A\n\nB"_s << u"x\ny"_s;
        QTest::newRow("shown voice keeps its markup")
            << u"<item><say><rate absspeed=\"2\">B</rate></say></item>"_s << u"<rate absspeed=\"2\">B</rate>"_s
            << u"<rate absspeed=\"2\">B</rate>"_s;
        // A closing text tag before its opening tag gives an empty text, so the display falls back
        // to the voice, B.
        QTest::newRow("closing before opening is empty")
            << u"<item></text>A<text><say>B</say></item>"_s << u"B"_s << u"B"_s;
        QTest::newRow("time in both texts")
            << u"<item><text>지금 <time></text><say><time>입니다</say></item>"_s << u"지금 오후 3시 5분"_s
            << u"오후 3시 5분입니다"_s;
        QTest::newRow("time in a plain sentence") << u"<time>"_s << u"오후 3시 5분"_s << u"오후 3시 5분"_s;
    }

    void parseLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, display);
        QFETCH(QString, voice);
        const SentenceTexts texts = ParseSentenceLine(line, QTime(15, 5));
        QCOMPARE(texts.display, display);
        QCOMPARE(texts.voice, voice);
    }

    void itemLineIsWhatTheParserSplits()
    {
        const QString line = sentenceItemLine(u"A<br>B", u"<lang langid=\"412\">x</lang>");
        QCOMPARE(line, u"<item><text>A<br>B</text><say><lang langid=\"412\">x</lang></say></item>"_s);
        // The display turns <br> into a line feed, while the voice keeps its markup exactly as it
        // was given.
        QCOMPARE(ParseSentenceLine(line, QTime(9, 0)), (SentenceTexts{u"A\nB"_s, u"<lang langid=\"412\">x</lang>"_s}));
    }
};

QTEST_GUILESS_MAIN(TestSentenceFile)
#include "tst_sentencefile.moc"
