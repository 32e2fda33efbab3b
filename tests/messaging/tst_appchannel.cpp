#include "appchannel.h"
#include "appchannelserver.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray header(quint32 dwData, quint32 cbData)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(dwData, bytes.data());
    qToLittleEndian<quint32>(cbData, bytes.data() + 4);
    return bytes;
}

QByteArray utf16le(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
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
        QCOMPARE(bytes, header(1024, quint32(text.size() * 2)) + utf16le(text) + QByteArray(2, '\0'));
        QCOMPARE(AppChannel::encodeReply(), QByteArray("\xE1\x07\x00\x00", 4));
    }

    void longTextKeepsItsFullLength()
    {
        const QString text(40000, u'가');
        const QByteArray bytes = AppChannel::encodeRequest(text);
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
        QTest::newRow("odd byte count rounds down") << utf16le(u"ab"_s) + QByteArray("c", 1) << u"ab"_s;
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void textEndsAtNullOrAtCbData()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        AppChannel::RequestParser parser;
        const QByteArray frame = header(7, quint32(data.size())) + data + QByteArray(2, '\0');
        // Arriving a byte at a time must give the same request, once.
        for (const char byte : frame) {
            QVERIFY(!parser.next());
            parser.append(QByteArrayView(&byte, 1));
        }
        const auto request = parser.next();
        QVERIFY(request);
        QCOMPARE(request->dwData, 7u);
        QCOMPARE(request->text, text);
        QVERIFY(!parser.next());
    }

    void oversizedRequestFailsTheConnection()
    {
        AppChannel::RequestParser parser;
        parser.append(header(1024, 0xFFFFFFF0u));
        QVERIFY(!parser.next());
        QVERIFY(parser.failed());
    }

    void receiverAnswers2017AndHandsOnEachText()
    {
        AppChannelServer server;
        QVERIFY2(server.listen(), qPrintable(server.errorString()));
        QCOMPARE(server.serverName(), AppChannel::serverName());
        QSignalSpy received(&server, &AppChannelServer::copyDataReceived);

        QLocalSocket socket;
        socket.connectToServer(AppChannel::serverName());
        QVERIFY(socket.waitForConnected(1000));
        socket.write(AppChannel::encodeRequest(u"하나"_s) + AppChannel::encodeRequest(u"둘"_s));
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received[0][0].toString(), u"하나"_s);
        QCOMPARE(received[1][0].toString(), u"둘"_s);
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
        QCOMPARE(received[0][0].toString(), text);
    }

    void sendWithoutReceiverFails()
    {
        QVERIFY(!AppChannel::send(u"x"_s));
    }

    void staleSocketFileIsReplacedButALiveReceiverIsNot()
    {
        // A socket file left behind by a crashed run: bound, never listening, not removed.
        const QByteArray path = AppChannel::serverName().toLocal8Bit();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);

        AppChannelServer first;
        QVERIFY2(first.listen(), qPrintable(first.errorString()));
        AppChannelServer second;
        QVERIFY(!second.listen());
        QVERIFY(first.isListening());
    }
};

QTEST_GUILESS_MAIN(TestAppChannel)
#include "tst_appchannel.moc"
