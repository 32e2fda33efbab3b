// The real vokari program reading feeds: a record with RSS reading restored at start, a feed
// address list pointing at feeds this test serves on loopback. The clock runs forty times faster
// under libfaketime, so the ten-minute interval passes in fifteen seconds; the feed is fetched
// while the program goes on, and what it says comes in one piece.
#include "fixtures.h"
#include "loopbackhttpserver.h"
#include "settingsrecord.h"
#include "vokariprocess.h"

#include <QFile>
#include <QTest>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

const char feed[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>t</title>
<item><title>첫 소식 &amp; 둘</title><link>http://127.0.0.1/1</link><description>&lt;b&gt;굵게&lt;/b&gt;</description></item>
<item><title>두 번째 소식</title><link>http://127.0.0.1/2</link></item>
</channel></rss>)";

// A record with RSS reading restored at start, every ten minutes, titles read with the guide.
bool writeRssRecord(VokariProcess &vokari, const QByteArray &addresses)
{
    TSettings s;
    applySettingsDefaults(s, vokari.appDir());
    s.timeAnnouncement = false;
    s.sponsorSignal = false;
    s.startWithFunctions = true;
    s.voiceFeedback = true;
    s.userFunction = 5;
    s.rssEveryMinutes = 10;
    return vokari.writeAppFile(u"vokari.ini"_s, encodeSettings(s)) && vokari.writeAppFile(u"rsslist.lst"_s, addresses);
}

std::string fixtureBytes(const QString &name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll().toStdString();
}

const QString silence = u"<SILENCE MSEC=\"1000\"/>"_s;

} // namespace

class TestE2eRss : public QObject
{
    Q_OBJECT

private slots:
    void restoredRssReadsNewTitlesOnce()
    {
        std::atomic<int> requests = 0;
        LoopbackHttpServer server([&requests](const httplib::Request &, httplib::Response &response) {
            ++requests;
            response.set_content(feed, "application/rss+xml");
        });

        VokariProcess vokari;
        QVERIFY(writeRssRecord(vokari, "//http://127.0.0.1:9/commented\n" + server.url(u"/feed"_s).toUtf8() + "\n"));
        if (!vokari.setFakeTime(u"@2024-03-05 15:04:05 x40"_s))
            QSKIP("libfaketime is not installed (scripts/install-deps.sh installs faketime)");
        QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));
        const qsizetype atStart = vokari.trace().spoken().size();

        QTRY_VERIFY_WITH_TIMEOUT(vokari.trace().spoken().contains(silence + u"두 번째 소식"_s), 40000);
        QCOMPARE(vokari.trace().spoken().mid(atStart),
                 (QStringList{u"새로운 글을 가져왔습니다."_s, silence + u"첫 소식 &amp; 둘"_s, silence + u"두 번째 소식"_s}));

        // The next fetch finds nothing new.
        QTRY_VERIFY_WITH_TIMEOUT(vokari.trace().spoken().contains(u"새로 올라온 글이 아직 없습니다!"_s), 40000);
        QCOMPARE(requests.load(), 2);
        QVERIFY(vokari.stop());
    }

    // Feeds without an XML declaration whose encoding only the server's Content-Type names, one
    // Latin-1 (a Brazilian news feed) and one EUC-KR with syllables only code page 949 holds.
    void feedsDeclaredOnlyByTheServerAreSpokenRight()
    {
        const std::string latin1 = fixtureBytes(u"feeds/latin1-served.xml"_s);
        const std::string eucKr = fixtureBytes(u"feeds/euckr-served.xml"_s);
        LoopbackHttpServer server([&](const httplib::Request &request, httplib::Response &response) {
            if (request.path == "/br")
                response.set_content(latin1, "text/xml; charset=ISO-8859-1");
            else
                response.set_content(eucKr, "application/rss+xml; charset=EUC-KR");
        });

        VokariProcess vokari;
        QVERIFY(writeRssRecord(vokari, server.url(u"/br"_s).toUtf8() + "\r\n" + server.url(u"/kr"_s).toUtf8() + "\r\n"));
        if (!vokari.setFakeTime(u"@2024-03-05 15:04:05 x40"_s))
            QSKIP("libfaketime is not installed (scripts/install-deps.sh installs faketime)");
        QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));
        const qsizetype atStart = vokari.trace().spoken().size();

        const QString korean = silence + u"똠방각하 뷁 마을에 첫눈"_s;
        QTRY_VERIFY_WITH_TIMEOUT(vokari.trace().spoken().contains(korean), 40000);
        QCOMPARE(vokari.trace().spoken().mid(atStart),
                 (QStringList{u"새로운 글을 가져왔습니다."_s, silence + u"São Paulo terá frio e chuva na sexta-feira"_s, korean}));
        QVERIFY(vokari.stop());
    }
};

QTEST_GUILESS_MAIN(TestE2eRss)
#include "tst_e2e_rss.moc"
