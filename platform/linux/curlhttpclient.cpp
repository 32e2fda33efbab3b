#include "curlhttpclient.h"
#include "sharedlibrary.h"

#include <QByteArray>

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// libcurl's functions, from the library opened at the first transfer.
struct Libcurl
{
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_share_cleanup) share_cleanup = nullptr;
    decltype(&curl_share_init) share_init = nullptr;
    decltype(&curl_share_setopt) share_setopt = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    QString error;   // empty when all were found and the library is set up
};

// curl_global_init is not thread-safe and must run before any other call; a function-local
// static opens the library and runs it exactly once, whichever thread comes first.
const Libcurl &libcurl()
{
    static const Libcurl loaded = [] {
        SharedLibrary library("libcurl.so.4");
        Libcurl api;
        const bool found = library.resolve(api.easy_cleanup, "curl_easy_cleanup")
                           && library.resolve(api.easy_getinfo, "curl_easy_getinfo")
                           && library.resolve(api.easy_init, "curl_easy_init")
                           && library.resolve(api.easy_perform, "curl_easy_perform")
                           && library.resolve(api.easy_setopt, "curl_easy_setopt")
                           && library.resolve(api.easy_strerror, "curl_easy_strerror")
                           && library.resolve(api.global_init, "curl_global_init")
                           && library.resolve(api.multi_add_handle, "curl_multi_add_handle")
                           && library.resolve(api.multi_cleanup, "curl_multi_cleanup")
                           && library.resolve(api.multi_info_read, "curl_multi_info_read")
                           && library.resolve(api.multi_init, "curl_multi_init")
                           && library.resolve(api.multi_perform, "curl_multi_perform")
                           && library.resolve(api.multi_poll, "curl_multi_poll")
                           && library.resolve(api.multi_remove_handle, "curl_multi_remove_handle")
                           && library.resolve(api.multi_wakeup, "curl_multi_wakeup")
                           && library.resolve(api.share_cleanup, "curl_share_cleanup")
                           && library.resolve(api.share_init, "curl_share_init")
                           && library.resolve(api.share_setopt, "curl_share_setopt")
                           && library.resolve(api.slist_append, "curl_slist_append")
                           && library.resolve(api.slist_free_all, "curl_slist_free_all");
        if (!found)
            api.error = u"The HTTP client could not be loaded: "_s + library.error();
        else if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            api.error = u"The HTTP client could not be set up"_s;
        return api;
    }();
    return loaded;
}

// Every transfer starts here: without the library there is nothing to fetch with.
const Libcurl &requireLibcurl()
{
    const Libcurl &api = libcurl();
    if (!api.error.isEmpty())
        throw FetchError(api.error);
    return api;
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
    void operator()(CURL *curl) const { libcurl().easy_cleanup(curl); }
};
struct MultiDeleter
{
    void operator()(CURLM *multi) const { libcurl().multi_cleanup(multi); }
};

