// The message channels of the real vokari program, from the outside: network messages spoken and
// logged, the interrupt rule against the queue, relaying to a second Vokari, commands handed to the
// interpreter, requests from web pages refused, and a server that is off.
//
// Every instance listens on a loopback address of its own (at port 80) and on a free high port on
// all interfaces, so this test can run beside the other tests that start a message server.
#include "appchannel.h"
#include "messagingfakes.h"
#include "settingsrecord.h"
#include "testnet.h"
#include "vokariprocess.h"

#include <QFile>
#include <QJsonArray>
#include <QLocalServer>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The loopback addresses this test gives its instances, drawn once per run.
const testnet::LoopbackAddress &first()
{
    static const testnet::LoopbackAddress drawn = testnet::freeLoopbackAddress();
    return drawn;
}

const testnet::LoopbackAddress &second()
{
    static const testnet::LoopbackAddress drawn = [] {
        testnet::LoopbackAddress other = testnet::freeLoopbackAddress();
        while (other.address == first().address)
            other = testnet::freeLoopbackAddress();
        return other;
    }();
    return drawn;
}

const QByteArray FixedReply = "Vokari : Your message has been sent.";

// A record as the settings window would save it: receiving on the network and from programs,
// speaking network messages, logging what is said, and nothing timed that could speak in between.
TSettings receivingSettings(const QString &appDir, const QString &address, int port)
{
    TSettings s;
    applySettingsDefaults(s, appDir);
    s.startWithFunctions = true;
    s.timeAnnouncement = s.sponsorSignal = false;
    s.greetingAtStart = false;
    s.serverMode = s.appMessageMode = s.voiceFeedback = s.saveEvents = true;
    s.serverIP = address;
    s.serverPort = QString::number(port);
    return s;
}

bool startWith(VokariProcess &vokari, const TSettings &settings)
{
    for (const testnet::LoopbackAddress *address : {&first(), &second()})
        if (settings.serverIP == address->text() && !address->port80Free)
            vokari.setWithoutPrivilegedPorts();
    const QByteArray record = encodeSettings(settings);
    return record.size() == SettingsRecordSize && vokari.writeAppFile(u"vokari.ini"_s, record) && vokari.start();
}

// The bindings the last "server on" of the trace reports, and those it left out.
QStringList serverBindings(const VokariProcess &vokari, const QString &key = u"bindings"_s)
{
    QStringList result;
    for (const QJsonObject &e : vokari.trace().events(u"server"_s))
        if (e.value(u"state"_s).toString() == u"on")
            result = e.value(key).toVariant().toStringList();
    return result;
}

testnet::Reply get(const QString &address, int port, const QByteArray &target, const QList<QByteArray> &headers = {})
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(address), quint16(port));
    if (!socket.waitForConnected(3000)) {
        testnet::Reply reply;
        reply.refused = socket.error() == QAbstractSocket::ConnectionRefusedError;
        return reply;
    }
    return testnet::request(socket, target, headers);
}

QByteArray marked(const QByteArray &marker, const QString &text)
{
    return '/' + marker + '=' + QUrl::toPercentEncoding(text) + '=' + marker;
}

// Hands text to the instance's application channel, the way other programs do.
bool sendToApp(const VokariProcess &vokari, const QString &text)
{
    return AppChannel::sendTo(AppChannel::serverName(vokari.runtimeDir()), text);
}

// The main voice's speak and purge requests after start-up, in order.
QStringList voiceRequests(const VokariProcess &vokari)
{
    QStringList result;
    for (const QJsonObject &e : vokari.trace().sinceStart()) {
        const QString ev = e.value(u"ev"_s).toString();
        if (e.value(u"voice"_s).toString() != u"main")
            continue;
        if (ev == u"purge")
            result.append(u"purge"_s);
        else if (ev == u"speak")
            result.append(u"speak "_s + e.value(u"text"_s).toString());
    }
    return result;
}

// The SSML the main voice's engine took up after start-up, in order.
QStringList engineTexts(const VokariProcess &vokari)
{
    QStringList result;
    for (const QJsonObject &e : vokari.trace().sinceStart())
        if (e.value(u"ev"_s).toString() == u"engine" && e.value(u"voice"_s).toString() == u"main")
            result.append(e.value(u"text"_s).toString());
    return result;
}

// The texts of the message boxes shown after start-up (start-up has its own, such as a missing
// volume control), joined so that a failure shows them.
QString boxesSinceStart(const VokariProcess &vokari)
{
    QStringList result;
    for (const QJsonObject &e : vokari.trace().sinceStart())
        if (e.value(u"ev"_s).toString() == u"message")
            result.append(e.value(u"text"_s).toString());
    return result.join(u" | "_s);
}

} // namespace

