/*
 * Tests FeedFetcher against a loopback HTTP server that serves fixture feeds. A round fetches the
 * given URLs in order, reports each parsed feed through feedFetched, and ends with finished(ok);
 * the tests expect both signals on the application's thread. FeedServer records each requested
 * path and Accept header under a mutex, because its handler and the test read them from different
 * threads, and it can hold "/slow" until release() is called. Reports gathers what was signalled.
 * The tests check order and stopping at the first failure, refusal of a second start while a round
 * runs, and that destroying the fetcher mid-round drops the transfer and reports nothing.
 */
#include "feedfetcher.h"
#include "fixtures.h"
#include "httpclient.h"
#include "loopbackhttpserver.h"

#include <QFile>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Serves tests/fixtures/feeds/<name> as "/<name>" on 127.0.0.1 and records the paths asked for.
// "/missing…" answers 404; "/slow" holds its answer (a good feed) until released.
class FeedServer
{
public:
    // Every request goes to serve(), which reaches this object's members; m_http is declared last
    // so it is built after them.
    FeedServer()
        : m_http([this](const httplib::Request &request, httplib::Response &response) { serve(request, response); })
    {
    }

    static QString fixturePath(const QString &name)
    {
        return ::fixturePath(u"feeds/"_s + name);
    }
    static QByteArray fixture(const QString &name)
    {
        QFile file(fixturePath(name));
        // An unreadable fixture gives an empty array rather than a failure.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString url(const QString &path) const { return m_http.url(u"/"_s + path); }
    QStringList paths() const
    {
        std::lock_guard lock(m_mutex);
        return m_paths;
    }
    QByteArray accept() const
    {
        std::lock_guard lock(m_mutex);
        return m_accept;
    }
    void release() { m_http.release(); }
    // Read through an atomic, because the handler sets the flag.
    bool slowAnswered() const { return m_slowAnswered; }

private:
    void serve(const httplib::Request &request, httplib::Response &response)
    {
        {
            std::lock_guard lock(m_mutex);
            m_paths.append(QString::fromStdString(request.path));
            m_accept = QByteArray::fromStdString(request.get_header_value("Accept"));
        }
        // The handler blocks until release(), so a fetch stays in flight for as long as a test
        // needs; m_slowAnswered turns true only once the handler resumes and answers.
        if (request.path == "/slow") {
            m_http.holdUntilReleased();
            response.set_content(fixture(u"rdf.xml"_s).toStdString(), "application/rss+xml");
            m_slowAnswered = true;
            return;
        }
        // The path without its leading slash names the fixture, e.g. "/rss2.xml" serves
        // feeds/rss2.xml. An unknown file or a "/missing" prefix gets a 404 with no body.
        QFile file(fixturePath(QString::fromStdString(request.path).mid(1)));
        if (request.path.starts_with("/missing") || !file.open(QIODevice::ReadOnly)) {
            response.status = 404;
            return;
        }
        response.set_content(file.readAll().toStdString(), "application/xml");
    }

    mutable std::mutex m_mutex;
    QStringList m_paths;
    QByteArray m_accept;
    std::atomic<bool> m_slowAnswered = false;
    LoopbackHttpServer m_http;   // last: it stops before the state its handler touches goes
};

// Everything a fetcher reported, and on which thread.
struct Reports
{
    explicit Reports(FeedFetcher &fetcher)
    {
        // The fetcher is the context object, so these connections end when the fetcher is
        // destroyed. onOwnThread stays true only if every report ran on the application's thread.
        QObject::connect(&fetcher, &FeedFetcher::feedFetched, &fetcher, [this](const FeedFetch &fetch) {
            fetches.append(fetch);
            onOwnThread = onOwnThread && QThread::currentThread() == qApp->thread();
        });
        QObject::connect(&fetcher, &FeedFetcher::finished, &fetcher, [this](bool ok) {
            ++finishedCount;
            // Holds the value from the most recent finished signal.
            finishedOk = ok;
            onOwnThread = onOwnThread && QThread::currentThread() == qApp->thread();
        });
    }
    QList<FeedFetch> fetches;
    int finishedCount = 0;
    bool finishedOk = false;
    bool onOwnThread = true;
};

} // namespace

class TestFeedFetcher : public QObject
{
    Q_OBJECT

private:
    // One HTTP client shared by every test in this class.
    std::unique_ptr<HttpClient> m_http = createHttpClient();

private slots:
    // Each row: the fixtures asked for in order, the item count of each feed reported (-1 for a
    // failure), and the paths the server saw: nothing after a failed feed is fetched.
    void round_data()
    {
        QTest::addColumn<QStringList>("feeds");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QStringList>("served");
        QTest::newRow("every feed, in order, encodings honoured")
            << QStringList{u"rss2.xml"_s, u"euckr.xml"_s, u"atom.xml"_s} << QList<int>{4, 1, 3}
            << QStringList{u"/rss2.xml"_s, u"/euckr.xml"_s, u"/atom.xml"_s};
        QTest::newRow("a broken feed ends the round")
            << QStringList{u"rdf.xml"_s, u"broken.xml"_s, u"atom.xml"_s} << QList<int>{2, -1}
            << QStringList{u"/rdf.xml"_s, u"/broken.xml"_s};
        QTest::newRow("an HTTP error ends the round")
            << QStringList{u"missing.xml"_s, u"rss2.xml"_s} << QList<int>{-1} << QStringList{u"/missing.xml"_s};
        QTest::newRow("no feeds") << QStringList() << QList<int>() << QStringList();
    }