// The transfer on a multi handle of its own, so a stop request wakes it at once: curl_easy_perform
// would look at a progress callback only about once a second while the server is silent.
CURLcode performUnlessStopped(CURL *easy, const std::stop_token &stop)
{
    if (!stop.stop_possible())
        return libcurl().easy_perform(easy);
    const std::unique_ptr<CURLM, MultiDeleter> multi(libcurl().multi_init());
    if (!multi || libcurl().multi_add_handle(multi.get(), easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    {
        const std::stop_callback wake(stop, [m = multi.get()] { libcurl().multi_wakeup(m); });
        bool done = false;
        while (!done && !stop.stop_requested()) {
            int running = 0;
            if (libcurl().multi_perform(multi.get(), &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            int left = 0;
            while (const CURLMsg *message = libcurl().multi_info_read(multi.get(), &left)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                    done = true;
                }
            }
            if (!done)
                libcurl().multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
        }
    }
    libcurl().multi_remove_handle(multi.get(), easy);
    return result;
}
struct ListDeleter
{
    void operator()(curl_slist *list) const { libcurl().slist_free_all(list); }
};

} // namespace

// libcurl's cookie engine on a share handle: every easy handle attached to it reads and writes
// the same cookies. Easy handles on several threads use it at once, so libcurl asks for a lock
// around each use; one mutex per kind of shared data, as libcurl may hold two kinds at a time.
class CurlHttpClient::CookieJar
{
public:
    CookieJar()
        : m_share(libcurl().share_init())
    {
        if (!m_share)
            return;
        libcurl().share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CookieJar::lock);
        libcurl().share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CookieJar::unlock);
        libcurl().share_setopt(m_share, CURLSHOPT_USERDATA, this);
        libcurl().share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~CookieJar()
    {
        if (m_share)
            libcurl().share_cleanup(m_share);
    }
    CookieJar(const CookieJar &) = delete;
    CookieJar &operator=(const CookieJar &) = delete;

    // An empty cookie file name switches the engine on without reading or writing any file.
    void attach(CURL *curl) const
    {
        if (m_share)
            libcurl().easy_setopt(curl, CURLOPT_SHARE, m_share);
        libcurl().easy_setopt(curl, CURLOPT_COOKIEFILE, "");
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

// Nothing of libcurl is touched before the first transfer.
CurlHttpClient::CurlHttpClient() = default;

CurlHttpClient::~CurlHttpClient() = default;

QString CurlHttpClient::fetchText(const QString &url, int timeoutMs)
{
    return QString::fromUtf8(get(url, "Content-Type: application/x-www-form-urlencoded", timeoutMs, -1, nullptr).body);
}

HttpDocument CurlHttpClient::fetchDocument(const QString &url, const QByteArray &accept, int timeoutMs,
                                           std::stop_token stop)
{
    requireLibcurl();
    std::call_once(m_cookiesMade, [this] { m_cookies = std::make_unique<CookieJar>(); });
    return get(url, "Accept: " + accept, timeoutMs, MaxDocumentBytes, m_cookies.get(), std::move(stop));
}

HttpDocument CurlHttpClient::get(const QString &url, const QByteArray &header, int timeoutMs, qsizetype limit,
                                 CookieJar *cookies, std::stop_token stop)
{
    const Libcurl &lib = requireLibcurl();
    const std::unique_ptr<CURL, EasyDeleter> curl(lib.easy_init());
    if (!curl)
        throw FetchError(u"The HTTP client could not be started"_s);

    const QByteArray address = requestBytes(url);
    const std::unique_ptr<curl_slist, ListDeleter> headers(
        lib.slist_append(nullptr, header.constData()));
    const QByteArray userAgent = "Vokari/" VOKARI_VERSION;
    char errorText[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    transfer.limit = limit;
    const long timeout = timeoutMs > 0 ? timeoutMs : 0;

    CURL *h = curl.get();
    lib.easy_setopt(h, CURLOPT_URL, address.constData());
    lib.easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    lib.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    // No proxy from the environment: the addresses are computers on the local network, and a
    // proxy would also carry requests meant for 127.0.0.1 off this machine.
    lib.easy_setopt(h, CURLOPT_PROXY, "");
    lib.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    lib.easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout);
    lib.easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    lib.easy_setopt(h, CURLOPT_USERAGENT, userAgent.constData());
    lib.easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    lib.easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    lib.easy_setopt(h, CURLOPT_WRITEFUNCTION, &collectBody);
    lib.easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    lib.easy_setopt(h, CURLOPT_HEADERFUNCTION, &collectStatusLine);
    lib.easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    if (cookies)
        cookies->attach(h);

    const CURLcode result = performUnlessStopped(h, stop);
    if (stop.stop_requested())
        throw FetchError(u"The transfer was cancelled"_s);
    if (transfer.tooLarge)
        throw FetchError(u"The answer is larger than %1 MiB"_s.arg(limit / (1024 * 1024)));
    if (result != CURLE_OK) {
        const char *text = errorText[0] ? errorText : lib.easy_strerror(result);
        throw FetchError(QString::fromUtf8(text));
    }
    long status = 0;
    lib.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) {
        const QString line = QString::fromLatin1(transfer.statusLine);
        throw FetchError(line.isEmpty() ? u"HTTP error %1"_s.arg(status) : line);
    }
    const char *contentType = nullptr;
    lib.easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
    return {transfer.body, QByteArray(contentType)};
}
