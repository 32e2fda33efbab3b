/*
 * Tests MessageServer, which accepts HTTP requests on network threads, reads a command, voice
 * command or message from the path and emits each on the GUI thread. It also tests
 * MessageHandOver, which delivers the queued requests in slices with a flag telling whether
 * another item follows. Each test binds a free loopback port and talks to the server with testnet
 * helpers or raw QTcpSocket writes, while watch() records every requestReceived emission in
 * members that init() resets. The cases cover the path grammar and the refusal of requests
 * carrying browser fetch fields. They also cover timeouts and caps for stalled connections, header
 * size limits, pipelining, the high mark on pending items, senders on each processor, switching
 * off and binding errors.
 */
#include "bindprivilege.h"
#include "messagehandover.h"
#include "messageserver.h"
#include "messagingfakes.h"
#include "trace.h"
#include "tracereader.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

#include <cerrno>

#include <pthread.h>
#include <sched.h>

using namespace Qt::StringLiterals;

namespace {

// The body every accepted request is answered with; a 503 must not carry it.
const QByteArray FixedReply = "Vokari : Your message has been sent.";

// Turns a JSON array of strings into a list; a value that is not an array gives an empty list.
QStringList texts(const QJsonValue &array)
{
    QStringList result;
    for (const QJsonValue &v : array.toArray())
        result.append(v.toString());
    return result;
}

// Reads n whole replies (status line, header, body of Content-Length) from socket.
QList<testnet::Reply> readReplies(QTcpSocket &socket, int n, int waitMs = 3000)
{
    // Bytes that belong to the next reply stay in raw, so replies that arrive in one burst are
    // split apart.
    QList<testnet::Reply> replies;
    QByteArray raw;
    QElapsedTimer timer;
    timer.start();
    while (replies.size() < n) {
        // Looks for a whole header first, so a buffer already holding several replies is parsed
        // before waiting again.
        const qsizetype end = raw.indexOf("\r\n\r\n");
        if (end >= 0) {
            const qsizetype at = raw.toLower().indexOf("content-length: ");
            // Content-Length counts only if it lies inside the header. Its 16-character name is
            // skipped and the value read to the end of the line, so "Content-Length: 36" gives 36,
            // the size of FixedReply. Without the field the reply ends at the blank line.
            const qsizetype length = at >= 0 && at < end ? raw.mid(at + 16, raw.indexOf("\r\n", at) - at - 16).toLongLong() : 0;
            // A reply is taken only when all its body bytes are in.
            if (raw.size() >= end + 4 + length) {
                replies.append(testnet::parseReply(raw.left(end + 4 + length)));
                raw.remove(0, end + 4 + length);
                continue;
            }
        }
        // Gives up after waitMs in total or when no data comes. The wait is at least 1 ms, since
        // -1 would make Qt wait without end.
        if (timer.elapsed() > waitMs || !socket.waitForReadyRead(int(qMax<qint64>(1, waitMs - timer.elapsed()))))
            break;
        raw += socket.readAll();
    }
    return replies;
}

// A raw connection to the server on port, for what testnet::get cannot send.
bool connectTo(QTcpSocket &socket, int port)
{
    // Connects to the loopback address, blocking for up to one second; false means the server did
    // not accept.
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(1000);
}

QByteArray getRequest(const QByteArray &target)
{
    // A bare GET with only a Host field, nothing that marks it as coming from a web page.
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Connections that each sent the start of a request and then nothing more: the kind that kept
// a server with a pool of eight threads from answering anyone else.
std::vector<std::unique_ptr<QTcpSocket>> slowClients(int port, int count)
{
    // Each socket sends a request line and one field but no blank line, so its request never
    // completes. The loop stops at the first failed connect, so callers check how many came back.
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        if (!connectTo(*socket, port))
            break;
        socket->write("GET /vokari=slow=vokari HTTP/1.1\r\nX-Slow: 1\r\n");
        socket->waitForBytesWritten(1000);
        clients.push_back(std::move(socket));
    }
    return clients;
}

} // namespace

// Handlers connected by watch() record into the members below; init() empties them before each
// test.
class TestMessageServer : public QObject
{
    Q_OBJECT

private:
    // Requests received by the GUI thread, as "command X", "voice X", "message X".
    QStringList m_received;
    // The followed flag of each emitted request, in emission order.
    QList<bool> m_followed;
    // Cleared as soon as any emission runs on a thread other than the application's.
    bool m_allOnGuiThread = true;

