/*
 * Tests the RSS reader against a local HTTP server that serves fixed feeds by path. FeedServer
 * records every requested path under a mutex, because its handler may run on another thread than
 * the test. Rig connects RssReader to a real HTTP client, recording dialogs, fake controls, and
 * the speech and shell from SpeechRig. Fetching is asynchronous, so Rig::fetchAndRead waits for
 * fetchApplied before the tests compare spoken texts, titles, served paths and dialog counts.
 * Further tests cover keyword matching, the content and address file formats, saving and loading
 * the lists, the HTML page and the per-article actions.
 */
#include "fakeuserfunctioncontrols.h"
#include "httpclient.h"
#include "loopbackhttpserver.h"
#include "recordingdialogs.h"
#include "rssarticlelist.h"
#include "rssreader.h"
#include "speechrig.h"

#include <QHash>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>

#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The one-second pause the expected texts show before each title and each content.
const QString S = u"<SILENCE MSEC=\"1000\"/>"_s;
const QString Guide = u"새로운 글을 가져왔습니다."_s;
const QString NothingNew = u"새로 올라온 글이 아직 없습니다!"_s;

// Builds a minimal RSS 2.0 document. Each description is wrapped in CDATA so its markup arrives as
// text. Each link ends in the title's qHash, so titles that differ get links that differ within
// one run.
QByteArray rss(const QList<std::pair<QString, QString>> &items)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>c</title>";
    for (const auto &[title, description] : items)
        xml += "<item><title>" + title.toUtf8() + "</title><description><![CDATA[" + description.toUtf8()
               + "]]></description><link>http://127.0.0.1/" + QByteArray::number(qHash(title)) + "</link></item>";
    return xml + "</channel></rss>";
}

// Feeds by path on 127.0.0.1; records what was asked for. "/slow" holds its answer until released.
class FeedServer
{
public:
    FeedServer()
    {
        // This description mixes an entity, a bold tag and a script, which are used to check how
        // the reader strips HTML.
        m_feeds.insert(u"/three"_s, rss({{u"날씨 맑음"_s, u"<p>맑음 &amp; <b>따뜻</b><script>alert(1)</script></p>"_s},
                                          {u"경제 성장"_s, u"성장"_s},
                                          {u"스포츠 소식"_s, u"소식"_s}}));
        m_feeds.insert(u"/none"_s, rss({}));
        m_feeds.insert(u"/other"_s, rss({{u"다른 글"_s, u"다른"_s}}));
        // Cut-off XML, used to make parsing fail.
        m_feeds.insert(u"/broken"_s, "<rss><channel><item><title>cut");
    }
    QString url(const QString &path) const { return m_http.url(path); }
    QStringList paths() const
    {
        std::lock_guard lock(m_mutex);
        return m_paths;
    }
    void release() { m_http.release(); }

private:
    void serve(const httplib::Request &request, httplib::Response &response)
    {
        const QString path = QString::fromStdString(request.path);
        {
            std::lock_guard lock(m_mutex);
            // The path is recorded before any hold, so a test can see the "/slow" request arrive
            // while its answer is still held back.
            m_paths.append(path);
        }
        if (path == u"/slow")
            m_http.holdUntilReleased();
        // "/slow" answers with the "/three" feed. An unknown path gets an empty body, because
        // value() returns an empty array.
        const QByteArray body = m_feeds.value(path == u"/slow" ? u"/three"_s : path);
        response.set_content(body.toStdString(), "application/rss+xml");
    }

    QHash<QString, QByteArray> m_feeds;
    mutable std::mutex m_mutex;
    QStringList m_paths;
    // Declared last, so it is built after the feeds and paths that serve() uses, and destroyed
    // before them.
    LoopbackHttpServer m_http{[this](const httplib::Request &q, httplib::Response &a) { serve(q, a); }};
};

struct Rig : SpeechRig
{
    Rig()
    {
        settings.voiceFeedback = true;
        settings.rssReadGuide = true;
        settings.rssArticleChoice = 1;
        // Defaults that the rows override as needed; the mode and choice numbers are used as they
        // stand.
        settings.rssReadMode = 2;
    }

