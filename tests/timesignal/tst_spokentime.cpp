/*
 * Table-driven test of spokenTime(language, sayAmPm, time), the sentence spoken for a time of day.
 * Language 1 gives Korean, 2 gives Portuguese, and 0 or 3 give an empty string.
 */
#include "spokentime.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSpokenTime : public QObject
{
    Q_OBJECT

private slots:
    void phrases_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("sayAmPm");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");

        // The hour is said on a dial where only hours above 12 lose 12. So 15:05 gives 3, 12:00
        // stays 12 with the morning word, and midnight is said as 0.
        QTest::newRow("ko noon is still 오전") << 1 << true << QTime(12, 0) << u"오전 12시 정각입니다"_s;
        QTest::newRow("ko midnight is 오전 0시") << 1 << true << QTime(0, 0) << u"오전 0시 정각입니다"_s;
        QTest::newRow("ko afternoon with half-day") << 1 << true << QTime(15, 5) << u"오후 3시 5분입니다"_s;
        QTest::newRow("ko afternoon without half-day") << 1 << false << QTime(15, 5) << u"3시 5분입니다"_s;
        QTest::newRow("ko 23:59") << 1 << true << QTime(23, 59) << u"오후 11시 59분입니다"_s;

        // "É uma hora" appears only when the dial shows 1, at 13:00 and 1:00; every other hour
        // uses the plural "São … horas".
        QTest::newRow("pt 13:00 singular hour") << 2 << false << QTime(13, 0) << u"É uma hora em ponto"_s;
        QTest::newRow("pt 13:00 afternoon") << 2 << true << QTime(13, 0) << u"É uma hora em ponto da tarde."_s;
        QTest::newRow("pt 1:00 morning") << 2 << true << QTime(1, 0) << u"É uma hora em ponto de manha."_s;
        // Minutes stay plural even for 1. With sayAmPm the day part is added with a final period;
        // without it the sentence has none.
        QTest::newRow("pt 13:01 plural minutes") << 2 << true << QTime(13, 1) << u"É uma hora e 1 minutos da tarde."_s;
        QTest::newRow("pt 0:15 plural zero") << 2 << false << QTime(0, 15) << u"São 0 horas e 15 minutos"_s;
        QTest::newRow("pt noon is morning") << 2 << true << QTime(12, 0) << u"São 12 horas em ponto de manha."_s;
        QTest::newRow("pt 15:05 with suffix") << 2 << true << QTime(15, 5) << u"São 3 horas e 5 minutos da tarde."_s;
        QTest::newRow("pt 15:05 without suffix") << 2 << false << QTime(15, 5) << u"São 3 horas e 5 minutos"_s;
        QTest::newRow("pt 8:00 without suffix") << 2 << false << QTime(8, 0) << u"São 8 horas em ponto"_s;

        // sayAmPm makes no difference for these codes; the result is empty either way.
        QTest::newRow("no language") << 0 << true << QTime(15, 5) << QString();
        QTest::newRow("unknown language") << 3 << false << QTime(15, 5) << QString();
    }

    void phrases()
    {
        QFETCH(int, language);
        QFETCH(bool, sayAmPm);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QCOMPARE(spokenTime(language, sayAmPm, time), expected);
    }
};

QTEST_GUILESS_MAIN(TestSpokenTime)
#include "tst_spokentime.moc"