    // Connects to requestReceived and labels each request by its first non-empty field, checked in
    // the order command, voice command, message.
    void watch(MessageServer &server)
    {
        connect(&server, &MessageServer::requestReceived, this, [this](const NetworkRequest &r, bool followed) {
            m_followed.append(followed);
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
    // QTest runs this before each test function, so records never leak between tests.
    void init()
    {
        m_received.clear();
        m_followed.clear();
        m_allOnGuiThread = true;
    }

    // Each row gives a path and what it should deliver; the reply is 200 with FixedReply in every
    // row.
    void everyPathGetsTheFixedReply_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("root") << QByteArray("/") << QStringList();
        QTest::newRow("site icon") << QByteArray("/favicon.ico") << QStringList();
        // An empty text between the markers delivers nothing.
        QTest::newRow("empty message") << QByteArray("/vokari==vokari") << QStringList();
        QTest::newRow("message") << QByteArray("/vokari=%EC%95%88%EB%85%95=vokari") << QStringList{u"message 안녕"_s};
        // The unescaped ? starts the query, so the closing marker is not in the path and no
        // message is found.
        QTest::newRow("message cut by the query") << QByteArray("/vokari=a?b=vokari") << QStringList();
        QTest::newRow("escaped ? and # arrive")
            << QByteArray("/vokari=%EC%A0%95%EB%A7%90%3F%20%231=vokari") << QStringList{u"message 정말? #1"_s};
        // When several parts are present, the command wins, then the voice command, then the
        // message.
        QTest::newRow("command beats message")
            << QByteArray("/vokari=hi=vokari/vokaricommand=time=vokaricommand") << QStringList{u"command time"_s};
        QTest::newRow("command beats voice command")
            << QByteArray("/vokarivoice=x=vokarivoice/vokaricommand=today=vokaricommand")
            << QStringList{u"command today"_s};
        // The voice command's spaces are removed after decoding, leaving 지금몇시야.
        QTest::newRow("voice command beats message, spaces removed")
            << QByteArray("/vokari=hi=vokari/vokarivoice=%EC%A7%80%EA%B8%88%20%EB%AA%87%20%EC%8B%9C%EC%95%BC=vokarivoice")
            << QStringList{u"voice 지금몇시야"_s};
        // Escaped CR and LF stay in the delivered text.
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
        // activate takes a list of bindings and reports success in ok.
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        const testnet::Reply reply = testnet::get(port, target);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, FixedReply);
        // Delivery is queued to the GUI thread, so the event loop must run before checking.
        settle();
        QCOMPARE(m_received, received);
        QVERIFY(m_allOnGuiThread);
    }

    // Twenty messages sent one after another over mixed connections must arrive in sending order,
    // each on the GUI thread.
    void workItemsArriveInOrderOnTheGuiThread()
    {
        Trace trace;
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        QStringList sent;
        QTcpSocket kept;   // a few on one kept-alive connection, the rest on connections of their own
        QVERIFY(connectTo(kept, port));
        for (int i = 1; i <= 20; ++i) {
            const QByteArray target = "/vokari=m" + QByteArray::number(i) + "=vokari";
            // i = 1, 3, 5 and 7 go over the kept-alive connection; every other i opens a new one.
            const testnet::Reply reply = i % 2 && i < 8 ? testnet::request(kept, target) : testnet::get(port, target);
            QCOMPARE(reply.status, 200);
            sent.append(u"message m"_s + QString::number(i));
        }
        QTRY_COMPARE(m_received, sent);
        QVERIFY(m_allOnGuiThread);
    }

    // Requests carrying browser fetch fields are refused with 403: any Sec-Fetch-Site but none,
    // any Origin field even null or empty, and a Host name other than the bound address even when
    // the fetch is same-origin. Field names match in any letter case.
    void webPagesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("status");
        QTest::newRow("cross-site") << QByteArray("Sec-Fetch-Site: cross-site") << 403;
        QTest::newRow("same-site") << QByteArray("Sec-Fetch-Site: same-site") << 403;
        QTest::newRow("any letter case") << QByteArray("sec-fetch-site: Cross-Site") << 403;
        QTest::newRow("origin") << QByteArray("Origin: http://example.com") << 403;
        QTest::newRow("null origin") << QByteArray("Origin: null") << 403;
        QTest::newRow("empty origin") << QByteArray("Origin:") << 403;
        QTest::newRow("rebound host name, same origin")
            << QByteArray("Host: evil.example\r\nSec-Fetch-Site: same-origin") << 403;
        QTest::newRow("unknown fetch site") << QByteArray("Sec-Fetch-Site: whatever") << 403;
        // Only Sec-Fetch-Site: none, as in the row name, is served.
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

        // A command is used so that a refused request would have a visible effect if it got
        // through.
        const testnet::Reply reply = testnet::get(port, "/vokaricommand=turnoffallfeatures=vokaricommand", {header});
        QCOMPARE(reply.status, status);
        settle();
        // Refused requests deliver nothing.
        QCOMPARE(m_received, status == 200 ? QStringList{u"command turnoffallfeatures"_s} : QStringList());
    }

