// The QMenu of the tray mirrors the menu model, also after a click: Qt flips a checkable action by
// itself before the handler runs, and a handler that leaves the switch as it was (a failed save)
// must not leave the tick the other way round.
#include "trace.h"
#include "trayicon.h"
#include "traymenumodel.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTrayIcon : public QObject
{
    Q_OBJECT

private slots:
    void tickMirrorsTheStateAfterAClick_data()
    {
        QTest::addColumn<bool>("switchFlips");
        QTest::newRow("switch flipped") << true;
        QTest::newRow("save failed, switch stays") << false;
    }

    void tickMirrorsTheStateAfterAClick()
    {
        QFETCH(bool, switchFlips);
        Trace trace;
        TrayMenuModel model(trace);
        model.addEntry({}, u"pmTimeOnOff"_s, u"시간 알림"_s, true);
        TrayIcon tray(model, trace);
        connect(&model, &TrayMenuModel::triggered, this, [&](const QString &id) {
            if (switchFlips)
                model.setChecked(id, !model.entry(id).checked);
        });
        QAction *action = tray.menu()->findChild<QAction *>(u"pmTimeOnOff"_s);
        QVERIFY(action);

        for (int click = 1; click <= 3; ++click) {
            action->trigger();
            QCOMPARE(action->isChecked(), model.entry(u"pmTimeOnOff"_s).checked);
            QCOMPARE(action->isChecked(), switchFlips && click % 2 == 1);
        }
    }

    // The menu is made when first asked for, from the model as it is then, and says when it is
    // open (the status it shows is only kept current meanwhile).
    void menuMadeLateShowsTheModelAndTellsWhenOpen()
    {
        Trace trace;
        TrayMenuModel model(trace);
        model.addEntry({}, u"pmTimeOnOff"_s, u"시간 알림"_s, true);
        TrayIcon tray(model, trace);
        model.setChecked(u"pmTimeOnOff"_s, true);
        QList<bool> opened;
        connect(&tray, &TrayIcon::menuOpened, this, [&](bool open) { opened.append(open); });

        QMenu *menu = tray.menu();
        QCOMPARE(tray.menu(), menu);
        QAction *action = menu->findChild<QAction *>(u"pmTimeOnOff"_s);
        QVERIFY(action && action->isChecked());
        menu->popup(QPoint(0, 0));
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        QCOMPARE(opened, (QList<bool>{true, false}));
    }
};

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
