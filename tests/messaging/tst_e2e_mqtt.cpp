// The real vokari program on a real Mosquitto broker that each test starts for itself on loopback:
// messages to all and to one computer, commands, the state topic and the last will, a refused
// password, TLS with a certificate made here, and a broker that goes away and comes back.
#include "mosquittobroker.h"
#include "settingsrecord.h"
#include "vokariprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString User = u"school"_s;
const QString Password = u"s3cret-교실"_s;

// Speaking network messages, nothing timed that could speak in between, none of the other modes.
TSettings listeningSettings(const QString &appDir)
{
    TSettings s;
    applySettingsDefaults(s, appDir);
    s.startWithFunctions = true;
    s.timeAnnouncement = s.sponsorSignal = false;
    s.greetingAtStart = false;
    s.voiceFeedback = s.saveEvents = true;
    return s;
}

struct Instance
{
    Instance(const QString &n, const QString &u = {}, const QString &p = {}, bool t = false, const QString &ca = {})
        : name(n), user(u), password(p), tls(t), caFile(ca)
    {
    }
    QString name;
    QString user;
    QString password;
    bool tls;
    QString caFile;
};

// Starts vokari with the broker connection set up in its own configuration folder.
bool startOn(VokariProcess &vokari, QTemporaryDir &config, const MosquittoBroker &broker, const Instance &i)
{
    QDir().mkpath(config.filePath(u"Vokari"_s));
    QFile file(config.filePath(u"Vokari/mqtt.json"_s));
    const QJsonObject o{{u"enabled"_s, true},        {u"host"_s, u"127.0.0.1"_s}, {u"port"_s, broker.port()},
                        {u"tls"_s, i.tls},            {u"caFile"_s, i.caFile},      {u"user"_s, i.user},
                        {u"password"_s, i.password}, {u"name"_s, i.name}};
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(o).toJson()) <= 0)
        return false;
    file.close();
    vokari.setEnv(u"XDG_CONFIG_HOME"_s, config.path());
    const QByteArray record = encodeSettings(listeningSettings(vokari.appDir()));
    return vokari.writeAppFile(u"vokari.ini"_s, record) && vokari.start();
}

QString stateTopic(const QString &name)
{
    return u"vokari/"_s + name + u"/state"_s;
}

int messageBoxes(const VokariProcess &vokari, const QString &containing)
{
    int count = 0;
    for (const QJsonObject &e : vokari.trace().events(u"message"_s))
        count += e.value(u"text"_s).toString().contains(containing);
    return count;
}

} // namespace

class TestE2eMqtt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void messagesToAllAndToOne();
    void wrongPasswordIsSaidOnceAndNotRetried();
    void tlsWithACertificateMadeHere();
    void brokerThatComesBackIsReconnected();
    void retainedMessagesAreThePastNotOrders();
    void twoVokariWithOneNameBothListen();
    void vokariSendPublishesTheSameWay();
};

void TestE2eMqtt::initTestCase()
{
    if (!MosquittoBroker::available())
        QSKIP("mosquitto and mosquitto-clients are not installed");
}

