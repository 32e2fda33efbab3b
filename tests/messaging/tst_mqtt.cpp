// The MQTT link without a broker: which topics are ours and what they ask for, the settings file
// that holds the password, and the link's hand-over and refusal against a fake client.
#include "mqttlink.h"
#include "mqttsettings.h"
#include "mqtttopics.h"
#include "recordingdialogs.h"
#include "trace.h"
#include "tracereader.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Keeps what the link asked for, and lets the test play the network thread.
class FakeMqttClient final : public MqttClient
{
public:
    // Each call keeps the options and sink it was given and raises starts, so a test can tell
    // whether apply restarted the client or left it running.
    void start(const MqttOptions &o, Sink s) override
    {
        options = o;
        sink = std::move(s);
        running = true;
        ++starts;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    // This fake never counts refused messages; refusal is checked through the bool the sink
    // returns.
    quint64 refusedMessages() const override { return 0; }

    MqttOptions options;
    Sink sink;
    bool running = false;
    // After two applies of identical settings this stays at 1, which is how the tests tell "left
    // alone" apart from "restarted".
    int starts = 0;
};

// Baseline settings that the tests copy and change one field at a time. The prefix is left at its
// default, so every topic below starts with "vokari" and uses the name "room7".
MqttSettings enabledSettings()
{
    MqttSettings s;
    s.enabled = true;
    s.host = u"broker.lan"_s;
    s.port = 8883;
    s.user = u"school"_s;
    // Tests check that this password never shows up in the status line or in a dialog message.
    s.password = u"pw"_s;
    s.name = u"room7"_s;
    return s;
}

} // namespace

class TestMqtt : public QObject
{
    Q_OBJECT

private slots:
    void topicKinds_data();
    void topicKinds();
    void cleanedPrefixAndName_data();
    void cleanedPrefixAndName();
    void requestsAsTheNetworkChannelGivesThem();
    void settingsFileIsTheUsersAlone();
    void missingOrBrokenFileGivesDefaults();
    void linkSubscribesAndLeavesAState();
    void disabledOrWithoutBrokerStaysOff();
    void messagesReachTheGuiThreadInOrderAndBounded();
    void retainedMessagesAreTracedNotCarriedOut();
    void refusedCredentialsAreSaidOnce();
};

// A topic belongs to this computer only as prefix/room7/kind or prefix/all/kind, where kind is
// say, command or voice. The state topic, other names, other prefixes and other letter case all
// give None.
void TestMqtt::topicKinds_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<int>("kind");
    using K = MqttTopics::Kind;
    QTest::newRow("own say") << u"vokari/room7/say"_s << int(K::Say);
    QTest::newRow("say to all") << u"vokari/all/say"_s << int(K::Say);
    QTest::newRow("own command") << u"vokari/room7/command"_s << int(K::Command);
    QTest::newRow("voice to all") << u"vokari/all/voice"_s << int(K::Voice);
    QTest::newRow("another computer") << u"vokari/room8/say"_s << int(K::None);
    QTest::newRow("own state is not a message") << u"vokari/room7/state"_s << int(K::None);
    QTest::newRow("other prefix") << u"other/room7/say"_s << int(K::None);
    QTest::newRow("letter case counts") << u"vokari/Room7/say"_s << int(K::None);
}

void TestMqtt::topicKinds()
{
    QFETCH(QString, topic);
    QFETCH(int, kind);
    // Kinds are compared as ints because the data column was declared as int.
    QCOMPARE(int(MqttTopics::kindOf(topic, u"vokari"_s, u"room7"_s)), kind);
}

void TestMqtt::cleanedPrefixAndName_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("cleanPrefix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cleanName");
    // An empty prefix falls back to "vokari", while an empty name stays empty.
    QTest::newRow("empty") << QString() << u"vokari"_s << QString() << QString();
    // Inner slashes in the prefix stay as topic levels and only the outer ones are cut. In a name
    // every slash goes, so "a/b" becomes "ab".
    QTest::newRow("levels kept, ends cut") << u"/school/vokari/"_s << u"school/vokari"_s << u"a/b"_s << u"ab"_s;
    // A wildcard in a name would subscribe this Vokari to other computers' messages.
    QTest::newRow("wildcards dropped") << u"vo#kari+"_s << u"vokari"_s << u"+"_s << QString();
    // Non-ASCII text passes through unchanged. The name is trimmed only at its ends, so " 교실 1 "
    // becomes "교실 1" with its inner space kept.
    QTest::newRow("Korean kept") << u"학교"_s << u"학교"_s << u" 교실 1 "_s << u"교실 1"_s;
}