class TestE2eMessaging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void networkMessageIsSpokenAndLogged_data();
    void networkMessageIsSpokenAndLogged();
    void networkMessageCutsInWhileProgramMessageWaits();
    void relayToASecondVokari_data();
    void relayToASecondVokari();
    void commandsReachTheInterpreter();
    void requestsFromWebPagesAreRefused();
    void serverOffRefusesConnections();
    void squattedChannelNameIsReported();
};

void TestE2eMessaging::initTestCase()
{
    QVERIFY2(!VokariProcess::programPath().isEmpty(), "VOKARI_BUILD_APPDIR is not set");
}

void TestE2eMessaging::networkMessageIsSpokenAndLogged_data()
{
    QTest::addColumn<bool>("voiceFeedback");
    QTest::newRow("voice feedback on") << true;
    QTest::newRow("voice feedback off") << false;
}

void TestE2eMessaging::networkMessageIsSpokenAndLogged()
{
    QFETCH(bool, voiceFeedback);
    VokariProcess vokari;
    const int port = testnet::freePort(QHostAddress::AnyIPv4);
    TSettings s = receivingSettings(vokari.appDir(), first().text(), port);
    s.voiceFeedback = voiceFeedback;
    QVERIFY2(startWith(vokari, s), qPrintable(vokari.diagnostics()));
    const QString allInterfaces = u"0.0.0.0:"_s + QString::number(port);
    const bool port80 = serverBindings(vokari, u"skipped"_s).isEmpty();   // refused to non-root users
    QCOMPARE(serverBindings(vokari),
             (port80 ? QStringList{first().text() + u":80"_s, allInterfaces} : QStringList{allInterfaces}));

    const QString fromNet = u"안녕하세요 보카리, 네트워크에서 왔어요"_s;
    const QString fromApp = u"프로그램에서 온 메세지"_s;
    const testnet::Reply reply = get(first().text(), port, marked("vokari", fromNet));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, FixedReply);
    if (port80)   // the configured address answers at port 80 too; an empty message does nothing
        QCOMPARE(get(first().text(), 80, "/vokari==vokari").body, FixedReply);
    // Messages from programs are spoken whatever the voice feedback says.
    QVERIFY(sendToApp(vokari, fromApp));

    const QStringList expected = voiceFeedback ? QStringList{fromNet, fromApp} : QStringList{fromApp};
    QTRY_COMPARE_WITH_TIMEOUT(vokari.trace().spokenSinceStart(), expected, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(vokari.loggedSays(), expected, 5000);
    // The tray's "읽기 멈추기" follows the voice: shown while it speaks, hidden once it has played out.
    const auto stopEntryShown = [&] {
        QList<bool> shown;
        for (const QJsonObject &e : vokari.trace().events(u"menu"_s))
            if (e.value(u"entry"_s).toString() == u"pmStopSaying")
                shown.append(e.value(u"visible"_s).toBool());
        return shown;
    };
    QTRY_VERIFY_WITH_TIMEOUT(stopEntryShown().contains(true) && !stopEntryShown().last(), 20000);
    QVERIFY(vokari.stop());
    QCOMPARE(vokari.trace().spokenSinceStart(), expected);
    QCOMPARE(vokari.loggedSays(), expected);
    QCOMPARE(boxesSinceStart(vokari), QString());
}

