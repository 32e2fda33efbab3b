// The real vokari program reading feeds: a record with RSS reading restored at start, a feed
// address list pointing at a feed this test serves on loopback. The clock runs forty times faster
// under libfaketime, so the ten-minute interval passes in fifteen seconds; the feed is fetched
// while the program goes on, and what it says comes in one piece.
#include "loopbackhttpserver.h"
#include "settingsrecord.h"
#include "vokariprocess.h"

#include <QFile>
#include <QJsonObject>
#include <QTest>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

QString libfaketime()
{
    for (const QString &folder : {u"/usr/lib/x86_64-linux-gnu/faketime"_s, u"/usr/lib/aarch64-linux-gnu/faketime"_s,
                                  u"/usr/lib/faketime"_s, u"/usr/local/lib/faketime"_s}) {
        const QString path = folder + u"/libfaketime.so.1"_s;
        if (QFile::exists(path))
            return path;
    }
    return {};
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList spokenByMain(const TraceReader &trace)
{
    QStringList texts;
    for (const QJsonObject &e : trace.events(u"speak"_s))
        if (e.value(u"voice"_s).toString() == u"main" && !e.value(u"text"_s).toString().trimmed().isEmpty())
            texts.append(e.value(u"text"_s).toString());
    return texts;
}

const char feed[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>t</title>
<item><title>첫 소식 &amp; 둘</title><link>http://127.0.0.1/1</link><description>&lt;b&gt;굵게&lt;/b&gt;</description></item>
<item><title>두 번째 소식</title><link>http://127.0.0.1/2</link></item>
</channel></rss>)";

} // namespace

class TestE2eRss : public QObject
{
    Q_OBJECT

private slots:
    void restoredRssReadsNewTitlesOnce()
    {
        const QString preload = libfaketime();
        if (preload.isEmpty())
            QSKIP("libfaketime is not installed (scripts/install-deps.sh installs faketime)");

        std::atomic<int> requests = 0;
        LoopbackHttpServer server([&requests](const httplib::Request &, httplib::Response &response) {
            ++requests;
            response.set_content(feed, "application/rss+xml");
        });

        VokariProcess vokari;
        TSettings s;
        applySettingsDefaults(s, vokari.appDir());
        s.timeAnnouncement = false;
        s.sponsorSignal = false;
        s.startWithFunctions = true;
        s.voiceFeedback = true;
        s.userFunction = 5;
        s.rssEveryMinutes = 10;
        writeFile(vokari.appFile(u"vokari.ini"_s), encodeSettings(s));
        writeFile(vokari.appFile(u"rsslist.lst"_s), "//http://127.0.0.1:9/commented\n" + server.url(u"/feed"_s).toUtf8() + "\n");
        vokari.setEnv(u"LD_PRELOAD"_s, preload);
        vokari.setEnv(u"FAKETIME"_s, u"@2024-03-05 15:04:05 x40"_s);
        QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));
        const qsizetype atStart = spokenByMain(vokari.trace()).size();

        const QString silence = u"<SILENCE MSEC=\"1000\"/>"_s;
        QTRY_VERIFY_WITH_TIMEOUT(spokenByMain(vokari.trace()).contains(silence + u"두 번째 소식"_s), 40000);
        QCOMPARE(spokenByMain(vokari.trace()).mid(atStart),
                 (QStringList{u"새로운 글을 가져왔습니다."_s, silence + u"첫 소식 &amp; 둘"_s, silence + u"두 번째 소식"_s}));

        // The next fetch finds nothing new.
        QTRY_VERIFY_WITH_TIMEOUT(spokenByMain(vokari.trace()).contains(u"새로 올라온 글이 아직 없습니다!"_s), 40000);
        QCOMPARE(requests.load(), 2);
        QVERIFY(vokari.stop());
    }
};

QTEST_GUILESS_MAIN(TestE2eRss)
#include "tst_e2e_rss.moc"
