/*
 * Tests the free functions that build, escape, decode and parse the relay's marked URLs: encodeUrl
 * percent-escapes a URL as UTF-8, decodeRequestPath turns the target a server receives back into
 * path bytes, and extractMarked pulls out the text between a pair of markers. pathOnArrival chains
 * them the way a sender and a receiver meet, so messagesTravelWhole checks the round trip of
 * buildMessageUrl. The remaining slots cover the clipboard wrapper, expansion of inline time and
 * date commands against a fixed time, and trimBlanks.
 */
#include "wireformat.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets MarkerPair values sit in QTest data columns.
Q_DECLARE_METATYPE(MarkerPair)

// What a receiver finds in the path of a request for url, sent the way Vokari sends it.
static QByteArray pathOnArrival(const QString &url)
{
    QString encoded = encodeUrl(url);
    encoded.remove(0, encoded.indexOf(u'/', 7));   // the request line carries the path only
    // The encoded URL carries escapes instead of non-ASCII characters, as the encodeUrl rows show,
    // so the Latin-1 conversion keeps it byte for byte.
    return decodeRequestPath(encoded.toLatin1());
}

class TestWireFormat : public QObject
{
    Q_OBJECT

private slots:
    // Space, control characters, the characters of the "each unsafe character" row, ? and # are
    // escaped, while letters, digits and the other punctuation pass through. Non-ASCII becomes its
    // UTF-8 bytes as upper-case escapes, four of them for a character outside the BMP.
    void encodeUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("letters, digits, = / : stay")
            << u"http://host.example:7070/vokari=Hello9=vokari"_s << u"http://host.example:7070/vokari=Hello9=vokari"_s;
        QTest::newRow("Korean as UTF-8 escapes") << u"/vokari=안녕=vokari"_s << u"/vokari=%EC%95%88%EB%85%95=vokari"_s;
        QTest::newRow("space, line break, tab") << u"/a b\r\nc\td"_s << u"/a%20b%0D%0Ac%09d"_s;
        QTest::newRow("each unsafe character") << u"/*<>%\"{}|\\^[]`+"_s
                                               << u"/%2A%3C%3E%25%22%7B%7D%7C%5C%5E%5B%5D%60%2B"_s;
        QTest::newRow("other punctuation stays") << u"/!$&'(),;@~_.-"_s << u"/!$&'(),;@~_.-"_s;
        QTest::newRow("character outside the BMP") << u"/😀"_s << u"/%F0%9F%98%80"_s;
        QTest::newRow("markup") << u"/<pitch absmiddle=\"5\">x</pitch>"_s
                                << u"/%3Cpitch%20absmiddle=%225%22%3Ex%3C/pitch%3E"_s;
        // ? and # are escaped so message text cannot start a query or fragment and be cut off on
        // the way; the matching rows of messagesTravelWhole check that it arrives.
        QTest::newRow("? and # escaped, nothing dropped") << u"/vokari=a?b c#d=vokari"_s << u"/vokari=a%3Fb%20c%23d=vokari"_s;
        QTest::newRow("# before ?") << u"/a#b?c"_s << u"/a%23b%3Fc"_s;
    }

    void encodeUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, encoded);
        QCOMPARE(::encodeUrl(url), encoded);
    }

    // Escapes decode with either case of hex, + stays a plus rather than a space, everything from
    // ? on is dropped, and broken escapes pass through unchanged.
    void decodeRequestPath_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("path");
        QTest::newRow("UTF-8 escapes") << QByteArray("/vokari=%EC%95%88%EB%85%95=vokari") << u"/vokari=안녕=vokari"_s;
        QTest::newRow("lower-case hex") << QByteArray("/%ec%95%88") << u"/안"_s;
        QTest::newRow("plus stays plus") << QByteArray("/a+b%2Bc") << u"/a+b+c"_s;
        QTest::newRow("query cut off") << QByteArray("/vokari=a?b=vokari") << u"/vokari=a"_s;
        QTest::newRow("broken escapes kept") << QByteArray("/%G1%4") << u"/%G1%4"_s;
        // Decoding runs once: %25 becomes %, and the 41 after it is left as text, so the result is
        // %41, not A.
        QTest::newRow("escaped percent") << QByteArray("/%2541") << u"/%41"_s;
    }

    void decodeRequestPath()
    {
        QFETCH(QByteArray, target);
        QFETCH(QString, path);
        QCOMPARE(QString::fromUtf8(::decodeRequestPath(target)), path);
    }

    // Text survives buildMessageUrl, the escapes and the receiver's decode unchanged, blanks
    // included; the one exception is text holding the closing marker, since extraction stops at
    // the first one.
    void messagesTravelWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("received");
        QTest::newRow("Korean") << u"안녕"_s << u"안녕"_s;
        QTest::newRow("spaces kept untrimmed") << u" 안녕 하세요 "_s << u" 안녕 하세요 "_s;
        QTest::newRow("markup and percent") << u"<rate speed=\"-5\">100% 맞아</rate>"_s
                                            << u"<rate speed=\"-5\">100% 맞아</rate>"_s;
        QTest::newRow("plus and escapes as text") << u"1+1 %41"_s << u"1+1 %41"_s;
        QTest::newRow("line break") << u"a\r\nb"_s << u"a\r\nb"_s;
        QTest::newRow("empty between markers") << QString() << QString();
        QTest::newRow("question mark arrives") << u"정말?"_s << u"정말?"_s;
        QTest::newRow("number sign arrives") << u"1#2"_s << u"1#2"_s;
        QTest::newRow("both, and a query-like tail") << u"a?b=c#d&e"_s << u"a?b=c#d&e"_s;
        // The first =vokari closes the message, leaving only a.
        QTest::newRow("text holding =vokari is cut") << u"a=vokarib"_s << u"a"_s;
    }

    void messagesTravelWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, received);
        // Address and port are padded so the rows also show that the trimming done to them leaves
        // the text alone.
        const QByteArray path = pathOnArrival(buildMessageUrl(u" 10.0.0.7 "_s, u" 7070 "_s, text));
        QCOMPARE(::extractMarked(path, MarkerPair::Message), received);
    }

    void messageUrlTrimsAddressAndPortOnly()
    {
        QCOMPARE(buildMessageUrl(u" host\t"_s, u" 80 "_s, u" x "_s), u"http://host:80/vokari= x =vokari"_s);
        // An empty port still leaves the colon after the host.
        QCOMPARE(buildMessageUrl(u"host"_s, QString(), u"x"_s), u"http://host:/vokari=x=vokari"_s);
    }

    // The text is returned only when an opening marker comes before the first closing marker;
    // markers are case-sensitive, and voice commands lose their ASCII spaces but keep tabs and
    // ideographic spaces.
    void extractMarked_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<MarkerPair>("pair");
        QTest::addColumn<QString>("content");
        QTest::newRow("message") << u"/vokari=안녕=vokari"_s << MarkerPair::Message << u"안녕"_s;
        QTest::newRow("closing marker first") << u"/=vokari x vokari="_s << MarkerPair::Message << QString();
        // The opening vokari= and the closing =vokari share one =, so the closing marker starts
        // inside the opening one and nothing is found.
        QTest::newRow("markers overlap") << u"/vokari=vokari"_s << MarkerPair::Message << QString();
        QTest::newRow("closing marker missing") << u"/vokari=abc"_s << MarkerPair::Message << QString();
        QTest::newRow("markers are case-sensitive") << u"/VOKARI=a=VOKARI"_s << MarkerPair::Message << QString();
        QTest::newRow("first closing marker counts") << u"/vokari=a=vokari b=vokari"_s << MarkerPair::Message << u"a"_s;
        QTest::newRow("command keeps its spaces") << u"/vokaricommand= schedule:<after>3</after> =vokaricommand"_s
                                                  << MarkerPair::Command << u" schedule:<after>3</after> "_s;
        QTest::newRow("voice command loses its spaces") << u"/vokarivoice=지금 몇 시야 =vokarivoice"_s
                                                        << MarkerPair::VoiceCommand << u"지금몇시야"_s;
        QTest::newRow("voice command keeps other white space") << u"/vokarivoice=a\tb\u3000c=vokarivoice"_s
                                                               << MarkerPair::VoiceCommand << u"a\tb\u3000c"_s;
        QTest::newRow("no message inside a command")
            << u"/vokaricommand=time=vokaricommand"_s << MarkerPair::Message << QString();
        QTest::newRow("command beside a message")
            << u"/vokaricommand=time=vokaricommand/vokari=hi=vokari"_s << MarkerPair::Command << u"time"_s;
        // The search for =vokari finds it inside =vokaricommand, before the message's opening
        // marker, so the message is lost; putting the message first, as in the next row, avoids
        // it.
        QTest::newRow("message after a command: its closing marker comes first")
            << u"/vokaricommand=time=vokaricommand/vokari=hi=vokari"_s << MarkerPair::Message << QString();
        QTest::newRow("message before a command")
            << u"/vokari=hi=vokari/vokaricommand=time=vokaricommand"_s << MarkerPair::Message << u"hi"_s;
    }

    void extractMarked()
    {
        QFETCH(QString, path);
        QFETCH(MarkerPair, pair);
        QFETCH(QString, content);
        QCOMPARE(::extractMarked(path.toUtf8(), pair), content);
    }

    // The message server finds the markers in the bytes and converts only what lies between them:
    // broken sequences beside a marker must come out as they do from the whole decoded path.
    void bytesAndTextAgreeOnBrokenUtf8_data()
    {
        // Rows cover stray bytes, a sequence split by the marker, a lead byte outside the markers,
        // byte order marks and an overlong form, each of which must decode the same whether taken
        // alone or from the whole path.
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("stray bytes") << QByteArray("/vokari=%FFa%80=vokari");
        QTest::newRow("sequence cut by the closing marker") << QByteArray("/vokari=%EC%95=vokari");
        QTest::newRow("lead byte before the opening marker") << QByteArray("/%ECvokari=%EC%95%88=vokari");
        QTest::newRow("byte order mark first") << QByteArray("/vokari=%EF%BB%BFa=vokari");
        QTest::newRow("two of them") << QByteArray("/vokari=%EF%BB%BF%EF%BB%BFa=vokari");
        QTest::newRow("overlong slash") << QByteArray("/vokari=%C0%AF=vokari");
    }

    void bytesAndTextAgreeOnBrokenUtf8()
    {
        QFETCH(QByteArray, target);
        const QByteArray path = ::decodeRequestPath(target);
        // What the whole path, read as UTF-8 at once, holds between the markers.
        const QString text = QString::fromUtf8(path);
        // 7 is the length of "vokari=", so start points just past the opening marker.
        const qsizetype start = text.indexOf(u"vokari=") + 7;
        const QString whole = text.mid(start, text.indexOf(u"=vokari") - start);
        // Something always lies between the markers, so the comparison cannot pass on two empty
        // strings.
        QVERIFY(!whole.isEmpty());
        QCOMPARE(::extractMarked(path, MarkerPair::Message), whole);
    }

    // What lies between <vokari> and </vokari> is returned untrimmed and text outside is ignored;
    // a bare text or the tags in the wrong order give an empty string.
    void clipboardWrapper_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content");
        QTest::newRow("wrapped") << u"<vokari>안녕</vokari>"_s << u"안녕"_s;
        QTest::newRow("bare") << u"안녕"_s << QString();
        QTest::newRow("closing tag first") << u"</vokari>안녕<vokari>"_s << QString();
        QTest::newRow("text around the wrapper ignored") << u"x<vokari> a </vokari>y"_s << u" a "_s;
    }

    void clipboardWrapper()
    {
        QFETCH(QString, text);
        QFETCH(QString, content);
        QCOMPARE(extractClipboardWrapper(text), content);
    }

    // The lower-case <cmd>time</cmd> and <cmd>today</cmd> are replaced at every occurrence, while
    // capitals, inner spaces and other command names are left for later handling.
    void expandInlineCommands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("time, every occurrence") << u"<cmd>time</cmd>! <cmd>time</cmd>"_s
                                                << u"오후 3시 5분! 오후 3시 5분"_s;
        QTest::newRow("today") << u"오늘은 <cmd>today</cmd>"_s << u"오늘은 2024년 3월 5일, \"화\"요일"_s;
        QTest::newRow("capitals not an element") << u"<CMD>time</CMD><cmd>TIME</cmd>"_s
                                                 << u"<CMD>time</CMD><cmd>TIME</cmd>"_s;
        QTest::newRow("spaces inside not an element") << u"<cmd> time </cmd><cmd>time </cmd>"_s
                                                      << u"<cmd> time </cmd><cmd>time </cmd>"_s;
        QTest::newRow("other commands left for the voice") << u"<cmd>weather</cmd><cmd>goto:http://</cmd>"_s
                                                           << u"<cmd>weather</cmd><cmd>goto:http://</cmd>"_s;
    }

    void expandInlineCommands()
    {
        QFETCH(QString, text);
        QFETCH(QString, expanded);
        // A fixed time is passed in instead of the clock so the expected wording is exact; the
        // hour 15 comes out as a 12-hour 3.
        QCOMPARE(ExpandInlineCommands(text, QDateTime(QDate(2024, 3, 5), QTime(15, 5))), expanded);
    }

    void trimBlanksKeepsOtherWhiteSpace()
    {
        // Tab, CR, LF, space and a control character like \x01 are trimmed from both ends, but the
        // ideographic and no-break spaces survive, and an all-blank string becomes empty.
        QCOMPARE(trimBlanks(u"\t\r\n 안녕 \x01"_s), u"안녕"_s);
        QCOMPARE(trimBlanks(u"\u3000안녕\u00A0"_s), u"\u3000안녕\u00A0"_s);
        QCOMPARE(trimBlanks(u"   "_s), QString());
    }
};

QTEST_GUILESS_MAIN(TestWireFormat)
#include "tst_wireformat.moc"