void TestE2eMessaging::networkMessageCutsInWhileProgramMessageWaits()
{
    VokariProcess vokari;
    const int port = testnet::freePort(QHostAddress::AnyIPv4);
    QVERIFY2(startWith(vokari, receivingSettings(vokari.appDir(), first().text(), port)), qPrintable(vokari.diagnostics()));

    // Minutes of speech: the voice is still busy with it when the other two arrive.
    const QString sentence = u"보카리가 아주 긴 글을 처음부터 끝까지 천천히 읽고 있습니다. "_s.repeated(30);
    const QString queued = u"기다렸다가 읽을 메세지"_s;
    const QString urgent = u"지금 바로 읽을 메세지"_s;
    QVERIFY(sendToApp(vokari, sentence));
    QTRY_COMPARE_WITH_TIMEOUT(vokari.trace().spokenSinceStart(), QStringList{sentence}, 10000);
    // The engine is at work on it (on a busy machine espeak-ng itself may take a while to start).
    QTRY_COMPARE_WITH_TIMEOUT(engineTexts(vokari).size(), 1, 20000);
    QVERIFY(sendToApp(vokari, queued));
    QTRY_COMPARE_WITH_TIMEOUT(vokari.trace().spokenSinceStart().size(), 2, 10000);
    QCOMPARE(get(first().text(), port, marked("vokari", urgent)).status, 200);
    QTRY_COMPARE_WITH_TIMEOUT(vokari.trace().spokenSinceStart().size(), 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(engineTexts(vokari).size(), 2, 10000);   // the urgent one taken up

    QVERIFY(vokari.stop());
    QCOMPARE(voiceRequests(vokari),
             (QStringList{u"speak "_s + sentence, u"speak "_s + queued, u"purge"_s, u"speak "_s + urgent}));
    QCOMPARE(vokari.loggedSays(), (QStringList{sentence, queued, urgent}));
    // The waiting message was cut off before the engine came to it: logged, never synthesised.
    const QStringList engine = engineTexts(vokari);
    QCOMPARE(engine.size(), 2);   // none since
    QVERIFY2(engine[0].contains(u"보카리"_s), qPrintable(engine[0].left(200)));
    QVERIFY2(engine[1].contains(u"바로"_s), qPrintable(engine[1]));
}

void TestE2eMessaging::relayToASecondVokari_data()
{
    QTest::addColumn<int>("relayOption");
    QTest::addColumn<bool>("spokenHere");
    QTest::newRow("forward only") << 1 << false;
    QTest::newRow("forward and speak") << 2 << true;
}

void TestE2eMessaging::relayToASecondVokari()
{
    QFETCH(int, relayOption);
    QFETCH(bool, spokenHere);

    VokariProcess target;
    const int targetPort = testnet::freePort(QHostAddress::AnyIPv4);
    QVERIFY2(startWith(target, receivingSettings(target.appDir(), second().text(), targetPort)),
             qPrintable(target.diagnostics()));

    VokariProcess relay;
    const int relayPort = testnet::freePort(QHostAddress::AnyIPv4);
    TSettings s = receivingSettings(relay.appDir(), first().text(), relayPort);
    s.relayMode = true;
    s.relayOption = relayOption;
    s.relayIP = second().text();
    s.relayPort = QString::number(targetPort);
    QVERIFY2(startWith(relay, s), qPrintable(relay.diagnostics()));

    const QString fromApp = u"프로그램이 보낸 메세지를 전달합니다"_s;
    // "?" and "#" once cut a relayed text short on the wire while the sender was told "sent".
    const QString fromNet = u"네트워크로 받은 메세지를 전달할까요? #2"_s;
    QVERIFY(sendToApp(relay, fromApp));
    // A failed relay says so in a box at once.
    QTRY_VERIFY_WITH_TIMEOUT(!target.trace().spokenSinceStart().isEmpty() || !boxesSinceStart(relay).isEmpty(), 10000);
    // The relay reads its target from the settings window's boxes, which hold the stored target
    // from the start on, although a headless Vokari never shows the window.
    QCOMPARE(boxesSinceStart(relay), QString());
    QCOMPARE(target.trace().spokenSinceStart(), QStringList{fromApp});
    QCOMPARE(get(first().text(), relayPort, marked("vokari", fromNet)).body, FixedReply);
    QTRY_COMPARE_WITH_TIMEOUT(target.trace().spokenSinceStart(), (QStringList{fromApp, fromNet}), 10000);

    QVERIFY(relay.stop());
    QVERIFY(target.stop());
    const QStringList here = spokenHere ? QStringList{fromApp, fromNet} : QStringList();
    QCOMPARE(relay.trace().spokenSinceStart(), here);
    QCOMPARE(relay.loggedSays(), here);
    QCOMPARE(target.trace().spokenSinceStart(), (QStringList{fromApp, fromNet}));
    // Delivered without an error box on either side.
    QCOMPARE(boxesSinceStart(relay), QString());
    QCOMPARE(boxesSinceStart(target), QString());
}

void TestE2eMessaging::commandsReachTheInterpreter()
{
    VokariProcess vokari;
    const int port = testnet::freePort(QHostAddress::AnyIPv4);
    QVERIFY2(startWith(vokari, receivingSettings(vokari.appDir(), first().text(), port)), qPrintable(vokari.diagnostics()));

    // Commands keep their spaces; voice commands lose them. A command beside a message wins.
    const QString ignored = u"명령과 함께 온 메세지"_s;
    QCOMPARE(get(first().text(), port, marked("vokaricommand", u"nextsong please"_s)).body, FixedReply);
    QCOMPARE(get(first().text(), port, marked("vokarivoice", u"지금 몇 시야"_s)).body, FixedReply);
    QCOMPARE(get(first().text(), port, marked("vokari", ignored) + marked("vokaricommand", u"stopsong"_s)).body, FixedReply);

    const QStringList expected{u"command: nextsong please"_s, u"voice: 지금몇시야"_s, u"command: stopsong"_s};
    QTRY_COMPARE_WITH_TIMEOUT(vokari.trace().commands(), expected, 10000);
    QVERIFY(vokari.stop());
    QCOMPARE(vokari.trace().commands(), expected);
    QVERIFY(!vokari.trace().spokenSinceStart().contains(ignored));
    QVERIFY(!vokari.loggedSays().contains(ignored));
}

void TestE2eMessaging::requestsFromWebPagesAreRefused()
{
    VokariProcess vokari;
    const int port = testnet::freePort(QHostAddress::AnyIPv4);
    QVERIFY2(startWith(vokari, receivingSettings(vokari.appDir(), first().text(), port)), qPrintable(vokari.diagnostics()));

    const QString fromPage = u"웹 페이지가 몰래 보낸 메세지"_s;
    const QList<QList<QByteArray>> fromWebPages{
        {"Sec-Fetch-Site: cross-site"},
        {"Sec-Fetch-Site: same-site"},
        {"Origin: http://example.com"},
        {"Origin: null", "Sec-Fetch-Site: none"},
        {"Origin:"},
        // A page whose host name was rebound to this computer is same-origin to the browser.
        {"Host: evil.example", "Sec-Fetch-Site: same-origin"},
    };
    for (const QList<QByteArray> &headers : fromWebPages) {
        for (const QByteArray &target : {marked("vokari", fromPage), marked("vokaricommand", u"browse:<homepage>"_s)}) {
            const testnet::Reply reply = get(first().text(), port, target, headers);
            QVERIFY2(reply.status == 403, headers.join(", ").constData());
            QVERIFY(!reply.body.contains("sent"));
        }
    }
    // Typed into the address bar: the browser says "none", and that is served.
    const QString typed = u"주소창에 직접 쓴 메세지"_s;
    QCOMPARE(get(first().text(), port, marked("vokari", typed), {"Sec-Fetch-Site: none"}).body, FixedReply);

    QTRY_COMPARE_WITH_TIMEOUT(vokari.trace().spokenSinceStart(), QStringList{typed}, 10000);
    QVERIFY(vokari.stop());
    QCOMPARE(vokari.trace().spokenSinceStart(), QStringList{typed});
    QVERIFY(vokari.trace().commands().isEmpty());
    QCOMPARE(vokari.loggedSays(), QStringList{typed});
}

void TestE2eMessaging::serverOffRefusesConnections()
{
    // Switching the server off from the tray is driven in-process by the receivers' tests; here the
    // switch as saved: a start with network receive mode off answers nothing on either binding.
    VokariProcess vokari;
    const int port = testnet::freePort(QHostAddress::AnyIPv4);
    TSettings s = receivingSettings(vokari.appDir(), first().text(), port);
    s.serverMode = false;
    QVERIFY2(startWith(vokari, s), qPrintable(vokari.diagnostics()));

    QVERIFY(get(first().text(), port, marked("vokari", u"들리나요"_s)).refused);
    if (first().port80Free)
        QVERIFY(get(first().text(), 80, marked("vokari", u"들리나요"_s)).refused);
    QVERIFY(serverBindings(vokari).isEmpty());
    // Alive and listening to programs all the same.
    QVERIFY(sendToApp(vokari, u"프로그램 메세지는 받습니다"_s));
    QTRY_COMPARE_WITH_TIMEOUT(vokari.trace().spokenSinceStart(), QStringList{u"프로그램 메세지는 받습니다"_s}, 10000);
    QVERIFY(vokari.stop());
}

void TestE2eMessaging::squattedChannelNameIsReported()
{
    // Another program already listens on the name: Vokari cannot take it over and says so.
    VokariProcess vokari;
    QLocalServer squatter;
    QVERIFY(squatter.listen(AppChannel::serverName(vokari.runtimeDir())));
    const int port = testnet::freePort(QHostAddress::AnyIPv4);
    QVERIFY2(startWith(vokari, receivingSettings(vokari.appDir(), first().text(), port)), qPrintable(vokari.diagnostics()));

    const QStringList boxes = vokari.trace().texts(u"message"_s);
    QVERIFY2(boxes.join(u'|').contains(u"[어플리케이션 수신 mode]를 끕니다"_s), qPrintable(boxes.join(u'|')));
    QVERIFY(vokari.stop());
    const QByteArray record = vokari.readAppFile(u"vokari.ini"_s);
    QVERIFY(!record.isEmpty());
    const TSettings saved = decodeSettings(record);
    QVERIFY(!saved.appMessageMode);
    QVERIFY(saved.serverMode);   // the other modes are left as they were
}

QTEST_GUILESS_MAIN(TestE2eMessaging)
#include "tst_e2e_messaging.moc"
