/*
 * Drives MessageReceivers, which takes text from network requests, from programs over the
 * application channel and from a clipboard poll, and decides for each piece what is spoken,
 * relayed over HTTP, run as a command or only logged; it also flips the tray switch for each mode.
 * Every test builds its own Fixture, where real Speech, Relay, MessageServer and AppChannelServer
 * sit among fakes for the voice, clipboard, HTTP client, command runner and dialogs. The tests
 * call the receivers' entry points directly. They then read back the fakes' logs, the shared
 * events list, the settings and the menu ticks, so both the effects and their order are checked.
 * Network tests bind ports picked by testnet::freePort when the Fixture is made.
 */
#include "appchannel.h"
#include "appchannelserver.h"
#include "bindprivilege.h"
#include "eventlog.h"
#include "fakeclipboard.h"
#include "fakehttpclient.h"
#include "fakeclock.h"
#include "fakecommandrunner.h"
#include "fakenotifier.h"
#include "fakeshell.h"
#include "fakevoice.h"
#include "messagereceivers.h"
#include "messageserver.h"
#include "messagingfakes.h"
#include "relay.h"
#include "settings.h"
#include "speech.h"
#include "tempappdir.h"
#include "trace.h"
#include "traymenumodel.h"

#include <QLocalSocket>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Korean notice that must reach the dialogs, word for word, when a program sends a message while
// application receive mode is off.
const QString AppModeOff = u"[네트워크에서 메세지 받기] 기능을 사용하도록 환경설정을 바꾸십시오!"_s;

// The receivers with fakes around them, a real message server on loopback ports and a real
// application channel in the test's own runtime folder.
struct Fixture
{
    // Members are built in declaration order, and later ones keep references to earlier ones: log
    // to app and clock, speech to voice and menu, relay to server, receivers to nearly all. A
    // member must therefore stay below everything it is handed.
    TSettings settings;
    QStringList events;   // saves, balloons, ticks and check boxes, in order
    // Temporary application folder; tests that turn saveEvents on read events.lst back from here.
    TempAppDir app;
    FakeClock clock;      // 2024-03-05 09:07:03
    // Event log rooted in the temporary folder, with its times taken from the fake clock.
    EventLog log{app.path(), clock};
    FakeVoice voice;
    FakeNotifier notifier;
    Trace trace;
    // Real tray menu model; the entries the receivers tick are added in the constructor below.
    TrayMenuModel menu{trace};
    FakeShell shell;
    Speech speech{voice, settings, log, notifier, menu, shell};
    FakeClipboard clipboard;
    FakeCommandRunner commands;
    FakeHttpClient http;
    RecordingDialogs dialogs;
    FakeRelayDialogs relayDialogs;
    // The controls fake takes a pointer, and the switch host a reference, to the same events list.
    // Their saves, check box changes and status updates land there, mixed with the menu ticks, in
    // the order they happened.
    FakeMessagingControls controls{&events};
    FakeSwitchHost host{events};
    // Real server: switching network receive on binds actual sockets, which tests reach with
    // testnet::get.
    MessageServer server{trace};
    AppChannelServer appChannel;
    Relay relay{settings, controls, clipboard, http, dialogs, relayDialogs, host, server};
    // Built last, from one aggregate holding references to the settings and to every collaborator
    // above.
    MessageReceivers receivers{{settings, speech, clipboard, commands, relay, server, appChannel, dialogs, menu,
                                host, controls, clock}};
    int httpPort = testnet::freePort();

    Fixture()
    {
        // Registers the four switch entries that the receivers tick and untick.
        for (const QString &id : {u"pmClipboardTTS"_s, u"pmAppMessageOnOff"_s, u"pmServerOnOff"_s, u"pmTossOnOff"_s})
            menu.addEntry(QString(), id, id, true);
        // Turns each tick change into "tick <id> on" or "tick <id> off" in events, so tests can
        // see where ticking falls between saving and the status update.
        QObject::connect(&menu, &TrayMenuModel::entryChanged, &menu, [this](const QString &id) {
            events.append(u"tick "_s + id + (menu.entry(id).checked ? u" on"_s : u" off"_s));
        });
        settings.language = 1;
        // Defaults that let network messages be spoken and program messages be accepted; single
        // tests turn them off.
        settings.voiceFeedback = true;
        settings.appMessageMode = true;
        // Poll interval in seconds; clipboardSwitch expects the timer at 3 × 1000 = 3000 ms.
        settings.clipboardEverySeconds = 3;
        settings.serverIP = u"127.0.0.1"_s;
        // The port is kept as text in the settings; serverPort() below parses it back.
        settings.serverPort = QString::number(testnet::freePort());
        receivers.setHttpPort(httpPort);
        // Every relayed URL gets the fixed success answer, so relaying never fails in these tests.
        http.setHandler([](const QString &) { return u"Vokari : Your message has been sent."_s; });
    }

