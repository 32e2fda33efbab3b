/*
 * Table tests for the editor's helpers that need no window: the display text and voice markup
 * built from two texts, the language list with its hexadecimal codes, reading and writing project
 * lines, and converting a ten-column EditorRow into TDataVokariEditorData with its integer checks.
 * Each data function lists cases whose expected strings pin the exact output, so a change in
 * spacing, tag order or number format fails here.
 */
#include "editordata.h"
#include "voicemarkup.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Copies the given strings into the leading columns of a default EditorRow, so {u"x"_s} is a row
// with only column 0 set and the other columns left empty.
EditorRow makeRow(std::initializer_list<QString> columns)
{
    EditorRow row;
    std::copy(columns.begin(), columns.end(), row.begin());
    return row;
}

} // namespace

class TestEditorData : public QObject
{
    Q_OBJECT

private slots:
    void displayText_data()
    {
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("text2");
        QTest::addColumn<int>("numBr");
        QTest::addColumn<QString>("expected");
        // Expected shape: text1, then numBr <br> marks, then text2; a text2 that is blank after
        // trimming drops both the marks and itself, while a non-blank one is kept with its spaces.
        QTest::newRow("no second text, no marks") << u"A"_s << QString() << 2 << u"A"_s;
        QTest::newRow("blank second text counts as empty") << u"A"_s << u"   "_s << 2 << u"A"_s;
        QTest::newRow("two marks") << u"A"_s << u"B"_s << 2 << u"A<br><br>B"_s;
        QTest::newRow("five marks") << u"A"_s << u"B"_s << 5 << u"A<br><br><br><br><br>B"_s;
        QTest::newRow("zero or less writes no marks") << u"A"_s << u"B"_s << -1 << u"AB"_s;
        QTest::newRow("second text kept untrimmed") << u"A"_s << u" B "_s << 1 << u"A<br> B "_s;
    }

    void displayText()
    {
        QFETCH(QString, text1);
        QFETCH(QString, text2);
        QFETCH(int, numBr);
        QFETCH(QString, expected);
        QCOMPARE(MakeDisplayText(text1, text2, numBr), expected);
    }

    void voiceMarkup_data()
    {
        QTest::addColumn<QString>("lang1");
        QTest::addColumn<QString>("voice1");
        QTest::addColumn<int>("speed1");
        QTest::addColumn<int>("silence");
        QTest::addColumn<QString>("lang2");
        QTest::addColumn<QString>("voice2");
        QTest::addColumn<int>("speed2");
        QTest::addColumn<QString>("expected");
        // Each part gets a lang element when its language is non-empty; the second part always
        // starts with a silence of silence × 1000 ms, and a rate element wraps the words only for
        // speeds the table covers.
        QTest::newRow("second part slower")
            << u"412"_s << u"A"_s << 1 << 1 << u"412"_s << u"B"_s << 2
            << u"<lang langid=\"412\">A</lang><lang langid=\"412\"><silence msec=\"1000\"/><rate absspeed=\"-2\">B</rate></lang>"_s;
        QTest::newRow("pause written for 0 s and an empty second part")
            << u"412"_s << u"A"_s << 6 << 0 << u"412"_s << QString() << 1
            << u"<lang langid=\"412\"><rate absspeed=\"5\">A</rate></lang><lang langid=\"412\"><silence msec=\"0\"/></lang>"_s;
        QTest::newRow("empty first voice keeps its lang element")
            << u"412"_s << QString() << 1 << 1 << u"412"_s << QString() << 1
            << u"<lang langid=\"412\"></lang><lang langid=\"412\"><silence msec=\"1000\"/></lang>"_s;
        // Read off the rows: speed 2 gives absspeed -2, 3 gives -5, 4 gives -10, 5 gives 2 and 6
        // gives 5, while 0, 1 and 7 write no rate; silence 60 becomes msec 60000.
        QTest::newRow("each speed has its rate")
            << u"40a"_s << u"a"_s << 3 << 60 << u"40c"_s << u"b"_s << 4
            << u"<lang langid=\"40a\"><rate absspeed=\"-5\">a</rate></lang><lang langid=\"40c\"><silence msec=\"60000\"/><rate absspeed=\"-10\">b</rate></lang>"_s;
        QTest::newRow("speed outside the table writes no rate")
            << u"409"_s << u"a"_s << 7 << 1 << u"409"_s << u"b"_s << 0
            << u"<lang langid=\"409\">a</lang><lang langid=\"409\"><silence msec=\"1000\"/>b</lang>"_s;
        QTest::newRow("empty language writes no lang element")
            << QString() << u"a"_s << 5 << 2 << QString() << u"b"_s << 1
            << u"<rate absspeed=\"2\">a</rate><silence msec=\"2000\"/>b"_s;
        // Words go in as raw markup, so an <emph> tag or a bare & lands in the output unchanged.
        QTest::newRow("words pass unescaped")
            << u"412"_s << u"<emph>a & b</emph>"_s << 1 << 1 << u"412"_s << QString() << 1
            << u"<lang langid=\"412\"><emph>a & b</emph></lang><lang langid=\"412\"><silence msec=\"1000\"/></lang>"_s;
    }

