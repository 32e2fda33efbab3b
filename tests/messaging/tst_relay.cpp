/*
 * Tests the relay that turns a line of text into a marked URL, copies it to the clipboard and
 * sends it over HTTP to the target typed into the address and port boxes, reporting each failure
 * through recorded dialogs. Every test builds a RelayFixture, whose fakes record the clipboard
 * text, the requested URLs with their timeouts, the messages shown and the tray and save events,
 * so each check reads back what the relay did. A real message server, activated on a free port in
 * some tests, lets the relay refuse targets that would send a message back to the program's own
 * server. The data-driven slots take their rows from the matching _data functions through QTest
 * columns.
 */
#include "fakeclipboard.h"
#include "fakehttpclient.h"
#include "messageserver.h"
#include "messagingfakes.h"
#include "relay.h"
#include "settings.h"
#include "trace.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The two texts a user may see: SendError when the reply does not confirm delivery, NetworkError
// when the request itself throws, as the rows of replyAndFailureMessages_data pair them.
const QString SendError = u"메세지 전송 에러!"_s;
const QString NetworkError = u"에러 : 네트워크 설정이나 받는 컴퓨터의 IP 주소가 잘못되었습니다!"_s;

// A relay with fakes around it and a real (inactive) message server for the loop check.
struct RelayFixture
{
    TSettings settings;
    // controls and host both append to this one list, so a test can check the order of target
    // changes and saves across the two fakes.
    QStringList events;
    FakeMessagingControls controls{&events};
    FakeClipboard clipboard;
    FakeHttpClient http;
    RecordingDialogs dialogs;
    FakeRelayDialogs relayDialogs;
    FakeSwitchHost host{events};
    Trace trace;
    MessageServer server{trace};
    // Declared last, so every fake it takes by reference is constructed before it; the server it
    // gets is the same one the loop tests activate.
    Relay relay{settings, controls, clipboard, http, dialogs, relayDialogs, host, server};

    RelayFixture()
    {
        // The default reply holds the lower-case word the relay looks for, so tests that don't
        // care about the reply see a delivery and no dialog.
        http.setHandler([](const QString &) { return u"Vokari : Your message has been sent."_s; });
    }
};

} // namespace

class TestRelay : public QObject
{
    Q_OBJECT

private slots:
    // Address and port are trimmed of blanks while the message keeps its leading blank; the
    // clipboard gets the readable URL and the HTTP client the escaped one, with Korean as UTF-8
    // escapes, the space as %20 and ? as %3F.
    void relaySendsTheTargetFromTheBoxes()
    {
        RelayFixture f;
        f.settings.relayIP = u"10.0.0.1"_s;   // the boxes win over the record
        f.controls.ip = u" relay.example "_s;
        f.controls.port = u" 7070"_s;
        f.relay.RelayMessage(u" 안녕 하세요?"_s);
        QCOMPARE(f.clipboard.text(), u"http://relay.example:7070/vokari= 안녕 하세요?=vokari"_s);
        QCOMPARE(f.http.urls(), QStringList{u"http://relay.example:7070/vokari=%20%EC%95%88%EB%85%95%20%ED%95%98%EC%84%B8%EC%9A%94%3F=vokari"_s});
        // One request, carrying the relay's own timeout constant through to the client.
        QCOMPARE(f.http.timeouts(), QList<int>{Relay::TimeoutMs});
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Success is judged by a case-sensitive search for the lower-case word "sent" in the reply:
    // markup that merely contains it inside "consent" counts as delivered, while a capitalised
    // word or an empty reply gives SendError, and a thrown transfer error gives NetworkError
    // instead.
    void replyAndFailureMessages_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("delivered") << u"Vokari : Your message has been sent."_s << false << QStringList();
        QTest::newRow("any reply with sent") << u"<html>consent</html>"_s << false << QStringList();
        QTest::newRow("reply without sent") << u"Vokari : Your message has been Sent."_s << false << QStringList{SendError};
        QTest::newRow("empty reply") << QString() << false << QStringList{SendError};
        QTest::newRow("transfer failed") << QString() << true << QStringList{NetworkError};
    }

    void replyAndFailureMessages()
    {
        QFETCH(QString, reply);
        QFETCH(bool, fail);
        QFETCH(QStringList, messages);
        RelayFixture f;
        // The ternary runs one of the two queue calls for its effect; the expected messages only
        // hold if the queued answer, not the default handler, is what this request receives.
        fail ? f.http.queueError(u"connection refused"_s) : f.http.queueReply(reply);
        f.relay.RelayMessage(u"x"_s);
        // Exactly one request in every row: an unconfirmed or failed send is reported, not
        // retried.
        QCOMPARE(f.http.urls().size(), 1);
        QCOMPARE(f.dialogs.messages, messages);
    }

