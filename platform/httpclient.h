#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <stop_token>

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

// A document as the server sent it: the body, once a transfer encoding such as gzip is undone, and
// the Content-Type of the answer with its parameters ("text/xml; charset=ISO-8859-1"), empty when
// the server named none. After redirects both are those of the last answer.
struct HttpDocument
{
    QByteArray body;
    QByteArray contentType;
};

class HttpClient
{
public:
    virtual ~HttpClient() = default;
    // GET of the address as given, byte for byte (it is already percent-encoded where it must be):
    // no escape is rewritten, no dot segment resolved. Only bytes that cannot stand in an address at
    // all (controls, space, anything beyond ASCII) are percent-escaped; a fragment ("#…") is not
    // sent. The request carries "Content-Type: application/x-www-form-urlencoded". Returns the body
    // decoded as UTF-8. Throws FetchError on no connection, time-out (connecting and the whole
    // transfer each within timeoutMs) and HTTP status 400 or above. Safe to call from any thread.
    virtual QString fetchText(const QString &url, int timeoutMs = 10000) = 0;
    // The same GET for a document whose bytes are decoded by the caller (a feed): the request
    // carries the given Accept header instead of a content type, and the body comes back as the
    // bytes the server sent, once a transfer encoding such as gzip is undone. Cookies a server sets
    // are kept in memory for the life of the client and sent back on later document requests (a
    // feed host may set one and redirect to where it is asked for). Fails as fetchText does, and
    // also when the body grows beyond MaxDocumentBytes, so an endless answer cannot fill memory.
    // A stop requested on the token ends the transfer at once, with FetchError.
    virtual HttpDocument fetchDocument(const QString &url, const QByteArray &accept, int timeoutMs = 10000,
                                       std::stop_token stop = {}) = 0;
    static constexpr qsizetype MaxDocumentBytes = 16 * 1024 * 1024;
};

// The platform's client, for a program that needs nothing else of the system services.
std::unique_ptr<HttpClient> createHttpClient();