void TestMqtt::cleanedPrefixAndName()
{
    QFETCH(QString, prefix);
    QFETCH(QString, cleanPrefix);
    QFETCH(QString, name);
    QFETCH(QString, cleanName);
    QCOMPARE(MqttTopics::cleanPrefix(prefix), cleanPrefix);
    QCOMPARE(MqttTopics::cleanName(name), cleanName);
}

// requestFor turns a topic and a UTF-8 payload into the same NetworkRequest the network channel
// would build. Which field is set depends on the topic's kind.
void TestMqtt::requestsAsTheNetworkChannelGivesThem()
{
    const auto request = [](const QString &topic, const QString &payload) {
        return MqttLink::requestFor(topic, payload.toUtf8(), u"vokari"_s, u"room7"_s);
    };
    NetworkRequest say;
    say.message = u" 안녕 <rate speed=\"2\">하세요</rate> "_s;   // untrimmed, markup as sent
    QCOMPARE(request(u"vokari/all/say"_s, say.message), say);
    NetworkRequest command;
    command.command = u"userfunction:<rss>"_s;
    QCOMPARE(request(u"vokari/room7/command"_s, command.command), command);
    NetworkRequest voice;
    voice.voiceCommand = u"지금몇시야"_s;
    // A voice payload loses its spaces: "지금 몇 시야" becomes "지금몇시야".
    QCOMPARE(request(u"vokari/room7/voice"_s, u"지금 몇 시야"_s), voice);
    // A topic for another computer and an empty payload both give an empty request, so nothing is
    // carried out.
    QVERIFY(request(u"vokari/room8/say"_s, u"not ours"_s).isEmpty());
    QVERIFY(request(u"vokari/room7/say"_s, QString()).isEmpty());
}

// The path's "Vokari" folder does not exist yet in the new temporary directory, so a successful
// save has to create it.
void TestMqtt::settingsFileIsTheUsersAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Vokari/mqtt.json"_s);
    MqttSettings settings = enabledSettings();
    settings.tls = true;
    settings.caFile = u"/etc/ssl/school-ca.pem"_s;
    settings.prefix = u"school"_s;
    // An empty string from saveMqttSettings means the save succeeded.
    QCOMPARE(saveMqttSettings(path, settings), QString());
    QCOMPARE(loadMqttSettings(path), settings);
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // ReadUser and WriteUser describe the current user's access, not the file's mode bits, so they
    // are masked out. What remains must be exactly owner read and write.
    QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);

    // A file the user opened up is closed again by the next save.
    QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The password is changed so that the second save writes different content over the file that
    // was opened up.
    settings.password = u"new"_s;
    QCOMPARE(saveMqttSettings(path, settings), QString());
    QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
}

// A missing file and a truncated JSON file both load as default-constructed settings, not as
// partly filled ones.
void TestMqtt::missingOrBrokenFileGivesDefaults()
{
    QTemporaryDir dir;
    QCOMPARE(loadMqttSettings(dir.filePath(u"missing.json"_s)), MqttSettings());
    QFile broken(dir.filePath(u"broken.json"_s));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{\"enabled\": true, \"port\": 99999, \"host\": ");
    broken.close();
    QCOMPARE(loadMqttSettings(broken.fileName()), MqttSettings());
}