    void round()
    {
        QFETCH(QStringList, feeds);
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, served);
        FeedServer server;
        FeedFetcher fetcher(*m_http, 5000);
        Reports reports(fetcher);
        QStringList urls;
        for (const QString &feed : feeds)
            urls.append(server.url(feed));

        QVERIFY(fetcher.start(urls));
        QVERIFY(fetcher.isRunning());
        // QTRY_COMPARE keeps the event loop running while it polls, which lets the round proceed.
        QTRY_COMPARE(reports.finishedCount, 1);
        QVERIFY(!fetcher.isRunning());
        QVERIFY(reports.onOwnThread);
        // Only feeds up to and including the first failure are reported. In the "broken feed" row,
        // counts {2, -1} mean rdf.xml succeeds with two items and broken.xml fails with an error
        // and qMax(-1, 0) = 0 items. atom.xml is never requested, so the served paths end at
        // /broken.xml.
        QCOMPARE(reports.fetches.size(), counts.size());
        bool allOk = true;
        for (qsizetype i = 0; i < counts.size(); ++i) {
            const FeedFetch &fetch = reports.fetches[i];
            QCOMPARE(fetch.url, urls[i]);
            QCOMPARE(fetch.result.ok, counts[i] >= 0);
            QCOMPARE(fetch.result.error.isEmpty(), counts[i] >= 0);
            QCOMPARE(fetch.result.items.size(), qMax(counts[i], 0));
            allOk = allOk && fetch.result.ok;
        }
        QCOMPARE(reports.finishedOk, allOk);
        QCOMPARE(server.paths(), served);
        if (!served.isEmpty())
            QCOMPARE(server.accept(), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
        // In the only row that includes euckr.xml, it is the second feed, so its first title
        // checks that EUC-KR was decoded.
        if (feeds.contains(u"euckr.xml"_s))
            QCOMPARE(reports.fetches[1].result.items[0].title, u"똠방각하 뷁 한글 제목"_s);
    }

    void oneRoundAtATimeWithoutBlocking()
    {
        FeedServer server;
        FeedFetcher fetcher(*m_http, 10000);
        Reports reports(fetcher);
        QVERIFY(fetcher.start({server.url(u"slow"_s)}));
        QTRY_COMPARE(server.paths().size(), 1);   // the event loop runs while the transfer hangs
        // A start while a round is running is refused, and nothing is reported until the held
        // answer is released.
        QVERIFY(!fetcher.start({server.url(u"rss2.xml"_s)}));
        QCOMPARE(reports.fetches.size(), 0);
        server.release();
        QTRY_COMPARE(reports.finishedCount, 1);
        QVERIFY(reports.finishedOk);
        QCOMPARE(reports.fetches.size(), 1);
        // Once a round has finished, the same fetcher accepts a new one.
        QVERIFY(fetcher.start({server.url(u"rss2.xml"_s)}));
        QTRY_COMPARE(reports.finishedCount, 2);
        QCOMPARE(server.paths(), (QStringList{u"/slow"_s, u"/rss2.xml"_s}));
    }

    void destroyedMidRoundCancelsAndReportsNothing()
    {
        FeedServer server;
        int reported = 0;
        {
            // The fetcher is destroyed when this scope closes, while the server still holds /slow
            // and rss2.xml has not been requested.
            FeedFetcher fetcher(*m_http, 60000);
            connect(&fetcher, &FeedFetcher::feedFetched, this, [&reported] { ++reported; });
            connect(&fetcher, &FeedFetcher::finished, this, [&reported] { ++reported; });
            QVERIFY(fetcher.start({server.url(u"slow"_s), server.url(u"rss2.xml"_s)}));
            QTRY_COMPARE(server.paths().size(), 1);
        }
        // The transfer in flight was dropped, not sat out: the server is still holding its answer.
        QVERIFY(!server.slowAnswered());
        // The short wait lets any queued signal arrive. reported stays 0, and the second feed is
        // never requested.
        QTest::qWait(50);
        QCOMPARE(reported, 0);
        QCOMPARE(server.paths(), QStringList{u"/slow"_s});
    }
};

QTEST_GUILESS_MAIN(TestFeedFetcher)
#include "tst_feedfetcher.moc"