    void voiceMarkup()
    {
        QFETCH(QString, lang1);
        QFETCH(QString, voice1);
        QFETCH(int, speed1);
        QFETCH(int, silence);
        QFETCH(QString, lang2);
        QFETCH(QString, voice2);
        QFETCH(int, speed2);
        QFETCH(QString, expected);
        QCOMPARE(MakeVoiceMarkup(lang1, voice1, speed1, silence, lang2, voice2, speed2), expected);
    }

    void languageCodes()
    {
        const QStringList entries = languageEntries();
        // Ten entries of the form "name : hexcode", with the Korean entry first.
        QCOMPARE(entries.size(), 10);
        QCOMPARE(entries.first(), u"한국어 : 412"_s);
        QCOMPARE(languageCodeOfEntry(u"Spanish : 40a"), 0x40a);
        // Text without a colon falls back to 0x412, the code of the first entry.
        QCOMPARE(languageCodeOfEntry(u"no colon"), 0x412);
        // Codes are written in lowercase hexadecimal with no prefix, so 0x40C becomes 40c.
        QCOMPARE(languageCodeText(0x40C), u"40c"_s);
        QCOMPARE(languageCodeText(0x412), u"412"_s);
        // Every entry finds itself again, so a stored row reopens with its language.
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(FindLangIndex(entries, languageCodeOfEntry(entries[i])), i);
        // No matching entry gives index 0, so a row with an unknown code reopens with the first
        // language.
        QCOMPARE(FindLangIndex(entries, 0x419), 0);   // unknown code: Korean
        QCOMPARE(FindLangIndex(entries, 0x16), 1);    // containment: "16" is inside "416"
    }