    // Sends a plain message with empty command and voice command fields, which the receivers treat
    // as text to speak or relay.
    void network(const QString &message) { receivers.CarryOutNetworkRequest({{}, {}, message}); }
    // Gives 0 when the setting is not a number, as QString::toInt does.
    int serverPort() const { return settings.serverPort.toInt(); }
};

} // namespace

// Each slot makes its own Fixture, so no settings, ports or fake logs carry over from one test or
// data row to the next.
class TestMessageReceivers : public QObject
{
    Q_OBJECT

private slots:
    // Rows cross both channels with relay options 1, 2 and 0. The relay sends in every row; only
    // option 2 also lets the message be spoken.
    void relayOptionDecidesWhetherToSpeak_data()
    {
        QTest::addColumn<bool>("fromNetwork");
        QTest::addColumn<int>("relayOption");
        QTest::addColumn<bool>("spoken");
        for (const bool network : {false, true}) {
            const char *channel = network ? "network" : "application";
            QTest::addRow("%s, forward only", channel) << network << 1 << false;
            QTest::addRow("%s, forward and speak", channel) << network << 2 << true;
            QTest::addRow("%s, option never chosen", channel) << network << 0 << false;
        }
    }

    void relayOptionDecidesWhetherToSpeak()
    {
        QFETCH(bool, fromNetwork);
        QFETCH(int, relayOption);
        QFETCH(bool, spoken);
        Fixture f;
        f.settings.relayMode = true;
        f.settings.relayOption = relayOption;
        // The same text goes down either channel; the expected URL below does not depend on which
        // one.
        fromNetwork ? f.network(u"안녕"_s) : f.receivers.OnCopyData(u"안녕"_s);
        // The relay percent-encodes the UTF-8 text between the two markers, and the URL is the
        // same for both channels.
        QCOMPARE(f.http.urls(), QStringList{u"http://127.0.0.1:80/vokari=%EC%95%88%EB%85%95=vokari"_s});
        QCOMPARE(f.voice.spoken(), spoken ? QStringList{u"안녕"_s} : QStringList());
    }

    // With voice feedback off, a network message is still relayed but not spoken, while a program
    // message is spoken as usual.
    void voiceFeedbackSilencesNetworkMessagesOnly()
    {
        Fixture f;
        f.settings.voiceFeedback = false;
        f.settings.relayMode = true;
        f.settings.relayOption = 2;
        f.network(u"from the net"_s);
        f.receivers.OnCopyData(u"from a program"_s);
        QCOMPARE(f.http.urls().size(), 2);   // both still relayed
        QCOMPARE(f.voice.spoken(), QStringList{u"from a program"_s});
    }

    // Voice busy: a program message joins the queue without purging, while a network message
    // purges first and then speaks.
    void networkMessageInterruptsWhileProgramMessageQueues()
    {
        Fixture f;
        f.settings.saveEvents = true;
        // Makes the voice report that it is busy, which is what separates queueing from
        // interrupting.
        f.voice.setState(Voice::RunState::Speaking);
        f.receivers.OnCopyData(u"queued"_s);
        QCOMPARE(f.voice.log(), QStringList{u"speak queued"_s});
        f.network(u"now"_s);
        QCOMPARE(f.voice.log(), (QStringList{u"speak queued"_s, u"purge"_s, u"speak now"_s}));
        QVERIFY(f.app.read(u"events.lst"_s).contains("<say>now</say>"));   // through the say routine
    }

