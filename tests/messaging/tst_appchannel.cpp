/*
 * Tests the local-socket channel that carries text between processes: the byte layout of requests
 * and replies, incremental parsing with RequestParser, and an AppChannelServer on the per-user
 * socket name under load, misuse and loss. A request frame is an 8-byte little-endian header
 * (dwData, cbData), then cbData bytes of UTF-16LE text and two zero bytes. Each request handled is
 * answered with a fixed 4-byte reply. Some tests use raw AF_UNIX sockets to flood without reading,
 * to hold many descriptors, or to leave a bound socket file behind. Each test's servers are scoped
 * to it, so the name is free when the next test starts.
 */
#include "appchannel.h"
#include "appchannelserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// dwData then cbData, each a little-endian 32-bit value; header(7, 6) gives 07 00 00 00 06 00 00
// 00.
QByteArray header(quint32 dwData, quint32 cbData)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(dwData, bytes.data());
    qToLittleEndian<quint32>(cbData, bytes.data() + 4);
    return bytes;
}

// Two bytes per UTF-16 unit, low byte first, with no terminator; "ab" gives 61 00 62 00.
QByteArray utf16le(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// The channel's address, for clients that talk to the socket below Qt.
sockaddr_un channelAddress()
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // qstrncpy always writes a terminating zero and cuts a longer name to fit sun_path.
    qstrncpy(address.sun_path, AppChannel::serverName().toLocal8Bit().constData(), sizeof address.sun_path);
    return address;
}

