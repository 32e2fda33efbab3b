// vokari-send as scripts use it: its exit status and one-line errors, and its messages reaching a
// real Vokari on the local channel and over the network, with the network channel's encoding.
#include "settingsrecord.h"
#include "testnet.h"
#include "vokariprocess.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A loopback address of this test's own, so its message server meets no other test's.
const QString Address = u"127.0.0.71"_s;

// Result of one vokari-send run. exitCode stays -1 when the run timed out or did not end normally,
// so no expected code of 0, 1 or 2 can match it.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts SEND_PROGRAM with XDG_RUNTIME_DIR set to runtimeDir, which decides which Vokari the local
// channel can find. It writes input to standard input and then waits up to 20 seconds for the
// program to exit.
Run runSend(const QStringList &arguments, const QString &runtimeDir, const QByteArray &input = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(SEND_PROGRAM), arguments);
    process.write(input);
    // Closing standard input gives end of input to a run that reads its text from there; otherwise
    // that run would wait until the timeout.
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestVokariSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void usage_data();
    void usage();
    void noVokariAnswers_data();
    void noVokariAnswers();
    void reachesRunningVokari_data();
    void reachesRunningVokari();
    void commandsReachTheInterpreter();

private:
    // One Vokari is started in initTestCase and shared by every test. Its trace keeps everything
    // spoken and every command, so later checks must take earlier tests into account.
    VokariProcess m_vokari;
    // The network port picked in initTestCase, used in the addresses written as HOST:PORT.
    int m_port = 0;
};

void TestVokariSend::initTestCase()
{
    // The free port goes into the settings record, so Vokari's message server listens on Address
    // at this port.
    m_port = testnet::freePort(QHostAddress::AnyIPv4);
    TSettings s;
    applySettingsDefaults(s, m_vokari.appDir());
    s.startWithFunctions = true;
    // With these starting announcements off, spokenSinceStart stays empty until a test sends
    // something, which usage() relies on.
    s.timeAnnouncement = s.sponsorSignal = false;
    s.greetingAtStart = false;
    s.serverMode = s.appMessageMode = s.voiceFeedback = true;
    s.serverIP = Address;
    s.serverPort = QString::number(m_port);
    const QByteArray record = encodeSettings(s);
    // The record must be exactly SettingsRecordSize bytes before it is written as vokari.ini.
    QCOMPARE(record.size(), SettingsRecordSize);
    QVERIFY(m_vokari.writeAppFile(u"vokari.ini"_s, record));
    QVERIFY2(m_vokari.start(), qPrintable(m_vokari.diagnostics()));
}

void TestVokariSend::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"--net HOST[:PORT]"_s;
    QTest::newRow("version") << QStringList{u"--version"_s} << 0 << u"vokari-send 2."_s;
    // Exit code 2 marks a usage error. These rows leave stdoutHas empty because usage() checks
    // only that standard output is empty and that standard error has the prefix.
    QTest::newRow("command without --net") << QStringList{u"--command"_s, u"timeon"_s} << 2 << QString();
    QTest::newRow("both kinds") << QStringList{u"--net"_s, u"h"_s, u"--command"_s, u"--voice-command"_s, u"x"_s} << 2 << QString();
    QTest::newRow("port not a number") << QStringList{u"--net"_s, u"h:http"_s, u"x"_s} << 2 << QString();
    QTest::newRow("port out of range") << QStringList{u"--net"_s, u"h:65536"_s, u"x"_s} << 2 << QString();
    QTest::newRow("--net without value") << QStringList{u"--net"_s} << 2 << QString();
    QTest::newRow("--net and --mqtt") << QStringList{u"--net"_s, u"h"_s, u"--mqtt"_s, u"b"_s, u"x"_s} << 2 << QString();
    QTest::newRow("--to without a name") << QStringList{u"--mqtt"_s, u"b"_s, u"--to"_s, u"/"_s, u"x"_s} << 2 << QString();
    QTest::newRow("unknown option") << QStringList{u"--loud"_s, u"x"_s} << 2 << QString();
    QTest::newRow("nothing to send") << QStringList{} << 2 << QString();
}