    void blankTextIsNotSent()
    {
        RelayFixture f;
        f.clipboard.put(u"kept"_s);
        // Spaces, tabs and line breaks only: nothing is requested, the clipboard keeps its old
        // text and no dialog appears, so blank input is dropped without a message.
        f.relay.RelayMessage(u" \t\r\n "_s);
        QVERIFY(f.http.urls().isEmpty());
        QCOMPARE(f.clipboard.text(), u"kept"_s);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void ownServerIsNotARelayTarget_data()
    {
        QTest::addColumn<QString>("serverAddress");   // the message server's binding, port P
        QTest::addColumn<QString>("targetIP");
        QTest::addColumn<int>("portOffset");          // target port = P + offset
        QTest::addColumn<bool>("relayMode");
        QTest::addColumn<bool>("sent");
        QTest::newRow("loopback binding, same address") << u"127.0.0.1"_s << u"127.0.0.1"_s << 0 << true << false;
        QTest::newRow("localhost names the loopback") << u"127.0.0.1"_s << u"LocalHost"_s << 0 << true << false;
        QTest::newRow("all interfaces, loopback target") << QString() << u"127.0.0.1"_s << 0 << true << false;
        QTest::newRow("all interfaces, other loopback") << QString() << u"127.0.0.2"_s << 0 << true << false;
        QTest::newRow("another port") << u"127.0.0.1"_s << u"127.0.0.1"_s << 1 << true << true;
        QTest::newRow("another loopback address") << u"127.0.0.1"_s << u"127.0.0.2"_s << 0 << true << true;
        QTest::newRow("another computer") << QString() << u"192.0.2.1"_s << 0 << true << true;
        QTest::newRow("loopback in short form") << u"127.0.0.1"_s << u"127.1"_s << 0 << true << false;
        QTest::newRow("loopback in IPv6 form") << u"127.0.0.1"_s << u"::ffff:127.0.0.1"_s << 0 << true << false;
        QTest::newRow("all interfaces, IPv6 loopback") << QString() << u"::1"_s << 0 << true << false;
        QTest::newRow("all interfaces, this computer's name") << QString() << QHostInfo::localHostName() << 0 << true << false;
        // The text after the blank is not dropped, so the target is not taken for the server's
        // address and the message is sent.
        QTest::newRow("a blank ends no address") << u"127.0.0.1"_s << u"127.0.0.1 x"_s << 0 << true << true;
        // Without relay mode the message is said there and goes no further: no loop.
        QTest::newRow("relay mode off") << u"127.0.0.1"_s << u"127.0.0.1"_s << 0 << false << true;
    }

    void ownServerIsNotARelayTarget()
    {
        QFETCH(QString, serverAddress);
        QFETCH(QString, targetIP);
        QFETCH(int, portOffset);
        QFETCH(bool, relayMode);
        QFETCH(bool, sent);
        RelayFixture f;
        // The target port is derived from this one, e.g. P = 50000 with offset 1 gives 50001,
        // which no longer matches the server.
        const int port = testnet::freePort();
        // The loop check only matters while the server listens, so activation has to succeed
        // before the relay is tried.
        QVERIFY(f.server.activate({{serverAddress, port}}).ok);
        f.settings.relayMode = relayMode;
        f.controls.ip = targetIP;
        f.controls.port = QString::number(port + portOffset);

        f.relay.RelayMessage(u"x"_s);
        QCOMPARE(f.http.urls().size(), sent ? 1 : 0);
        // A refused target leaves the clipboard empty too, so the loop check comes before the URL
        // is copied.
        QCOMPARE(f.clipboard.text().isEmpty(), !sent);
        // A refused loop shows one message; a sent one shows none, because the default reply
        // confirms delivery.
        QCOMPARE(f.dialogs.messages.size(), sent ? 0 : 1);
        // The user is told once a run; later loops are dropped quietly.
        f.relay.RelayMessage(u"y"_s);
        QCOMPARE(f.dialogs.messages.size(), sent ? 0 : 1);
    }

    void ownInterfaceAddressIsNotARelayTarget()
    {
        // The server below binds all interfaces, so each of this machine's own addresses, not only
        // the loopback ones, must count as the server.
        const auto all = QNetworkInterface::allAddresses();
        const auto it = std::find_if(all.cbegin(), all.cend(), [](const QHostAddress &a) {
            return a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback();
        });
        if (it == all.cend())
            QSKIP("no network interface besides the loopback");
        RelayFixture f;
        const int port = testnet::freePort();
        QVERIFY(f.server.activate({{QString(), port}}).ok);
        f.settings.relayMode = true;
        f.controls.ip = it->toString();
        f.controls.port = QString::number(port);
        // isOwnServer is asked directly with the box texts, then RelayMessage refuses the same
        // target.
        QVERIFY(f.relay.isOwnServer(f.controls.ip, f.controls.port));
        f.relay.RelayMessage(u"x"_s);
        QVERIFY(f.http.urls().isEmpty());
        // With the server off, the same target is another Vokari's business.
        f.server.deactivate();
        QVERIFY(!f.relay.isOwnServer(f.controls.ip, f.controls.port));
    }

    // Rows pair the tray item and the settings button with the caption and prompt each shows,
    // joined by | in the fake's record; both prompts carry the target as ip:port.
    void lineSentByHand_data()
    {
        QTest::addColumn<bool>("fromTray");
        QTest::addColumn<QString>("shown");
        QTest::newRow("N24") << true << u"네트워크로 메세지 보내기|1.2.3.4:99로 메세지를 보낼 메세지를 입력하세요."_s;
        QTest::newRow("sbtnTossServerTest") << false << u"메세지 보내기 테스트|1.2.3.4:99로 보낼 메세지를 입력하세요."_s;
    }

    void lineSentByHand()
    {
        QFETCH(bool, fromTray);
        QFETCH(QString, shown);
        RelayFixture f;
        f.controls.ip = u"1.2.3.4"_s;
        f.controls.port = u"99"_s;
        // One lambda drives either entry point, so both rows run the same cancel-then-send
        // sequence.
        const auto click = [&] { fromTray ? f.relay.N24Click() : f.relay.sbtnTossServerTestClick(); };

        click();   // cancelled
        // Even a cancelled ask shows the dialog exactly once, with the target taken from the
        // boxes.
        QCOMPARE(f.relayDialogs.shown, QStringList{shown});
        QVERIFY(f.http.urls().isEmpty());

        f.relayDialogs.line = u"안녕"_s;   // relay mode is off: sent all the same
        click();
        // The typed line goes out in the same escaped URL form RelayMessage produces.
        QCOMPARE(f.http.urls(), QStringList{u"http://1.2.3.4:99/vokari=%EC%95%88%EB%85%95=vokari"_s});
    }

    void relayTargetFromTheTray()
    {
        RelayFixture f;
        f.settings.relayIP = u"127.0.0.1"_s;
        f.settings.relayPort = u"80"_s;
        f.relay.IPPort1Click();   // cancelled: nothing stored or saved
        // The dialog is prefilled with the stored relayIP and relayPort, joined to the prompt by
        // |.
        QCOMPARE(f.relayDialogs.shown,
                 QStringList{u"메세지를 받을 컴퓨터의 IP 번호나 DNS 주소를 입력하세요,|127.0.0.1|80"_s});
        QVERIFY(f.events.isEmpty());

        f.relayDialogs.target = RelayDialogs::Target{u"a-very-long-host-name.example.com"_s, u"8080"_s};
        f.relay.IPPort1Click();
        QCOMPARE(f.settings.relayIP, u"a-very-long-host-name.exa"_s);   // cut to the 25-byte field
        QCOMPARE(f.settings.relayPort, u"8080"_s);
        // The controls get the new target first, recorded as toss host:port with the shortened
        // host, and only then are the settings saved.
        QCOMPARE(f.events, (QStringList{u"toss a-very-long-host-name.exa:8080"_s, u"save"_s}));
        f.relay.RelayMessage(u"x"_s);
        // The next send goes to the shortened host and the new port.
        QVERIFY(f.http.urls().constFirst().startsWith(u"http://a-very-long-host-name.exa:8080/"_s));
    }

    // N22 and N21 set relayOption to 2 and 1, each with one save, and neither turns relayMode on.
    void relayOptionFromTheTray()
    {
        RelayFixture f;
        f.relay.N22Click();
        QCOMPARE(f.settings.relayOption, 2);
        f.relay.N21Click();
        QCOMPARE(f.settings.relayOption, 1);
        QCOMPARE(f.events, (QStringList{u"save"_s, u"save"_s}));
        QVERIFY(!f.settings.relayMode);
    }
};

QTEST_GUILESS_MAIN(TestRelay)
#include "tst_relay.moc"
