// The real vokari program with a sound server that accepts connections and never answers them:
// start-up goes on without waiting for it, the message server comes up, and the voice speaks on
// the null output meanwhile, which the status balloon says once.
#include "settingsrecord.h"
#include "testnet.h"
#include "vokariprocess.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

bool serverIsOn(const VokariProcess &vokari)
{
    for (const QJsonObject &e : vokari.trace().events(u"server"_s))
        if (e.value(u"state"_s).toString() == u"on")
            return true;
    return false;
}

int audioEvents(const VokariProcess &vokari, const QString &state)
{
    int count = 0;
    for (const QJsonObject &e : vokari.trace().events(u"audio"_s))
        count += e.value(u"voice"_s).toString() == u"main" && e.value(u"state"_s).toString() == state;
    return count;
}

} // namespace

class TestE2eSoundServer : public QObject
{
    Q_OBJECT

private slots:
    void hungSoundServerHoldsNeitherStartNorSpeech()
    {
        // Connections are taken and kept, never read from or written to.
        QTemporaryDir socketDir;
        QLocalServer hung;
        hung.setMaxPendingConnections(100);
        QVERIFY(hung.listen(socketDir.filePath(u"pulse.sock"_s)));
        QList<QLocalSocket *> kept;
        connect(&hung, &QLocalServer::newConnection, this, [&] {
            while (QLocalSocket *socket = hung.nextPendingConnection())
                kept.append(socket);
        });

        VokariProcess vokari;
        vokari.unsetEnv(u"VOKARI_AUDIO"_s);   // the real output, on the hung server
        vokari.setEnv(u"PULSE_SERVER"_s, u"unix:"_s + hung.fullServerName());
        const testnet::LoopbackAddress at = testnet::freeLoopbackAddress();
        if (!at.port80Free)
            vokari.setWithoutPrivilegedPorts();
        const int port = testnet::freePort(QHostAddress::AnyIPv4);
        TSettings s;
        applySettingsDefaults(s, vokari.appDir());
        s.startWithFunctions = true;
        s.timeAnnouncement = s.sponsorSignal = s.greetingAtStart = false;
        s.serverMode = s.voiceFeedback = true;
        s.serverIP = at.text();
        s.serverPort = QString::number(port);
        const QByteArray record = encodeSettings(s);
        QCOMPARE(record.size(), SettingsRecordSize);
        QVERIFY(vokari.writeAppFile(u"vokari.ini"_s, record));

        QVERIFY2(vokari.launch(), qPrintable(vokari.diagnostics()));
        QTRY_VERIFY2_WITH_TIMEOUT(serverIsOn(vokari), qPrintable(vokari.diagnostics()), 3000);
        QVERIFY2(!kept.isEmpty() || hung.hasPendingConnections(), "the program never asked the sound server");

        QTcpSocket client;
        client.connectToHost(at.address, quint16(port));
        QVERIFY(client.waitForConnected(3000));
        client.write("GET /vokari=" + QUrl::toPercentEncoding(u"소리 없이 말합니다"_s) + "=vokari HTTP/1.1\r\nHost: x\r\n\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(vokari.trace().texts(u"speak"_s).contains(u"소리 없이 말합니다"_s), 10000);

        // Spoken in full on the null output, at the pace of real sound.
        QTRY_VERIFY_WITH_TIMEOUT(audioEvents(vokari, u"end"_s) >= 1, 30000);
        QVERIFY(audioEvents(vokari, u"start"_s) >= 1);
        const QList<QJsonObject> outputs = vokari.trace().events(u"output"_s);
        QVERIFY(!outputs.isEmpty());
        QCOMPARE(outputs.first().value(u"state"_s).toString(), u"null"_s);

        int told = 0;
        for (const QString &text : vokari.trace().texts(u"balloon"_s))
            told += text.contains(u"소리 서버가 응답하지 않아"_s);
        QCOMPARE(told, 1);
        QVERIFY(vokari.stop());
    }
};

QTEST_GUILESS_MAIN(TestE2eSoundServer)
#include "tst_e2e_soundserver.moc"
