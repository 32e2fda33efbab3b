/*
 * Tests the HTTP client built by createSystemServices against a local server: text fetches decoded
 * as UTF-8, document fetches returned as raw bytes with their content type, redirects followed
 * with cookies kept in memory, the request target sent without rewriting, and failures, error
 * statuses, oversize bodies and timeouts raised as FetchError. LoopbackServer records what the
 * last request carried and answers a fixed set of paths; RefusingPort supplies a port nobody
 * listens on. The client belongs to the test object, so a cookie set in one fetch is sent by later
 * fetches of the same client.
 */
#include "httpclient.h"
#include "loopbackhttpserver.h"
#include "services.h"
#include "trace.h"

#include <QTest>

#include <mutex>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The server of these tests: records the raw request target, content type and Accept header of
// the last request. "/missing…" answers 404, "/slow" answers only when released.
class LoopbackServer
{
public:
    // Every request goes through serve, which may run on another thread than the test, which is
    // why every recorded field is read and written under m_mutex.
    LoopbackServer()
        : m_http([this](const httplib::Request &request, httplib::Response &response) { serve(request, response); })
    {
    }

    QString url(const QString &path) const { return m_http.url(path); }
    // Each accessor copies under the lock, so the test never sees a half-written record of the
    // last request.
    QByteArray target() const
    {
        std::lock_guard lock(m_mutex);
        return QByteArray::fromStdString(m_target);
    }
    QByteArray contentType() const
    {
        std::lock_guard lock(m_mutex);
        return QByteArray::fromStdString(m_contentType);
    }
    QByteArray accept() const
    {
        std::lock_guard lock(m_mutex);
        return QByteArray::fromStdString(m_accept);
    }
    bool slowAnswered() const
    {
        std::lock_guard lock(m_mutex);
        return m_slowAnswered;
    }

private:
    void serve(const httplib::Request &request, httplib::Response &response)
    {
        {
            // Recorded before the path is dispatched, so even a 404 or the held /slow request
            // leaves its target readable.
            std::lock_guard lock(m_mutex);
            m_target = request.target;
            m_contentType = request.get_header_value("Content-Type");
            m_accept = request.get_header_value("Accept");
        }
        if (request.path.starts_with("/missing")) {
            response.status = 404;
            response.set_content("no such page", "text/plain");
        } else if (request.path == "/slow") {
            // Blocks this handler until the server releases it; m_slowAnswered is set only
            // afterwards, so the timeout test can tell whether an answer came before the client
            // gave up.
            m_http.holdUntilReleased();
            std::lock_guard lock(m_mutex);
            m_slowAnswered = true;
            response.set_content("late", "text/plain");
        } else if (request.path == "/moved") {
            response.set_redirect("/korean");
        } else if (request.path == "/cp949") {
            // The length is given explicitly because the bytes include a NUL, where a plain C
            // string would stop.
            response.set_content(std::string("\xB6\xCB \xC7\xD1\xB1\xDB\x00\xFF", 9), "application/rss+xml");
        } else if (request.path == "/deflated") {
            // qCompress is a zlib stream behind a four-byte length: the stream is "deflate".
            const QByteArray packed = qCompress(QByteArray(4000, 'v')).mid(4);
            // Declared as deflate, so the client has to inflate it back to the 4000 'v' bytes.
            response.set_header("Content-Encoding", "deflate");
            response.set_content(packed.toStdString(), "application/xml");
        } else if (request.path == "/huge") {
            // One byte over the client's limit, which fetchDocument must refuse.
            response.set_content(std::string(size_t(HttpClient::MaxDocumentBytes) + 1, 'x'), "application/xml");
        } else if (request.path == "/moved-cp949") {
            response.set_redirect("/cp949");
        } else if (request.path == "/login") {
            // A feed host that hands out a session cookie and sends the reader on to the feed.
            response.set_header("Set-Cookie", "session=abc123; Path=/; HttpOnly");
            response.set_redirect("/members/feed");
        } else if (request.path == "/members/feed") {
            // Only a request carrying the cookie handed out by /login gets the feed; any other
            // gets 403.
            if (request.get_header_value("Cookie").find("session=abc123") == std::string::npos) {
                response.status = 403;
                response.set_content("no session", "text/plain");
            } else {
                response.set_content("<rss/>", "text/xml; charset=ISO-8859-1");
            }
        } else {
            response.set_content("보카리: 메세지를 보냈습니다. ✓", "text/plain; charset=utf-8");
        }
    }