    // One tick, waited for until its result was applied.
    void fetchAndRead()
    {
        // The spy is made before the call, so a fetch that completes quickly is not missed. The
        // wait allows up to 10 s for exactly one result.
        QSignalSpy applied(&reader, &RssReader::fetchApplied);
        reader.FetchAndReadRSS();
        QTRY_COMPARE_WITH_TIMEOUT(applied.count(), 1, 10000);
    }
    QStringList titles() const
    {
        QStringList list;
        for (const RssArticle &a : reader.articles().articles())
            list.append(a.title);
        return list;
    }
    QList<int> readCounts() const
    {
        QList<int> counts;
        for (const RssArticle &a : reader.articles().articles())
            counts.append(a.readCount);
        return counts;
    }

    // Declared before reader, which keeps *http, so the client already exists when the reader is
    // built.
    std::unique_ptr<HttpClient> http = createHttpClient();
    FakeUserFunctionControls controls;
    RecordingDialogs dialogs;
    RssReader reader{RssReader::Parts{settings, speech, dialogs, shell, *http, controls, app.path(), 5000}};
};

} // namespace

class TestRssReader : public QObject
{
    Q_OBJECT

private slots:
    void fetchAndRead_data()
    {
        QTest::addColumn<QStringList>("feeds");         // memo lines; "@x" is the server's "/x"
        QTest::addColumn<QStringList>("known");         // titles already in the list, read once
        QTest::addColumn<QString>("keywords");          // with the keyword filter on; null: off
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("spoken");
        QTest::addColumn<QStringList>("titles");        // the list afterwards
        QTest::addColumn<QStringList>("served");
        QTest::addColumn<int>("messages");

        const QStringList three{u"날씨 맑음"_s, u"경제 성장"_s, u"스포츠 소식"_s};
        const QStringList threeRead{S + u"날씨 맑음"_s, S + u"경제 성장"_s, S + u"스포츠 소식"_s};
        // Three new titles and one empty feed: the guide is said, then each title after S. Both
        // feeds are requested, and no dialog appears.
        QTest::newRow("three new and none: guide, then each title after a second")
            << QStringList{u"@three"_s, u"@none"_s} << QStringList() << QString() << 2 << QStringList{Guide} + threeRead
            << three << QStringList{u"/three"_s, u"/none"_s} << 0;
        // Titles already in the list are not read again, so only the "nothing new" text is said.
        QTest::newRow("only known titles")
            << QStringList{u"@three"_s} << three << QString() << 2 << QStringList{NothingNew} << three
            << QStringList{u"/three"_s} << 0;
        QTest::newRow("known and new: only the new one is read")
            << QStringList{u"@three"_s, u"@other"_s} << three << QString() << 2
            << QStringList{Guide, S + u"다른 글"_s} << three + QStringList{u"다른 글"_s}
            << QStringList{u"/three"_s, u"/other"_s} << 0;
        // With the keyword filter on, the guide names the keyword text, and only the matching
        // titles are added.
        QTest::newRow("keywords with a comma: the guide names them")
            << QStringList{u"@three"_s} << QStringList() << u"날씨,경제"_s << 2
            << QStringList{u"날씨,경제에 대한 새로운 기사가 올라왔습니다."_s, S + u"날씨 맑음"_s, S + u"경제 성장"_s}
            << QStringList{u"날씨 맑음"_s, u"경제 성장"_s} << QStringList{u"/three"_s} << 0;
        // When no title matches, nothing is added, and the "nothing new" text is said.
        QTest::newRow("no keyword matches: nothing new")
            << QStringList{u"@three"_s} << QStringList() << u"주식"_s << 2 << QStringList{NothingNew} << QStringList()
            << QStringList{u"/three"_s} << 0;
        // A line whose first non-blank characters are // is skipped, so "/broken" is never
        // requested.
        QTest::newRow("a // line is skipped")
            << QStringList{u"  //@broken"_s, u"@three"_s} << QStringList() << QString() << 2
            << QStringList{Guide} + threeRead << three << QStringList{u"/three"_s} << 0;
        // Mode 1 adds the titles to the list but says only the guide.
        QTest::newRow("<읽지 않기>: listed, the guide only")
            << QStringList{u"@three"_s} << QStringList() << QString() << 1 << QStringList{Guide} << three
            << QStringList{u"/three"_s} << 0;
        // Mode 4 says each title and its content, each after S. Content tags and the script with
        // its text are dropped, and "&amp;" is said as written. Feeds are read in line order.
        QTest::newRow("titles and contents: feed HTML spoken as words")
            << QStringList{u"@other"_s, u"@three"_s} << QStringList() << QString() << 4
            << QStringList{Guide, S + u"다른 글"_s + S + u"다른"_s, S + u"날씨 맑음"_s + S + u"맑음 &amp; 따뜻"_s,
                           S + u"경제 성장"_s + S + u"성장"_s, S + u"스포츠 소식"_s + S + u"소식"_s}
            << QStringList{u"다른 글"_s} + three << QStringList{u"/other"_s, u"/three"_s} << 0;
        // A broken second feed stops the fetch: "/other" is never requested, one dialog appears
        // and nothing is said, yet the titles from "/three" are already in the list.
        QTest::newRow("a broken feed ends the fetch: one error, nothing read")
            << QStringList{u"@three"_s, u"@broken"_s, u"@other"_s} << QStringList() << QString() << 2 << QStringList()
            << three << QStringList{u"/three"_s, u"/broken"_s} << 1;
        // A blank first line is a bad address: nothing is requested, the list stays empty and one
        // dialog appears.
        QTest::newRow("a blank line is a bad address")
            << QStringList{u""_s, u"@three"_s} << QStringList() << QString() << 2 << QStringList() << QStringList()
            << QStringList() << 1;
        // With no addresses at all, two spoken texts replace any dialog.
        QTest::newRow("no addresses")
            << QStringList() << QStringList() << QString() << 2 << QStringList{u"RSS 주소가 없습니다!"_s, NothingNew}
            << QStringList() << QStringList() << 0;
    }