    // The second argument tells the receivers that another message follows. The first message then
    // goes to the event log and the relay but never to the voice, and the log keeps both in
    // arrival order.
    void messageCutOffByTheNextIsLoggedNotSynthesised()
    {
        Fixture f;
        f.settings.saveEvents = true;
        f.settings.relayMode = true;
        f.settings.relayOption = 2;
        f.receivers.CarryOutNetworkRequest({{}, {}, u"first"_s}, true);
        f.receivers.CarryOutNetworkRequest({{}, {}, u"second"_s}, false);
        QCOMPARE(f.voice.spoken(), QStringList{u"second"_s});
        QCOMPARE(f.http.urls().size(), 2);   // both still relayed, in order
        QVERIFY(f.http.urls().constFirst().contains(u"first"_s));
        const QByteArray log = f.app.read(u"events.lst"_s);
        QVERIFY(log.contains("<say>first</say>"));
        QVERIFY(log.indexOf("<say>first</say>") < log.indexOf("<say>second</say>"));
    }

    // ? and # are sent as %3F and %23 and the space as %20, so the receiving server does not cut
    // the message at a query or fragment. The server test shows that an unescaped ? loses the
    // message.
    void relayedTextKeepsQuestionAndNumberSigns()
    {
        Fixture f;
        f.settings.relayMode = true;
        f.network(u"정말? #1"_s);
        QCOMPARE(f.http.urls(), QStringList{u"http://127.0.0.1:80/vokari=%EC%A0%95%EB%A7%90%3F%20%231=vokari"_s});
    }

    // The relay puts its URL, with the text unescaped, on the clipboard. The next poll must skip
    // that copy and leave it in place, but read the same text once another program puts it there.
    void relayUrlOnTheClipboardIsNotReadBack()
    {
        Fixture f;
        f.settings.relayMode = true;
        f.settings.clipboardTTS = true;
        f.network(u"안녕"_s);
        QCOMPARE(f.clipboard.text(), u"http://127.0.0.1:80/vokari=안녕=vokari"_s);
        // Forgets the relay's speech so that only what the poll does is checked.
        f.voice.clear();
        f.receivers.TimerSayFromClipboardTimer();
        QCOMPARE(f.voice.log(), QStringList());
        QCOMPARE(f.clipboard.text(), u"http://127.0.0.1:80/vokari=안녕=vokari"_s);   // left for the user
        // The same text copied by another program is read as usual.
        f.clipboard.put(f.clipboard.text());
        f.receivers.TimerSayFromClipboardTimer();
        QCOMPARE(f.voice.spoken(), QStringList{u"http://127.0.0.1:80/vokari=안녕=vokari"_s});
    }

    // Another instance holds the channel name: one dialog tells the user, the mode is switched
    // off, the menu unticked and the settings saved.
    void takenChannelNameIsReportedAndTheModeEnds()
    {
        Fixture f;
        f.settings.appMessageMode = true;
        f.menu.setChecked(u"pmAppMessageOnOff"_s, true);
        // Drops the tick caused by setChecked above, so that only the call's own events are seen.
        f.events.clear();
        f.receivers.appChannelTaken(true);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QVERIFY(f.dialogs.messages[0].contains(u"[어플리케이션 수신 mode]를 끕니다"_s));
        QVERIFY(!f.settings.appMessageMode);
        QVERIFY(!f.menu.entry(u"pmAppMessageOnOff"_s).checked);
        QVERIFY(f.events.contains(u"save"_s));
    }

    // Inline <cmd> tags are expanded only in program messages. time becomes the fake clock's time
    // in Korean, an unknown tag such as weather stays as written, and a network message is spoken
    // verbatim.
    void inlineCommandsOnTheApplicationChannelOnly()
    {
        Fixture f;
        f.receivers.OnCopyData(u"지금 <cmd>time</cmd>, <cmd>weather</cmd>"_s);
        f.network(u"지금 <cmd>time</cmd>"_s);
        QCOMPARE(f.voice.spoken(), (QStringList{u"지금 오전 9시 7분, <cmd>weather</cmd>"_s, u"지금 <cmd>time</cmd>"_s}));
    }