    void projectReader_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<EditorRow>>("rows");
        // A row comes only from a line holding </item>; columns are read between <item> and that
        // tag, and a missing <item> leaves all ten empty.
        QTest::newRow("no closing item tag anywhere: no rows")
            << QStringList{u"<item><1>x</1>"_s, QString(), u"text"_s} << QList<EditorRow>();
        QTest::newRow("one column given, nine empty")
            << QStringList{u"<item><1>x</1></item>"_s} << QList<EditorRow>{makeRow({u"x"_s})};
        QTest::newRow("closing item without opening: ten empty columns")
            << QStringList{u"<1>x</1></item>"_s} << QList<EditorRow>{EditorRow()};
        // Tags are matched whole, so <1> is never found inside <10>.
        QTest::newRow("tag 1 does not match tag 10")
            << QStringList{u"<item><10>ten</10><1>one</1></item>"_s}
            << QList<EditorRow>{makeRow({u"one"_s, {}, {}, {}, {}, {}, {}, {}, {}, u"ten"_s})};
        QTest::newRow("only lines with a closing item count, in order")
            << QStringList{u"<item><1>a</1></item>"_s, u"junk"_s, u"<item><1>b</1></item> tail"_s}
            << QList<EditorRow>{makeRow({u"a"_s}), makeRow({u"b"_s})};
        // Only the first item on a line is read; the second on the same line is ignored.
        QTest::newRow("first of two items on a line")
            << QStringList{u"<item><1>a</1></item><item><1>b</1></item>"_s} << QList<EditorRow>{makeRow({u"a"_s})};
        QTest::newRow("column outside the item is not read")
            << QStringList{u"<1>out</1><item><2>3</2></item>"_s} << QList<EditorRow>{makeRow({{}, u"3"_s})};
    }

    void projectReader()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<EditorRow>, rows);
        QCOMPARE(rowsFromProjectLines(lines), rows);
    }

    // A default TDataVokariEditorData with two texts set gives the sample row: count 2, language
    // 412 on both sides, speeds 1, silence 1. The test checks three trips: data to line, line back
    // to row, row back to equal data.
    void projectLineOfTheExampleRow()
    {
        TDataVokariEditorData data;
        data.text1 = u"안녕하세요"_s;
        data.voice1 = u"안녕하세요"_s;
        const EditorRow row = rowFromData(data);
        QCOMPARE(projectLine(row),
                 u"<item><1>안녕하세요</1><2>2</2><3></3><4>412</4><5>안녕하세요</5><6>1</6><7>1</7><8>412</8><9></9><10>1</10></item>"_s);
        QCOMPARE(rowsFromProjectLines({projectLine(row)}), QList<EditorRow>{row});
        // With a null error pointer the conversion still runs; the result is empty on failure and
        // must equal the source data here.
        QCOMPARE(dataFromRow(row, nullptr).value(), data);
    }

    void numberColumnsMustHoldIntegers_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // Columns are zero-based: 1 is the count, 5 and 9 the speeds, 6 the silence, 3 and 7 the
        // hexadecimal languages.
        QTest::newRow("empty count") << 1 << QString();
        QTest::newRow("word as speed") << 5 << u"fast"_s;
        QTest::newRow("fraction as silence") << 6 << u"1.5"_s;
        QTest::newRow("trailing blank") << 9 << u"1 "_s;
        QTest::newRow("not hexadecimal language") << 3 << u"zz"_s;
        QTest::newRow("prefixed language") << 7 << u"0x412"_s;
        // A value beyond int range fails like any other bad text and is not wrapped.
        QTest::newRow("too large for an integer") << 6 << u"99999999999"_s;
    }

    void numberColumnsMustHoldIntegers()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        TDataVokariEditorData valid;
        valid.text1 = u"a"_s;
        EditorRow row = rowFromData(valid);
        // Only this one column is broken and the rest comes from a valid row, so the error must
        // quote exactly this text.
        row[std::size_t(column)] = text;
        QString error;
        QVERIFY(!dataFromRow(row, &error));
        QCOMPARE(error, u"'%1' is not a valid integer value"_s.arg(text));
        // An export needs only the counts and speeds; the language columns go out as written.
        if (column == 3 || column == 7)
            QVERIFY(sentenceLineOfRow(row, nullptr));
        else
            QVERIFY(!sentenceLineOfRow(row, nullptr));
    }

    void hexadecimalLanguageAndSignedNumbersConvert()
    {
        // A leading blank and a plus or minus sign are accepted, unlike the trailing blank above;
        // hexadecimal is read without regard to case, so 40A gives 0x40a and c0c gives 0xc0c.
        const EditorRow row = makeRow({u"a"_s, u" 3"_s, {}, u"40A"_s, {}, u"+2"_s, u"0"_s, u"c0c"_s, {}, u"-1"_s});
        const auto data = dataFromRow(row, nullptr);
        QVERIFY(data);
        QCOMPARE(data->num_br, 3);
        QCOMPARE(data->num_lang1, 0x40a);
        QCOMPARE(data->speed1, 2);
        QCOMPARE(data->num_lang2, 0xc0c);
        QCOMPARE(data->speed2, -1);
    }
};

QTEST_GUILESS_MAIN(TestEditorData)
#include "tst_editordata.moc"
