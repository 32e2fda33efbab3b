/*
 * Tests UserDictionary's replacement rules and its dictionary file format. Data rows give apply()
 * a list of entries, a text and the expected result, covering anywhere, whole-word and
 * regular-expression entries, case handling and the order in which entries act. Other slots check
 * applyInSsml(), that ssmlForEngine runs the dictionary before its Korean reading, and that
 * readDictionary and writeDictionary round-trip a checked-in fixture. Bad file lines are reported
 * as numbered messages.
 */
#include "enginetext.h"
#include "userdictionary.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

using Type = DictionaryEntry::Type;
// Lets a QList<DictionaryEntry> be a QTest data column and a QFETCH target.
Q_DECLARE_METATYPE(QList<DictionaryEntry>)

namespace {

// Builds an entry with an empty fifth field, case-sensitive and Anywhere by default, so most rows
// give only pattern and replacement.
DictionaryEntry entry(const QString &pattern, const QString &replacement, Type type = Type::Anywhere,
                      bool caseSensitive = true)
{
    return DictionaryEntry{pattern, replacement, caseSensitive, type, {}};
}

QByteArray fixture(const QString &name)
{
    // Fixtures come from the source tree named by VOKARI_SOURCE_DIR; a missing file stops the
    // whole run, since no case could be checked without it.
    QFile file(qEnvironmentVariable("VOKARI_SOURCE_DIR") + u"/tests/fixtures/dictionary/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

} // namespace

class TestUserDictionary : public QObject
{
    Q_OBJECT

private slots:
    void apply_data()
    {
        QTest::addColumn<QList<DictionaryEntry>>("entries");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // Anywhere matches inside words too: "avsb" becomes "a대b".
        QTest::newRow("anywhere: inside words too")
            << QList{entry(u"vs"_s, u"대"_s)} << u"A vs B, avsb"_s << u"A 대 B, a대b"_s;
        QTest::newRow("anywhere: case-sensitive leaves other cases")
            << QList{entry(u"vs"_s, u"대"_s)} << u"VS Vs vs"_s << u"VS Vs 대"_s;
        QTest::newRow("anywhere: case-insensitive takes every case")
            << QList{entry(u"vs"_s, u"대"_s, Type::Anywhere, false)} << u"VS Vs vs"_s << u"대 대 대"_s;
        // An Anywhere pattern is literal text: "." in "a.b" does not match "aXb", and "+" is not a
        // quantifier.
        QTest::newRow("anywhere: signs are no pattern syntax")
            << QList{entry(u"C++"_s, u"씨쁠쁠"_s), entry(u"a.b"_s, u"x"_s)} << u"C++ aXb a.b"_s << u"씨쁠쁠 aXb x"_s;
        // The replacement is literal as well, so "\1" is not a back reference.
        QTest::newRow("anywhere: a replacement's backslash stays")
            << QList{entry(u"dir"_s, u"a\\1b"_s)} << u"dir"_s << u"a\\1b"_s;

        // "canvas" is kept, but "vs." matches because "." ends the word.
        QTest::newRow("whole word: not inside a Latin word")
            << QList{entry(u"vs"_s, u"대"_s, Type::WholeWord)} << u"vs canvas vs."_s << u"대 canvas 대."_s;
        QTest::newRow("whole word: case-insensitive")
            << QList{entry(u"nvda"_s, u"엔브이디에이"_s, Type::WholeWord, false)} << u"NVDA와 Nvda"_s
            << u"엔브이디에이와 엔브이디에이"_s;
        // Hangul particles after the pattern still count as a word end: "보카리가" becomes "보카리
        // 프로그램가".
        QTest::newRow("whole word: Korean followed by particles")
            << QList{entry(u"보카리"_s, u"보카리 프로그램"_s, Type::WholeWord)}
            << u"보카리 보카리가 보카리에서는 보카리입니다 보카리들이"_s
            << u"보카리 프로그램 보카리 프로그램가 보카리 프로그램에서는 보카리 프로그램입니다 보카리 프로그램들이"_s;
        // Hangul before the pattern ("새보카리") or the trailing "아" keeps it from counting as a whole
        // word.
        QTest::newRow("whole word: Korean not inside a longer word")
            << QList{entry(u"보카리"_s, u"X"_s, Type::WholeWord)} << u"보카리아 새보카리 보카리아가"_s
            << u"보카리아 새보카리 보카리아가"_s;
        QTest::newRow("whole word: a Latin name before a particle")
            << QList{entry(u"Vokari"_s, u"보카리"_s, Type::WholeWord)} << u"Vokari가 Vokarix"_s << u"보카리가 Vokarix"_s;
        // A pattern ending in "#" still matches before a space and before the particle 은.
        QTest::newRow("whole word: a pattern ending in a sign")
            << QList{entry(u"C#"_s, u"씨샵"_s, Type::WholeWord)} << u"C# C#은"_s << u"씨샵 씨샵은"_s;

        // "0?" drops the leading zeros. The groups of "2024-03-05" are 2024, 3 and 5, and "\1" and
        // "\g<2>" both refer back to them, giving "2024년 3월 5일".
        QTest::newRow("regular expression with groups")
            << QList{entry(u"(\\d+)-0?(\\d+)-0?(\\d+)"_s, u"\\1년 \\g<2>월 \\3일"_s, Type::RegularExpression)}
            << u"2024-03-05"_s << u"2024년 3월 5일"_s;
        // The named group w takes the Hangul "김", because \w covers Unicode letters.
        QTest::newRow("regular expression: named group, Unicode classes")
            << QList{entry(u"(?P<w>\\w+)님"_s, u"\\g<w> 선생님"_s, Type::RegularExpression)} << u"김님"_s
            << u"김 선생님"_s;
        QTest::newRow("regular expression: case-insensitive")
            << QList{entry(u"^ok$"_s, u"오케이"_s, Type::RegularExpression, false)} << u"OK"_s << u"오케이"_s;

        // Entries act in list order on the running text: "Vokari" becomes "보카리", and the second
        // entry then turns that into "보카리 앱".
        QTest::newRow("order: later entries see earlier results")
            << QList{entry(u"Vokari"_s, u"보카리"_s), entry(u"보카리"_s, u"보카리 앱"_s)} << u"Vokari"_s
            << u"보카리 앱"_s;
        // "New York" goes first, so the "York" inside it is gone; the lone "York" is still
        // replaced.
        QTest::newRow("order: the earlier, overlapping entry wins")
            << QList{entry(u"New York"_s, u"뉴욕"_s), entry(u"York"_s, u"요크"_s)} << u"New York, York"_s
            << u"뉴욕, 요크"_s;
        // Matches do not overlap. In "aaa" the first "aa" becomes "b" and the last "a" is left,
        // giving "ba".
        QTest::newRow("overlapping matches of one entry do not chain")
            << QList{entry(u"aa"_s, u"b"_s)} << u"aaa"_s << u"ba"_s;
        // An unclosed group and an empty pattern are dropped, so "(unclosed" stays in the text
        // while the valid "a" entry still applies.
        QTest::newRow("unusable entries are left out")
            << QList{entry(u"(unclosed"_s, u"x"_s, Type::RegularExpression), entry({}, u"x"_s), entry(u"a"_s, u"b"_s)}
            << u"(unclosed a"_s << u"(unclosed b"_s;
    }

    void apply()
    {
        QFETCH(QList<DictionaryEntry>, entries);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(UserDictionary(entries).apply(text), expected);
    }

    // In SSML only text is looked up: tags stay, spelled letters stay, entities are matched as the
    // characters they stand for and a replacement's '<' cannot become markup.
    void applyInSsml()
    {
        // The replacement holds "<" and ">", and "prosody" is also the name of a tag.
        const UserDictionary dictionary({entry(u"vs"_s, u"<대>"_s), entry(u"A&B"_s, u"에이앤비"_s),
                                         entry(u"prosody"_s, u"x"_s)});
        // The tag name is not replaced, "A&amp;B" is matched as "A&B", and the replacement is
        // escaped as "&lt;대&gt;".
        QCOMPARE(dictionary.applyInSsml(u"<prosody rate=\"50%\">A&amp;B vs</prosody>"_s),
                 u"<prosody rate=\"50%\">에이앤비 &lt;대&gt;</prosody>"_s);
        // Text inside say-as characters is left alone. The changed text part is written out again,
        // so "&quot;" there comes back as a plain quote.
        QCOMPARE(dictionary.applyInSsml(u"<say-as interpret-as=\"characters\">vs</say-as> vs &quot;"_s),
                 u"<say-as interpret-as=\"characters\">vs</say-as> &lt;대&gt; \""_s);
        // With no match, the text is returned with its entities as given.
        QCOMPARE(dictionary.applyInSsml(u"no match &quot;here&quot;"_s), u"no match &quot;here&quot;"_s);
    }

    // The dictionary comes before the Korean reading, so a replacement is read as Korean.
    void beforeTheKoreanReading()
    {
        const UserDictionary dictionary({entry(u"Vokari"_s, u"보카리입니다"_s, Type::WholeWord)});
        // Only "ko" applies the Korean reading, which turns the replaced "입니다" into "임니다"; with
        // "en" the replacement stays as written.
        QCOMPARE(ssmlForEngine(u"Vokari"_s, u"ko", dictionary), u"보카리임니다"_s);
        QCOMPARE(ssmlForEngine(u"Vokari"_s, u"en", dictionary), u"보카리입니다"_s);
    }

    // A file NVDA wrote reads into the entries it holds and writes back byte for byte.
    void nvdaFileBothWays()
    {
        // The fixture must parse without problems, and writing its entries back must give its
        // exact bytes.
        const QByteArray bytes = fixture(u"nvda.dic"_s);
        const DictionaryFile file = readDictionary(bytes);
        QCOMPARE(file.problems, QStringList());
        const QList<DictionaryEntry> expected{
            {u"Vokari"_s, u"보카리"_s, false, Type::WholeWord, u"회사 이름"_s},
            {u"vs"_s, u"대"_s, true, Type::Anywhere, {}},
            {u"C#"_s, u"씨샵"_s, true, Type::Anywhere, {}},
            {u"(\\d+)-0?(\\d+)-0?(\\d+)"_s, u"\\2월 \\3일"_s, true, Type::RegularExpression,
             u"날짜 2024-03-05 → 3월 5일"_s},
            {u"NVDA"_s, u"엔브이디에이"_s, false, Type::WholeWord, {}},
        };
        QCOMPARE(file.entries, expected);
        QCOMPARE(writeDictionary(file.entries), bytes);
    }

    void readDetails_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<DictionaryEntry>>("entries");
        QTest::addColumn<QStringList>("problems");

        // The third field is case sensitivity (1 is sensitive) and the fourth is the type (0
        // Anywhere, 2 WholeWord). Spaces around the numbers are allowed, and a last line with no
        // newline is still read.
        QTest::newRow("LF, no byte order mark, spaces around numbers")
            << QByteArray("a\tb\t 1 \t2\nc\td\t0\t0") << QList{entry(u"a"_s, u"b"_s, Type::WholeWord),
                                                               entry(u"c"_s, u"d"_s, Type::Anywhere, false)}
            << QStringList();
        // The blank line drops "#one". "#two" and "#three" lose their "#" and join with a space
        // into the fifth field of the next entry.
        QTest::newRow("a blank line drops the comment; comments join")
            << QByteArray("#one\n\n#two\n#three\na\tb\t1\t0\n")
            << QList{DictionaryEntry{u"a"_s, u"b"_s, true, Type::Anywhere, u"two three"_s}} << QStringList();
        QTest::newRow("bad lines skipped, each named once, the rest loads")
            << QByteArray("a\tb\t1\t0\nonly two\tfields\nx\ty\tyes\t0\n(\tz\t1\t1\np\tq\t1\t6\nc\td\t1\t0\n")
            << QList{entry(u"a"_s, u"b"_s), entry(u"c"_s, u"d"_s)}
            << QStringList{u"2번째 줄: 탭으로 나뉜 칸이 네 개가 아닙니다"_s,
                           u"3번째 줄: 대소문자 칸과 방식 칸은 숫자여야 합니다"_s,
                           u"4번째 줄: 정규 표현식이 잘못되었습니다 (2번째 글자): missing closing parenthesis"_s,
                           u"5번째 줄: 이 방식(6)은 지원하지 않습니다: 0 어디서나, 1 정규 표현식, 2 낱말 전체"_s};
        // An empty pattern is a problem on its line, not an entry.
        QTest::newRow("an empty pattern is refused")
            << QByteArray("\tx\t1\t0\n") << QList<DictionaryEntry>() << QStringList{u"1번째 줄: 찾을 말이 비어 있습니다."_s};
    }

    void readDetails()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<DictionaryEntry>, entries);
        QFETCH(QStringList, problems);
        const DictionaryFile file = readDictionary(bytes);
        QCOMPARE(file.entries, entries);
        QCOMPARE(file.problems, problems);
    }

    // What the dialog writes reads back the same, whatever the fields hold.
    void writeReadsBack()
    {
        // A pattern that starts with "#" must not read back as a comment line, and its backslashes
        // must survive.
        const QList<DictionaryEntry> entries{
            {u"#태그"_s, u"해시 #태그"_s, true, Type::Anywhere, u"# in the comment"_s},
            {u"a\\#b"_s, u"c"_s, false, Type::RegularExpression, {}},
        };
        QCOMPARE(readDictionary(writeDictionary(entries)).entries, entries);
    }
};

// No QApplication is created, since these checks need no GUI.
QTEST_APPLESS_MAIN(TestUserDictionary)
#include "tst_userdictionary.moc"