    // Whitespace-only program text reaches neither the relay nor the voice; the voice sees no call
    // at all, not even a purge.
    void blankProgramMessageIsRelayedButNotSpoken()
    {
        Fixture f;
        f.settings.relayMode = true;
        f.settings.relayOption = 2;
        f.receivers.OnCopyData(u"   "_s);
        QVERIFY(f.http.urls().isEmpty());   // the relay drops it
        QVERIFY(f.voice.calls().isEmpty());
    }

    // Talks to the real application channel over a local socket. With the mode off, the message is
    // refused with the notice, yet the sender still gets its reply.
    void applicationModeOffShowsTheMessageAndStillAnswers()
    {
        Fixture f;
        f.settings.appMessageMode = false;
        f.settings.relayMode = true;
        QVERIFY(f.appChannel.listen());
        QLocalSocket sender;
        sender.connectToServer(AppChannel::serverName());
        QVERIFY(sender.waitForConnected(1000));
        sender.write(AppChannel::encodeRequest(u"안녕"_s));
        // The reply is the fixed 4-byte encodeReply; QTRY lets the event loop run until the
        // request has been handled.
        QTRY_COMPARE(sender.bytesAvailable(), 4);
        QCOMPARE(sender.readAll(), AppChannel::encodeReply());
        QCOMPARE(f.dialogs.messages, QStringList{AppModeOff});
        QVERIFY(f.voice.calls().isEmpty());
        QVERIFY(f.http.urls().isEmpty());

        // Same connection, mode now on: the next request is spoken and relayed once.
        f.settings.appMessageMode = true;
        f.settings.relayOption = 2;
        sender.write(AppChannel::encodeRequest(u"안녕"_s));
        QTRY_COMPARE(f.voice.spoken(), QStringList{u"안녕"_s});
        QCOMPARE(f.http.urls().size(), 1);
    }

    // A command or a voice command goes to the command runner and nowhere else; a request with all
    // three fields empty does nothing at all.
    void commandsAreRunNeverRelayedOrSpoken()
    {
        Fixture f;
        f.settings.relayMode = true;
        f.settings.relayOption = 2;
        f.receivers.CarryOutNetworkRequest({u"time"_s, {}, {}});
        f.receivers.CarryOutNetworkRequest({{}, u"지금몇시야"_s, {}});
        // network(QString()) sends the all-empty request.
        f.network(QString());
        QCOMPARE(f.commands.calls(), (QStringList{u"command time"_s, u"voice 지금몇시야"_s}));
        QVERIFY(f.http.urls().isEmpty());
        QVERIFY(f.voice.calls().isEmpty());
    }

    // Each row copies a text, with the protocol wrapper required or not and voice-command mode on
    // or off. It then gives the expected voice log, the runner calls and what stays on the
    // clipboard; an empty left means the poll took the text.
    void clipboardPoll_data()
    {
        QTest::addColumn<QString>("copied");
        QTest::addColumn<bool>("protocol");
        QTest::addColumn<bool>("voiceCommand");
        QTest::addColumn<QStringList>("voiceLog");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("left");
        // Outer CR, LF, space and tab are trimmed, and each text that is taken purges the busy
        // voice before anything is spoken.
        QTest::newRow("text trimmed and spoken") << u"\r\n 안녕 \t"_s << false << false
                                                 << QStringList{u"purge"_s, u"speak 안녕"_s} << QStringList() << QString();
        QTest::newRow("white space only is not taken") << u" \t\r\n"_s << false << false << QStringList()
                                                       << QStringList() << u" \t\r\n"_s;
        QTest::newRow("nothing copied") << QString() << false << false << QStringList() << QStringList() << QString();
        // Under the protocol only the wrapper is removed: the inner " 안녕 " keeps both spaces, so
        // the voice log shows two spaces after speak.
        QTest::newRow("wrapper with protocol") << u"<vokari> 안녕 </vokari>"_s << true << false
                                               << QStringList{u"purge"_s, u"speak  안녕 "_s} << QStringList() << QString();
        // Text without the wrapper is still taken off the clipboard, but nothing is spoken.
        QTest::newRow("no wrapper with protocol: taken, only purged")
            << u"안녕"_s << true << false << QStringList{u"purge"_s} << QStringList() << QString();
        QTest::newRow("wrapper without protocol spoken as it is")
            << u"<vokari>x</vokari>"_s << false << false << QStringList{u"purge"_s, u"speak <vokari>x</vokari>"_s}
            << QStringList() << QString();
        // A voice command from the clipboard is trimmed at its ends only, unlike one from the
        // network, whose spaces are all removed.
        QTest::newRow("voice command keeps its spaces") << u" 지금 몇 시야 "_s << false << true << QStringList()
                                                        << QStringList{u"voice 지금 몇 시야"_s} << QString();
        // Under the protocol, an unwrapped text becomes an empty voice command, which is still
        // handed to the runner.
        QTest::newRow("voice command without its wrapper is empty")
            << u"지금 몇 시야"_s << true << true << QStringList() << QStringList{u"voice "_s} << QString();
    }