void TestE2eMqtt::messagesToAllAndToOne()
{
    MosquittoBroker broker({User, Password, false});
    QVERIFY2(broker.start(), qPrintable(broker.output() + broker.log()));
    MosquittoWatch states(broker, u"vokari/+/state"_s);

    VokariProcess alpha, beta;
    QTemporaryDir alphaConfig, betaConfig;
    QVERIFY2(startOn(alpha, alphaConfig, broker, {u"alpha"_s, User, Password}), qPrintable(alpha.diagnostics()));
    QVERIFY2(startOn(beta, betaConfig, broker, {u"beta"_s, User, Password}), qPrintable(beta.diagnostics()));
    QTRY_COMPARE_WITH_TIMEOUT(states.last(stateTopic(u"alpha"_s)), u"online"_s, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(states.last(stateTopic(u"beta"_s)), u"online"_s, 15000);

    // mosquitto_pub returns once the broker has routed its message, so the later ones arrive later.
    QVERIFY(broker.publish(u"vokari/all/say"_s, u"모두 들으세요"_s.toUtf8()));
    QVERIFY(broker.publish(u"vokari/alpha/say"_s, u"알파만 <emph>들으세요</emph>"_s.toUtf8()));
    QVERIFY(broker.publish(u"vokari/beta/say"_s, QByteArray(16 * 1024 + 1, 'x')));
    QVERIFY(broker.publish(u"vokari/all/say"_s, u"끝"_s.toUtf8()));
    QTRY_VERIFY_WITH_TIMEOUT(beta.trace().spoken().contains(u"끝"_s), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(alpha.trace().spoken().contains(u"끝"_s), 15000);
    // Every message is logged, also one cut off by the next before a sound of it was heard. The
    // entry of the last one follows its speech a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(alpha.loggedSays(),
                              (QStringList{u"모두 들으세요"_s, u"알파만 <emph>들으세요</emph>"_s, u"끝"_s}), 5000);
    // The message over 16 KiB was refused; nothing else for alpha reached beta.
    QTRY_COMPARE_WITH_TIMEOUT(beta.loggedSays(), (QStringList{u"모두 들으세요"_s, u"끝"_s}), 5000);

    // Commands and voice commands reach the interpreter as the network channel hands them over.
    QVERIFY(broker.publish(u"vokari/beta/command"_s, "time"));
    QVERIFY(broker.publish(u"vokari/all/voice"_s, u"지금 몇 시야"_s.toUtf8()));
    QTRY_COMPARE_WITH_TIMEOUT(beta.trace().commands(),
                              (QStringList{u"command: time"_s, u"voice: 지금몇시야"_s}), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(alpha.trace().commands(), QStringList{u"voice: 지금몇시야"_s}, 15000);

    // The password reaches no trace and no output.
    for (VokariProcess *vokari : {&alpha, &beta}) {
        QFile trace(vokari->trace().path());
        QVERIFY(trace.open(QIODevice::ReadOnly));
        QVERIFY(!trace.readAll().contains(Password.toUtf8()));
        QVERIFY(!vokari->standardOutput().contains(Password));
        QVERIFY(!vokari->standardError().contains(Password));
    }

    // Killed, alpha cannot say goodbye: the broker gives its last will. Beta, stopped, says it.
    alpha.kill();
    QTRY_COMPARE_WITH_TIMEOUT(states.last(stateTopic(u"alpha"_s)), u"offline"_s, 15000);
    QCOMPARE(states.last(stateTopic(u"beta"_s)), u"online"_s);
    QVERIFY(beta.stop());
    QTRY_COMPARE_WITH_TIMEOUT(states.last(stateTopic(u"beta"_s)), u"offline"_s, 15000);
}

void TestE2eMqtt::wrongPasswordIsSaidOnceAndNotRetried()
{
    MosquittoBroker broker({User, Password, false});
    QVERIFY2(broker.start(), qPrintable(broker.output() + broker.log()));

    VokariProcess vokari;
    QTemporaryDir config;
    QVERIFY2(startOn(vokari, config, broker, {u"gamma"_s, User, u"wrong"_s}), qPrintable(vokari.diagnostics()));
    QTRY_COMPARE_WITH_TIMEOUT(messageBoxes(vokari, u"MQTT"_s), 1, 15000);
    QVERIFY(vokari.trace().texts(u"message"_s).join(u' ').contains(u"비밀번호"_s));
    // A retry would come within a second or two; none does.
    QTest::qWait(4000);
    QCOMPARE(messageBoxes(vokari, u"MQTT"_s), 1);
    // Vokari is the broker's only client here: it was turned away once.
    QVERIFY2(broker.log().count(u"not authorised"_s) == 1, qPrintable(broker.log()));
    QVERIFY(vokari.isRunning());
}

void TestE2eMqtt::tlsWithACertificateMadeHere()
{
    MosquittoBroker broker({QString(), QString(), true});
    QVERIFY2(broker.start(), qPrintable(broker.output() + broker.log()));
    MosquittoWatch states(broker, u"vokari/+/state"_s);

    VokariProcess vokari;
    QTemporaryDir config;
    QVERIFY2(startOn(vokari, config, broker, {u"delta"_s, {}, {}, true, broker.caFile()}),
             qPrintable(vokari.diagnostics()));
    QTRY_COMPARE_WITH_TIMEOUT(states.last(stateTopic(u"delta"_s)), u"online"_s, 15000);
    QVERIFY(broker.publish(u"vokari/delta/say"_s, u"암호로 왔습니다"_s.toUtf8()));
    QTRY_COMPARE_WITH_TIMEOUT(vokari.loggedSays(), QStringList{u"암호로 왔습니다"_s}, 15000);

    // Without the certificate the broker's is not trusted: no connection, and no state.
    VokariProcess untrusting;
    QTemporaryDir untrustingConfig;
    QVERIFY2(startOn(untrusting, untrustingConfig, broker, {u"epsilon"_s, {}, {}, true, QString()}),
             qPrintable(untrusting.diagnostics()));
    QTest::qWait(2000);
    QCOMPARE(states.last(stateTopic(u"epsilon"_s)), QString());
}

void TestE2eMqtt::brokerThatComesBackIsReconnected()
{
    MosquittoBroker broker;
    QVERIFY2(broker.start(), qPrintable(broker.output() + broker.log()));

    VokariProcess vokari;
    QTemporaryDir config;
    QVERIFY2(startOn(vokari, config, broker, Instance(u"zeta"_s)), qPrintable(vokari.diagnostics()));
    {
        MosquittoWatch states(broker, u"vokari/+/state"_s);
        QTRY_COMPARE_WITH_TIMEOUT(states.last(stateTopic(u"zeta"_s)), u"online"_s, 15000);
    }
    broker.kill();
    QTest::qWait(1500);
    QVERIFY2(broker.start(), qPrintable(broker.output() + broker.log()));
    // The broker kept nothing: "online" comes from the new connection.
    MosquittoWatch states(broker, u"vokari/+/state"_s);
    QTRY_COMPARE_WITH_TIMEOUT(states.last(stateTopic(u"zeta"_s)), u"online"_s, 30000);
    QVERIFY(broker.publish(u"vokari/zeta/say"_s, u"다시 왔습니다"_s.toUtf8()));
    QTRY_COMPARE_WITH_TIMEOUT(vokari.loggedSays(), QStringList{u"다시 왔습니다"_s}, 15000);
}

void TestE2eMqtt::retainedMessagesAreThePastNotOrders()
{
    BrokerOptions options;
    options.persistent = true;
    MosquittoBroker broker(options);
    QVERIFY2(broker.start(), qPrintable(broker.output() + broker.log()));
    // Left on the broker before this Vokari ever connected, by a slip of someone's retain flag.
    QVERIFY(broker.publish(u"vokari/all/say"_s, u"지난주에 남긴 말"_s.toUtf8(), true));
    QVERIFY(broker.publish(u"vokari/all/command"_s, "shutdownsystemnow", true));
    QVERIFY(broker.publish(u"vokari/theta/voice"_s, u"컴퓨터 꺼 줘"_s.toUtf8(), true));

    VokariProcess vokari;
    QTemporaryDir config;
    QVERIFY2(startOn(vokari, config, broker, Instance(u"theta"_s)), qPrintable(vokari.diagnostics()));
    const auto retainedSeen = [&] { return vokari.trace().events(u"mqtt"_s).size(); };
    QTRY_COMPARE_WITH_TIMEOUT(retainedSeen(), 3, 15000);
    QVERIFY(broker.publish(u"vokari/all/say"_s, u"지금 보낸 말"_s.toUtf8()));
    QTRY_VERIFY_WITH_TIMEOUT(vokari.loggedSays().contains(u"지금 보낸 말"_s), 15000);

    // The broker goes down and comes back with what it kept: the same past, the same answer.
    broker.stop();
    QVERIFY2(broker.start(), qPrintable(broker.output() + broker.log()));
    QTRY_COMPARE_WITH_TIMEOUT(retainedSeen(), 6, 30000);
    QVERIFY(broker.publish(u"vokari/theta/say"_s, u"다시 보낸 말"_s.toUtf8()));
    QTRY_VERIFY_WITH_TIMEOUT(vokari.loggedSays().contains(u"다시 보낸 말"_s), 15000);

    QCOMPARE(vokari.loggedSays(), (QStringList{u"지금 보낸 말"_s, u"다시 보낸 말"_s}));
    QVERIFY(!vokari.trace().spoken().join(u' ').contains(u"지난주"_s));
    QCOMPARE(vokari.trace().commands(), QStringList());
    QVERIFY(vokari.trace().events(u"poweroff"_s).isEmpty());
    QStringList topics;
    for (const QJsonObject &e : vokari.trace().events(u"mqtt"_s)) {
        QCOMPARE(e.value(u"state"_s).toString(), u"retained"_s);
        topics.append(e.value(u"topic"_s).toString());
    }
    topics.sort();
    QCOMPARE(topics, (QStringList{u"vokari/all/command"_s, u"vokari/all/command"_s, u"vokari/all/say"_s,
                                  u"vokari/all/say"_s, u"vokari/theta/voice"_s, u"vokari/theta/voice"_s}));
    // Whoever runs the broker reads why nothing happened: once per topic and connection.
    QTRY_COMPARE_WITH_TIMEOUT(vokari.standardError().count(u"retained message on vokari/all/command"_s), 2, 5000);
    QVERIFY(vokari.isRunning());
    QVERIFY(vokari.stop());
}

void TestE2eMqtt::twoVokariWithOneNameBothListen()
{
    MosquittoBroker broker;
    QVERIFY2(broker.start(), qPrintable(broker.output() + broker.log()));
    MosquittoWatch states(broker, u"vokari/+/state"_s);
    VokariProcess first, second;
    QTemporaryDir firstConfig, secondConfig;
    QVERIFY2(startOn(first, firstConfig, broker, Instance(u"iota"_s)), qPrintable(first.diagnostics()));
    QTRY_COMPARE_WITH_TIMEOUT(states.last(stateTopic(u"iota"_s)), u"online"_s, 15000);
    QVERIFY2(startOn(second, secondConfig, broker, Instance(u"iota"_s)), qPrintable(second.diagnostics()));
    QTRY_COMPARE_WITH_TIMEOUT(states.lines().count(u"vokari/iota/state online"_s), 2, 15000);

    // Neither displaces the other: no connection is closed for the other's sake, no will is left.
    QTest::qWait(3000);
    QVERIFY2(!broker.log().contains(u"already connected"_s), qPrintable(broker.log()));
    QCOMPARE(states.lines().count(u"vokari/iota/state offline"_s), 0);
    QVERIFY(broker.publish(u"vokari/iota/say"_s, u"같은 이름의 두 컴퓨터"_s.toUtf8()));
    QTRY_COMPARE_WITH_TIMEOUT(first.loggedSays(), QStringList{u"같은 이름의 두 컴퓨터"_s}, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(second.loggedSays(), QStringList{u"같은 이름의 두 컴퓨터"_s}, 15000);
}

void TestE2eMqtt::vokariSendPublishesTheSameWay()
{
    MosquittoBroker broker({User, Password, false});
    QVERIFY2(broker.start(), qPrintable(broker.output() + broker.log()));
    MosquittoWatch states(broker, u"vokari/+/state"_s);
    VokariProcess vokari;
    QTemporaryDir config;
    QVERIFY2(startOn(vokari, config, broker, {u"eta"_s, User, Password}), qPrintable(vokari.diagnostics()));
    QTRY_COMPARE_WITH_TIMEOUT(states.last(stateTopic(u"eta"_s)), u"online"_s, 15000);

    const QString target = u"127.0.0.1:"_s + QString::number(broker.port());
    const auto send = [&](const QString &password, const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VOKARI_MQTT_PASSWORD"_s, password);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(SEND_PROGRAM), QStringList{u"--mqtt"_s, target, u"--user"_s, User} + arguments);
        process.waitForFinished(15000);
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    };
    QCOMPARE(send(Password, {u"--to"_s, u"eta"_s, u"보내기 도구로 왔습니다"_s}).first, 0);
    QCOMPARE(send(Password, {u"--command"_s, u"today"_s}).first, 0);
    QTRY_COMPARE_WITH_TIMEOUT(vokari.trace().commands(), QStringList{u"command: today"_s}, 15000);
    QCOMPARE(vokari.loggedSays().first(), u"보내기 도구로 왔습니다"_s);

    const auto [refused, why] = send(u"wrong"_s, {u"안 갑니다"_s});
    QCOMPARE(refused, 1);
    QVERIFY2(why.contains(u"password"_s), qPrintable(why));
}

QTEST_GUILESS_MAIN(TestE2eMqtt)
#include "tst_e2e_mqtt.moc"
