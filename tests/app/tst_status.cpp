/*
 * Checks buildStatusText against a table of settings. Each row of text_data gives a language
 * number, short feature tags, a note and the expected text. text() turns the tags into a TSettings
 * with fixed intervals (time every 10 minutes, sentences every 5, RSS every 30, power-off at
 * 11:05) and compares the result. Lines are joined with a bare CR. Without a note the last CR is
 * dropped; with a note the text ends in a CR.
 */
#include "settings.h"
#include "statustext.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestStatus : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        // Language 1 gives the Korean lines, 2 the Portuguese ones, and 0 keeps only the lines
        // that do not depend on the language.
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("features");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("expected");

        QTest::newRow("nothing on, Korean") << 1 << QStringList{} << QString() << u"사용하는 기능이 없습니다!"_s;
        QTest::newRow("nothing on, Portuguese") << 2 << QStringList{} << QString()
                                                << u"Nenhuma função está utilizadas!"_s;
        // With no language and nothing on there is not even the "nothing in use" line, so the text
        // is empty.
        QTest::newRow("nothing on, no language") << 0 << QStringList{} << QString() << QString();
        QTest::newRow("every feature, Korean, last CR removed")
            << 1 << QStringList{u"time"_s, u"sponsor"_s, u"uf2"_s, u"app"_s, u"server"_s, u"relay"_s, u"clip"_s, u"off"_s}
            << QString()
            << u"10분마다 시간을 알려드립니다.\r스폰서 제공 시보를 알려드립니다.\r[사용자 기능] 5분마다 문장을 읽어드립니다.\r"
               "어플리케이션으로부터 오는 메세지를 기다립니다.\r네트워크로부터 오는 메세지를 기다립니다.\r"
               "네트워크로 메세지를 보낼 수 있습니다.\r클립보드의 최신 내용을 읽어 줍니다.\r"
               "오후 11시 5분에 컴퓨터를 자동으로 끄겠습니다."_s;
        // The clipboard feature is on here, yet the Portuguese text has no line for it: only four
        // lines come out for five features.
        QTest::newRow("Portuguese lines, no clipboard line")
            << 2 << QStringList{u"time"_s, u"app"_s, u"server"_s, u"relay"_s, u"clip"_s}
            << QString()
            << u"Vou contar horas em cada 10 minutos.\r[Modo de Espera de Remoto ativado] Estou esperando mensagens.\r"
               "[Modo de Espera ativado] Estou esperando mensagens.\r"
               "[Modo de Envio ativado] Estou pronto para redirecionar sua mensagens."_s;
        // Of the four features only the sponsor and clipboard lines survive, and they stay Korean;
        // the time and application lines disappear.
        QTest::newRow("language 0 keeps only the language-free lines")
            << 0 << QStringList{u"time"_s, u"sponsor"_s, u"app"_s, u"clip"_s} << QString()
            << u"스폰서 제공 시보를 알려드립니다.\r클립보드의 최신 내용을 읽어 줍니다."_s;
        // The note is passed with its own leading CR, and the text then ends in a CR as well.
        QTest::newRow("empty sentence list note")
            << 1 << QStringList{u"uf2"_s} << u"\r문장 목록이 비어있습니다"_s
            << u"[사용자 기능] 5분마다 문장을 읽어드립니다.\r문장 목록이 비어있습니다\r"_s;
        QTest::newRow("note after the nothing-on line")
            << 1 << QStringList{} << u"\r메모"_s << u"사용하는 기능이 없습니다!\r메모\r"_s;
        QTest::newRow("MP3 now and RSS")
            << 1 << QStringList{u"uf4now"_s} << QString() << u"[사용자 기능] 지금 MP3 멘트를 시작합니다."_s;
        QTest::newRow("MP3 later") << 1 << QStringList{u"uf4"_s} << QString()
                                   << u"[사용자 기능] 1분 뒤에 MP3 멘트를 시작합니다."_s;
        QTest::newRow("RSS") << 1 << QStringList{u"uf5"_s} << QString()
                             << u"[사용자 기능] 30분마다 RSS를 가져와서 읽어줍니다."_s;
        QTest::newRow("schedule") << 1 << QStringList{u"uf3"_s} << QString()
                                  << u"[사용자 기능] 일정을 확인하여 알려드립니다."_s;
        // The broker connection's line stands after the network receive line, and alone it is a
        // feature in use.
        QTest::newRow("MQTT beside the server")
            << 1 << QStringList{u"server"_s, u"mqtt"_s, u"relay"_s} << QString()
            << u"네트워크로부터 오는 메세지를 기다립니다.\rMQTT 줄\r네트워크로 메세지를 보낼 수 있습니다."_s;
        QTest::newRow("MQTT alone") << 1 << QStringList{u"mqtt"_s} << QString() << u"MQTT 줄"_s;
        QTest::newRow("power-off with no half-day")
            << 1 << QStringList{u"offNoHalf"_s} << QString() << u"11시 5분에 컴퓨터를 자동으로 끄겠습니다."_s;
    }

    void text()
    {
        QFETCH(int, language);
        QFETCH(QStringList, features);
        QFETCH(QString, note);
        QFETCH(QString, expected);

        TSettings s;
        s.language = language;
        s.timeEveryMinutes = 10;
        s.sentenceEveryMinutes = 5;
        // The "uf4now" tag sets the MP3 start to 0 minutes, which gives the "now" wording. Any
        // other tag keeps 1 minute, as in the "MP3 later" row.
        s.mp3MentStartAfterMinutes = features.contains(u"uf4now"_s) ? 0 : 1;
        s.rssEveryMinutes = 30;
        s.userFunction = 1;
        // A half-day value of 2 puts "오후" before "11시 5분"; 0, set by the "offNoHalf" tag, leaves
        // the prefix out.
        s.shutdownAmPm = features.contains(u"offNoHalf"_s) ? 0 : 2;
        s.shutdownHour = 11;
        s.shutdownMinute = 5;
        for (const QString &f : features) {
            if (f == u"time") s.timeAnnouncement = true;
            if (f == u"sponsor") s.sponsorSignal = true;
            // The digit after "uf" picks the user function, so "uf4now" gives 4. Without such a
            // tag it stays 1, which adds no user-function line.
            if (f.startsWith(u"uf")) s.userFunction = f.mid(2, 1).toInt();
            if (f == u"app") s.appMessageMode = true;
            if (f == u"server") s.serverMode = true;
            if (f == u"relay") s.relayMode = true;
            if (f == u"clip") s.clipboardTTS = true;
            // Both "off" and "offNoHalf" schedule the power-off; they differ only in the half-day
            // set above.
            if (f.startsWith(u"off")) s.shutdownScheduled = true;
        }
        // The broker line is handed over ready-made. An empty string means no line, and a
        // non-empty one counts as a feature in use, replacing the "nothing in use" line.
        const QString mqttLine = features.contains(u"mqtt"_s) ? u"MQTT 줄"_s : QString();
        QCOMPARE(buildStatusText(s, note, mqttLine), expected);
    }
};

QTEST_GUILESS_MAIN(TestStatus)
#include "tst_status.moc"
