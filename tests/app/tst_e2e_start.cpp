// The real vokari program from the outside: its first and later starts, the single instance, the
// greeting, a crashed instance's lock and a switch flipped in the real tray menu.
#include "cp949.h"
#include "settingsrecord.h"
#include "vokariprocess.h"
#include "xwindows.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString defaultsMessage = u"환경설정을 가져올 수 없어서 기본적인 설정으로 시작합니다.\r환경설정을 다시 해 주세요!"_s;
const QString greeting = u"보카리를 시작합니다."_s;
const QString nothingOn = u"사용하는 기능이 없습니다!"_s;

// A record as the settings window would have saved it: the defaults plus the given changes.
TSettings savedSettings(const QString &appDir)
{
    TSettings s;
    applySettingsDefaults(s, appDir);
    s.timeAnnouncement = false;
    s.sponsorSignal = false;
    return s;
}

} // namespace

class TestE2eStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartSwitchesEverythingOffAndSaves();
    void secondInstanceIsRefused();
    void greetingIsSpokenOnlyWhenSetAndNeverLogged_data();
    void greetingIsSpokenOnlyWhenSetAndNeverLogged();
    void lockOfAKilledInstanceIsTakenOver();
    void trayFlipIsSavedAtOnce();
};

void TestE2eStart::initTestCase()
{
    QVERIFY2(!VokariProcess::programPath().isEmpty(), "VOKARI_BUILD_APPDIR is not set");
}

void TestE2eStart::firstStartSwitchesEverythingOffAndSaves()
{
    // On a desktop; the first start without one is a message server (tst_e2e_unattended).
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        QSKIP("needs an X display (scripts/with-test-services.sh)");
    VokariProcess first;
    first.setDisplay(display);
    QVERIFY2(first.start(), qPrintable(first.diagnostics()));
    QCOMPARE(first.trace().texts(u"message"_s).count(defaultsMessage), 1);
    QCOMPARE(first.trace().texts(u"balloon"_s), QStringList{nothingOn});

    // Written during start-up, not when the program ends.
    const QByteArray record = first.readAppFile(u"vokari.ini"_s);
    QCOMPARE(record.size(), SettingsRecordSize);
    const TSettings s = decodeSettings(record);
    QVERIFY(!s.startWithFunctions);
    QVERIFY(!s.timeAnnouncement);
    QVERIFY(!s.sponsorSignal);
    QCOMPARE(s.userFunction, 1);
    QVERIFY(!s.clipboardTTS);
    QVERIFY(!s.appMessageMode);
    QVERIFY(!s.serverMode);
    QVERIFY(!s.relayMode);
    QVERIFY(!s.shutdownScheduled);
    // The rest of the defaults went into the file with them.
    QCOMPARE(s.language, 1);
    QCOMPARE(s.timeEveryMinutes, 10);
    QCOMPARE(s.sponsorName, u"보카리"_s);
    QCOMPARE(s.assistantName, u"나비"_s);
    QVERIFY(first.stop());
    QVERIFY(!QFile::exists(first.runtimeDir() + u"/VokariRunning.lock"_s));   // released on SIGTERM

    // A record that was read is used as it is, with a display or without one.
    VokariProcess second;
    second.setAppDir(first.appDir());
    QVERIFY2(second.start(), qPrintable(second.diagnostics()));
    QVERIFY(second.stop());
    QVERIFY(!second.trace().texts(u"message"_s).contains(defaultsMessage));
    QCOMPARE(second.trace().texts(u"balloon"_s), QStringList{nothingOn});
    QCOMPARE(first.readAppFile(u"vokari.ini"_s), record);
}

void TestE2eStart::secondInstanceIsRefused()
{
    VokariProcess running;
    QVERIFY2(running.start(), qPrintable(running.diagnostics()));

    // Same user session (lock folder), its own program folder and trace.
    VokariProcess again;
    again.setRuntimeDir(running.runtimeDir());
    QVERIFY(again.launch());
    QVERIFY2(again.waitForExit(5000), qPrintable(again.diagnostics()));
    QCOMPARE(again.exitStatus(), QProcess::NormalExit);
    QCOMPARE(again.exitCode(), 0);
    QCOMPARE(again.trace().texts(u"message"_s), QStringList{u"Vokari is already running!"_s});
    // It ended before any start-up work: no status, no speech, no settings file.
    QVERIFY(again.trace().events(u"balloon"_s).isEmpty());
    QVERIFY(again.trace().events(u"speak"_s).isEmpty());
    QVERIFY(!QFile::exists(again.appFile(u"vokari.ini"_s)));

    QVERIFY(running.isRunning());
    QVERIFY(running.stop());
}