    // Forty clients stuck mid-header and forty that send nothing must not keep a fresh GET from
    // being served. Every one of them is closed once the 700 ms request timeout passes.
    void slowAndIdleClientsDoNotStopTheServer()
    {
        Trace trace;
        MessageServer server(trace);
        MessageServer::Limits limits;
        limits.requestTimeout = std::chrono::milliseconds(700);
        server.setLimits(limits);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        auto slow = slowClients(port, 40);
        // All forty must connect, or the test would stall fewer clients than intended.
        QCOMPARE(int(slow.size()), 40);
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 40; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            QVERIFY(connectTo(*idle.back(), port));
        }
        const testnet::Reply reply = testnet::get(port, "/vokari=fast=vokari");
        QCOMPARE(reply.status, 200);
        QTRY_COMPARE(m_received, QStringList{u"message fast"_s});

        // None of them may hold its connection past the deadline, slow or silent.
        const auto allClosed = [&] {
            for (const auto *list : {&slow, &idle}) {
                for (const auto &socket : *list) {
                    // A zero wait lets the socket notice a close from the server before its state
                    // is read.
                    socket->waitForReadyRead(0);
                    if (socket->state() == QAbstractSocket::ConnectedState)
                        return false;
                }
            }
            return true;
        };
        // Five seconds leaves room beyond the 700 ms deadline for eighty connections to be closed.
        QTRY_VERIFY_WITH_TIMEOUT(allClosed(), 5000);
        // No stalled client delivered anything.
        QCOMPARE(m_received, QStringList{u"message fast"_s});
    }

    // With a cap of 30 connections and 20 per address, fifty stalled clients from one address must
    // not stop a new request; the oldest are dropped and the newest stays.
    void capsMakeRoomForNewConnections()
    {
        Trace trace;
        MessageServer server(trace);
        MessageServer::Limits limits;
        limits.maxConnections = 30;
        limits.maxConnectionsPerAddress = 20;
        server.setLimits(limits);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        auto slow = slowClients(port, 50);
        // Served although fifty clients were already waiting.
        QCOMPARE(testnet::get(port, "/").status, 200);
        // The oldest waiters were let go to stay within the cap.
        int open = 0;
        // Gives the server's closes time to reach the client sockets.
        QTest::qWait(100);
        for (const auto &socket : slow) {
            socket->waitForReadyRead(0);
            open += socket->state() == QAbstractSocket::ConnectedState;
        }
        QVERIFY2(open <= 20, qPrintable(QString::number(open)));
        // The newest is still open, so it was the oldest that were closed.
        QVERIFY(slow.back()->state() == QAbstractSocket::ConnectedState);
    }

    // A header with too many lines is refused with 431, while a long request line on its own is
    // served.
    void hugeHeaderIsRefusedAndLongRequestLineAdmitted()
    {
        Trace trace;
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        // A million header lines would take hundreds of megabytes if they were all kept.
        QTcpSocket flood;
        QVERIFY(connectTo(flood, port));
        QByteArray lines = "GET /vokari=flood=vokari HTTP/1.1\r\n";
        // 20,000 fields of about 25 bytes each, roughly half a megabyte of header.
        for (int i = 0; i < 20000; ++i)
            lines += "X-Filler-" + QByteArray::number(i) + ": abcdefgh\r\n";
        flood.write(lines);
        const auto refused = readReplies(flood, 1);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0].status, 431);
        // After refusing, the server closes the connection or at least sends nothing more.
        QTRY_VERIFY(flood.state() != QAbstractSocket::ConnectedState || !flood.waitForReadyRead(100));

        // A text of about 7,000 Korean syllables: a request line of 64 KiB.
        const QString text = QString(7300, u'한');
        const QByteArray target = "/vokari=" + text.toUtf8().toPercentEncoding() + "=vokari";
        QVERIFY(target.size() >= 64 * 1024);
        QCOMPARE(testnet::get(port, target).status, 200);
        // The whole text arrives decoded.
        QTRY_COMPARE(m_received, QStringList{u"message "_s + text});
    }

    // One 70 KiB header field, over 64 KiB on its own, is served while the header as a whole stays
    // within its limit.
    void longHeaderFieldWithinTheLimitIsServed()
    {
        Trace trace;
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        // One field past 64 KiB, the whole header still under its limit: once enough to end the
        // program from a network thread.
        const QByteArray field = "X-Long: " + QByteArray(70 * 1024, 'a');
        QCOMPARE(testnet::get(port, "/vokari=long=vokari", {field}).status, 200);
        QTRY_COMPARE(m_received, QStringList{u"message long"_s});
        // The server still answers after that request.
        QCOMPARE(testnet::get(port, "/").status, 200);
    }

    // Five requests in one write must be answered in order. The one with Origin: null gets 403 and
    // is not delivered, and the icon request delivers nothing.
    void pipelinedRequestsAreAnsweredInOrder()
    {
        Trace trace;
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        QTcpSocket socket;
        QVERIFY(connectTo(socket, port));
        socket.write(getRequest("/vokari=one=vokari") + getRequest("/favicon.ico")
                     + "GET /vokari=two=vokari HTTP/1.1\r\nHost: x\r\nOrigin: null\r\n\r\n"
                     + getRequest("/vokaricommand=time=vokaricommand") + getRequest("/vokari=three=vokari"));
        const auto replies = readReplies(socket, 5);
        QCOMPARE(replies.size(), 5);
        const QList<int> statuses{replies[0].status, replies[1].status, replies[2].status, replies[3].status,
                                  replies[4].status};
        QCOMPARE(statuses, (QList<int>{200, 200, 403, 200, 200}));
        QTRY_COMPARE(m_received, (QStringList{u"message one"_s, u"command time"_s, u"message three"_s}));
    }

    // After a read that emptied the socket, the server reads again only when new data is reported:
    // every piece that comes later, on a connection kept open, must still be seen.
    void requestsArrivingInPiecesOnOneConnectionAreEachAnswered()
    {
        Trace trace;
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        QTcpSocket socket;
        QVERIFY(connectTo(socket, port));
        QStringList expected;
        for (int i = 0; i < 12; ++i) {
            const QByteArray name = "piece" + QByteArray::number(i);
            const QByteArray request = getRequest("/vokari=" + name + "=vokari");
            // Whole, split in the request line, split in the blank line that ends it, byte by byte.
            QList<QByteArray> pieces;
            // i % 4 picks the split: 0 whole, 1 after the 9 bytes "GET /voka", 2 with the final
            // CRLF sent apart, 3 byte by byte.
            switch (i % 4) {
            case 0: pieces = {request}; break;
            case 1: pieces = {request.left(9), request.mid(9)}; break;
            case 2: pieces = {request.chopped(2), request.right(2)}; break;
            case 3:
                for (const char c : request)
                    pieces.append(QByteArray(1, c));
                break;
            }
            for (const QByteArray &piece : std::as_const(pieces)) {
                socket.write(piece);
                QVERIFY(socket.waitForBytesWritten(1000));
                // The pause lets the server read and wait between pieces; byte-by-byte requests
                // have more than ten pieces and go out with no pause.
                if (pieces.size() < 10)
                    QThread::msleep(15);   // the server reads what came and waits for more
            }
            // Each request is answered before the next one is sent.
            const auto replies = readReplies(socket, 1);
            QVERIFY2(replies.size() == 1, name.constData());
            QCOMPARE(replies[0].status, 200);
            expected.append(u"message "_s + QString::fromLatin1(name));
        }
        QTRY_COMPARE(m_received, expected);
    }

    // With a high mark of 3 pending work items, further messages get 503 while the GUI thread has
    // not drained the queue.
    void floodAboveTheHighMarkIsTurnedAway()
    {
        Trace trace;
        MessageServer server(trace);
        MessageServer::Limits limits;
        limits.highMark = 3;
        server.setLimits(limits);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        // This thread does not return to its event loop while sending: nothing is drained.
        // Requests that ask for nothing take no place in the queue, however many they are.
        QList<int> statuses;
        for (int i = 0; i < 5; ++i)
            statuses.append(testnet::get(port, "/favicon.ico").status);
        QCOMPARE(statuses, (QList<int>{200, 200, 200, 200, 200}));
        // Five icon requests left nothing pending.
        QCOMPARE(server.pendingWorkItems(), 0);
        statuses.clear();
        for (const QByteArray name : {"a", "b", "c", "d", "e"})
            statuses.append(testnet::get(port, "/vokari=" + name + "=vokari").status);
        // a, b and c fill the queue; d and e are turned away.
        QCOMPARE(statuses, (QList<int>{200, 200, 200, 503, 503}));
        QCOMPARE(server.pendingWorkItems(), 3);
        // Still turned away while the queue stays full.
        const testnet::Reply busy = testnet::get(port, "/vokari=f=vokari");
        QCOMPARE(busy.status, 503);
        QVERIFY(!busy.body.contains("sent"));   // a sender must not count it as delivered

        // Every item answered 200 is carried out; the first two know that a message follows.
        QTRY_COMPARE(m_received, (QStringList{u"message a"_s, u"message b"_s, u"message c"_s}));
        // Only the three accepted items arrive; the first two had another item behind them.
        QCOMPARE(m_followed, (QList<bool>{true, true, false}));
        // Once the queue is drained, there is room again.
        QCOMPARE(testnet::get(port, "/vokari=g=vokari").status, 200);
        QTRY_COMPARE(m_received.size(), 4);
    }

    // A message followed only by a command gets false; the command itself, with message b behind
    // it, gets true.
    void aCommandIsNotAMessageThatFollows()
    {
        Trace trace;
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);
        for (const QByteArray target : {"/vokari=a=vokari", "/vokaricommand=time=vokaricommand", "/vokari=b=vokari"})
            QCOMPARE(testnet::get(port, target).status, 200);
        QTRY_COMPARE(m_received.size(), 3);
        QCOMPARE(m_followed, (QList<bool>{false, true, false}));
    }

    // In a flood the GUI thread takes what waited when its slice began; what comes in meanwhile
    // waits for the next slice, so every message but the flood's last is known to be cut off.
    void aFloodIsCarriedOutInSlicesAndOnlyItsLastMessageIsHeard()
    {
        QObject context;
        QStringList delivered;
        QList<bool> followed;
        bool loopTurned = false;
        bool turnedBeforeLate = false;
        std::unique_ptr<MessageHandOver> handOver;
        const auto message = [](const QString &text) { return NetworkRequest{{}, {}, text}; };
        // During b, the callback offers late and queues a zero timer; the timer running before
        // late is delivered shows that late went to a later slice.
        handOver = std::make_unique<MessageHandOver>(&context, [&](const NetworkRequest &r, bool f) {
            delivered.append(r.message);
            followed.append(f);
            if (r.message == u"b") {
                QVERIFY(handOver->offer(message(u"late"_s)));   // arrives while the slice runs
                QTimer::singleShot(0, &context, [&] { loopTurned = true; });
            } else if (r.message == u"late") {
                turnedBeforeLate = loopTurned;
            }
        });

        // a is offered alone, so it is delivered with followed false.
        QVERIFY(handOver->offer(message(u"a"_s)));
        QTRY_COMPARE(delivered, QStringList{u"a"_s});
        QVERIFY(handOver->offer(message(u"b"_s)));
        QVERIFY(handOver->offer(message(u"c"_s)));
        QTRY_COMPARE(delivered, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"late"_s}));
        // c is marked followed because late was waiting by then; late, the last, is not.
        QCOMPARE(followed, (QList<bool>{false, true, true, false}));
        QVERIFY2(turnedBeforeLate, "what came in during a slice was carried out in that slice");
        // Nothing is left queued.
        QCOMPARE(handOver->size(), 0);
    }

    // The last message of a slice that carried out others waits for the next slice: a flood that
    // goes on cuts it off before it reaches the voice, and the message that ends a flood is heard.
    void lastMessageOfABusySliceWaitsForTheNext_data()
    {
        // Two rows: whether a message d arrives right after the first slice.
        QTest::addColumn<bool>("floodGoesOn");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<bool>>("followed");
        QTest::newRow("flood goes on") << true << QStringList{u"b"_s, u"c"_s, u"d"_s} << QList<bool>{true, true, false};
        QTest::newRow("flood ends") << false << QStringList{u"b"_s, u"c"_s} << QList<bool>{true, false};
    }

    void lastMessageOfABusySliceWaitsForTheNext()
    {
        QFETCH(bool, floodGoesOn);
        QFETCH(QStringList, expected);
        QObject context;
        QStringList delivered;
        QList<bool> followed;
        qsizetype deliveredInFirstSlice = -1;
        std::unique_ptr<MessageHandOver> handOver;
        const auto message = [](const QString &text) { return NetworkRequest{{}, {}, text}; };
        // When b is delivered, a zero timer records the count at the end of the first slice and,
        // in the flood row, offers d.
        handOver = std::make_unique<MessageHandOver>(&context, [&](const NetworkRequest &r, bool f) {
            delivered.append(r.message);
            followed.append(f);
            if (r.message == u"b") {
                // Runs right after this slice, before the next one can begin.
                QTimer::singleShot(0, &context, [&] {
                    deliveredInFirstSlice = delivered.size();
                    if (floodGoesOn)
                        QVERIFY(handOver->offer(message(u"d"_s)));
                });
            }
        });

        QVERIFY(handOver->offer(message(u"b"_s)));
        QVERIFY(handOver->offer(message(u"c"_s)));
        QTRY_COMPARE(delivered, expected);
        // 1 shows that c, the last of a slice that had already carried out b, was held back.
        QCOMPARE(deliveredInFirstSlice, 1);
        // Compares with the followed column of the current row.
        QTEST(followed, "followed");
        QCOMPARE(handOver->size(), 0);
    }

    // Connections are spread over the network threads by the processor that a sender runs on.
    // A sender pinned to each processor is served twice on one kept-alive connection, whichever
    // thread serves it, and switching off closes the connections of every thread.
    void sendersOnEveryProcessorAreServed()
    {
        Trace trace;
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);

        // Collects up to eight processors this process may run on, from its affinity mask.
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        // 0 means the mask was read.
        QCOMPARE(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
        std::vector<int> cpus;
        for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 8; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                cpus.push_back(cpu);
        }

        // served counts senders done sending; switchedOff holds each sender until the server has
        // been deactivated.
        QSemaphore served;
        QSemaphore switchedOff;
        std::atomic<int> wellServed{0};
        std::atomic<int> closed{0};
        std::vector<std::unique_ptr<QThread>> senders;
        QStringList expected;
        for (const int cpu : cpus) {
            for (int n = 1; n <= 2; ++n)
                expected.append(u"message cpu%1-%2"_s.arg(cpu).arg(n));
            // Each sender pins itself to one processor and sends two requests on one connection.
            // It then reports, waits for the switch-off and checks that its connection closes
            // within 3 s.
            senders.emplace_back(QThread::create([&, cpu] {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one);
                QTcpSocket socket;
                if (connectTo(socket, port)) {
                    const QByteArray prefix = "/vokari=cpu" + QByteArray::number(cpu) + '-';
                    if (testnet::request(socket, prefix + "1=vokari").status == 200
                        && testnet::request(socket, prefix + "2=vokari").status == 200)
                        ++wellServed;
                }
                // Released whether or not sending worked, so served reaches the number of senders
                // even if one failed; wellServed tells the cases apart.
                served.release();
                switchedOff.acquire();
                // Counts as closed if the socket is already unconnected or the disconnect arrives
                // within 3 s.
                if (socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(3000))
                    ++closed;
            }));
            senders.back()->start();
        }

        // Every sender has reported before the server is switched off.
        QTRY_VERIFY(served.available() == int(cpus.size()));
        QCOMPARE(wellServed.load(), int(cpus.size()));
        // Deactivating before releasing the senders is what they then see as their connections
        // closing.
        server.deactivate();
        switchedOff.release(int(cpus.size()));
        for (const auto &sender : senders)
            QVERIFY(sender->wait(5000));
        QCOMPARE(closed.load(), int(cpus.size()));

        // Senders race, so the messages are compared after sorting.
        QTRY_COMPARE(m_received.size(), expected.size());
        QStringList received = m_received;
        received.sort();
        expected.sort();
        QCOMPARE(received, expected);
        QVERIFY(m_allOnGuiThread);
    }

    // After deactivate, no new connection is accepted and a connection kept from before gets no
    // 200, while an item posted before still runs. The trace holds an on and an off event.
    void deactivationStopsAnswersAtOnce()
    {
        TraceReader reader;
        // Writes the trace to the reader's file, so the server events can be read back.
        Trace trace(reader.path());
        MessageServer server(trace);
        watch(server);
        const int port = testnet::freePort();
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);
        QTcpSocket kept;
        QVERIFY(connectTo(kept, port));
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
        // The on event lists its bindings as address:port.
        QCOMPARE(texts(events[0].value(u"bindings"_s)), QStringList{u"127.0.0.1:%1"_s.arg(port)});
        QCOMPARE(events[1].value(u"state"_s).toString(), u"off"_s);

        // Binding anew works at once on the same port.
        QVERIFY(server.activate({{u"127.0.0.1"_s, port}}).ok);
        QCOMPARE(testnet::get(port, "/").status, 200);
    }

    // A second binding on a held port fails the whole activation with the system text. The server
    // stays inactive, no trace event is written and the first binding is released.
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
        // The first port can be bound again, so it was released.
        QVERIFY(again.listen(QHostAddress::LocalHost, quint16(first)));
    }

    // Two servers on one port: the second reports address-in-use and the first keeps serving.
    void secondServerOnTheSamePortFails()
    {
        Trace trace;
        MessageServer one(trace);
        MessageServer two(trace);
        const int port = testnet::freePort();
        QVERIFY(one.activate({{QString(), port}}).ok);
        QCOMPARE(two.activate({{QString(), port}}).errorText, qt_error_string(EADDRINUSE));
        QCOMPARE(testnet::get(port, "/").status, 200);
    }

    void identicalBindingsAreMadeOnce()
    {
        // A fresh record: empty address on the HTTP port, and the same port as the second binding.
        Trace trace;
        MessageServer server(trace);
        const int port = testnet::freePort();
        const MessageServer::Activation activation = server.activate({{QString(), port, true}, {QString(), port}});
        QVERIFY2(activation.ok, qPrintable(activation.errorText));
        QCOMPARE(server.endpoints(), (QList<MessageServer::Endpoint>{{u"0.0.0.0"_s, port}}));
        QCOMPARE(testnet::get(port, "/").status, 200);
    }

    void bindingErrorsCarryTheSystemText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("errorText");
        // An address no interface here holds gives address-not-available; a port above 65535 gives
        // invalid-argument.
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
        // Port 0 in the data means any free port.
        const MessageServer::Activation activation = server.activate({{address, port ? port : testnet::freePort()}});
        QVERIFY(!activation.ok);
        QCOMPARE(activation.errorText, errorText);
    }

    // localhost and all interfaces on one port are served by the single all-interfaces binding,
    // which the endpoints list once.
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

    // Without the bind privilege, a skippable binding on 1023 is left out and reported in
    // skipped() and the trace, while the other binding is made.
    void privilegedPortSkippedWithoutPrivilege()
    {
        TraceReader reader;
        Trace trace(reader.path());
        MessageServer server(trace);
        const int port = testnet::freePort();
        {
            WithoutBindPrivilege unprivileged;
            // The test cannot run where the privilege cannot be dropped.
            if (!unprivileged.active())
                QSKIP("cannot drop the privilege to bind low ports");
            const MessageServer::Activation activation =
                server.activate({{u"127.0.0.1"_s, 1023, true}, {QString(), port}});
            QVERIFY2(activation.ok, qPrintable(activation.errorText));
            // Only a binding that may be left out is; any other refusal is a failure.
            MessageServer other(trace);
            // The same port without the skippable mark fails with the system's access-denied text.
            QCOMPARE(other.activate({{QString(), 1023}}).errorText, qt_error_string(EACCES));
        }
        QCOMPARE(server.skipped(), QStringList{u"127.0.0.1:1023"_s});
        QCOMPARE(server.endpoints(), (QList<MessageServer::Endpoint>{{u"0.0.0.0"_s, port}}));
        // The first server event records both what was bound and what was skipped.
        const auto on = reader.events(u"server"_s).constFirst();
        QCOMPARE(texts(on.value(u"bindings"_s)), QStringList{u"0.0.0.0:%1"_s.arg(port)});
        QCOMPARE(texts(on.value(u"skipped"_s)), QStringList{u"127.0.0.1:1023"_s});
    }
};

// Runs the tests under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMessageServer)
#include "tst_messageserver.moc"
