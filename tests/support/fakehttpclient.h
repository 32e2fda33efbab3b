#pragma once

#include "httpclient.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <functional>
#include <optional>

// Answers from a script: queued replies or failures first, one per fetch, then the handler if one
// is set, else an empty body. Text and documents share the script: a document gets the reply's
// UTF-8 bytes, or the exact bytes of queueBytes. Records every address asked for. Safe to call
// from worker threads.
class FakeHttpClient final : public HttpClient
{
public:
    // Returns the body or throws FetchError.
    using Handler = std::function<QString(const QString &url)>;

    void queueReply(const QString &body)
    {
        QMutexLocker lock(&m_mutex);
        m_script.append(Step{body, std::nullopt, std::nullopt});
    }
    void queueBytes(const QByteArray &body)
    {
        QMutexLocker lock(&m_mutex);
        m_script.append(Step{QString::fromUtf8(body), std::nullopt, body});
    }
    void queueError(const QString &message)
    {
        QMutexLocker lock(&m_mutex);
        m_script.append(Step{QString(), message, std::nullopt});
    }
    void setHandler(Handler handler)
    {
        QMutexLocker lock(&m_mutex);
        m_handler = std::move(handler);
    }

    QString fetchText(const QString &url, int timeoutMs = 10000) override
    {
        return QString::fromUtf8(fetch(url, timeoutMs));
    }
    HttpDocument fetchDocument(const QString &url, const QByteArray &accept, int timeoutMs = 10000,
                               std::stop_token stop = {}) override
    {
        Q_UNUSED(accept);
        Q_UNUSED(stop);
        return {fetch(url, timeoutMs), {}};
    }

    QStringList urls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_urls;
    }
    QList<int> timeouts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_timeouts;
    }

private:
    struct Step
    {
        QString body;
        std::optional<QString> error;
        std::optional<QByteArray> bytes;
    };

    QByteArray fetch(const QString &url, int timeoutMs)
    {
        Handler handler;
        {
            QMutexLocker lock(&m_mutex);
            m_urls.append(url);
            m_timeouts.append(timeoutMs);
            if (!m_script.isEmpty()) {
                const Step step = m_script.takeFirst();
                if (step.error)
                    throw FetchError(*step.error);
                return step.bytes ? *step.bytes : step.body.toUtf8();
            }
            handler = m_handler;
        }
        return handler ? handler(url).toUtf8() : QByteArray();
    }

    mutable QMutex m_mutex;
    QList<Step> m_script;
    Handler m_handler;
    QStringList m_urls;
    QList<int> m_timeouts;
};
