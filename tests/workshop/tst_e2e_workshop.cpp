// The workshop against the real vokari program: what F8 and F9 send is spoken, and the request
// path on the wire is the percent-encoded one.
#include "httpclient.h"
#include "muMessageTest.h"
#include "settingsrecord.h"
#include "testnet.h"
#include "vokariprocess.h"
#include "workshoptesting.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Receiving from programs and from the network, speaking what comes in, nothing timed.
TSettings receivingSettings(const QString &appDir, const QString &address, int port)
{
    TSettings s;
    applySettingsDefaults(s, appDir);
    s.startWithFunctions = true;
    // The time announcement, sponsor signal and start greeting are off, so the spoken trace holds
    // only what the tests send; f8IsSpoken and f9IsSpoken compare its last entry.
    s.timeAnnouncement = s.sponsorSignal = false;
    s.greetingAtStart = false;
    // Both receiving modes are on. F8 rows use the local channel, and F9 rows send HTTP to
    // serverIP:serverPort.
    s.serverMode = s.appMessageMode = s.voiceFeedback = true;
    s.serverIP = address;
    s.serverPort = QString::number(port);
    return s;
}

// One HTTP request, answered with Vokari's fixed reply; keeps the request's head.
class CapturingServer
{
public:
    CapturingServer()
    {
        // Each connection appends its bytes to m_buffer until the blank line ending the head
        // arrives. Only then is head set and the fixed reply written. Each test that uses it sends
        // one request.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_buffer += socket->readAll();
                const qsizetype end = m_buffer.indexOf("\r\n\r\n");
                // The head is incomplete, so it waits for the next readyRead.
                if (end < 0)
                    return;
                // head stops before the terminating CR LF CR LF, so its last header line has no CR
                // LF after it; f9PathOnTheWire allows for that with endsWith.
                head = m_buffer.first(end);
                const QByteArray body = "Vokari : Your message has been sent.";
                // The body is the text the window accepts as a successful send, so the window
                // raises no error dialog and cleanup passes.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                              + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    // Port 0 lets the system pick a free loopback port, which port() reads back after listening.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    int port() const { return m_server.serverPort(); }

    QByteArray head;

private:
    QTcpServer m_server;
    QByteArray m_buffer;
};

} // namespace