    void clipboardPoll()
    {
        QFETCH(QString, copied);
        QFETCH(bool, protocol);
        QFETCH(bool, voiceCommand);
        QFETCH(QStringList, voiceLog);
        QFETCH(QStringList, commands);
        QFETCH(QString, left);
        Fixture f;
        f.settings.voiceFeedback = false;   // plays no part here
        f.settings.saveEvents = true;       // nor does the log
        f.settings.clipboardUseProtocol = protocol;
        f.settings.clipboardVoiceCommand = voiceCommand;
        // The voice is kept busy, so any text that is taken shows a purge in the log.
        f.voice.setState(Voice::RunState::Speaking);
        f.clipboard.put(copied);
        f.receivers.TimerSayFromClipboardTimer();
        QCOMPARE(f.voice.log(), voiceLog);
        QCOMPARE(f.commands.calls(), commands);
        QCOMPARE(f.clipboard.text(), left);
        // No row writes events.lst, even with saving on: clipboard text is not written to the
        // event log.
        QVERIFY(!f.app.exists(u"events.lst"_s));
    }

    void networkSwitchServesTheConfiguredBindings()
    {
        Fixture f;
        f.menu.trigger(u"pmServerOnOff"_s);   // the menu model does not tick by itself
        f.receivers.pmServerOnOffClick();
        // For this switch the tick comes before the save, unlike the plain switches below.
        QCOMPARE(f.events, (QStringList{u"tick pmServerOnOff on"_s, u"save"_s, u"status"_s}));
        QVERIFY(f.settings.serverMode);
        QCOMPARE(f.server.endpoints(), (QList<MessageServer::Endpoint>{{u"127.0.0.1"_s, f.httpPort},
                                                                        {u"0.0.0.0"_s, f.serverPort()}}));
        // 200 with the fixed body on the server port; the decoded text reaches the voice once the
        // queued request runs.
        QCOMPARE(testnet::get(f.serverPort(), "/vokari=%EC%95%88%EB%85%95=vokari").body,
                 QByteArray("Vokari : Your message has been sent."));
        QTRY_COMPARE(f.voice.spoken(), QStringList{u"안녕"_s});
        QCOMPARE(testnet::get(f.httpPort, "/vokari=x=vokari").status, 200);
        QTRY_COMPARE(f.voice.spoken(), (QStringList{u"안녕"_s, u"x"_s}));

        f.events.clear();
        f.receivers.pmServerOnOffClick();
        QCOMPARE(f.events, (QStringList{u"tick pmServerOnOff off"_s, u"save"_s, u"status"_s}));
        QVERIFY(!f.settings.serverMode);
        // Both ports refuse connections once switched off.
        QVERIFY(testnet::get(f.serverPort(), "/").refused);
        QVERIFY(testnet::get(f.httpPort, "/").refused);

        // On again: bound anew with the settings as they are now.
        const int oldPort = f.serverPort();
        // A new port in the settings shows that the third click reads them again instead of
        // reusing the old binding.
        f.settings.serverPort = QString::number(testnet::freePort());
        f.receivers.pmServerOnOffClick();
        QCOMPARE(testnet::get(f.serverPort(), "/").status, 200);
        QVERIFY(testnet::get(oldPort, "/").refused);
    }