void TestE2eStart::greetingIsSpokenOnlyWhenSetAndNeverLogged_data()
{
    QTest::addColumn<bool>("greetingAtStart");
    QTest::newRow("greeting on") << true;
    QTest::newRow("greeting off") << false;
}

void TestE2eStart::greetingIsSpokenOnlyWhenSetAndNeverLogged()
{
    QFETCH(bool, greetingAtStart);
    VokariProcess vokari;
    TSettings s = savedSettings(vokari.appDir());
    s.greetingAtStart = greetingAtStart;
    s.saveEvents = true;
    QVERIFY(vokari.writeAppFile(u"vokari.ini"_s, encodeSettings(s)));

    QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));
    QVERIFY(vokari.stop());   // the trace is complete once the program has ended

    const QStringList spoken = vokari.trace().texts(u"speak"_s);
    QCOMPARE(spoken.count(greeting), greetingAtStart ? 1 : 0);
    if (greetingAtStart)
        QCOMPARE(spoken.mid(spoken.size() - 2), (QStringList{u" "_s, greeting}));
    QVERIFY(!vokari.trace().texts(u"message"_s).contains(defaultsMessage));   // the record was read

    const QByteArray log = vokari.readAppFile(u"events.lst"_s);
    QVERIFY(!log.contains(toCp949(greeting)));
    QVERIFY(!log.contains(greeting.toUtf8()));
}

void TestE2eStart::lockOfAKilledInstanceIsTakenOver()
{
    VokariProcess crashed;
    QVERIFY2(crashed.start(), qPrintable(crashed.diagnostics()));
    crashed.kill();
    QCOMPARE(crashed.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(crashed.runtimeDir() + u"/VokariRunning.lock"_s));

    VokariProcess next;
    next.setRuntimeDir(crashed.runtimeDir());
    next.setAppDir(crashed.appDir());
    QVERIFY2(next.start(), qPrintable(next.diagnostics()));
    QVERIFY(!next.trace().texts(u"message"_s).contains(u"Vokari is already running!"_s));

    // And it holds the lock now.
    VokariProcess third;
    third.setRuntimeDir(crashed.runtimeDir());
    QVERIFY(third.launch());
    QVERIFY(third.waitForExit(5000));
    QCOMPARE(third.trace().texts(u"message"_s), QStringList{u"Vokari is already running!"_s});
    QVERIFY(next.stop());
}

void TestE2eStart::trayFlipIsSavedAtOnce()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        QSKIP("needs an X display with a tray host (scripts/with-test-services.sh)");
    if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
        QSKIP("needs xdotool");
    // The tray host may still be starting beside the test.
    const auto trayHostShown = [] {
        return !xdotool({u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"tint2"_s}).value_or(QString()).isEmpty();
    };
    QDeadlineTimer hostDeadline(15000);
    while (!trayHostShown() && !hostDeadline.hasExpired())
        QTest::qWait(100);
    if (!trayHostShown())
        QSKIP("no tray host (tint2) on the display");

    VokariProcess vokari;
    vokari.setDisplay(display);
    QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));
    QVERIFY(!decodeSettings(vokari.readAppFile(u"vokari.ini"_s)).timeAnnouncement);

    // The icon counts as shown once the tray host has embedded and mapped it; the status balloon
    // of the start-up shows beside it.
    QStringList windows;
    QTRY_VERIFY_WITH_TIMEOUT((windows = visibleWindows(vokari.pid(), 1, 64)).size() == 1, 10000);
    const QString icon = windows.first();
    QVERIFY(xdotool({u"mousemove"_s, u"--window"_s, icon, u"5"_s, u"5"_s, u"click"_s, u"1"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindows(vokari.pid(), 150, 10000).size() == 1, 5000);   // the menu

    // The first entry, "시간 알림", chosen with the keyboard.
    QVERIFY(xdotool({u"key"_s, u"--delay"_s, u"100"_s, u"Down"_s, u"Return"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(decodeSettings(vokari.readAppFile(u"vokari.ini"_s)).timeAnnouncement, 5000);
    QCOMPARE(vokari.readAppFile(u"vokari.ini"_s).size(), SettingsRecordSize);

    bool checked = false;
    for (const QJsonObject &e : vokari.trace().events(u"menu"_s))
        if (e.value(u"entry"_s).toString() == u"pmTimeOnOff")
            checked = e.value(u"checked"_s).toBool();
    QVERIFY(checked);
    QVERIFY(vokari.trace().texts(u"balloon"_s).last().startsWith(u"10분마다 시간을 알려드립니다."_s));
    QVERIFY(vokari.stop());
}

QTEST_GUILESS_MAIN(TestE2eStart)
#include "tst_e2e_start.moc"