void TestMqtt::linkSubscribesAndLeavesAState()
{
    FakeMqttClient client;
    RecordingDialogs dialogs;
    Trace trace;
    // The install path given here is one of the inputs to the client id checked below.
    MqttLink link(client, dialogs, trace, u"/opt/vokari"_s);
    link.apply(enabledSettings());
    QVERIFY(client.running);
    const MqttOptions &o = client.options;
    QCOMPARE(o.host, u"broker.lan"_s);
    QCOMPARE(o.port, 8883);
    QCOMPARE(o.user, u"school"_s);
    // The client id is "vokari-", the name, "-" and eight lowercase hex digits. It depends on both
    // the name and the install path.
    QCOMPARE(o.clientId, MqttLink::clientIdFor(u"room7"_s, u"/opt/vokari"_s));
    QVERIFY(QRegularExpression(u"^vokari-room7-[0-9a-f]{8}$"_s).match(o.clientId).hasMatch());
    // The same Vokari again has the same id; another installation under that name has its own.
    QCOMPARE(MqttLink::clientIdFor(u"room7"_s, u"/opt/vokari"_s), o.clientId);
    QVERIFY(MqttLink::clientIdFor(u"room7"_s, u"/home/kim/Vokari"_s) != o.clientId);
    QCOMPARE(o.stateTopic, u"vokari/room7/state"_s);
    QCOMPARE(o.onlinePayload, QByteArray("online"));
    QCOMPARE(o.offlinePayload, QByteArray("offline"));
    // Payloads are capped at 16 * 1024 = 16384 bytes.
    QCOMPARE(o.maxPayload, 16 * 1024);
    // The list is sorted because the code does not promise any order for it. It holds six topics:
    // say, command and voice for both "all" and "room7", and not the state topic.
    QStringList subscriptions = o.subscriptions;
    subscriptions.sort();
    QCOMPARE(subscriptions, (QStringList{u"vokari/all/command"_s, u"vokari/all/say"_s, u"vokari/all/voice"_s,
                                         u"vokari/room7/command"_s, u"vokari/room7/say"_s, u"vokari/room7/voice"_s}));
    // The status line names host:port and the computer's name, never the user or the password.
    QCOMPARE(link.statusLine(1), u"MQTT 브로커(broker.lan:8883)에서 'room7' 앞으로 오는 메세지를 기다립니다."_s);
    QVERIFY(!link.statusLine(1).contains(u"pw"_s));

    // Applying identical settings leaves the running client alone (starts stays 1). A new name
    // restarts it with the new state topic.
    link.apply(enabledSettings());
    QCOMPARE(client.starts, 1);
    MqttSettings renamed = enabledSettings();
    renamed.name = u"room8"_s;
    link.apply(renamed);
    QCOMPARE(client.starts, 2);
    QCOMPARE(client.options.stateTopic, u"vokari/room8/state"_s);
}

// Turning the link off stops the client and empties the status line. A host of only spaces counts
// as having no broker, so the client is not started again and starts stays 1.
void TestMqtt::disabledOrWithoutBrokerStaysOff()
{
    FakeMqttClient client;
    RecordingDialogs dialogs;
    Trace trace;
    MqttLink link(client, dialogs, trace, u"/opt/vokari"_s);
    link.apply(enabledSettings());
    MqttSettings off = enabledSettings();
    off.enabled = false;
    link.apply(off);
    QVERIFY(!client.running);
    QCOMPARE(link.statusLine(1), QString());
    MqttSettings noBroker = enabledSettings();
    noBroker.host = u"  "_s;
    link.apply(noBroker);
    QVERIFY(!client.running);
    QCOMPARE(client.starts, 1);
}

void TestMqtt::messagesReachTheGuiThreadInOrderAndBounded()
{
    FakeMqttClient client;
    RecordingDialogs dialogs;
    Trace trace;
    MqttLink link(client, dialogs, trace, u"/opt/vokari"_s);
    // With a high mark of 3, at most three messages can wait for the GUI thread; the next one is
    // refused.
    link.setHighMark(3);
    link.apply(enabledSettings());
    QSignalSpy received(&link, &MqttLink::requestReceived);

    QList<bool> taken;
    // The sink is called from a second thread, the way a real client would call it. Its return
    // value says whether the message was taken.
    std::thread network([&] {
        for (const char *text : {"one", "two", "three", "four"})
            taken.append(client.sink(u"vokari/all/say"_s, text, false));
        taken.append(client.sink(u"vokari/room8/say"_s, "not ours, nothing to take", false));
    });
    network.join();
    // Above the high mark a message is refused, as a network request would be answered 503.
    QCOMPARE(taken, (QList<bool>{true, true, true, false, true}));
    QCOMPARE(received.count(), 0);   // nothing is carried out on the network thread
    // QTRY_COMPARE runs the event loop, so the queued deliveries reach the GUI thread, in the
    // order they were sent.
    QTRY_COMPARE(received.count(), 3);
    QCOMPARE(received.at(0).at(0).value<NetworkRequest>().message, u"one"_s);
    QCOMPARE(received.at(0).at(1).toBool(), true);   // followed by a message that cuts it off
    QCOMPARE(received.at(2).at(0).value<NetworkRequest>().message, u"three"_s);
    // "three" is the last message queued, so nothing follows to cut it off.
    QCOMPARE(received.at(2).at(1).toBool(), false);
}