class TestE2eWorkshop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!VokariProcess::programPath().isEmpty(), "VOKARI_BUILD_APPDIR is not set");
        m_at = testnet::freeLoopbackAddress();
        if (!m_at.port80Free)
            m_vokari.setWithoutPrivilegedPorts();
        m_port = testnet::freePort(QHostAddress::AnyIPv4);
        // The encoded settings must be exactly SettingsRecordSize bytes before they are written
        // into Vokari's app directory ahead of start().
        const QByteArray record = encodeSettings(receivingSettings(m_vokari.appDir(), m_at.text(), m_port));
        QCOMPARE(record.size(), SettingsRecordSize);
        QVERIFY(m_vokari.writeAppFile(u"vokari.ini"_s, record));
        QVERIFY2(m_vokari.start(), qPrintable(m_vokari.diagnostics()));

        // The local channel name is derived from this Vokari's runtime directory, so F8 reaches
        // the instance started above.
        m_window = std::make_unique<TfrmVokariMsgTest>(*m_http, m_dialogs, AppChannel::serverName(m_vokari.runtimeDir()));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The running status is shown only when the window found the receiver at start-up (see the
        // window tests), so this waits until the channel is reachable.
        QTRY_COMPARE(m_window->statusText(), u"Vokari 실행중입니다.  (^_^)"_s);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        QVERIFY(m_vokari.stop());
    }

    void init()
    {
        m_dialogs.messages.clear();
        // Every row starts with no recorded dialogs and the protocol box unticked, whatever the
        // previous row set. cleanup then fails any row that raised a dialog.
        m_window->ckbUseProtocol->setChecked(false);
    }

    void cleanup()
    {
        QCOMPARE(m_dialogs.messages, QStringList());
    }

    void f8IsSpoken_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("protocol");
        QTest::addColumn<QString>("said");
        // F8 trims the memo, so the leading space and the trailing space and newline are not
        // spoken.
        QTest::newRow("plain") << u" 안녕하세요, 워크숍에서 왔어요 \n"_s << false << u"안녕하세요, 워크숍에서 왔어요"_s;
        // The local channel does not take the wrapper off; the voice drops the unknown element.
        QTest::newRow("inside the wrapper") << u"감싼 글"_s << true << u"<vokari>감싼 글</vokari>"_s;
    }

    void f8IsSpoken()
    {
        QFETCH(QString, memo);
        QFETCH(bool, protocol);
        QFETCH(QString, said);
        // Taking the count before the press lets the test wait for exactly one new spoken entry,
        // ignoring what earlier rows produced.
        const qsizetype before = m_vokari.trace().spokenSinceStart().size();
        m_window->ckbUseProtocol->setChecked(protocol);
        m_window->memoAppMode->setPlainText(memo);
        press(0, Qt::Key_F8);
        QTRY_COMPARE_WITH_TIMEOUT(m_vokari.trace().spokenSinceStart().size(), before + 1, 10000);
        QCOMPARE(m_vokari.trace().spokenSinceStart().last(), said);
    }

    void f9IsSpoken_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("said");
        QTest::newRow("Korean") << u"안녕"_s << u"안녕"_s;
        QTest::newRow("question mark") << u"정말? 그럼 내일 봐요"_s << u"정말? 그럼 내일 봐요"_s;
        QTest::newRow("number sign") << u"회의실 #3으로 오세요"_s << u"회의실 #3으로 오세요"_s;
    }

    void f9IsSpoken()
    {
        QFETCH(QString, memo);
        QFETCH(QString, said);
        const qsizetype before = m_vokari.trace().spokenSinceStart().size();
        // Sends to Vokari's own loopback address and the port written into its settings.
        m_window->edIPtoSend->setText(m_at.text());
        m_window->edPorttoSend->setText(QString::number(m_port));
        m_window->MemoIPSend->setPlainText(memo);
        // F9 is pressed on the clipboard page. The key sends MemoIPSend whatever page is shown.
        press(2, Qt::Key_F9);
        // The send button is disabled while a request runs. Waiting for it to come back means the
        // reply has arrived before the speech is checked.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->btnSendOverIP->isEnabled(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_vokari.trace().spokenSinceStart().size(), before + 1, 10000);
        QCOMPARE(m_vokari.trace().spokenSinceStart().last(), said);
    }

    void f9PathOnTheWire()
    {
        // The request goes to CapturingServer rather than Vokari, so the raw request line can be
        // compared byte for byte.
        CapturingServer server;
        QVERIFY(server.listen());
        m_window->edIPtoSend->setText(u"127.0.0.1"_s);
        m_window->edPorttoSend->setText(QString::number(server.port()));
        m_window->MemoIPSend->setPlainText(u"안녕"_s);
        press(1, Qt::Key_F9);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->btnSendOverIP->isEnabled(), 10000);
        // The first line is trimmed, which drops its trailing CR. The Content-Type header may end
        // head, with no CR LF after it.
        const QList<QByteArray> lines = server.head.split('\n');
        QCOMPARE(lines.value(0).trimmed(), QByteArray("GET /vokari=%EC%95%88%EB%85%95=vokari HTTP/1.1"));
        QVERIFY2(server.head.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n")
                     || server.head.endsWith("\r\nContent-Type: application/x-www-form-urlencoded"),
                 server.head.constData());
    }

private:
    // A key pressed with the focus in the memo of page (0..2).
    void press(int page, Qt::Key key)
    {
        m_window->PageControl1->setCurrentIndex(page);
        QPlainTextEdit *const memos[] = {m_window->memoAppMode, m_window->MemoIPSend, m_window->memoClipboardTTS};
        memos[page]->setFocus();
        QTRY_VERIFY(memos[page]->hasFocus());
        // keyClick goes to the memo that now has the focus; the wait above ensures the focus has
        // really moved.
        QTest::keyClick(memos[page], key);
    }

    VokariProcess m_vokari;
    testnet::LoopbackAddress m_at;
    int m_port = 0;
    std::unique_ptr<HttpClient> m_http = createHttpClient();
    RecordingDialogs m_dialogs;
    std::unique_ptr<TfrmVokariMsgTest> m_window;
};

QTEST_MAIN(TestE2eWorkshop)
#include "tst_e2e_workshop.moc"
