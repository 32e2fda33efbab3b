/*
 * Tests parseFeed, which turns raw feed bytes, with an optional Content-Type, into a
 * FeedParseResult holding ok, an error text and items with a title, a description and a link.
 * Fixture rows check how RSS 2.0, RSS 1.0 (RDF) and Atom entries map to items. The encoding rows
 * check how the text encoding is chosen from the byte-order mark, the server's charset and the XML
 * declaration, using toCp949 to build code page 949 input. The last tests check that entities of
 * an outside DTD stay as written, and that cut-off, empty, non-feed, undecodable and entity-bomb
 * input is refused with an error containing a given fragment.
 */
#include "cp949.h"
#include "feedparser.h"
#include "fixtures.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A missing fixture aborts the whole run with qFatal rather than failing a single row.
QByteArray fixture(const QString &name)
{
    QFile file(fixturePath(u"feeds/"_s + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

// A one-item RSS 2.0 document whose title is written in the given encoding after the given prolog.
QByteArray oneTitle(const QByteArray &prolog, const QByteArray &titleBytes)
{
    // The title bytes are inserted raw, so only the prolog, or the Content-Type passed alongside,
    // says how to decode them.
    return prolog + "<rss version=\"2.0\"><channel><item><title>" + titleBytes + "</title></item></channel></rss>";
}

// Only title, description and link are compared, in order, and the counts must match first.
void compareItems(const QList<FeedItem> &actual, const QList<FeedItem> &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(actual[i].title, expected[i].title);
        QCOMPARE(actual[i].description, expected[i].description);
        QCOMPARE(actual[i].link, expected[i].link);
    }
}

} // namespace

class TestFeedParser : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<FeedItem>>("items");
        // Descriptions come back as HTML source, and entities inside CDATA are kept. A guid stands
        // in for a missing link, but a guid that is not a permanent address gives an empty link.
        QTest::newRow("RSS 2.0: CDATA and entities kept as HTML, guid as link, channel not an item")
            << u"rss2.xml"_s
            << QList<FeedItem>{
                   {u"첫 번째 글 & 이야기"_s, u"<p>굵은 <b>글씨</b> &nbsp; 그대로</p>"_s, u"http://127.0.0.1/news/1"_s},
                   {u"두 번째 <글>"_s, u"<a href=\"http://127.0.0.1/x\">링크</a> 한글 &amp;"_s,
                    u"http://127.0.0.1/news/2?a=1&b=2"_s},
                   {u"링크 없이 guid만"_s, QString(), u"http://127.0.0.1/news/3"_s},
                   {u"영구 주소가 아닌 guid"_s, QString(), QString()},
               };
        QTest::newRow("RSS 1.0 (RDF): items beside the channel")
            << u"rdf.xml"_s
            << QList<FeedItem>{
                   {u"RDF 기사 가"_s, u"내용 가"_s, u"http://127.0.0.1/rdf/a"_s},
                   {u"RDF 기사 나"_s, u"내용 나"_s, u"http://127.0.0.1/rdf/b"_s},
               };
        // The second entry has no summary, so its XHTML content becomes the description. The third
        // entry's link has no rel and is still taken as the alternate link.
        QTest::newRow("Atom: alternate link, summary before content, XHTML and text as HTML, HTML title as text")
            << u"atom.xml"_s
            << QList<FeedItem>{
                   {u"요약이 있는 글"_s, u"<i>요약</i>"_s, u"http://127.0.0.1/atom/1"_s},
                   {u"본문만 있는 글"_s, u"<div><p>줄<br>바꿈 a &lt; b</p></div>"_s, u"http://127.0.0.1/atom/2.mp3"_s},
                   {u"rel 없는 링크는 대체 링크 & 끝 …"_s, u"a &lt; b 는 글자 그대로"_s, u"http://127.0.0.1/atom/3"_s},
               };
        QTest::newRow("EUC-KR declared, code page 949 syllables inside")
            << u"euckr.xml"_s
            << QList<FeedItem>{
                   {u"똠방각하 뷁 한글 제목"_s, u"완성형 밖의 글자: 똠, 뷁"_s, u"http://127.0.0.1/euckr/1"_s},
               };
    }

    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(QList<FeedItem>, items);
        const FeedParseResult result = parseFeed(fixture(file));
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(result.error.isEmpty());
        compareItems(result.items, items);
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        // The same code page 949 bytes are reused by the declaration rows below.
        const QByteArray korean = toCp949(u"한글 똠"_s);
        QTest::newRow("no declaration is UTF-8") << oneTitle({}, u"한글 똠"_s.toUtf8()) << u"한글 똠"_s;
        // The mark says UTF-8 while the declaration says EUC-KR, and the title really is UTF-8, so
        // the row passes only if the mark wins.
        QTest::newRow("byte-order mark outranks the declaration")
            << oneTitle("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"EUC-KR\"?>", u"한글 똠"_s.toUtf8()) << u"한글 똠"_s;
        QTest::newRow("UTF-16 with its mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(
                   u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><rss><channel><item><title>한글 똠</title></item></channel></rss>"_s))
            << u"한글 똠"_s;
        QTest::newRow("ks_c_5601-1987 in single quotes")
            << oneTitle("<?xml version='1.0' encoding='ks_c_5601-1987'?>", korean) << u"한글 똠"_s;
        QTest::newRow("cp949, any letter case") << oneTitle("<?xml version=\"1.0\" encoding=\"CP949\"?>", korean)
                                                << u"한글 똠"_s;
        QTest::newRow("Latin-1") << oneTitle("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "caf\xE9")
                                 << u"café"_s;
        // As the row name says, Qt lacks windows-1252, so this row passes only if the parser
        // decodes it through something other than Qt's converters.
        QTest::newRow("windows-1252, which Qt lacks")
            << oneTitle("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "\x93\x80 5\x94") << u"“€ 5”"_s;
        QTest::newRow("Shift_JIS") << oneTitle("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", "\x93\xFA\x96\x7B")
                                   << u"日本"_s;
        // A byte the declared encoding cannot decode becomes U+FFFD, and the parse still succeeds.
        QTest::newRow("a byte the declared encoding lacks")
            << oneTitle("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", "a\xA0" "b") << u"a\uFFFDb"_s;
        // Whitespace before the declaration does not stop its encoding from being read.
        QTest::newRow("blank lines before the declaration")
            << oneTitle("\r\n\n <?xml version=\"1.0\" encoding=\"euc-kr\"?>", korean) << u"한글 똠"_s;
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        const FeedParseResult result = parseFeed(bytes);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.items.size(), 1);
        QCOMPARE(result.items[0].title, title);
    }

    // Byte-order mark, then the charset the server names for an XML media type, then the
    // declaration, then UTF-8.
    void precedence_data()
    {
        // The Content-Type goes to parseFeed as its second argument, as a server would have sent
        // it.
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        const QByteArray korean = toCp949(u"한글 똠 뷁"_s);   // 똠 and 뷁 exist only in code page 949
        const QByteArray utf8Declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        const QByteArray eucKrDeclared = "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>";
        // There is no declaration here, so only the server's charset can yield the accented
        // letters.
        QTest::newRow("Latin-1 named only by the server")
            << QByteArray("text/xml; charset=ISO-8859-1") << oneTitle({}, "Not\xED" "cias de S\xE3o Paulo")
            << u"Notícias de São Paulo"_s;
        QTest::newRow("EUC-KR named only by the server, read as code page 949")
            << QByteArray("application/rss+xml; charset=EUC-KR") << oneTitle({}, korean) << u"한글 똠 뷁"_s;
        QTest::newRow("CP949 named by the server") << QByteArray("application/xml;charset=cp949")
                                                   << oneTitle({}, korean) << u"한글 똠 뷁"_s;
        QTest::newRow("the server outranks the declaration")
            << QByteArray("text/xml; charset=ISO-8859-1") << oneTitle(utf8Declared, "caf\xE9") << u"café"_s;
        QTest::newRow("the server's UTF-8 outranks a EUC-KR declaration")
            << QByteArray("application/atom+xml; charset=utf-8") << oneTitle(eucKrDeclared, u"한글 똠"_s.toUtf8())
            << u"한글 똠"_s;
        // Media type, parameter name and value are matched in any case, with spaces around the '='
        // and quotes around the value, after another parameter.
        QTest::newRow("quoted, spaced, any letter case, a +xml type")
            << QByteArray("Application/RDF+XML ; type=feed; Charset = \"windows-1252\"")
            << oneTitle(utf8Declared, "\x93\x80 5\x94") << u"“€ 5”"_s;
        QTest::newRow("an encoding only iconv knows") << QByteArray("application/rss+xml; charset=KOI8-R")
                                                      << oneTitle({}, "\xF0\xD2\xC9\xD7\xC5\xD4") << u"Привет"_s;
        QTest::newRow("a byte-order mark outranks the server")
            << QByteArray("text/xml; charset=EUC-KR") << oneTitle("\xEF\xBB\xBF", u"한글 똠"_s.toUtf8()) << u"한글 똠"_s;
        // An unknown server charset is ignored rather than refused, and the declaration decides.
        QTest::newRow("a charset the server made up falls back to the declaration")
            << QByteArray("text/xml; charset=x-vokari-unknown") << oneTitle(eucKrDeclared, korean) << u"한글 똠 뷁"_s;
        // A charset is taken only from XML media types, including +xml ones; from text/html it is
        // ignored.
        QTest::newRow("the charset of a type that is not XML is not taken")
            << QByteArray("text/html; charset=ISO-8859-1") << oneTitle(eucKrDeclared, korean) << u"한글 똠 뷁"_s;
        QTest::newRow("an XML type without a charset leaves it to the declaration")
            << QByteArray("application/xml") << oneTitle(eucKrDeclared, korean) << u"한글 똠 뷁"_s;
        QTest::newRow("nothing named anywhere is UTF-8")
            << QByteArray("text/xml") << oneTitle({}, u"한글 똠"_s.toUtf8()) << u"한글 똠"_s;
    }

    void precedence()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        const FeedParseResult result = parseFeed(bytes, contentType);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.items.size(), 1);
        QCOMPARE(result.items[0].title, title);
    }

    // The DOCTYPE names an outside DTD that is not loaded. &amp;, &lt; and &gt; are resolved,
    // while &nbsp;, which only that DTD would define, stays in the text as written.
    void entitiesOfAnOutsideDtdStayAsWritten()
    {
        const FeedParseResult result = parseFeed(QByteArray(
            "<?xml version=\"1.0\"?>\n<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\"\n"
            " \"http://my.netscape.com/publish/formats/rss-0.91.dtd\">\n<rss version=\"0.91\"><channel><item>"
            "<title>a&amp;b&nbsp;c</title><description>x&nbsp;&lt;y&gt;</description></item></channel></rss>"));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.items.size(), 1);
        QCOMPARE(result.items[0].title, u"a&b&nbsp;c"_s);
        QCOMPARE(result.items[0].description, u"x&nbsp;<y>"_s);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("inError");
        // Each error must contain the fragment given: a line for cut-off XML, "empty" for
        // whitespace only, and the root element in angle brackets for documents that are not
        // feeds.
        QTest::newRow("cut off") << fixture(u"broken.xml"_s) << u"line"_s;
        QTest::newRow("empty") << QByteArray(" \r\n") << u"empty"_s;
        QTest::newRow("an HTML page") << QByteArray("<html><body><p>not a feed</p></body></html>") << u"<html>"_s;
        // <feed> outside the Atom namespace is not taken as Atom.
        QTest::newRow("Atom names outside the Atom namespace")
            << QByteArray("<feed><entry><title>x</title></entry></feed>") << u"<feed>"_s;
        QTest::newRow("an encoding we cannot read")
            << oneTitle("<?xml version=\"1.0\" encoding=\"x-vokari-unknown\"?>", "x") << u"x-vokari-unknown"_s;
        QTest::newRow("entities that expand a billion times")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                          "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                          "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                          "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
                          "<rss><channel><item><title>&i;</title></item></channel></rss>")
            << u"line 1"_s;
        // Without any DTD, &nbsp; is an undeclared entity, and the document is refused.
        QTest::newRow("an undeclared HTML entity without a DTD")
            << oneTitle({}, "a&nbsp;b") << u"line 1"_s;
    }

    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, inError);
        const FeedParseResult result = parseFeed(bytes);
        QVERIFY(!result.ok);
        // A refusal returns no partial items.
        QVERIFY(result.items.isEmpty());
        QVERIFY2(result.error.contains(inError), qPrintable(result.error));
    }
};

QTEST_GUILESS_MAIN(TestFeedParser)
#include "tst_feedparser.moc"