    void fetchAndRead()
    {
        QFETCH(QStringList, feeds);
        QFETCH(QStringList, known);
        QFETCH(QString, keywords);
        QFETCH(int, mode);
        FeedServer server;
        Rig rig;
        rig.settings.rssReadMode = mode;
        // A null keywords value means the filter is off. Otherwise both the settings and the
        // controls receive the text.
        if (!keywords.isNull()) {
            rig.settings.rssKeywordsOnly = true;
            rig.settings.rssKeywords = keywords;
            rig.controls.rssKeywords = keywords;
        }
        for (const QString &title : known)
            rig.reader.articles().append(RssArticle{1, title, QString(), 1, QString()});
        QStringList lines;
        for (const QString &line : feeds)
            lines.append(QString(line).replace(u"@"_s, server.url(u"/"_s)));
        rig.reader.setAddressLines(lines);

        QFETCH(QStringList, spoken);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, served);
        QFETCH(int, messages);
        rig.fetchAndRead();
        QCOMPARE(rig.voice.spoken(), spoken);
        QCOMPARE(rig.titles(), titles);
        QCOMPARE(server.paths(), served);
        QCOMPARE(rig.dialogs.messages.size(), messages);
    }

    void keywordMatch_data()
    {
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("match");
        // Keywords are split at commas and matched against the title as case-sensitive substrings.
        // The rows fix the blank handling: the whole text is trimmed, and a blank after the last
        // comma goes, but a blank before a comma and a blank at the start of a middle part stay.
        // So "날씨 " needs a blank after 날씨, and " 날씨" needs one before it. Empty text, or parts
        // that are all empty, match nothing.
        QTest::newRow("second of two") << u"날씨,경제"_s << u"경제 성장"_s << true;
        QTest::newRow("neither") << u"날씨,경제"_s << u"스포츠 소식"_s << false;
        QTest::newRow("blank after the last comma is trimmed") << u"날씨, 경제"_s << u"경제 성장"_s << true;
        QTest::newRow("blank before a comma is kept") << u"날씨 ,경제"_s << u"날씨가 좋다"_s << false;
        QTest::newRow("…and then must be in the title") << u"날씨 ,경제"_s << u"오늘 날씨 좋다"_s << true;
        QTest::newRow("leading blank of a middle part kept") << u"a, 날씨,b"_s << u"x날씨"_s << false;
        QTest::newRow("whole text trimmed") << u"  날씨  "_s << u"날씨가"_s << true;
        QTest::newRow("letter case counts") << u"News"_s << u"news today"_s << false;
        QTest::newRow("empty text") << QString() << u"anything"_s << false;
        QTest::newRow("empty parts") << u",,"_s << u"anything"_s << false;
    }

    void keywordMatch()
    {
        QFETCH(QString, keywords);
        QFETCH(QString, title);
        QFETCH(bool, match);
        QCOMPARE(KeywordMatch(keywords, title), match);
    }

    // "RSS 제목 다시 읽기" reads every title, read or not, and counts each reading; the next fetch
    // reads only what is new. Rows get their numbers from the fetch that added them.
    void titlesAgainAndNumbers()
    {
        FeedServer server;
        Rig rig;
        // An older article with a read count of 0 is already in the list.
        rig.reader.articles().append(RssArticle{1, u"예전 글"_s, QString(), 0, QString()});
        rig.reader.setAddressLines({server.url(u"/three"_s)});
        rig.fetchAndRead();
        // Row 3 shows 3, because it was the third title added by this fetch.
        QCOMPARE(rig.reader.articles().data(rig.reader.articles().index(3, 0)).toString(), u"3"_s);
        // After the fetch every count is 1, including the older article's.
        QCOMPARE(rig.readCounts(), (QList<int>{1, 1, 1, 1}));

        rig.voice.clear();
        rig.reader.ReadRSSArticles(10);
        // Reading the titles again says all four, each after S, and raises every count to 2.
        QCOMPARE(rig.voice.spoken(), (QStringList{S + u"예전 글"_s, S + u"날씨 맑음"_s, S + u"경제 성장"_s,
                                                   S + u"스포츠 소식"_s}));
        QCOMPARE(rig.readCounts(), (QList<int>{2, 2, 2, 2}));

        rig.voice.clear();
        rig.reader.setAddressLines({server.url(u"/three"_s), server.url(u"/other"_s)});
        rig.fetchAndRead();
        QCOMPARE(rig.voice.spoken(), (QStringList{Guide, S + u"다른 글"_s}));
        // The one title added by the second fetch is numbered 1, the first of that fetch.
        QCOMPARE(rig.reader.articles().data(rig.reader.articles().index(4, 0)).toString(), u"1"_s);
    }

    // "목록에 있는 글 전체를": the list is rebuilt from the feeds at every fetch and read whole.
    void wholeListRebuilt()
    {
        FeedServer server;
        Rig rig;
        // Choice 2 rebuilds the list at every fetch, so the one title is read twice and listed
        // once.
        rig.settings.rssArticleChoice = 2;
        rig.reader.setAddressLines({server.url(u"/other"_s)});
        rig.fetchAndRead();
        rig.fetchAndRead();
        QCOMPARE(rig.voice.spoken(), (QStringList{Guide, S + u"다른 글"_s, Guide, S + u"다른 글"_s}));
        QCOMPARE(rig.titles(), QStringList{u"다른 글"_s});
    }

    // While a fetch runs the program goes on, and a second tick is skipped.
    void tickDuringFetchSkipped()
    {
        FeedServer server;
        Rig rig;
        rig.reader.setAddressLines({server.url(u"/slow"_s)});
        QSignalSpy applied(&rig.reader, &RssReader::fetchApplied);
        rig.reader.FetchAndReadRSS();
        // Waits until the held "/slow" request reaches the server; the reader must still report a
        // fetch in progress.
        QTRY_COMPARE(server.paths().size(), 1);
        QVERIFY(rig.reader.fetching());
        // A second call while fetching does nothing: no speech and no new request.
        rig.reader.FetchAndReadRSS();
        QVERIFY(rig.voice.spoken().isEmpty());
        server.release();
        QTRY_COMPARE(applied.count(), 1);
        // After the one result, a further 50 ms wait catches a second result that should never
        // come.
        QTest::qWait(50);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(server.paths(), QStringList{u"/slow"_s});
        // "/slow" serves the "/three" feed, so three titles are added.
        QCOMPARE(rig.titles().size(), 3);
    }

    void contentFile()
    {
        // Lines are joined before the records are cut, so a field may span lines; an empty record ends
        // the reading.
        const QList<RssArticle> read = parseRssContent(
            {u"<rss><1>가</1><2>첫 줄"_s, u"둘째 줄</2><3>2</3><4>http://a/1</4></rss><rss><1>나</1></rss>"_s,
             u"<rss> </rss><rss><1>다</1></rss>"_s});
        // Fields <1> to <4> are title, content, read count and link, and a missing field takes its
        // empty or zero default. The joined lines give "첫 줄둘째 줄" with no separator. Numbers follow
        // the record order, and "<rss> </rss>" stops the reading, so "다" is never read.
        QCOMPARE(read, (QList<RssArticle>{{1, u"가"_s, u"첫 줄둘째 줄"_s, 2, u"http://a/1"_s},
                                          {2, u"나"_s, QString(), 0, QString()}}));

        TempAppDir app;
        RssArticleList list;
        list.append(RssArticle{7, u"제목"_s, u"<p>내용</p>"_s, 3, u"http://a/2"_s});
        QVERIFY(list.save(app.file(u"rsscontent.lst"_s)));
        // The mark comes first, then one <rss> record per line, ending in CRLF. Content markup is
        // written verbatim, and the number 7 is not written.
        QCOMPARE(app.read(u"rsscontent.lst"_s),
                 QByteArray("\xEF\xBB\xBF<rss><1>") + u"제목"_s.toUtf8() + "</1><2><p>" + u"내용"_s.toUtf8()
                     + "</p></2><3>3</3><4>http://a/2</4></rss>\r\n");
        RssArticleList back;
        back.append(RssArticle{1, u"남는 글"_s, QString(), 0, QString()});
        // A failed load keeps the article that was there.
        QVERIFY(!back.load(app.file(u"missing.lst"_s)));
        QCOMPARE(back.count(), 1);
        QVERIFY(back.load(app.file(u"rsscontent.lst"_s)));
        // The article read back is numbered 1 by its position, not 7.
        QCOMPARE(back.articles(), (QList<RssArticle>{{1, u"제목"_s, u"<p>내용</p>"_s, 3, u"http://a/2"_s}}));
    }

    void addressFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The rows cover a UTF-8, a UTF-16LE and a UTF-16BE mark, with CRLF, LF and CR endings;
        // each must read as the same two lines. The mark is not part of the first line.
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF") + u"//주석\r\nhttp://a/\r\n"_s.toUtf8();
        QTest::newRow("UTF-16LE with a mark")
            << QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(u"//주석\nhttp://a/"_s));
        QTest::newRow("UTF-16BE with a mark") << QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringConverter::Utf16BE)(u"//주석\rhttp://a/\r"_s));
        // Without a mark, the bytes are decoded in the system's encoding.
        QTest::newRow("no mark: the system's encoding") << u"//주석\nhttp://a/\n"_s.toUtf8();
    }

    void addressFile()
    {
        QFETCH(QByteArray, bytes);
        TempAppDir app;
        app.write(u"rsslist.lst"_s, bytes);
        QCOMPARE(readAddressFile(app.file(u"rsslist.lst"_s)), (QStringList{u"//주석"_s, u"http://a/"_s}));
    }

    // The settings save writes both lists; loading fills the memo from its file, or empties it.
    void listsSavedAndLoaded()
    {
        Rig rig;
        rig.reader.setAddressLines({u"//주석"_s, u"http://a/"_s});
        rig.reader.articles().append(RssArticle{1, u"글"_s, QString(), 0, u"http://a/1"_s});
        rig.reader.saveLists();
        // The address file is written with LF endings and no mark, unlike the list files.
        QCOMPARE(rig.app.read(u"rsslist.lst"_s), u"//주석\nhttp://a/\n"_s.toUtf8());
        rig.reader.setAddressLines({});
        rig.reader.articles().clear();
        QSignalSpy loaded(&rig.reader, &RssReader::addressLinesLoaded);
        // Loading emits addressLinesLoaded once and restores both the memo and the article list.
        rig.reader.loadLists();
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(rig.reader.addressLines(), (QStringList{u"//주석"_s, u"http://a/"_s}));
        QCOMPARE(rig.titles(), QStringList{u"글"_s});

        Rig other;
        other.reader.setAddressLines({u"x"_s});
        // A second rig, with no address file written in its folder, loads an empty memo and drops
        // the "x" line.
        other.reader.loadLists();
        QVERIFY(other.reader.addressLines().isEmpty());
    }

    void pageAndArticleActions()
    {
        Rig rig;
        rig.reader.BuildRSSPage();
        // With an empty list, the page is not built: a message is spoken and nothing is opened.
        QCOMPARE(rig.voice.spoken(), QStringList{u"RSS 목록이 비어 있어, 브라우저로 볼 수 없습니다!"_s});
        QVERIFY(rig.shell.opened().isEmpty());
        rig.reader.ReadRSSArticles(2);
        QCOMPARE(rig.voice.spoken().last(), u"RSS 목록이 비어 있습니다!"_s);

        rig.reader.articles().append(RssArticle{1, u"웹 글"_s, u"<b>x</b><script>y</script>"_s, 0, u"https://a/1"_s});
        rig.reader.articles().append(RssArticle{2, u"파일 글"_s, QString(), 0, u"file:///usr/bin/xterm"_s});
        rig.reader.BuildRSSPage();
        // The page is written to the app folder and opened through the shell.
        QCOMPARE(rig.shell.opened(), QStringList{rig.app.file(u"vokari_rss_list.html"_s)});
        const QByteArray page = rig.app.read(u"vokari_rss_list.html"_s);
        QVERIFY(page.startsWith("<html>"));
        QVERIFY(page.endsWith("</html>\r\n"));
        // The page is one line ending in CRLF. It keeps the bold tag and drops the script.
        QCOMPARE(page.count("\n"), 1);
        QVERIFY(page.contains("<b>x</b>"));
        QVERIFY(!page.contains("<script>"));

        // Only web addresses are handed to the shell: it would open a local file or start a program.
        rig.shell.clear();
        rig.reader.openArticle(1);
        QVERIFY(rig.shell.opened().isEmpty());
        QCOMPARE(rig.dialogs.messages.size(), 1);
        rig.reader.openArticle(0);
        rig.reader.openArticle(-1);
        // Index -1 is ignored, so only the https link was opened.
        QCOMPARE(rig.shell.opened(), QStringList{u"https://a/1"_s});

        rig.reader.deleteArticle(0);
        QCOMPARE(rig.titles(), QStringList{u"파일 글"_s});
        // The remaining article keeps its number 2; deleting a row does not renumber the others.
        QCOMPARE(rig.reader.articles().data(rig.reader.articles().index(0, 0)).toString(), u"2"_s);
        rig.reader.sbEmptyArticleListClick();
        QCOMPARE(rig.dialogs.messages.last(), u"RSS 기사 목록을 비우시겠습니까?"_s);
        // The empty-list button asks its confirmation question, and the list is empty afterwards.
        QVERIFY(rig.reader.articles().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRssReader)
#include "tst_rssreader.moc"
