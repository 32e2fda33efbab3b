// Commands and voice commands sent over HTTP to the real vokari program, in dry-run mode: what it
// says, what it would open, set or power off (traced, never done), and whether the message server
// stays on for the next command.
#include "messagingfakes.h"
#include "settingsrecord.h"
#include "tavrin.h"
#include "vokariprocess.h"

#include <QDate>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The loopback address of this test's port-80 binding; no other test uses it.
const QString Address = u"127.0.0.81"_s;
const QByteArray FixedReply = "Vokari : Your message has been sent.";

bool startListening(VokariProcess &vokari, int port)
{
    TSettings s;
    applySettingsDefaults(s, vokari.appDir());
    s.startWithFunctions = true;
    s.timeAnnouncement = s.sponsorSignal = false;
    s.greetingAtStart = false;
    s.serverMode = s.voiceFeedback = true;
    s.serverIP = Address;
    s.serverPort = QString::number(port);
    const QByteArray record = encodeSettings(s);
    return record.size() == SettingsRecordSize && vokari.writeAppFile(u"vokari.ini"_s, record) && vokari.start();
}

QByteArray send(int port, const QByteArray &marker, const QString &text)
{
    const QByteArray target = '/' + marker + '=' + QUrl::toPercentEncoding(text) + '=' + marker;
    return testnet::get(port, target).body;
}

// The trace from the end of start-up on (start-up primes the main voice with a blank), as
// "ev: detail" lines for what these commands can do.
QStringList happenings(const VokariProcess &vokari)
{
    QStringList result;
    for (const QJsonObject &e : vokari.trace().sinceStart()) {
        const QString ev = e.value(u"ev"_s).toString();
        if (ev == u"speak" && e.value(u"voice"_s).toString() == u"main")
            result.append(u"speak: "_s + e.value(u"text"_s).toString());
        else if (ev == u"open")
            result.append(u"open: "_s + e.value(u"target"_s).toString());
        else if (ev == u"volume")
            result.append(u"volume: %1 %2"_s.arg(e.value(u"left"_s).toInt()).arg(e.value(u"right"_s).toInt()));
        else if (ev == u"poweroff")
            result.append(ev);
        else if (ev == u"server" && e.value(u"state"_s).toString() == u"off")
            result.append(u"server: off"_s);
        else if (ev == u"menu" && e.value(u"entry"_s).toString() == u"pmSelectUserFunction")
            result.append(u"caption: "_s + e.value(u"caption"_s).toString());
    }
    return result;
}

bool hasLine(const VokariProcess &vokari, const QString &line)
{
    return happenings(vokari).contains(line);
}

} // namespace

class TestE2eCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandsAndPhrasesOverHttp();
    void turnOffAllFeaturesStopsTheServer();
};

void TestE2eCommands::initTestCase()
{
    QVERIFY2(!VokariProcess::programPath().isEmpty(), "VOKARI_BUILD_APPDIR is not set");
}

void TestE2eCommands::commandsAndPhrasesOverHttp()
{
    VokariProcess vokari;
    const int port = testnet::freePort();
    QVERIFY2(startListening(vokari, port), qPrintable(vokari.diagnostics()));

    QCOMPARE(send(port, "vokaricommand", u"time"_s), FixedReply);
    QTRY_VERIFY_WITH_TIMEOUT(happenings(vokari).size() >= 1, 10000);
    static const QRegularExpression timeReply(u"^speak: 지금 시각은 \\d+시 (\\d+분|정각) 입니다\\.$"_s);
    QVERIFY2(timeReply.match(happenings(vokari).first()).hasMatch(), qPrintable(happenings(vokari).first()));

    const QDate today = QDate::currentDate();
    QCOMPARE(send(port, "vokaricommand", u"today"_s), FixedReply);
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(vokari, u"speak: 오늘은 "_s + koreanDate(today) + u" 입니다."_s)
                                 || QDate::currentDate() != today, 10000);

    // The alarm starts the schedule function, whose caption says so.
    QCOMPARE(send(port, "vokaricommand", u"schedule:<after>90</after>"_s), FixedReply);
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(vokari, u"caption: 사용자 기능 (일정)"_s), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(vokari, u"speak: 1시간 30분 뒤에  알람을 울려 드리겠습니다!"_s), 10000);
    QVERIFY(!hasLine(vokari, u"speak: 예약된 일정이 하나도 없습니다!"_s));

    // Phrases arrive without their spaces.
    QCOMPARE(send(port, "vokarivoice", u"지금 몇 시야"_s), FixedReply);
    QCOMPARE(send(port, "vokarivoice", u"구글 고양이 & 개 검색"_s), FixedReply);
    QCOMPARE(send(port, "vokarivoice", u"볼륨 30%"_s), FixedReply);   // "볼륨 30%" needs its space
    QCOMPARE(send(port, "vokarivoice", u"볼륨 올려"_s), FixedReply);
    QTRY_VERIFY_WITH_TIMEOUT(happenings(vokari).filter(u"volume: "_s).size() == 1, 10000);
    const QStringList afterPhrases = happenings(vokari);
    QCOMPARE(afterPhrases.filter(u"speak: 지금 시각은 "_s).size(), 2);
    QVERIFY2(afterPhrases.contains(u"open: https://www.google.com/search?q=%EA%B3%A0%EC%96%91%EC%9D%B4%26%EA%B0%9C"_s),
             qPrintable(afterPhrases.join(u" | "_s)));

    // Switching off everything by command leaves the server on for the next command.
    QCOMPARE(send(port, "vokaricommand", u"userfunction:<disableall>"_s), FixedReply);
    QCOMPARE(send(port, "vokaricommand", u"shutdownsystemnow"_s), FixedReply);
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(vokari, u"poweroff"_s), 10000);
    const QStringList all = happenings(vokari);
    const qsizetype notice = all.indexOf(u"speak: 지금 컴퓨터를 종료합니다!"_s);
    QVERIFY2(all.contains(u"speak: 모든 기능을 껐습니다!"_s), qPrintable(all.join(u" | "_s)));
    QVERIFY2(notice >= 0 && notice < all.indexOf(u"poweroff"_s), qPrintable(all.join(u" | "_s)));
    QVERIFY(!all.contains(u"server: off"_s));

    // Dry run: the program is still there and still answers.
    QVERIFY(vokari.isRunning());
    QCOMPARE(send(port, "vokaricommand", u"time"_s), FixedReply);
    QTRY_COMPARE_WITH_TIMEOUT(happenings(vokari).filter(u"speak: 지금 시각은 "_s).size(), 3, 10000);
    QVERIFY(vokari.stop());
}

void TestE2eCommands::turnOffAllFeaturesStopsTheServer()
{
    VokariProcess vokari;
    const int port = testnet::freePort();
    QVERIFY2(startListening(vokari, port), qPrintable(vokari.diagnostics()));

    QCOMPARE(send(port, "vokaricommand", u"turnoffallfeatures"_s), FixedReply);
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(vokari, u"server: off"_s), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(vokari, u"speak: 보카리의 모든 기능을 껐습니다!"_s), 10000);
    QVERIFY(testnet::get(port, "/vokaricommand=time=vokaricommand").refused);
    QVERIFY(vokari.stop());

    // And it stays off at the next start.
    QVERIFY(!decodeSettings(vokari.readAppFile(u"vokari.ini"_s)).serverMode);
}

QTEST_GUILESS_MAIN(TestE2eCommands)
#include "tst_e2e_commands.moc"
