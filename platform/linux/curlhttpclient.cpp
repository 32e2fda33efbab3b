#include "curlhttpclient.h"

#include <QByteArray>

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// curl_global_init is not thread-safe and must run before any other call; a function-local
// static runs it exactly once, whichever thread comes first.
void initCurlOnce()
{
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    Q_UNUSED(init);
}

// Bytes that can never stand in a request line (controls, space, DEL, anything beyond ASCII) are
// percent-escaped with upper-case digits; everything else, '%' and '+' included, goes out as
// given. A properly encoded address therefore travels unchanged, and one with a raw space or
// raw Korean in its query is still sent instead of being refused.
QByteArray requestBytes(const QString &url)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray result;
    for (const char c : url.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) {
            result.append('%');
            result.append(hex[byte >> 4]);
            result.append(hex[byte & 0x0f]);
        } else {
            result.append(c);
        }
    }
    return result;
}

struct Transfer
{
    QByteArray body;
    QByteArray statusLine;   // of the last response, for the error text
    qsizetype limit = -1;    // the most body bytes taken, -1 for no limit
    bool tooLarge = false;
};

size_t collectBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const auto length = qsizetype(size * count);
    if (transfer->limit >= 0 && transfer->body.size() + length > transfer->limit) {
        transfer->tooLarge = true;
        return 0;   // ends the transfer
    }
    transfer->body.append(data, length);
    return size * count;
}

size_t collectStatusLine(char *data, size_t size, size_t count, void *user)
{
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        auto *transfer = static_cast<Transfer *>(user);
        transfer->statusLine = line;
        transfer->body.clear();   // a redirect's own body is not the answer
    }
    return size * count;
}

struct EasyDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
struct MultiDeleter
{
    void operator()(CURLM *multi) const { curl_multi_cleanup(multi); }
};

// The transfer on a multi handle of its own, so a stop request wakes it at once: curl_easy_perform
// would look at a progress callback only about once a second while the server is silent.
CURLcode performUnlessStopped(CURL *easy, const std::stop_token &stop)
{
    if (!stop.stop_possible())
        return curl_easy_perform(easy);
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    {
        const std::stop_callback wake(stop, [m = multi.get()] { curl_multi_wakeup(m); });
        bool done = false;
        while (!done && !stop.stop_requested()) {
            int running = 0;
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            int left = 0;
            while (const CURLMsg *message = curl_multi_info_read(multi.get(), &left)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                    done = true;
                }
            }
            if (!done)
                curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
        }
    }
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}
struct ListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

// libcurl's cookie engine on a share handle: every easy handle attached to it reads and writes
// the same cookies. Easy handles on several threads use it at once, so libcurl asks for a lock
// around each use; one mutex per kind of shared data, as libcurl may hold two kinds at a time.
class CurlHttpClient::CookieJar
{
public:
    CookieJar()
        : m_share(curl_share_init())
    {
        if (!m_share)
            return;
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CookieJar::lock);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CookieJar::unlock);
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~CookieJar()
    {
        if (m_share)
            curl_share_cleanup(m_share);
    }
    CookieJar(const CookieJar &) = delete;
    CookieJar &operator=(const CookieJar &) = delete;

    // An empty cookie file name switches the engine on without reading or writing any file.
    void attach(CURL *curl) const
    {
        if (m_share)
            curl_easy_setopt(curl, CURLOPT_SHARE, m_share);
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    }

private:
    static std::mutex &mutexFor(void *user, curl_lock_data data)
    {
        auto *jar = static_cast<CookieJar *>(user);
        return jar->m_mutexes[size_t(data) % jar->m_mutexes.size()];
    }
    static void lock(CURL *, curl_lock_data data, curl_lock_access, void *user) { mutexFor(user, data).lock(); }
    static void unlock(CURL *, curl_lock_data data, void *user) { mutexFor(user, data).unlock(); }

    CURLSH *m_share;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_mutexes;
};

std::unique_ptr<HttpClient> createHttpClient()
{
    return std::make_unique<CurlHttpClient>();
}

CurlHttpClient::CurlHttpClient()
{
    initCurlOnce();
    m_cookies = std::make_unique<CookieJar>();
}

CurlHttpClient::~CurlHttpClient() = default;

QString CurlHttpClient::fetchText(const QString &url, int timeoutMs)
{
    return QString::fromUtf8(get(url, "Content-Type: application/x-www-form-urlencoded", timeoutMs, -1, nullptr).body);
}

HttpDocument CurlHttpClient::fetchDocument(const QString &url, const QByteArray &accept, int timeoutMs,
                                           std::stop_token stop)
{
    return get(url, "Accept: " + accept, timeoutMs, MaxDocumentBytes, m_cookies.get(), std::move(stop));
}

HttpDocument CurlHttpClient::get(const QString &url, const QByteArray &header, int timeoutMs, qsizetype limit,
                                 CookieJar *cookies, std::stop_token stop)
{
    initCurlOnce();
    const std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
        throw FetchError(u"The HTTP client could not be started"_s);

    const QByteArray address = requestBytes(url);
    const std::unique_ptr<curl_slist, ListDeleter> headers(
        curl_slist_append(nullptr, header.constData()));
    const QByteArray userAgent = "Vokari/" VOKARI_VERSION;
    char errorText[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    transfer.limit = limit;
    const long timeout = timeoutMs > 0 ? timeoutMs : 0;

    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    // No proxy from the environment: the addresses are computers on the local network, and a
    // proxy would also carry requests meant for 127.0.0.1 off this machine.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent.constData());
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &collectStatusLine);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    if (cookies)
        cookies->attach(h);

    const CURLcode result = performUnlessStopped(h, stop);
    if (stop.stop_requested())
        throw FetchError(u"The transfer was cancelled"_s);
    if (transfer.tooLarge)
        throw FetchError(u"The answer is larger than %1 MiB"_s.arg(limit / (1024 * 1024)));
    if (result != CURLE_OK) {
        const char *text = errorText[0] ? errorText : curl_easy_strerror(result);
        throw FetchError(QString::fromUtf8(text));
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) {
        const QString line = QString::fromLatin1(transfer.statusLine);
        throw FetchError(line.isEmpty() ? u"HTTP error %1"_s.arg(status) : line);
    }
    const char *contentType = nullptr;
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
    return {transfer.body, QByteArray(contentType)};
}
