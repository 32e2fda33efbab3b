#pragma once

#include "httpclient.h"

// libcurl, one easy handle per call, so several threads may fetch at once. No proxy is used and
// only http and https are spoken; redirects are followed (at most five).
class CurlHttpClient final : public HttpClient
{
public:
    CurlHttpClient();
    QString fetchText(const QString &url, int timeoutMs = 10000) override;
    QByteArray fetchDocument(const QString &url, const QByteArray &accept, int timeoutMs = 10000,
                             std::stop_token stop = {}) override;

private:
    QByteArray get(const QString &url, const QByteArray &header, int timeoutMs, qsizetype limit,
                   std::stop_token stop = {});
};
