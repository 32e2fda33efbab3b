// Reading the event log's lines: the four elements, line breaks in both notations, and lines that
// do not fit, which are kept as they stand.
#include "cp949.h"
#include "eventline.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

EventEntry parsed(const QString &date, const QString &time, const QString &say, const QString &timestamp)
{
    return {date, time, say, timestamp, true};
}

EventEntry raw(const QString &line)
{
    EventEntry e;
    e.say = line;
    return e;
}

QString line(const QString &say)
{
    return u"<date>24. 3. 5.</date><time>오전 9시 7분 3초</time><say>"_s + say
           + u"</say><timestamp>20240305090703</timestamp>"_s;
}

} // namespace

Q_DECLARE_METATYPE(EventEntry)

namespace QTest {
template<> char *toString(const EventEntry &e)
{
    return qstrdup(qPrintable(u"{%1|%2|%3|%4|%5}"_s.arg(e.date, e.time, e.say, e.timestamp,
                                                        e.parsed ? u"parsed"_s : u"raw"_s)));
}
} // namespace QTest

class TestEventLine : public QObject
{
    Q_OBJECT

private slots:
    // The fixture is a log as Vokari writes it on Windows, in code page 949 with CR LF, with a
    // line break in both notations, markup, syllables only the Windows table holds, a line cut off
    // by a full disk and a note someone typed into the file.
    void fixtureLog()
    {
        QFile file(qEnvironmentVariable("VOKARI_SOURCE_DIR") + u"/tests/fixtures/events/events.lst"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<EventEntry> expected{
            parsed(u"24. 3. 5."_s, u"오전 9시 7분 3초"_s, u"보카리를 시작합니다"_s, u"20240305090703"_s),
            parsed(u"24. 3. 5."_s, u"오전 9시 8분 0초"_s, u"첫째 줄\n둘째 줄"_s, u"20240305090800"_s),
            parsed(u"24. 3. 5."_s, u"오전 9시 9분 1초"_s, u"<silence msec=\"500\"/>똠방각하 뷁"_s, u"20240305090901"_s),
            parsed(u"24. 3. 5."_s, u"오전 9시 10분 2초"_s, u"옛날 기록의 첫 줄\n옛날 기록의 둘째 줄"_s, u"20240305091002"_s),
            raw(u"<date>24. 3. 5.</date><time>오전 9시 1"_s),
            raw(u"손으로 적어 넣은 메모"_s),
            parsed(u"24. 3. 5."_s, u"오후 1시 0분 0초"_s, u"\"지금 몇 시야?\" 받음"_s, u"20240305130000"_s),
        };
        QCOMPARE(parseEventLog(fromCp949(file.readAll())), expected);
    }

    void oneLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<EventEntry>("expected");
        QTest::newRow("line breaks noted as <br>")
            << line(u"하나<br><br>셋<br>"_s) << parsed(u"24. 3. 5."_s, u"오전 9시 7분 3초"_s, u"하나\n\n셋\n"_s, u"20240305090703"_s);
        QTest::newRow("blanks of the text kept")
            << line(u"  공백\t"_s) << parsed(u"24. 3. 5."_s, u"오전 9시 7분 3초"_s, u"  공백\t"_s, u"20240305090703"_s);
        QTest::newRow("another element's tag inside the text")
            << line(u"<date>는 날짜"_s) << parsed(u"24. 3. 5."_s, u"오전 9시 7분 3초"_s, u"<date>는 날짜"_s, u"20240305090703"_s);
        const QString noTimestamp = line(u"x"_s).chopped(QStringView(u"</timestamp>").size());
        QTest::newRow("cut off before the time stamp closes") << noTimestamp << raw(noTimestamp);
        const QString noSay = u"<date>a</date><time>b</time><timestamp>1</timestamp>"_s;
        QTest::newRow("no say element") << noSay << raw(noSay);
        const QString reversed = u"<date>a</date><time>b</time></say>x<say><timestamp>1</timestamp>"_s;
        QTest::newRow("say closed before it opens") << reversed << raw(reversed);
        QTest::newRow("leading blank") << u" "_s + line(u"x"_s) << raw(u" "_s + line(u"x"_s));
    }

    void oneLine()
    {
        QFETCH(QString, line);
        QFETCH(EventEntry, expected);
        QCOMPARE(parseEventLine(line), expected);
    }

    void physicalLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<EventEntry>>("expected");
        const EventEntry x = parseEventLine(line(u"x"_s));
        QTest::newRow("LF line ends, no end after the last line")
            << line(u"x"_s) + u"\n"_s + line(u"x"_s) << QList<EventEntry>{x, x};
        QTest::newRow("empty lines are no entries")
            << u"\r\n"_s + line(u"x"_s) + u"\r\n\r\n"_s << QList<EventEntry>{x};
        const QString split = line(u"위\r\n\r\n아래"_s);
        QTest::newRow("old-style entry over three lines, one empty")
            << split + u"\r\n"_s + line(u"x"_s) + u"\r\n"_s
            << QList<EventEntry>{parseEventLine(line(u"위\n\n아래"_s)), x};
        const QString opened = u"<date>a</date><time>b</time><say>끊긴 줄"_s;
        QTest::newRow("open say element before the next entry: a damaged line")
            << opened + u"\r\n"_s + line(u"x"_s) + u"\r\n"_s << QList<EventEntry>{raw(opened), x};
        QTest::newRow("open say element at the end")
            << line(u"x"_s) + u"\r\n"_s + opened + u"\r\n"_s << QList<EventEntry>{x, raw(opened)};
    }

    void physicalLines()
    {
        QFETCH(QString, text);
        QFETCH(QList<EventEntry>, expected);
        QCOMPARE(parseEventLog(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestEventLine)
#include "tst_eventline.moc"
