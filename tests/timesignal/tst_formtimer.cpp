#include "formtimer.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The features re-apply their switches freely ("설정 저장", start-up, the tray): that must not
// restart a running count. A poke every 20 ms at a 200 ms timer shows it: if a poke restarted the
// count, the timer would never fire.
class TestFormTimer : public QObject
{
    Q_OBJECT

private slots:
    void repeatingTheSameSettingKeepsTheCount_data()
    {
        QTest::addColumn<bool>("pokeInterval");
        QTest::newRow("enable again") << false;
        QTest::newRow("same interval again") << true;
    }

    void repeatingTheSameSettingKeepsTheCount()
    {
        QFETCH(bool, pokeInterval);
        FormTimer timer(u"TimerTime"_s);
        int fired = 0;
        connect(&timer, &FormTimer::timeout, this, [&] { ++fired; });
        timer.setInterval(200);
        timer.setEnabled(true);

        QTimer poke;
        connect(&poke, &QTimer::timeout, this, [&] {
            if (pokeInterval)
                timer.setInterval(200);
            else
                timer.setEnabled(true);
        });
        poke.start(20);

        QTRY_VERIFY_WITH_TIMEOUT(fired >= 2, 10000);
    }
};

QTEST_GUILESS_MAIN(TestFormTimer)
#include "tst_formtimer.moc"
