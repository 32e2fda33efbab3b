#include "bindprivilege.h"
#include "messageserver.h"
#include "messagingfakes.h"
#include "trace.h"
#include "tracereader.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

const QByteArray FixedReply = "Vokari : Your message has been sent.";

QStringList texts(const QJsonValue &array)
{
    QStringList result;
    for (const QJsonValue &v : array.toArray())
        result.append(v.toString());
    return result;
}

} // namespace

class TestMessageServer : public QObject
{
    Q_OBJECT

private:
    // Requests received by the GUI thread, as "command X", "voice X", "message X".
    QStringList m_received;
    bool m_allOnGuiThread = true;

    void watch(MessageServer &server)
    {
        connect(&server, &MessageServer::requestReceived, this, [this](const NetworkRequest &r) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                m_allOnGuiThread = false;
            if (!r.command.isEmpty())
                m_received.append(u"command "_s + r.command);
            else if (!r.voiceCommand.isEmpty())
                m_received.append(u"voice "_s + r.voiceCommand);
            else
                m_received.append(u"message "_s + r.message);
        });
    }

    // Lets queued work items arrive.
    static void settle() { QTest::qWait(20); }

private slots:
    void init()
    {
        m_received.clear();
        m_allOnGuiThread = true;
    }

    void everyPathGetsTheFixedReply_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("root") << QByteArray("/") << QStringList();
        QTest::newRow("site icon") << QByteArray("/favicon.ico") << QStringList();
        QTest::newRow("empty message") << QByteArray("/vokari==vokari") << QStringList();
        QTest::newRow("message") << QByteArray("/vokari=%EC%95%88%EB%85%95=vokari") << QStringList{u"message 안녕"_s};
        QTest::newRow("message cut by the query") << QByteArray("/vokari=a?b=vokari") << QStringList();
        QTest::newRow("command beats message")
            << QByteArray("/vokari=hi=vokari/vokaricommand=time=vokaricommand") << QStringList{u"command time"_s};
        QTest::newRow("command beats voice command")
            << QByteArray("/vokarivoice=x=vokarivoice/vokaricommand=today=vokaricommand")
            << QStringList{u"command today"_s};
        QTest::newRow("voice command beats message, spaces removed")
            << QByteArray("/vokari=hi=vokari/vokarivoice=%EC%A7%80%EA%B8%88%20%EB%AA%87%20%EC%8B%9C%EC%95%BC=vokarivoice")
            << QStringList{u"voice 지금몇시야"_s};
        QTest::newRow("line break kept") << QByteArray("/vokari=a%0D%0Ab=vokari") << QStringList{u"message a\r\nb"_s};
    }

    void everyPathGetsTheFixedReply()
    {
        QFETCH(QByteArray, target);
        QFETCH(QStringList, received);
        Trace trace;
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        const testnet::Reply reply = testnet::get(port, target);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, FixedReply);
        settle();
        QCOMPARE(m_received, received);
        QVERIFY(m_allOnGuiThread);
    }

    void workItemsArriveInOrderOnTheGuiThread()
    {
        Trace trace;
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        QStringList sent;
        QTcpSocket kept;   // a few on one kept-alive connection, the rest on connections of their own
        kept.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(kept.waitForConnected(1000));
        for (int i = 1; i <= 20; ++i) {
            const QByteArray target = "/vokari=m" + QByteArray::number(i) + "=vokari";
            const testnet::Reply reply = i % 2 && i < 8 ? testnet::request(kept, target) : testnet::get(port, target);
            QCOMPARE(reply.status, 200);
            sent.append(u"message m"_s + QString::number(i));
        }
        QTRY_COMPARE(m_received, sent);
        QVERIFY(m_allOnGuiThread);
    }

    void webPagesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("status");
        QTest::newRow("cross-site") << QByteArray("Sec-Fetch-Site: cross-site") << 403;
        QTest::newRow("same-site") << QByteArray("Sec-Fetch-Site: same-site") << 403;
        QTest::newRow("any letter case") << QByteArray("sec-fetch-site: Cross-Site") << 403;
        QTest::newRow("origin") << QByteArray("Origin: http://example.com") << 403;
        QTest::newRow("null origin") << QByteArray("Origin: null") << 403;
        QTest::newRow("typed into the address bar") << QByteArray("Sec-Fetch-Site: none") << 200;
    }

    void webPagesAreRefused()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, status);
        Trace trace;
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        const testnet::Reply reply = testnet::get(port, "/vokaricommand=turnoffallfeatures=vokaricommand", {header});
        QCOMPARE(reply.status, status);
        settle();
        QCOMPARE(m_received, status == 200 ? QStringList{u"command turnoffallfeatures"_s} : QStringList());
    }

    void deactivationStopsAnswersAtOnce()
    {
        TraceReader reader;
        Trace trace(reader.path());
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);
        QTcpSocket kept;
        kept.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(kept.waitForConnected(1000));
        QCOMPARE(testnet::request(kept, "/vokari=before=vokari").status, 200);

        server.deactivate();
        QVERIFY(!server.isActive());
        QVERIFY(testnet::get(port, "/vokari=new=vokari").refused);
        // A connection kept open from before gets no answer of the message server either.
        QVERIFY(testnet::request(kept, "/vokari=late=vokari").status != 200);
        settle();
        QCOMPARE(m_received, QStringList{u"message before"_s});   // posted before: still carried out

        const auto events = reader.events(u"server"_s);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].value(u"state"_s).toString(), u"on"_s);
        QCOMPARE(texts(events[0].value(u"bindings"_s)), QStringList{u"127.0.0.1:%1"_s.arg(port)});
        QCOMPARE(events[1].value(u"state"_s).toString(), u"off"_s);

        // Binding anew works at once on the same port.
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);
        QCOMPARE(testnet::get(port, "/").status, 200);
    }

    void failedBindingLeavesNothingActive()
    {
        TraceReader reader;
        Trace trace(reader.path());
        MessageServer server(trace);
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::Any, 0));
        const int first = testnet::freePort();

        const MessageServer::Activation activation =
            server.activate({{u"127.0.0.1"_s, first}, {QString(), occupant.serverPort()}});
        QVERIFY(!activation.ok);
        QCOMPARE(activation.errorText, qt_error_string(EADDRINUSE));
        QVERIFY(!server.isActive());
        QVERIFY(reader.events(u"server"_s).isEmpty());
        // The binding made before the failure was let go.
        QTcpServer again;
        QVERIFY(again.listen(QHostAddress::LocalHost, quint16(first)));
    }

    void secondServerOnTheSamePortFails()
    {
        Trace trace;
        MessageServer one(trace);
        MessageServer two(trace);
        const int port = testnet::freePort();
        QVERIFY(one.activate({{QString(), port}}).ok);
        QCOMPARE(two.activate({{QString(), port}}).errorText, qt_error_string(EADDRINUSE));
        // Both bindings on the same port of all interfaces cannot be made either.
        QVERIFY(!two.activate({{QString(), port + 1}, {QString(), port + 1}}).ok);
        QCOMPARE(testnet::get(port, "/").status, 200);
    }

    void bindingErrorsCarryTheSystemText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("not this computer's address") << u"192.0.2.1"_s << 0 << qt_error_string(EADDRNOTAVAIL);
        QTest::newRow("port out of range") << QString() << 70000 << qt_error_string(EINVAL);
    }

    void bindingErrorsCarryTheSystemText()
    {
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(QString, errorText);
        Trace trace;
        MessageServer server(trace);
        const MessageServer::Activation activation = server.activate({{address, port ? port : testnet::freePort()}});
        QVERIFY(!activation.ok);
        QCOMPARE(activation.errorText, errorText);
    }

    void specificAddressServedByAllInterfacesOnItsPort()
    {
        TraceReader reader;
        Trace trace(reader.path());
        MessageServer server(trace);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"localhost"_s, port}, {QString(), port}}).ok);
        QCOMPARE(server.endpoints(), (QList<MessageServer::Endpoint>{{u"0.0.0.0"_s, port}}));
        QCOMPARE(testnet::get(port, "/").status, 200);
        // An address that is not this computer's still fails, even when all interfaces are bound.
        QVERIFY(!server.activate({{u"192.0.2.1"_s, port}, {QString(), port}}).ok);
    }

    void privilegedPortSkippedWithoutPrivilege()
    {
        TraceReader reader;
        Trace trace(reader.path());
        MessageServer server(trace);
        const int port = testnet::freePort();
        {
            WithoutBindPrivilege unprivileged;
            if (!unprivileged.active())
                QSKIP("cannot drop the privilege to bind low ports");
            const MessageServer::Activation activation =
                server.activate({{u"127.0.0.1"_s, 1023, true}, {QString(), port}});
            QVERIFY2(activation.ok, qPrintable(activation.errorText));
            // Only a binding that may be left out is; any other refusal is a failure.
            MessageServer other(trace);
            QCOMPARE(other.activate({{QString(), 1023}}).errorText, qt_error_string(EACCES));
        }
        QCOMPARE(server.skipped(), QStringList{u"127.0.0.1:1023"_s});
        QCOMPARE(server.endpoints(), (QList<MessageServer::Endpoint>{{u"0.0.0.0"_s, port}}));
        const auto on = reader.events(u"server"_s).constFirst();
        QCOMPARE(texts(on.value(u"bindings"_s)), QStringList{u"0.0.0.0:%1"_s.arg(port)});
        QCOMPARE(texts(on.value(u"skipped"_s)), QStringList{u"127.0.0.1:1023"_s});
    }
};

QTEST_GUILESS_MAIN(TestMessageServer)
#include "tst_messageserver.moc"