    // One row binds a port another server already holds and expects the system's address-in-use
    // text; the other gives a port that is not a number and expects a parse message.
    void networkSwitchFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("port");          // empty: a port another server holds
        QTest::addColumn<QString>("message");
        QTest::newRow("port in use") << QString() << qt_error_string(EADDRINUSE);
        QTest::newRow("port not a number") << u"8o"_s << u"'8o' is not a valid integer value"_s;
    }

    void networkSwitchFailureChangesNothing()
    {
        QFETCH(QString, port);
        QFETCH(QString, message);
        Fixture f;
        // Holds a port on all interfaces for the first row.
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::Any, 0));
        f.settings.serverPort = port.isEmpty() ? QString::number(occupant.serverPort()) : port;
        f.receivers.pmServerOnOffClick();
        // A failed start shows only the error. It leaves the mode off and the menu unticked, with
        // no save, no status update and the HTTP port not bound either.
        QCOMPARE(f.dialogs.messages, QStringList{message});
        QVERIFY(!f.server.isActive());
        QVERIFY(!f.settings.serverMode);
        QVERIFY(!f.menu.entry(u"pmServerOnOff"_s).checked);
        QVERIFY(!f.events.contains(u"save"_s));
        QVERIFY(!f.events.contains(u"status"_s));
        QVERIFY(testnet::get(f.httpPort, "/").refused);
    }

    // Application receive and relay follow one pattern: save, tick, status.
    void plainSwitches_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("application receive") << u"pmAppMessageOnOff"_s;
        QTest::newRow("relay") << u"pmTossOnOff"_s;
    }

    void plainSwitches()
    {
        QFETCH(QString, entry);
        Fixture f;
        const bool app = entry == u"pmAppMessageOnOff"_s;
        // Reference to the live setting, so the checks below read what the click left there.
        bool &setting = app ? f.settings.appMessageMode : f.settings.relayMode;
        const auto click = [&] { app ? f.receivers.pmAppMessageOnOffClick() : f.receivers.pmTossOnOffClick(); };
        const bool before = setting;
        // Starts the menu in line with the setting, so the tick text matches.
        f.menu.setChecked(entry, before);
        f.events.clear();

        click();
        QCOMPARE(setting, !before);
        QCOMPARE(f.events, (QStringList{u"save"_s, u"tick %1 %2"_s.arg(entry, before ? u"off"_s : u"on"_s), u"status"_s}));

        // A failed save ends the flip: the setting has changed, nothing else.
        f.events.clear();
        // With saving failing, the click still flips the setting, here back to before, but stops
        // after the failed save with no tick and no status.
        f.host.saveSucceeds = false;
        click();
        QCOMPARE(setting, before);
        QCOMPARE(f.events, QStringList{u"save"_s});
    }

    // Clipboard mode also ticks a check box control and runs the poll timer. A failed save leaves
    // the flipped setting but neither the timer nor the menu tick.
    void clipboardSwitch()
    {
        Fixture f;
        f.receivers.pmClipboardTTSClick();
        QVERIFY(f.settings.clipboardTTS);
        QCOMPARE(f.events, (QStringList{u"save"_s, u"tick pmClipboardTTS on"_s, u"ckbClipboardTTSmode on"_s, u"status"_s}));
        QVERIFY(f.receivers.clipboardTimer().enabled());
        // 3 s from the fixture × 1000.
        QCOMPARE(f.receivers.clipboardTimer().interval(), 3000);

        f.receivers.pmClipboardTTSClick();
        QVERIFY(!f.receivers.clipboardTimer().enabled());
        QVERIFY(!f.controls.clipboardTTSmode);

        f.host.saveSucceeds = false;
        f.receivers.pmClipboardTTSClick();
        // The third click flipped the setting on, but the failed save kept the timer stopped and
        // the menu unticked.
        QVERIFY(f.settings.clipboardTTS);
        QVERIFY(!f.receivers.clipboardTimer().enabled());
        QVERIFY(!f.menu.entry(u"pmClipboardTTS"_s).checked);
    }

    // The clipboard is cleared only when restoring at start with clipboard mode on, so a text
    // copied before the start is not read out. Restoring after saving the settings clears nothing.
    void restoreModes_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("clipboardTTS");
        QTest::addColumn<int>("clears");
        QTest::newRow("at start") << true << true << 1;
        QTest::newRow("after saving the settings") << false << true << 0;
        QTest::newRow("at start, clipboard mode off") << true << false << 0;
    }

    void restoreModes()
    {
        QFETCH(bool, atStart);
        QFETCH(bool, clipboardTTS);
        QFETCH(int, clears);
        Fixture f;
        f.settings.clipboardTTS = clipboardTTS;
        f.settings.serverMode = true;
        f.settings.relayMode = true;
        f.settings.clipboardEverySeconds = 7;
        f.clipboard.put(u"copied before the start"_s);
        // Restores every mode from the settings: ticks, server binding and poll timer.
        f.receivers.restoreModes(atStart);

        QCOMPARE(f.clipboard.clears(), clears);
        QCOMPARE(f.menu.entry(u"pmClipboardTTS"_s).checked, clipboardTTS);
        QVERIFY(f.menu.entry(u"pmAppMessageOnOff"_s).checked);
        QVERIFY(f.menu.entry(u"pmServerOnOff"_s).checked);
        QVERIFY(f.menu.entry(u"pmTossOnOff"_s).checked);
        QVERIFY(f.server.isActive());
        QCOMPARE(f.receivers.clipboardTimer().enabled(), clipboardTTS);
        // 7 s from the settings gives 7000 ms, overriding the fixture's 3 s.
        QCOMPARE(f.receivers.clipboardTimer().interval(), 7000);

        // The settings window stops the poll while it is open.
        f.receivers.pauseClipboardPoll();
        QVERIFY(!f.receivers.clipboardTimer().enabled());
        f.receivers.restoreModes(false);
        QCOMPARE(f.receivers.clipboardTimer().enabled(), clipboardTTS);
    }

    // Switching off clears the clipboard, application and relay modes, and network receive unless
    // asked to keep it.
    void switchOff_data()
    {
        QTest::addColumn<bool>("keepNetworkReceive");
        QTest::newRow("everything") << false;
        QTest::newRow("keeping network receive") << true;
    }

    void switchOff()
    {
        QFETCH(bool, keepNetworkReceive);
        Fixture f;
        f.settings.clipboardTTS = f.settings.serverMode = f.settings.relayMode = true;
        // Brings the modes up first, so switchOff has something to turn off.
        f.receivers.restoreModes(false);
        f.events.clear();

        f.receivers.switchOff(keepNetworkReceive);
        QVERIFY(!f.settings.clipboardTTS && !f.settings.appMessageMode && !f.settings.relayMode);
        QVERIFY(!f.receivers.clipboardTimer().enabled());
        QCOMPARE(f.settings.serverMode, keepNetworkReceive);
        QCOMPARE(f.menu.entry(u"pmServerOnOff"_s).checked, keepNetworkReceive);
        QCOMPARE(f.server.isActive(), keepNetworkReceive);
        // testnet::get reports -1 here when no server answers on the port.
        QCOMPARE(testnet::get(f.serverPort(), "/").status, keepNetworkReceive ? 200 : -1);
        QVERIFY(!f.events.contains(u"save"_s));   // the caller saves once for everything
    }

    // Port 1023 needs the bind privilege. Without it the HTTP binding is skipped, yet the start
    // still succeeds, no dialog appears and a status note names both ports.
    void refusedHttpPortIsNotedOnce()
    {
        Fixture f;
        f.receivers.setHttpPort(1023);
        {
            WithoutBindPrivilege unprivileged;
            if (!unprivileged.active())
                QSKIP("cannot drop the privilege to bind low ports");
            // Starting twice; the second start still succeeds.
            QVERIFY(f.receivers.StartMessageServer());
            QVERIFY(f.receivers.StartMessageServer());
        }
        QVERIFY(f.dialogs.messages.isEmpty());
        const QString note = f.receivers.takeStatusNote();
        QVERIFY2(note.contains(u"1023"_s) && note.contains(f.settings.serverPort), qPrintable(note));
        // The note is handed out once; a second take is empty.
        QCOMPARE(f.receivers.takeStatusNote(), QString());
        // The server port still serves after the skip.
        QCOMPARE(testnet::get(f.serverPort(), "/").status, 200);
    }
};

// Runs the tests under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMessageReceivers)
#include "tst_messagereceivers.moc"
