/*
 * Runs power-off against a python3-dbusmock logind on a private dbus-daemon that this process uses
 * as its system bus, and checks that a real power-off makes exactly one PowerOff call while a dry
 * run only writes a trace event. initTestCase starts the daemon, reads its address and exports it
 * before the first system-bus use, then starts the mock and waits for its name. mockCalls reads
 * the mock's call log, which grows across the whole run, so each test counts calls before acting
 * and looks only at the newer ones. requireMock runs before every power-off.
 */
#include "power.h"
#include "services.h"
#include "trace.h"
#include "tracereader.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One entry of the mock's call log; the timestamp that comes with each entry is read and dropped.
struct Call
{
    QString method;
    QVariantList arguments;
};

const QString loginService = u"org.freedesktop.login1"_s;
const QString loginPath = u"/org/freedesktop/login1"_s;

// Returns the first interpreter that can import dbusmock, or an empty string when none can, which
// makes initTestCase skip the run; the absolute path is tried before a PATH lookup.
QString pythonWithDbusmock()
{
    for (const QString &candidate : {u"/usr/bin/python3"_s, u"python3"_s}) {
        QProcess probe;
        probe.start(candidate, {u"-c"_s, u"import dbusmock"_s});
        // A candidate that fails to start, crashes, takes longer than 20 s or exits nonzero is
        // passed over.
        if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

} // namespace

// Power-off goes to python3-dbusmock's logind on a bus of this test's own, which the process takes
// for its system bus. Nothing here may reach the real logind: the bus address is set before the
// first use of the system bus, and every power-off is preceded by proof that the bus is the mock.
class TestPower : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_logind;
    QByteArray m_address;

    // Returns an empty list on an error reply or an empty reply, so a count taken from it is zero
    // rather than a failure.
    QList<Call> mockCalls()
    {
        const QDBusMessage reply = QDBusConnection::systemBus().call(
            QDBusMessage::createMethodCall(loginService, loginPath, u"org.freedesktop.DBus.Mock"_s, u"GetCalls"_s));
        QList<Call> calls;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return calls;
        // Each array element is a (timestamp, method, arguments) structure, so the extraction
        // order must match that layout.
        const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            quint64 time = 0;
            Call call;
            list.beginStructure();
            list >> time >> call.method >> call.arguments;
            list.endStructure();
            calls.append(call);
        }
        list.endArray();
        return calls;
    }

    // Aborts the whole run rather than let a power-off reach anything but the mock.
    void requireMock()
    {
        const QDBusMessage reply = QDBusConnection::systemBus().call(
            QDBusMessage::createMethodCall(loginService, loginPath, u"org.freedesktop.DBus.Mock"_s, u"GetCalls"_s));
        // Both must hold: the environment still names the address this test's daemon printed, and
        // the object answers GetCalls, which only the mock provides; qFatal ends the whole
        // process, not just the current test.
        if (qgetenv("DBUS_SYSTEM_BUS_ADDRESS") != m_address || reply.type() != QDBusMessage::ReplyMessage)
            qFatal("The system bus is not this test's private mock; not calling PowerOff");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        const QString python = pythonWithDbusmock();
        if (python.isEmpty())
            QSKIP("python3-dbusmock is not installed");

        const QString config = m_dir.filePath(u"bus.conf"_s);
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The daemon listens on a socket inside the temporary directory and allows any name to be
        // owned, so the mock can take the logind name.
        file.write(QByteArray(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
            "  <type>session</type>\n"
            "  <listen>unix:path=" + QFile::encodeName(m_dir.filePath(u"system_bus_socket"_s)) + "</listen>\n"
            "  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n"));
        file.close();

        // --nofork keeps the daemon a child that cleanupTestCase can terminate, and
        // --print-address writes the bus address as one line on stdout.
        m_bus.start(daemon, {u"--config-file="_s + config, u"--nofork"_s, u"--print-address"_s});
        QVERIFY(m_bus.waitForStarted());
        // Waits until a whole line is buffered, giving up after 10 s with no new output.
        while (!m_bus.canReadLine() && m_bus.waitForReadyRead(10000)) {
        }
        m_address = m_bus.readLine().trimmed();
        const QByteArray ours = "unix:path=" + QFile::encodeName(m_dir.path());
        // An address outside the temporary directory would be some other bus, so the run stops
        // here.
        QVERIFY2(m_address.startsWith(ours), m_address.constData());

        // Before anything in this process touches the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address);

        // The mock is given the same address explicitly, and its stderr is forwarded so its
        // failures show in the test output.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, QString::fromUtf8(m_address));
        m_logind.setProcessEnvironment(environment);
        m_logind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_logind.start(python, {u"-m"_s, u"dbusmock"_s, u"--template"_s, u"logind"_s});
        QVERIFY(m_logind.waitForStarted());
        // The mock registers asynchronously; this polls for up to 20 s and is also this process's
        // first use of the system bus.
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::systemBus().interface()->isServiceRegistered(loginService), 20000);
        requireMock();
    }

    void cleanupTestCase()
    {
        // The mock goes first, while its bus is still up; processes never started, as after a
        // skip, are passed over.
        for (QProcess *process : {&m_logind, &m_bus}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }

    void dryRunTracesWithoutCalling()
    {
        requireMock();
        TraceReader reader;
        Trace trace(reader.path());
        // The variable is set only around createSystemServices, so dry-run mode has to be decided
        // when the services are made.
        qputenv("VOKARI_DRY_RUN", "1");
        const SystemServices dry = createSystemServices(trace);
        qunsetenv("VOKARI_DRY_RUN");
        const qsizetype before = mockCalls().size();
        dry.power->powerOff();
        QCOMPARE(reader.events(u"poweroff"_s).size(), 1);
        QCOMPARE(mockCalls().size(), before);
    }

    void powerOffAsksLogindWithoutInteraction()
    {
        requireMock();
        TraceReader reader;
        Trace trace(reader.path());
        qunsetenv("VOKARI_DRY_RUN");
        const SystemServices services = createSystemServices(trace);
        const qsizetype before = mockCalls().size();
        services.power->powerOff();
        const QList<Call> calls = mockCalls().mid(before);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, u"PowerOff"_s);
        // The single argument is logind's interactive flag, which must be false so no
        // authentication prompt is asked for.
        QCOMPARE(calls[0].arguments, QVariantList{false});
        QCOMPARE(reader.events(u"poweroff"_s).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPower)
#include "tst_power.moc"
