#pragma once

#include <QString>

#include <stdexcept>

// A failed transfer: no connection, time-out, or an HTTP error status.
class FetchError : public std::runtime_error
{
public:
    explicit FetchError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

class HttpClient
{
public:
    virtual ~HttpClient() = default;
    // GET of the address as given, byte for byte (it is already percent-encoded where it must be);
    // returns the body decoded as UTF-8. Throws FetchError.
    virtual QString fetchText(const QString &url, int timeoutMs = 10000) = 0;
};
