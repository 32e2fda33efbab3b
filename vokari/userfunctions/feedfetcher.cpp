#include "feedfetcher.h"

#include "httpclient.h"

#include <QMetaObject>

namespace {

// Browsers' own Accept header: some feed hosts answer anything else with an error page.
const QByteArray Accept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

} // namespace

FeedFetcher::FeedFetcher(HttpClient &http, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_timeoutMs(timeoutMs)
{
}

FeedFetcher::~FeedFetcher()
{
    // A quitting program must not sit out a slow feed host's time-out.
    m_worker.request_stop();
    if (m_worker.joinable())
        m_worker.join();
    // Reports the worker posted and nobody received are dropped with this object.
}

bool FeedFetcher::start(const QStringList &urls)
{
    if (m_running)
        return false;
    // The last round has reported finished(), so its thread is done or about to be.
    if (m_worker.joinable())
        m_worker.join();
    m_running = true;
    m_worker = std::jthread([this, urls](std::stop_token stop) { run(stop, urls); });
    return true;
}

// The worker touches no state of the fetcher beyond the stop flag; every result is handed over
// to the owning thread by a queued call.
void FeedFetcher::run(const std::stop_token &stop, const QStringList &urls)
{
    bool ok = true;
    for (const QString &url : urls) {
        if (stop.stop_requested())
            return;
        FeedFetch fetch{url, {}};
        try {
            const HttpDocument document = m_http.fetchDocument(url, Accept, m_timeoutMs, stop);
            fetch.result = parseFeed(document.body, document.contentType);
        } catch (const FetchError &error) {
            if (stop.stop_requested())
                return;
            fetch.result.error = error.message();
        }
        ok = fetch.result.ok;
        QMetaObject::invokeMethod(this, [this, fetch] { emit feedFetched(fetch); }, Qt::QueuedConnection);
        if (!ok)
            break;
    }
    QMetaObject::invokeMethod(
        this,
        [this, ok] {
            m_running = false;
            emit finished(ok);
        },
        Qt::QueuedConnection);
}
