#pragma once

#include "feedparser.h"

#include <QObject>
#include <QStringList>

#include <stop_token>
#include <thread>

class HttpClient;

// What one feed address gave: its items, or why it failed (the transfer or the document).
struct FeedFetch
{
    QString url;
    FeedParseResult result;
};

// Fetches feed addresses one after the other on a worker thread, so the GUI thread never waits for
// the network. Each feed's outcome arrives on the fetcher's own thread in list order, then
// finished(). A failed feed ends the round: the addresses after it are not asked for. One round
// runs at a time.
class FeedFetcher : public QObject
{
    Q_OBJECT

public:
    explicit FeedFetcher(HttpClient &http, int timeoutMs = 10000, QObject *parent = nullptr);
    // Cancels the transfer in flight instead of waiting for it; nothing more is fetched or reported.
    ~FeedFetcher() override;

    // Returns false, and starts nothing, while a round is still running.
    bool start(const QStringList &urls);
    bool isRunning() const { return m_running; }

signals:
    void feedFetched(const FeedFetch &fetch);
    void finished(bool ok);

private:
    void run(const std::stop_token &stop, const QStringList &urls);

    HttpClient &m_http;
    const int m_timeoutMs;
    bool m_running = false;            // GUI thread only
    std::jthread m_worker;
};