    // mutable so the const accessors can lock it.
    mutable std::mutex m_mutex;
    bool m_slowAnswered = false;
    std::string m_target;
    std::string m_contentType;
    std::string m_accept;
    LoopbackHttpServer m_http;   // last: it stops before the state its handler touches goes
};

// A bound port with no listener: connecting to it is refused, and nobody else can take it meanwhile.
class RefusingPort
{
public:
    RefusingPort()
    {
        // Binding the loopback to port 0 lets the system pick a free port, read back with
        // getsockname; listen is never called, so connections are refused while the socket holds
        // the port.
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    // Closing releases the port, which no other socket can bind until then.
    ~RefusingPort() { ::close(m_socket); }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT

private:
    Trace m_trace;
    // Built from m_trace, so m_trace has to be declared, and so constructed, before it.
    SystemServices m_services = createSystemServices(m_trace);
    HttpClient &http() { return *m_services.http; }

private slots:
    void bodyIsDecodedAsUtf8()
    {
        LoopbackServer server;
        QCOMPARE(http().fetchText(server.url(u"/korean"_s)), u"보카리: 메세지를 보냈습니다. ✓"_s);
        // fetchText sends a form-encoded content type, while fetchDocument sends none, as the next
        // test checks.
        QCOMPARE(server.contentType(), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(http().fetchText(server.url(u"/moved"_s)), u"보카리: 메세지를 보냈습니다. ✓"_s);
    }

    void documentComesAsTheBytesSent()
    {
        LoopbackServer server;
        const QByteArray sent("\xB6\xCB \xC7\xD1\xB1\xDB\x00\xFF", 9);   // code page 949, a NUL, a stray byte
        const QByteArray accept("application/xml;q=0.9,*/*;q=0.8");
        // The Accept value is sent verbatim and the body comes back unconverted, NUL and stray
        // byte included.
        const HttpDocument document = http().fetchDocument(server.url(u"/cp949"_s), accept);
        QCOMPARE(document.body, sent);
        QCOMPARE(document.contentType, QByteArray("application/rss+xml"));
        QCOMPARE(server.accept(), accept);
        QCOMPARE(server.contentType(), QByteArray());
        // Redirects and deflate decoding apply to documents as well.
        QCOMPARE(http().fetchDocument(server.url(u"/moved-cp949"_s), accept).body, sent);
        QCOMPARE(http().fetchDocument(server.url(u"/deflated"_s), accept).body, QByteArray(4000, 'v'));
        // Both an error status and an oversize body throw FetchError with a message naming the
        // cause.
        try {
            http().fetchDocument(server.url(u"/missing/feed"_s), accept);
            QFAIL("no FetchError");
        } catch (const FetchError &error) {
            QVERIFY2(error.message().contains(u"404"_s), qPrintable(error.message()));
        }
        try {
            http().fetchDocument(server.url(u"/huge"_s), accept);
            QFAIL("no FetchError");
        } catch (const FetchError &error) {
            QVERIFY2(error.message().contains(u"larger"_s), qPrintable(error.message()));
        }
    }

    void documentCookiesFollowRedirectsAndStayInMemory()
    {
        LoopbackServer server;
        const QByteArray accept("application/xml");
        // One call follows /login to the feed, carrying the cookie set on the redirect answer.
        const HttpDocument feed = http().fetchDocument(server.url(u"/login"_s), accept);
        QCOMPARE(feed.body, QByteArray("<rss/>"));
        QCOMPARE(feed.contentType, QByteArray("text/xml; charset=ISO-8859-1"));   // of the last answer
        // The next round goes straight to the feed with the cookie it was given.
        QCOMPARE(http().fetchDocument(server.url(u"/members/feed"_s), accept).body, QByteArray("<rss/>"));
        // Another client starts with no cookie: nothing was written anywhere.
        const std::unique_ptr<HttpClient> fresh = createHttpClient();
        // The 403 shows the new client sends no cookie from the shared client's earlier fetches.
        try {
            fresh->fetchDocument(server.url(u"/members/feed"_s), accept);
            QFAIL("no FetchError");
        } catch (const FetchError &error) {
            QVERIFY2(error.message().contains(u"403"_s), qPrintable(error.message()));
        }
    }

    // The path is sent as written: escapes in either case, +, dot segments and the query stay
    // untouched, the fragment is dropped, and raw spaces and Korean are escaped as upper-case
    // UTF-8.
    void addressIsSentAsGiven_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("percent-escaped Korean")
            << u"/vokari=%EC%95%88%EB%85%95=vokari"_s << QByteArray("/vokari=%EC%95%88%EB%85%95=vokari");
        QTest::newRow("plus and escaped plus stay apart") << u"/a+b%2B%20c=d"_s << QByteArray("/a+b%2B%20c=d");
        QTest::newRow("lower-case escapes are not rewritten") << u"/%ea%b8%80"_s << QByteArray("/%ea%b8%80");
        QTest::newRow("dot segments are not resolved") << u"/x/../y/./z"_s << QByteArray("/x/../y/./z");
        QTest::newRow("query kept") << u"/p?vokari=%20x=vokari"_s << QByteArray("/p?vokari=%20x=vokari");
        QTest::newRow("fragment not sent") << u"/vokari=a#b=vokari"_s << QByteArray("/vokari=a");
        QTest::newRow("raw space and Korean escaped, upper-case")
            << u"/vokari=안 녕=vokari"_s << QByteArray("/vokari=%EC%95%88%20%EB%85%95=vokari");
        QTest::newRow("raw Korean in the query escaped")
            << u"/p?잘 지내=vokari"_s << QByteArray("/p?%EC%9E%98%20%EC%A7%80%EB%82%B4=vokari");
    }

    void addressIsSentAsGiven()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, target);
        LoopbackServer server;
        // The reply is not checked; the row compares only the target the server recorded.
        http().fetchText(server.url(path));
        QCOMPARE(server.target(), target);
    }

    void failuresThrow_data()
    {
        QTest::addColumn<QString>("url");
        // An empty inMessage checks only that some message is given, since every string contains
        // the empty one.
        QTest::addColumn<QString>("inMessage");
        const RefusingPort refusing;   // its port stays unused for the whole run of the rows
        QTest::newRow("connection refused") << u"http://127.0.0.1:%1/"_s.arg(refusing.port()) << u""_s;
        // A bad port, a non-http scheme and an empty address are each expected to throw rather
        // than return text.
        QTest::newRow("malformed port") << u"http://127.0.0.1:80x/"_s << u""_s;
        QTest::newRow("not http") << u"file:///etc/hostname"_s << u""_s;
        QTest::newRow("empty address") << QString() << u""_s;
    }

    void failuresThrow()
    {
        QFETCH(QString, url);
        QFETCH(QString, inMessage);
        try {
            http().fetchText(url);
            QFAIL("no FetchError");
        } catch (const FetchError &error) {
            QVERIFY(!error.message().isEmpty());
            QVERIFY2(error.message().contains(inMessage), qPrintable(error.message()));
        }
    }

    void errorStatusThrows()
    {
        LoopbackServer server;
        try {
            http().fetchText(server.url(u"/missing/page"_s));
            QFAIL("no FetchError");
        } catch (const FetchError &error) {
            QVERIFY2(error.message().contains(u"404"_s), qPrintable(error.message()));
        }
    }

    void timeOutThrowsBeforeTheServerAnswers()
    {
        LoopbackServer server;
        try {
            // A 300 ms limit for this one call, while the server holds /slow, so the client must
            // give up first.
            http().fetchText(server.url(u"/slow"_s), 300);
            QFAIL("no FetchError");
        } catch (const FetchError &error) {
            QVERIFY2(error.message().contains(u"timed out"_s, Qt::CaseInsensitive), qPrintable(error.message()));
        }
        // No answer had been produced when the error arrived, so the timeout came before the
        // server's reply.
        QVERIFY(!server.slowAnswered());
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
