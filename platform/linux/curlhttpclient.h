#pragma once

#include "httpclient.h"

#include <memory>
#include <mutex>

// libcurl, one easy handle per call, so several threads may fetch at once. No proxy is used and
// only http and https are spoken; redirects are followed (at most five). Document requests share
// one cookie store in memory, guarded for those threads. libcurl itself is loaded at the first
// transfer; without it every transfer fails with FetchError.
class CurlHttpClient final : public HttpClient
{
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    QString fetchText(const QString &url, int timeoutMs = 10000) override;
    HttpDocument fetchDocument(const QString &url, const QByteArray &accept, int timeoutMs = 10000,
                               std::stop_token stop = {}) override;

private:
    class CookieJar;
    HttpDocument get(const QString &url, const QByteArray &header, int timeoutMs, qsizetype limit, CookieJar *cookies,
                     std::stop_token stop = {});

    std::once_flag m_cookiesMade;
    std::unique_ptr<CookieJar> m_cookies;
};
