/*
 * Tests three routines for feed HTML. sanitizeHtml rewrites a description down to allowed
 * formatting, htmlToPlainText turns HTML into text to speak, and buildRssPage lays out articles as
 * one page. Table rows give an input and its exact expected output, showing how elements,
 * attributes, link addresses, bare text and character references are rewritten. The page tests use
 * hostile articles, built directly or parsed from a fixture feed by parseFeed. They check that no
 * script, event handler or javascript address is left and that the page's own table still holds.
 */
#include "feedhtml.h"
#include "feedparser.h"
#include "fixtures.h"
#include "rsspage.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFeedHtml : public QObject
{
    Q_OBJECT

private slots:
    // Descriptions keep their formatting; nothing active and nothing that leaves the cell survives.
    void sanitize_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // Element and attribute names come out lower-case, attribute values are always
        // double-quoted, and <br/> is written as <br>.
        QTest::newRow("formatting kept") << u"<P ALIGN=center>Hi <b>bold</b><br/><img src=\"https://x/a.png\" alt=\"A\" width=10></p>"_s
                                         << u"<p align=\"center\">Hi <b>bold</b><br><img src=\"https://x/a.png\" alt=\"A\" width=\"10\"></p>"_s;
        // The script element goes with its content, whatever its letter case, with a space before
        // the closing '>', or with src written straight after a slash.
        QTest::newRow("script with its content, any case")
            << u"a<SCRIPT type=x>alert('<b>')</script >b<script/src=http://e/x.js></script>c"_s << u"abc"_s;
        QTest::newRow("script never closed takes the rest") << u"a<script>alert(1)<p>b</p>"_s << u"a"_s;
        QTest::newRow("event handlers and style attributes")
            << u"<img src=http://x/i.png onerror=\"alert(1)\" style=\"position:fixed\"><p onclick='x()'>t</p>"_s
            << u"<img src=\"http://x/i.png\"><p>t</p>"_s;
        // The scheme is caught even when hidden behind a character reference, a leading space or a
        // tab. Only the address attribute is dropped; the element, its text and other attributes
        // such as title remain.
        QTest::newRow("javascript and data links lose their address")
            << u"<a href=\"javascript:alert(1)\">1</a><a href=\" jav&#x61;script:x\">2</a><a href=\"java\tscript:x\">3</a>"
               u"<img src=\"data:image/png;base64,AA\"><a href=\"vbscript:x\" title=t>4</a>"_s
            << u"<a>1</a><a>2</a><a>3</a><img><a title=\"t\">4</a>"_s;
        // target is dropped. A quote inside the value is escaped as &quot;, and the existing &amp;
        // is kept as it is.
        QTest::newRow("web links kept, escaped") << u"<a href='http://x/?a=1&amp;b=\"2\"' target=_top>x</a>"_s
                                                 << u"<a href=\"http://x/?a=1&amp;b=&quot;2&quot;\">x</a>"_s;
        QTest::newRow("frames, objects, styles and svg with their content")
            << u"1<iframe src=http://e>x</iframe>2<object data=x><param>y</object>3<style>p{}</style>4"
               u"<svg onload=alert(1)><circle/></svg>5<embed src=x>6"_s
            << u"123456"_s;
        // A self-closed svg removes only itself, so b survives. A self-closed script still
        // swallows everything up to </script>, so c goes. frame is removed but the following e
        // stays.
        QTest::newRow("a self-closed svg takes nothing with it, a self-closed script its content")
            << u"a<svg/>b<script/>c</script>d<frame src=x>e"_s << u"abde"_s;
        QTest::newRow("forms go, their text stays")
            << u"<form action=http://e/post><input name=q><button onclick=x()>go</button><select><option>o</select></form>"_s
            << u"go"_s;
        // Stray td, tr and table tags are removed, so a description cannot close or add cells in
        // the page around it.
        QTest::newRow("the page's table cannot be closed") << u"x</td></tr></table><td>y</td>z"_s << u"xyz"_s;
        // End tags are written in nesting order (</i> before </b>), and the unclosed div is closed
        // at the end.
        QTest::newRow("open elements are closed") << u"<b><i>x</b>y<div>z"_s << u"<b><i>x</i></b>y<div>z</div>"_s;
        QTest::newRow("own tables kept") << u"<table><tr><td colspan=2 onclick=x>a</td></tr></table>"_s
                                         << u"<table><tr><td colspan=\"2\">a</td></tr></table>"_s;
        // Bare < and & are escaped. Named and numeric references such as &nbsp; and &#54620; are
        // kept, while the unknown &bogus becomes &amp;bogus. The comment goes with the script
        // inside it, blink loses its tags but keeps its text, and meta is removed.
        QTest::newRow("text escaped, references kept, comments and unknown tags gone")
            << u"a < b & c &nbsp;&#54620;&bogus <!-- <script>x</script> --><blink>d</blink><meta http-equiv=refresh>"_s
            << u"a &lt; b &amp; c &nbsp;&#54620;&amp;bogus d"_s;
        // An unterminated tag at the end of the input is dropped whole, attributes included.
        QTest::newRow("a tag cut off at the end is dropped") << u"ok<img src=x onerror=alert(1)"_s << u"ok"_s;
    }

    void sanitize()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(sanitizeHtml(html), expected);
    }

    void plainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // Block boundaries, <br> and &nbsp; turn into word breaks, and runs of whitespace collapse
        // to a single space.
        QTest::newRow("tags dropped, blocks separate words")
            << u"<p>첫 줄</p><p>둘째&nbsp;줄<br>셋째</p>  \n <b>굵게</b>"_s << u"첫 줄 둘째 줄 셋째 굵게"_s;
        QTest::newRow("scripts and styles unspoken") << u"a<script>alert(1)</script><style>p{}</style>b"_s << u"ab"_s;
        // References are decoded into literal characters, so the output contains a bare < and >;
        // plain text is not escaped again.
        QTest::newRow("references resolved") << u"&lt;silence&gt; &amp; &#x41;&#66; &hellip;"_s << u"<silence> & AB …"_s;
    }

    void plainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(htmlToPlainText(html), expected);
    }

    // A hostile article: nothing of it runs, and the page keeps one yellow title cell per article.
    void pageOfHostileArticles()
    {
        // The first article has markup in its title, a description that tries to close the page
        // table, and a javascript link. The second article's link has spaces around it and a quote
        // inside.
        const QList<RssArticle> articles{
            {1, u"<script>alert('title')</script> & 제목"_s,
             u"<p>본문</p><script>document.write('x')</script><img src=x onerror=alert(1)>"
             u"</td></tr></table><a href=javascript:alert(2)>link</a>"_s,
             0, u"javascript:alert(3)"_s},
            {2, u"둘째"_s, u"내용"_s, 1, u" https://example.com/a?b=1&c=\"2\" "_s}};
        const QString page = buildRssPage(articles);

        QVERIFY(!page.contains(u"<script"_s, Qt::CaseInsensitive));
        QVERIFY(!page.contains(u"javascript:"_s, Qt::CaseInsensitive));
        QVERIFY(!page.contains(QRegularExpression(u"\\son\\w+\\s*="_s, QRegularExpression::CaseInsensitiveOption)));
        // The title is escaped as text rather than sanitised, so its script appears as visible
        // characters.
        QVERIFY(page.contains(u"&lt;script&gt;alert(&#39;title&#39;)&lt;/script&gt; &amp; 제목"_s));
        // The javascript link leaves the title's anchor with only its target.
        QVERIFY(page.contains(u"<a target=\"vokariRSS\">&lt;script"_s));
        // The surrounding spaces are trimmed and the quote and ampersand are escaped inside the
        // href.
        QVERIFY(page.contains(u"<a href=\"https://example.com/a?b=1&amp;c=&quot;2&quot;\" target=\"vokariRSS\">둘째</a>"_s));
        // Two articles give exactly two yellow title cells, so neither description created or
        // removed one.
        QCOMPARE(page.count(u"<td font size=10px align=center height=40 bgcolor=\"#fff956\">"_s), 2);
        // Matching counts show that the description's </table> did not close the page's table.
        QCOMPARE(page.count(u"<table"_s), page.count(u"</table>"_s));
        QVERIFY(page.startsWith(u"<html><head><meta charset=\"utf-8\"><title>RSS Articles - Vokari</title>"_s));
        QVERIFY(page.endsWith(u"</center></body></html>"_s));
    }

    // The hostile feed that scripts/screenshot-rss-page.sh shows in a browser, read as the program
    // reads it: nothing active is left on its page.
    void pageOfHostileFeed()
    {
        QFile file(fixturePath(u"feeds/hostile.xml"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const FeedParseResult feed = parseFeed(file.readAll());
        QVERIFY2(feed.ok, qPrintable(feed.error));
        QList<RssArticle> articles;
        for (const FeedItem &item : feed.items)
            articles.append({1, item.title, item.description, 0, item.link});
        const QString page = buildRssPage(articles);
        // Each pattern is searched for case-insensitively, and a failure names the pattern that
        // was found.
        for (const QString &pattern : {u"<script"_s, u"<iframe"_s, u"<form"_s, u"<input"_s, u"<svg"_s, u"style="_s,
                                       u"javascript:"_s, u"PW'"_s})
            QVERIFY2(!page.contains(pattern, Qt::CaseInsensitive), qPrintable(pattern));
        QVERIFY(!page.contains(QRegularExpression(u"\\son\\w+\\s*="_s, QRegularExpression::CaseInsensitiveOption)));
        // A web link inside a description keeps its address, but unlike a title link it gets no
        // target.
        QVERIFY(page.contains(u"<a href=\"http://127.0.0.1:9/a\">웹 링크</a>"_s));
        QVERIFY(page.contains(u"<td>기온</td>"_s));
    }
};

QTEST_GUILESS_MAIN(TestFeedHtml)
#include "tst_feedhtml.moc"
