// Reading the event log's lines: the four elements, line breaks in both notations, and lines that
// do not fit, which are kept as they stand.
#include "cp949.h"
#include "eventline.h"
#include "fixtures.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An entry as text to compare: "date|time|said|timestamp", or "raw: " and the line.
QStringList read(const QString &text)
{
    QStringList result;
    for (const EventEntry &e : parseEventLog(text)) {
        // A parsed entry is shown as its four elements joined by '|'; an entry that did not parse
        // carries its whole line in say(), so it is shown after "raw: ".
        result.append(e.parsed() ? QString(e.date() + u'|' + e.time() + u'|' + e.say() + u'|' + e.timestamp())
                                 : QString(u"raw: "_s + e.say()));
    }
    return result;
}

// One well-formed log line with a fixed date, time and timestamp. Paired with entry() below, a
// test row differs only in the said text.
QString line(const QString &say)
{
    return u"<date>24. 3. 5.</date><time>오전 9시 7분 3초</time><say>"_s + say
           + u"</say><timestamp>20240305090703</timestamp>"_s;
}

// The reading expected for line(say), in the form read() produces.
QString entry(const QString &say)
{
    return u"24. 3. 5.|오전 9시 7분 3초|"_s + say + u"|20240305090703"_s;
}

} // namespace

class TestEventLine : public QObject
{
    Q_OBJECT

private slots:
    // The fixture is a log as Vokari writes it on Windows, in code page 949 with CR LF, with a
    // line break in both notations, markup, syllables only the Windows table holds, a line cut off
    // by a full disk and a note someone typed into the file.
    void fixtureLog()
    {
        QFile file(fixturePath(u"events/events.lst"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList expected{
            u"24. 3. 5.|오전 9시 7분 3초|보카리를 시작합니다|20240305090703"_s,
            u"24. 3. 5.|오전 9시 8분 0초|첫째 줄\n둘째 줄|20240305090800"_s,
            u"24. 3. 5.|오전 9시 9분 1초|<silence msec=\"500\"/>똠방각하 뷁|20240305090901"_s,
            u"24. 3. 5.|오전 9시 10분 2초|옛날 기록의 첫 줄\n옛날 기록의 둘째 줄|20240305091002"_s,
            u"raw: <date>24. 3. 5.</date><time>오전 9시 1"_s,
            u"raw: 손으로 적어 넣은 메모"_s,
            u"24. 3. 5.|오후 1시 0분 0초|\"지금 몇 시야?\" 받음|20240305130000"_s,
        };
        // The fixture's bytes are decoded from code page 949 first, because parseEventLog takes
        // text, not bytes.
        QCOMPARE(read(fromCp949(file.readAll())), expected);
    }

    void oneLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // Each "<br>" becomes one "\n", also when two follow each other or one ends the text:
        // "하나<br><br>셋<br>" reads as "하나\n\n셋\n".
        QTest::newRow("line breaks noted as <br>") << line(u"하나<br><br>셋<br>"_s) << entry(u"하나\n\n셋\n"_s);
        // Only the exact "<br>" is converted; "<b>" and a "<br" without its closing ">" stay as
        // they stand.
        QTest::newRow("a lone < or <b> is text") << line(u"a<b>c<br"_s) << entry(u"a<b>c<br"_s);
        QTest::newRow("blanks of the text kept") << line(u"  공백\t"_s) << entry(u"  공백\t"_s);
        QTest::newRow("another element's tag inside the text") << line(u"<date>는 날짜"_s) << entry(u"<date>는 날짜"_s);
        QTest::newRow("empty text") << line(QString()) << entry(QString());
        // Dropping the 12 characters of "</timestamp>" leaves the last element open, and the whole
        // line then falls back to raw.
        const QString noTimestamp = line(u"x"_s).chopped(QStringView(u"</timestamp>").size());
        QTest::newRow("cut off before the time stamp closes") << noTimestamp << u"raw: "_s + noTimestamp;
        const QString noSay = u"<date>a</date><time>b</time><timestamp>1</timestamp>"_s;
        QTest::newRow("no say element") << noSay << u"raw: "_s + noSay;
        // A "</say>" that comes before its "<say>" does not count as a say element, so the line is
        // raw.
        const QString reversed = u"<date>a</date><time>b</time></say>x<say><timestamp>1</timestamp>"_s;
        QTest::newRow("say closed before it opens") << reversed << u"raw: "_s + reversed;
    }

    void oneLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        // Each row is one line and must give exactly one entry.
        QCOMPARE(read(line), QStringList{expected});
    }

    void physicalLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Lines ending in LF alone are split like CR LF lines, and the last line needs no line end
        // at all.
        QTest::newRow("LF line ends, no end after the last line")
            << line(u"x"_s) + u"\n"_s + line(u"y"_s) << QStringList{entry(u"x"_s), entry(u"y"_s)};
        QTest::newRow("empty lines are no entries")
            << u"\r\n"_s + line(u"x"_s) + u"\r\n\r\n"_s << QStringList{entry(u"x"_s)};
        // Old-style notation: a say element left open runs on over the following physical lines,
        // and the breaks are joined in as "\n" with the CR dropped, even across an empty line:
        // "위\r\n\r\n아래" reads as "위\n\n아래".
        QTest::newRow("old-style entry over three lines, one empty")
            << line(u"위\r\n\r\n아래"_s) + u"\r\n"_s + line(u"x"_s) + u"\r\n"_s
            << QStringList{entry(u"위\n\n아래"_s), entry(u"x"_s)};
        const QString opened = u"<date>a</date><time>b</time><say>끊긴 줄"_s;
        // A say left open when the next line starts a new entry is kept as a raw line of its own,
        // and the next entry is still read.
        QTest::newRow("open say element before the next entry: a damaged line")
            << opened + u"\r\n"_s + line(u"x"_s) + u"\r\n"_s << QStringList{u"raw: "_s + opened, entry(u"x"_s)};
        QTest::newRow("open say element at the end")
            << line(u"x"_s) + u"\r\n"_s + opened + u"\r\n"_s << QStringList{entry(u"x"_s), u"raw: "_s + opened};
        // Run-on lines join only when the element closes and the timestamp follows; here it does
        // not, so each line stays raw.
        QTest::newRow("closing line without the time stamp: each line as it stands")
            << opened + u"\r\n끝</say>\r\n"_s << QStringList{u"raw: "_s + opened, u"raw: 끝</say>"_s};
    }

    void physicalLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(read(text), expected);
    }

    void callersTextIsLeftAlone()
    {
        const QString text = line(u"a<br>b"_s);
        // The copy is taken before parsing, so any change made to text while converting "<br>"
        // would show in the second comparison.
        const QString copy = text;
        QCOMPARE(read(text), QStringList{entry(u"a\nb"_s)});
        QCOMPARE(text, copy);
    }
};

QTEST_GUILESS_MAIN(TestEventLine)
#include "tst_eventline.moc"