// A blocking connection to the channel, or -1.
int connectToChannel()
{
    // SOCK_CLOEXEC keeps the descriptor out of any child process.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const sockaddr_un address = channelAddress();
    // The descriptor is closed on failure, so none is left open.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class TestAppChannel : public QObject
{
    Q_OBJECT

private slots:
    void requestLayout()
    {
        const QString text = u"안녕 <cmd>time</cmd>"_s;
        const QByteArray bytes = AppChannel::encodeRequest(text);
        // cbData counts only the text's bytes, not the two trailing zeros: 18 characters give
        // cbData 36 and a 46-byte frame.
        QCOMPARE(bytes, header(1024, quint32(text.size() * 2)) + utf16le(text) + QByteArray(2, '\0'));
        // The reply is a fixed four bytes with no text.
        QCOMPARE(AppChannel::encodeReply(), QByteArray("\xE1\x07\x00\x00", 4));
    }

    void longTextKeepsItsFullLength()
    {
        const QString text(40000, u'가');
        const QByteArray bytes = AppChannel::encodeRequest(text);
        // 40000 characters give cbData 80000, beyond 16 bits, so the field must carry the full
        // count.
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 80000u);
        AppChannel::RequestParser parser;
        parser.append(bytes);
        const auto request = parser.next();
        QVERIFY(request);
        QCOMPARE(request->text, text);
    }

    void textEndsAtNullOrAtCbData_data()
    {
        QTest::addColumn<QByteArray>("data");   // cbData bytes as sent
        QTest::addColumn<QString>("text");
        QTest::newRow("no null within cbData") << utf16le(u"abc"_s) << u"abc"_s;
        QTest::newRow("null ends early") << utf16le(u"ab"_s) + QByteArray(2, '\0') + utf16le(u"cd"_s) << u"ab"_s;
        // A trailing odd byte cannot form a UTF-16 unit and is dropped.
        QTest::newRow("odd byte count rounds down") << utf16le(u"ab"_s) + QByteArray("c", 1) << u"ab"_s;
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void textEndsAtNullOrAtCbData()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        AppChannel::RequestParser parser;
        // dwData 7 checks that the parser passes on a value other than the 1024 that encodeRequest
        // writes.
        const QByteArray frame = header(7, quint32(data.size())) + data + QByteArray(2, '\0');
        // Arriving a byte at a time must give the same request, once.
        for (const char byte : frame) {
            // The check runs before each byte is added, so a request given before the last
            // trailing zero has arrived fails the test.
            QVERIFY(!parser.next());
            parser.append(QByteArrayView(&byte, 1));
        }
        const auto request = parser.next();
        QVERIFY(request);
        QCOMPARE(request->dwData, 7u);
        QCOMPARE(request->text, text);
        // A second next() gives nothing: each request is handed out once.
        QVERIFY(!parser.next());
    }

    void oversizedRequestFailsTheConnection()
    {
        AppChannel::RequestParser parser;
        // A cbData near 4 GiB is refused from the header alone, before any text arrives.
        parser.append(header(1024, 0xFFFFFFF0u));
        QVERIFY(!parser.next());
        QVERIFY(parser.failed());
    }

    void receiverAnswers2017AndHandsOnEachText()
    {
        AppChannelServer server;
        QVERIFY2(server.listen(), qPrintable(server.errorString()));
        // The server listens on the same fixed name that senders look up.
        QCOMPARE(server.serverName(), AppChannel::serverName());
        QSignalSpy received(&server, &AppChannelServer::copyDataReceived);

        QLocalSocket socket;
        socket.connectToServer(AppChannel::serverName());
        QVERIFY(socket.waitForConnected(1000));
        // Two frames in one write must come out as two texts, in order.
        socket.write(AppChannel::encodeRequest(u"하나"_s) + AppChannel::encodeRequest(u"둘"_s));
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received[0][0].toString(), u"하나"_s);
        QCOMPARE(received[1][0].toString(), u"둘"_s);
        // Two four-byte replies, one for each request.
        QTRY_COMPARE(socket.bytesAvailable(), 8);
        QCOMPARE(socket.readAll(), AppChannel::encodeReply() + AppChannel::encodeReply());
    }

    void requestsStayInOrderWhenTheHandlerWaits()
    {
        // A message box in the handler runs a nested event loop; a request arriving meanwhile
        // must wait for the first one to finish rather than be handled inside it.
        AppChannelServer server;
        QVERIFY(server.listen());
        QLocalSocket socket;
        socket.connectToServer(AppChannel::serverName());
        QVERIFY(socket.waitForConnected(1000));
        QStringList log;
        // The handler writes the second request and then waits with qWait, which runs events; the
        // log shows whether the second began before the first ended.
        connect(&server, &AppChannelServer::copyDataReceived, this, [&](const QString &text) {
            log.append(u"begin "_s + text);
            if (text == u"first"_s) {
                socket.write(AppChannel::encodeRequest(u"second"_s));
                socket.flush();
                QTest::qWait(50);
            }
            log.append(u"end "_s + text);
        });
        socket.write(AppChannel::encodeRequest(u"first"_s));
        QTRY_COMPARE(log.size(), 4);
        QCOMPARE(log, (QStringList{u"begin first"_s, u"end first"_s, u"begin second"_s, u"end second"_s}));
    }

    void senderHandsOverWithoutWaitingForTheReceiver()
    {
        AppChannelServer server;
        QVERIFY(server.listen());
        QSignalSpy received(&server, &AppChannelServer::copyDataReceived);
        // The receiver runs on this thread and cannot answer while send() waits: send() gives up
        // on the reply after its short wait and the text still arrives whole.
        const QString text(50000, u'나');
        QVERIFY(AppChannel::send(text));
        QTRY_COMPARE(received.size(), 1);
        // The text arrives whole after send() has returned, once the event loop inside
        // QTRY_COMPARE delivers it.
        QCOMPARE(received[0][0].toString(), text);
    }

    void sendWithoutReceiverFails()
    {
        // No server is listening at this point, so send fails.
        QVERIFY(!AppChannel::send(u"x"_s));
    }

    void misbehavingClientsAreLetGo()
    {
        AppChannelServer server;
        // The first two limits are the client cap and the deadline, as the comments below call
        // them; the third is the delay that lostSocketIsMadeAnew sets to an hour.
        server.setLimits({5, 300, 100});
        QVERIFY(server.listen());
        QSignalSpy received(&server, &AppChannelServer::copyDataReceived);

        // Half a request that never completes, and a request above 1 MiB.
        QLocalSocket half;
        half.connectToServer(AppChannel::serverName());
        QVERIFY(half.waitForConnected(1000));
        // The header promises 100 bytes and only 2 follow, so only the deadline can end this
        // connection.
        half.write(header(1024, 100) + "ab");
        QLocalSocket huge;
        huge.connectToServer(AppChannel::serverName());
        QVERIFY(huge.waitForConnected(1000));
        huge.write(header(1024, 2 * 1024 * 1024));
        QTRY_COMPARE(huge.state(), QLocalSocket::UnconnectedState);
        // The half request gets up to three seconds, well past the 300 set as its deadline.
        QTRY_COMPARE_WITH_TIMEOUT(half.state(), QLocalSocket::UnconnectedState, 3000);

        // Many idle clients, now with a long deadline: the oldest give way to stay within the cap,
        // and a sender still gets through.
        server.setLimits({5, 10000, 100});
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < 12; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(AppChannel::serverName());
            QVERIFY(idle.back()->waitForConnected(1000));
            // A pause lets the server accept each connection before the next one is made.
            QTest::qWait(5);
        }
        // With 12 connected and a cap of 5, at least 7 must be dropped.
        QTRY_VERIFY(server.clientCount() <= 5);
        QVERIFY(AppChannel::send(u"들려요"_s));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toString(), u"들려요"_s);
    }

    void clientLeavingItsAnswersUnreadIsLetGo()
    {
        AppChannelServer server;
        QVERIFY(server.listen());
        QSignalSpy received(&server, &AppChannelServer::copyDataReceived);
        const int fd = connectToChannel();
        QVERIFY(fd >= 0);

        // Requests without end, answers never read: once its socket is full of answers and more
        // wait, the client is let go instead of being kept in memory.
        const QByteArray batch = AppChannel::encodeRequest(QString()).repeated(1000);
        qsizetype at = 0;
        bool letGo = false;
        QElapsedTimer elapsed;
        elapsed.start();
        while (!letGo && elapsed.elapsed() < 20000) {
            // Non-blocking and without SIGPIPE: EAGAIN means the server is only slow to read and
            // the loop goes on, while any other error means the connection was closed from the far
            // side.
            const ssize_t n = ::send(fd, batch.constData() + at, size_t(batch.size() - at), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0)
                at = (at + n) % batch.size();
            letGo = n < 0 && errno != EAGAIN;
            // The server runs on this thread and reads only while events are processed here.
            QCoreApplication::processEvents();
        }
        ::close(fd);
        QVERIFY(letGo);
        // More than one batch was handled before the server let go, so it did answer for a while.
        QVERIFY(received.size() > 1000);
        QCOMPARE(server.clientCount(), 0);
        // With no client left, a new sender still gets through.
        QVERIFY(AppChannel::send(u"다음"_s));
        QTRY_COMPARE(received.constLast()[0].toString(), u"다음"_s);
    }

    void socketIsThisUsersOnlyAtAnyDepth()
    {
        {
            AppChannelServer server;
            QVERIFY(server.listen());
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                              | QFile::WriteOther | QFile::ExeOther;
            // No group or other permission bits may be set on the socket file.
            QCOMPARE(QFileInfo(AppChannel::serverName()).permissions() & others, QFile::Permissions());
        }
        // A runtime folder deeper than a socket address can name.
        QTemporaryDir base;
        // A 120-character folder name alone makes the path longer than the 108 bytes of sun_path,
        // as checked below.
        const QString deep = base.filePath(QString(120, u'd'));
        QVERIFY(QDir().mkpath(deep));
        QVERIFY(QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
        // The environment is restored even when a failed check returns early.
        const auto restore = qScopeGuard([&] {
            // A variable that was unset is unset again rather than set to an empty value.
            savedRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", savedRuntime);
        });
        QVERIFY(AppChannel::serverName().toLocal8Bit().size() > 108);

        AppChannelServer server;
        QVERIFY2(server.listen(), qPrintable(server.errorString()));
        QSignalSpy received(&server, &AppChannelServer::copyDataReceived);
        QVERIFY(AppChannel::send(u"깊은 곳"_s));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toString(), u"깊은 곳"_s);
        AppChannelServer second;
        // Sending works at this depth, and a second server on the same name is refused as taken.
        QVERIFY(!second.listen());
        QVERIFY(second.isNameTaken());
    }

    void lostSocketIsMadeAnew()
    {
        // Seen in the folder at once: no retry is due for an hour.
        AppChannelServer server;
        server.setLimits({64, 3000, 3600 * 1000});
        QVERIFY(server.listen());
        QSignalSpy received(&server, &AppChannelServer::copyDataReceived);
        // The socket file is removed under a listening server, so senders fail until the file is
        // made again.
        QVERIFY(QFile::remove(AppChannel::serverName()));
        QVERIFY(!AppChannel::send(u"x"_s));
        // Made again within QTRY's timeout despite the hour-long delay.
        QTRY_VERIFY(QFileInfo::exists(AppChannel::serverName()));
        QVERIFY(AppChannel::send(u"다시"_s));
        QTRY_COMPARE(received.size(), 1);
    }

    void runningOutOfDescriptorsIsSurvived()
    {
        AppChannelServer server;
        server.setLimits({1000, 3000, 100});
        QVERIFY(server.listen());
        QSignalSpy received(&server, &AppChannelServer::copyDataReceived);

        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        // dup returns the lowest free descriptor, so the limit is set 30 above those now open.
        const int probe = ::dup(0);
        ::close(probe);
        rlimit tight = saved;
        tight.rlim_cur = rlim_t(probe + 30);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &tight), 0);

        // Clients of our own hold descriptors on both sides until none is left.
        std::vector<int> clients;
        // Each connection uses a descriptor here and another in the server once it accepts, so the
        // limit is soon reached; at most 200 tries.
        for (int i = 0; i < 200; ++i) {
            const int fd = connectToChannel();
            if (fd < 0)
                break;
            clients.push_back(fd);
            QTest::qWait(2);
        }
        // Time for the server to run into the limit while accepting.
        QTest::qWait(50);
        for (const int fd : clients)
            ::close(fd);
        // The limit is raised again before the checks, so the server can recover.
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);

        QTRY_VERIFY(server.isListening() && QFileInfo::exists(AppChannel::serverName()));
        // QTRY retries the send until the server accepts again.
        QTRY_VERIFY(AppChannel::send(u"살아 있어요"_s));
        QTRY_VERIFY(!received.isEmpty());
        QCOMPARE(received.constLast()[0].toString(), u"살아 있어요"_s);
    }

    void nameTakenByAnotherProgramIsReported()
    {
        QLocalServer squatter;
        // Another listener holds the name before our server tries it.
        QVERIFY(squatter.listen(AppChannel::serverName()));
        AppChannelServer server;
        QVERIFY(!server.listen());
        QVERIFY(server.isNameTaken());
        squatter.close();

        // Taken later: our file is gone and another program listens on the name.
        AppChannelServer ours;
        ours.setLimits({64, 3000, 3600 * 1000});
        QVERIFY(ours.listen());
        QSignalSpy taken(&ours, &AppChannelServer::nameTaken);
        // Our socket file is removed and another listener takes the name; ours must notice and
        // emit nameTaken once.
        QFile::remove(AppChannel::serverName());
        QLocalServer later;
        QVERIFY(later.listen(AppChannel::serverName()));
        QTRY_COMPARE(taken.size(), 1);
        QVERIFY(ours.isNameTaken());
    }

    void staleSocketFileIsReplacedButALiveReceiverIsNot()
    {
        // A socket file left behind by a crashed run: bound, never listening, not removed.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = channelAddress();
        // Bound and closed without being unlinked: the file stays, but connecting to it is
        // refused.
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd);

        AppChannelServer first;
        // The first server replaces the stale file; the second finds a live listener and leaves it
        // running.
        QVERIFY2(first.listen(), qPrintable(first.errorString()));
        AppChannelServer second;
        QVERIFY(!second.listen());
        QVERIFY(first.isListening());
    }
};

// No GUI application object; the event loop serves the local sockets.
QTEST_GUILESS_MAIN(TestAppChannel)
#include "tst_appchannel.moc"