// A refusal is shown once in a dialog, with host:port but without the password. The client stops
// and the status line empties.
void TestMqtt::refusedCredentialsAreSaidOnce()
{
    FakeMqttClient client;
    RecordingDialogs dialogs;
    Trace trace;
    MqttLink link(client, dialogs, trace, u"/opt/vokari"_s);
    link.apply(enabledSettings());
    emit client.stateChanged(MqttClient::State::Refused, u"the broker refused the user name or password"_s);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.first().contains(u"broker.lan:8883"_s));
    QVERIFY(!dialogs.messages.first().contains(u"pw"_s));
    QVERIFY(!client.running);
    QCOMPARE(link.statusLine(1), QString());
    // Saving the same settings again is how the user asks for another try.
    link.apply(enabledSettings());
    QVERIFY(client.running);
    // This time identical settings start the client again, unlike in
    // linkSubscribesAndLeavesAState, because the refusal had stopped it.
    QCOMPARE(client.starts, 2);
}

namespace {
// The warnings are kept in a global because a Qt message handler is a plain function pointer and
// cannot hold state of its own.
QStringList warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Only warnings are kept, so debug and info lines cannot change the counts.
    if (type == QtWarningMsg)
        warnings.append(text);
}
} // namespace

void TestMqtt::retainedMessagesAreTracedNotCarriedOut()
{
    FakeMqttClient client;
    RecordingDialogs dialogs;
    TraceReader reader;
    // The trace writes to the reader's file, so reader.events can read back what the link traced.
    Trace trace(reader.path());
    MqttLink link(client, dialogs, trace, u"/opt/vokari"_s);
    link.apply(enabledSettings());
    // The link is told it is connected, which starts a connection; retained warnings are counted
    // per connection.
    emit client.stateChanged(MqttClient::State::Connected, {});
    QSignalSpy received(&link, &MqttLink::requestReceived);
    warnings.clear();
    // The old handler is kept so it can be put back before the test ends.
    const QtMessageHandler before = qInstallMessageHandler(keepWarnings);

    QList<bool> taken;
    std::thread network([&] {
        taken.append(client.sink(u"vokari/all/command"_s, "shutdownsystemnow", true));
        taken.append(client.sink(u"vokari/room7/say"_s, "left here last week", true));
        taken.append(client.sink(u"vokari/all/command"_s, "shutdownsystemnow", true));
        taken.append(client.sink(u"vokari/all/voice"_s, "컴퓨터 꺼", true));
        taken.append(client.sink(u"vokari/room7/say"_s, "sent now", false));
    });
    network.join();
    // Taken, so not counted as refused for lack of room; only the last one is carried out.
    QCOMPARE(taken, (QList<bool>{true, true, true, true, true}));
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).value<NetworkRequest>().message, u"sent now"_s);
    // Each retained message is traced, the repeated command included, which gives 4 events.
    QTRY_COMPARE(reader.events(u"mqtt"_s).size(), 4);
    // The timestamp "t" is copied from the event itself, since only the other fields are fixed.
    QCOMPARE(reader.events(u"mqtt"_s).first(),
             (QJsonObject{{u"t"_s, reader.events(u"mqtt"_s).first().value(u"t"_s)},
                          {u"ev"_s, u"mqtt"_s},
                          {u"topic"_s, u"vokari/all/command"_s},
                          {u"state"_s, u"retained"_s}}));

    // Said once per topic on a connection, and again after the next connection.
    const auto saidFor = [](const QString &topic) {
        // A warning counts for a topic when it mentions both "retained" and that topic.
        return std::count_if(warnings.cbegin(), warnings.cend(),
                             [&](const QString &w) { return w.contains(u"retained"_s) && w.contains(topic); });
    };
    // The command came retained twice but is warned about once.
    QCOMPARE(saidFor(u"vokari/all/command"_s), 1);
    QCOMPARE(saidFor(u"vokari/room7/say"_s), 1);
    QCOMPARE(saidFor(u"vokari/all/voice"_s), 1);
    emit client.stateChanged(MqttClient::State::Lost, u"gone"_s);
    emit client.stateChanged(MqttClient::State::Connected, {});
    // After Lost and Connected, the same retained command is warned about a second time.
    client.sink(u"vokari/all/command"_s, "shutdownsystemnow", true);
    QTRY_COMPARE(saidFor(u"vokari/all/command"_s), 2);
    qInstallMessageHandler(before);
    // The retained command after the reconnect was not carried out either, so there is still one
    // request.
    QCOMPARE(received.count(), 1);
    QVERIFY(dialogs.messages.isEmpty());
}

// Runs the tests under a QCoreApplication without a GUI; QTRY_COMPARE still has an event loop to
// deliver queued signals.
QTEST_GUILESS_MAIN(TestMqtt)
#include "tst_mqtt.moc"
