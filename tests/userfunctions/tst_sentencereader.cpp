/*
 * Tests for one sentence-reading step and for where the popup is placed. A step is run through
 * StartUserFunction with the read-text kind followed by pmDoActionNowClick, and the test then
 * compares what the popup showed with what the voice said. The popup offsets are checked directly
 * through the free function popupOffsets.
 */
#include "popupnotice.h"
#include "rig.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSentenceReader : public QObject
{
    Q_OBJECT

private slots:
    // What one step shows and says, with the popup on, at 15:05 or 9:00.
    void stepShowsAndSays_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QTime>("at");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("said");
        // <time> becomes the spoken clock time, with the full hour phrased differently, as the
        // 9:00 row shows.
        QTest::newRow("time in a plain sentence") << u"지금은 <time> 입니다"_s << QTime(15, 5)
                                                  << u"지금은 오후 3시 5분 입니다"_s
                                                  << QStringList{u"지금은 오후 3시 5분 입니다"_s};
        QTest::newRow("time on the full hour") << u"<time>"_s << QTime(9, 0) << u"오전 9시 정각"_s
                                               << QStringList{u"오전 9시 정각"_s};
        // In an item, the <text> part is shown and the <say> part is spoken with its markup kept,
        // and <time> is replaced in both.
        QTest::newRow("time inside the item's parts")
            << u"<item><text>T <time></text><say><rate speed=\"1\"><time></rate></say></item>"_s << QTime(15, 5)
            << u"T 오후 3시 5분"_s << QStringList{u"<rate speed=\"1\">오후 3시 5분</rate>"_s};
        QTest::newRow("text only: shown, silent") << u"<item><text>Hello</text></item>"_s << QTime(15, 5)
                                                  << u"Hello"_s << QStringList();
        // <br> turns into a newline in both what is shown and what is said.
        QTest::newRow("break") << u"A<br>B"_s << QTime(15, 5) << u"A\nB"_s << QStringList{u"A\nB"_s};
    }

    void stepShowsAndSays()
    {
        QFETCH(QString, sentence);
        Rig rig({sentence});
        QFETCH(QTime, at);
        rig.clock.set(at);
        rig.controls.popup = true;
        rig.functions.StartUserFunction(ufReadText);
        rig.functions.pmDoActionNowClick();
        QFETCH(QString, shown);
        QCOMPARE(rig.popup.shown, QStringList{shown});
        QFETCH(QStringList, said);
        QCOMPARE(rig.voice.spoken(), said);
    }

    // With the popup off nothing is shown, but the sentence is still spoken.
    void popupOffHidesNothingSaid()
    {
        Rig rig({u"하나"_s});
        rig.functions.StartUserFunction(ufReadText);
        rig.functions.pmDoActionNowClick();
        QVERIFY(rig.popup.shown.isEmpty());
        QCOMPARE(rig.voice.spoken(), QStringList{u"하나"_s});
    }

    // Offsets are counted from the right and bottom edges. Position 1 gives 1025 − 180 = 845 and
    // 769 − 180 = 589, and position 9 gives zero on both axes.
    void popupOffsets_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QPoint>("offsets");
        // A 1025 × 769 screen shows the integer halves: 512 − 90, 384 − 90.
        QTest::newRow("left-top") << 1 << QPoint(845, 589);
        QTest::newRow("left-middle") << 2 << QPoint(845, 294);
        QTest::newRow("left-bottom") << 3 << QPoint(845, 0);
        QTest::newRow("centre-top") << 4 << QPoint(422, 589);
        QTest::newRow("centre") << 5 << QPoint(422, 294);
        QTest::newRow("centre-bottom") << 6 << QPoint(422, 0);
        QTest::newRow("right-top") << 7 << QPoint(0, 589);
        QTest::newRow("right-middle") << 8 << QPoint(0, 294);
        QTest::newRow("right-bottom") << 9 << QPoint(0, 0);
    }

    void popupOffsets()
    {
        QFETCH(int, position);
        QFETCH(QPoint, offsets);
        QCOMPARE(::popupOffsets(position, QSize(1025, 769), QSize(180, 180)), offsets);
    }

    // Only positions 1 to 9 move the popup; 0, 10 and −1 give no offsets.
    void popupStaysForOtherPositions()
    {
        for (int position : {0, 10, -1})
            QCOMPARE(::popupOffsets(position, QSize(1024, 768), QSize(180, 180)), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSentenceReader)
#include "tst_sentencereader.moc"
