/*
 * Tests the small text helpers. koreanTime and koreanDate write a time or date as a Korean phrase.
 * timeStamp writes a compact digit stamp. tagExtract, tagExtractView and tagBuild read and write
 * single tag elements in a string. versionRecord reads a file version string into four numbers and
 * a "V" string.
 */
#include "tavrin.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTavrin : public QObject
{
    Q_OBJECT

private slots:
    void koreanTimePhrase_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("withAmPm");
        QTest::addColumn<QString>("withoutAmPm");
        QTest::newRow("afternoon loses twelve hours") << QTime(15, 5) << u"오후 3시 5분"_s << u"3시 5분"_s;
        // Noon is labelled 오전 and keeps hour 12. Hours above 12 lose twelve and take 오후. Minute
        // zero is spoken as 정각.
        QTest::newRow("noon is still morning") << QTime(12, 0) << u"오전 12시 정각"_s << u"12시 정각"_s;
        QTest::newRow("noon with minutes") << QTime(12, 59) << u"오전 12시 59분"_s << u"12시 59분"_s;
        QTest::newRow("midnight is hour zero") << QTime(0, 0) << u"오전 0시 정각"_s << u"0시 정각"_s;
        QTest::newRow("thirteen is one in the afternoon") << QTime(13, 0) << u"오후 1시 정각"_s << u"1시 정각"_s;
        // Seconds are ignored, so 23:59:59 is spoken as 11시 59분.
        QTest::newRow("last minute of the day") << QTime(23, 59, 59) << u"오후 11시 59분"_s << u"11시 59분"_s;
        QTest::newRow("one minute has no leading zero") << QTime(9, 1) << u"오전 9시 1분"_s << u"9시 1분"_s;
    }

    void koreanTimePhrase()
    {
        QFETCH(QTime, time);
        QFETCH(QString, withAmPm);
        QFETCH(QString, withoutAmPm);
        QCOMPARE(koreanTime(time, true), withAmPm);
        QCOMPARE(koreanTime(time, false), withoutAmPm);
    }

    void koreanDatePhrase_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tuesday, no leading zeros") << QDate(2024, 3, 5) << u"2024년 3월 5일, \"화\"요일"_s;
        // The weekday letter is quoted; these four rows cover Sunday, Monday, Tuesday and
        // Saturday.
        QTest::newRow("sunday is the first letter") << QDate(2024, 3, 10) << u"2024년 3월 10일, \"일\"요일"_s;
        QTest::newRow("saturday is the last letter") << QDate(2024, 12, 28) << u"2024년 12월 28일, \"토\"요일"_s;
        QTest::newRow("monday") << QDate(2024, 3, 4) << u"2024년 3월 4일, \"월\"요일"_s;
    }

    void koreanDatePhrase()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(koreanDate(date), expected);
    }

    void stamp_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every field padded to two digits")
            << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)) << u"20240305090703"_s;
        QTest::newRow("24-hour clock, no padding needed")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << u"20241231235959"_s;
        QTest::newRow("midnight") << QDateTime(QDate(2025, 1, 1), QTime(0, 0)) << u"20250101000000"_s;
        // QDate(24, 3, 5) is the year 24 itself, and the stamp puts "20" before it.
        QTest::newRow("two-digit year gets the century")
            << QDateTime(QDate(24, 3, 5), QTime(9, 7, 3)) << u"20240305090703"_s;
        // The "20" goes in front of every short year, so a three-digit year gives 15 digits.
        QTest::newRow("three-digit year also gets 20 in front")
            << QDateTime(QDate(999, 1, 2), QTime(3, 4, 5)) << u"209990102030405"_s;
    }

    void stamp()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, expected);
        QCOMPARE(timeStamp(moment), expected);
    }

    void extract_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain element") << u"x<say>안녕</say>y"_s << u"say"_s << u"안녕"_s;
        QTest::newRow("closing tag missing") << u"<say>안녕"_s << u"say"_s << QString();
        QTest::newRow("opening tag missing") << u"안녕</say>"_s << u"say"_s << QString();
        // When the closing tag comes before the opening tag the result is empty, even if a proper
        // pair comes later, as the next row shows.
        QTest::newRow("closing before opening") << u"</a>x<a>"_s << u"a"_s << QString();
        QTest::newRow("closing before opening, later closing ignored")
            << u"</a><a>1</a>"_s << u"a"_s << QString();
        QTest::newRow("first element wins") << u"<a>1</a><a>2</a>"_s << u"a"_s << u"1"_s;
        QTest::newRow("empty content") << u"<a></a>"_s << u"a"_s << QString();
        QTest::newRow("other tags are content")
            << u"<item><time>9</time><say>x</say></item>"_s << u"item"_s << u"<time>9</time><say>x</say>"_s;
        QTest::newRow("inner element found by its own name")
            << u"<item><time>9</time></item>"_s << u"time"_s << u"9"_s;
        QTest::newRow("case matters") << u"<A>1</A>"_s << u"a"_s << QString();
        QTest::newRow("name must match whole, not as a prefix")
            << u"<after>5</after><aft>3</aft>"_s << u"aft"_s << u"3"_s;
        // Entities are returned as they stand, not decoded.
        QTest::newRow("nothing unescaped") << u"<a>&lt;b&gt;</a>"_s << u"a"_s << u"&lt;b&gt;"_s;
        const QString longName = u"n"_s.repeated(40);
        QTest::newRow("long name") << u"<%1>긴</%1>"_s.arg(longName) << longName << u"긴"_s;
    }

    void extract()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(tagExtract(text, name), expected);
        // Both forms of extraction must agree on every row.
        QCOMPARE(tagExtractView(text, name).toString(), expected);
    }

    void extractViewTellsMissingFromEmpty()
    {
        // A missing or misordered element gives a null view, while an element with empty content
        // gives a view that is empty but not null.
        QVERIFY(tagExtractView(u"<a>1", u"a").isNull());
        QVERIFY(tagExtractView(u"</a><a>", u"a").isNull());
        const QStringView empty = tagExtractView(u"<a></a>", u"a");
        QVERIFY(!empty.isNull());
        QVERIFY(empty.isEmpty());
    }

    void buildThenExtract_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("element");
        QTest::newRow("empty content gives the tags side by side") << QString() << u"<say></say>"_s;
        QTest::newRow("content unchanged, markup included")
            << u"<silence msec=\"500\"/> 안녕 & \"x\""_s << u"<say><silence msec=\"500\"/> 안녕 & \"x\"</say>"_s;
        QTest::newRow("line breaks kept") << u"a\r\nb"_s << u"<say>a\r\nb</say>"_s;
    }

    void buildThenExtract()
    {
        QFETCH(QString, content);
        QFETCH(QString, element);
        // tagBuild adds only the two tags and does not escape the content, so tagExtract gets back
        // exactly the same text.
        QCOMPARE(tagBuild(content, u"say"), element);
        QCOMPARE(tagExtract(QString(u"앞"_s + element + u"뒤"_s), u"say"), content);
    }

    void version_data()
    {
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("versionString");
        QTest::newRow("program version") << u"2.0.0.38"_s << QList<int>{2, 0, 0, 38} << u"V2.0.0.38"_s;
        QTest::newRow("two-digit part") << u"2.10.3.5"_s << QList<int>{2, 10, 3, 5} << u"V2.10.3.5"_s;
        // Each part is read as decimal, so leading zeros do not change its value: 038 is 38.
        QTest::newRow("leading zeros rewritten in decimal")
            << u"02.01.0.038"_s << QList<int>{2, 1, 0, 38} << u"V2.1.0.38"_s;
        QTest::newRow("resource style with commas")
            << u"2, 0, 0, 38"_s << QList<int>{2, 0, 0, 38} << u"V2.0.0.38"_s;
        QTest::newRow("no version at all") << QString() << QList<int>{0, 0, 0, 0} << u"V0.0.0.0"_s;
        QTest::newRow("missing parts are zero") << u"2.1"_s << QList<int>{2, 1, 0, 0} << u"V2.1.0.0"_s;
        QTest::newRow("extra parts ignored") << u"1.2.3.4.5"_s << QList<int>{1, 2, 3, 4} << u"V1.2.3.4"_s;
        QTest::newRow("part that is no number is zero")
            << u"2.0.beta.7"_s << QList<int>{2, 0, 0, 7} << u"V2.0.0.7"_s;
        // -1 is negative and 99999999999 does not fit in an int, so each of them becomes 0.
        QTest::newRow("negative and oversized parts are zero")
            << u"-1.2.99999999999.4"_s << QList<int>{0, 2, 0, 4} << u"V0.2.0.4"_s;
    }

    void version()
    {
        QFETCH(QString, fileVersion);
        QFETCH(QList<int>, numbers);
        QFETCH(QString, versionString);
        const TVersionInformation info = versionRecord(fileVersion);
        QCOMPARE((QList<int>{info.major, info.minor, info.release, info.build}), numbers);
        QCOMPARE(info.versionString, versionString);
    }
};

QTEST_GUILESS_MAIN(TestTavrin)
#include "tst_tavrin.moc"
