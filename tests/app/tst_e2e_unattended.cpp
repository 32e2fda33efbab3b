// The real vokari with nobody at the desktop: started without a display and without test answers,
// and ended by the signals of a log-out, `systemctl --user stop` or Ctrl+C, whatever box is open.
#include "httpclient.h"
#include "settingsrecord.h"
#include "testnet.h"
#include "vokariprocess.h"
#include "xwindows.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString defaultsMessage = u"환경설정을 가져올 수 없어서 기본적인 설정으로 시작합니다."_s;
const QString waitingForNetwork = u"네트워크로부터 오는 메세지를 기다립니다."_s;

// The shared libraries the process has mapped, by file name.
QStringList mappedLibraries(qint64 pid)
{
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.lastIndexOf('/');
        if (slash >= 0 && line.contains(".so"))
            names.append(QString::fromUtf8(line.mid(slash + 1)));
    }
    names.removeDuplicates();
    return names;
}

// A box of the start-up is on the screen: the process shows a window taller than its tray icon.
bool boxShown(qint64 pid)
{
    return !visibleWindows(pid, 70, 700).isEmpty();
}

} // namespace

class TestE2eUnattended : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartWithoutDisplayServes();
    void signalEndsItWhileABoxWaits_data();
    void signalEndsItWhileABoxWaits();
};

void TestE2eUnattended::initTestCase()
{
    QVERIFY2(!VokariProcess::programPath().isEmpty(), "VOKARI_BUILD_APPDIR is not set");
}

void TestE2eUnattended::firstStartWithoutDisplayServes()
{
    // The first start's port is fixed, on every interface: a second test run waits its turn.
    const auto turn = testnet::holdFixedPort(HeadlessServerPort);
    if (!testnet::portIsFree(QHostAddress(QHostAddress::AnyIPv4), HeadlessServerPort))
        QSKIP("the message port of an unattended first start is taken on this machine");
    VokariProcess vokari;
    vokari.unsetEnv(u"VOKARI_ANSWER"_s);
    // Root may bind port 80, which the message server always asks for: the program meets it as an
    // ordinary user does (left out) and never collides with a server of this machine that holds it.
    vokari.setWithoutPrivilegedPorts();
    QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));

    // The box nobody can click was taken as read and went to standard error, the status to
    // standard output.
    QVERIFY2(vokari.standardError().contains(u"[!] "_s + defaultsMessage), qPrintable(vokari.standardError()));
    QVERIFY(!vokari.standardOutput().contains(defaultsMessage));
    for (const QJsonObject &e : vokari.trace().events(u"message"_s))
        QCOMPARE(e.value(u"answer"_s).toString(), u"yes"_s);
    QVERIFY2(vokari.standardOutput().contains(waitingForNetwork), qPrintable(vokari.standardOutput()));

    // Its record says so for the next start.
    const TSettings s = decodeSettings(vokari.readAppFile(u"vokari.ini"_s));
    QVERIFY(s.startWithFunctions && s.serverMode && s.appMessageMode && s.voiceFeedback);
    QVERIFY(!s.timeAnnouncement && !s.sponsorSignal);
    QCOMPARE(s.serverIP, u"127.0.0.1"_s);
    QCOMPARE(s.serverPort, QString::number(HeadlessServerPort));

    // What only feeds, brokers and pictures need is not loaded for a start that uses none.
    const QStringList mapped = mappedLibraries(vokari.pid());
    QVERIFY(!mapped.isEmpty());
    for (const QString &library : {u"libcurl"_s, u"libmosquitto"_s, u"libjpeg"_s})
        QVERIFY2(!mapped.join(u' ').contains(library), qPrintable(library + u" is loaded at start"_s));

    const QString text = u"서버에서 왔어요"_s;
    const QString url = u"http://127.0.0.1:%1/vokari=%2=vokari"_s.arg(HeadlessServerPort)
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(text)));
    QCOMPARE(createHttpClient()->fetchText(url, 5000), u"Vokari : Your message has been sent."_s);
    QTRY_VERIFY_WITH_TIMEOUT(vokari.trace().spokenSinceStart().contains(text), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(vokari.standardOutput().contains(u"> "_s + text), 5000);
    QVERIFY(vokari.stop());
}

void TestE2eUnattended::signalEndsItWhileABoxWaits_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestE2eUnattended::signalEndsItWhileABoxWaits()
{
    QFETCH(int, signal);
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        QSKIP("needs an X display with a window manager (scripts/with-test-services.sh)");
    if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
        QSKIP("needs xdotool");

    // No record and no test answers: the start-up stops at a real box about the defaults.
    VokariProcess vokari;
    vokari.unsetEnv(u"VOKARI_ANSWER"_s);
    vokari.setDisplay(display);
    QVERIFY(vokari.launch());
    QTRY_VERIFY2_WITH_TIMEOUT(boxShown(vokari.pid()), qPrintable(vokari.diagnostics()), 15000);

    QCOMPARE(::kill(pid_t(vokari.pid()), signal), 0);
    QVERIFY2(vokari.waitForExit(2000), qPrintable(vokari.diagnostics()));
    QCOMPARE(vokari.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vokari.exitCode(), 0);
    QVERIFY(!QFile::exists(vokari.runtimeDir() + u"/VokariRunning.lock"_s));
    // It ended where it stood: the defaults it never got to use were not saved, and nothing of the
    // start-up after the box ran.
    QVERIFY(!QFile::exists(vokari.appFile(u"vokari.ini"_s)));
    QVERIFY(vokari.trace().events(u"balloon"_s).isEmpty());
    QVERIFY(vokari.trace().events(u"server"_s).isEmpty());
}

QTEST_GUILESS_MAIN(TestE2eUnattended)
#include "tst_e2e_unattended.moc"