void TestVokariSend::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    // Runs against the live Vokari's runtime directory, so an argument that was wrongly accepted
    // would reach Vokari and fail the check below. Tests run in declaration order, so nothing has
    // been sent yet at this point.
    const Run run = runSend(arguments, m_vokari.runtimeDir());
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        QVERIFY2(run.out.contains(stdoutHas), qPrintable(run.out));
    } else {
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith(u"vokari-send: "_s), qPrintable(run.err));
    }
    QVERIFY(m_vokari.trace().spokenSinceStart().isEmpty());   // nothing was sent
}

void TestVokariSend::noVokariAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("local") << QStringList{u"빌드 끝"_s};
    // Port 1 on this test's own loopback address, where nothing listens.
    QTest::newRow("network, nothing listens") << QStringList{u"--net"_s, u"127.0.0.71:1"_s, u"빌드 끝"_s};
}

void TestVokariSend::noVokariAnswers()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir otherRuntime;   // a user session without Vokari
    const Run run = runSend(arguments, otherRuntime.path());
    // Exit code 1 means no Vokari answered. The error must be exactly one line that starts with
    // the program's prefix.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(u"vokari-send: "_s) && run.err.count(u'\n') == 1, qPrintable(run.err));
}

void TestVokariSend::reachesRunningVokari_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    // The %1 is filled with m_port inside reachesRunningVokari.
    const QString net = Address + u":%1"_s;
    QTest::newRow("local, words joined") << QStringList{u"빌드"_s, u"끝"_s} << QByteArray() << u"빌드 끝"_s;
    // Lines read from standard input keep their inner line feed but lose the final one.
    QTest::newRow("local, standard input") << QStringList{} << "첫 줄\n둘째 줄\n"_ba << u"첫 줄\n둘째 줄"_s;
    // "--" ends option parsing, so the "--net" after it is sent as text.
    QTest::newRow("local, text after --") << QStringList{u"--"_s, u"--net"_s} << QByteArray() << u"--net"_s;
    QTest::newRow("network") << QStringList{u"--net"_s, net, u"안녕하세요"_s} << QByteArray() << u"안녕하세요"_s;
    // '?', '#', '%' and '+' would end or change the path if they were not escaped.
    QTest::newRow("network, characters URLs give meaning")
        << QStringList{u"--net"_s, net, u"정말? #1 100% a+b <pitch middle=\"5\">네</pitch>"_s} << QByteArray()
        << u"정말? #1 100% a+b <pitch middle=\"5\">네</pitch>"_s;
    // The CR LF at the end of standard input is stripped as well.
    QTest::newRow("network, standard input") << QStringList{u"--net"_s, net} << "줄\r\n"_ba << u"줄"_s;
}

void TestVokariSend::reachesRunningVokari()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, expected);
    for (QString &arg : arguments)
        if (arg.contains(u"%1"_s))
            arg = arg.arg(m_port);
    // Earlier rows' sentences stay in the trace, so each row counts them first and expects exactly
    // one more.
    const qsizetype before = m_vokari.trace().spokenSinceStart().size();
    const Run run = runSend(arguments, m_vokari.runtimeDir(), input);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(run.err.isEmpty());
    // Speech arrives in Vokari after vokari-send has exited, so the count is polled rather than
    // read once.
    QTRY_COMPARE(m_vokari.trace().spokenSinceStart().size(), before + 1);
    QCOMPARE(m_vokari.trace().spokenSinceStart().last(), expected);
}

void TestVokariSend::commandsReachTheInterpreter()
{
    const QString net = Address + u':' + QString::number(m_port);
    // An unknown command still exits 0, and it is expected in the trace below just as it was sent.
    const Run command = runSend({u"--net"_s, net, u"--command"_s, u"nosuchcommand"_s}, m_vokari.runtimeDir());
    QVERIFY2(command.exitCode == 0, qPrintable(command.err));
    const Run voice = runSend({u"--net"_s, net, u"--voice-command"_s, u"지금 몇 시야"_s}, m_vokari.runtimeDir());
    QVERIFY2(voice.exitCode == 0, qPrintable(voice.err));
    // The two commands are expected in the order they were sent, and the voice command's spaces
    // are removed: 지금 몇 시야 becomes 지금몇시야.
    QTRY_COMPARE(m_vokari.trace().commands(), QStringList({u"command: nosuchcommand"_s, u"voice: 지금몇시야"_s}));
}

QTEST_GUILESS_MAIN(TestVokariSend)
#include "tst_vokarisend.moc"
