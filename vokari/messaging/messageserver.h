#pragma once

#include "messagehandover.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class Trace;

// Vokari's message server: plain HTTP on one or more bindings, served by a few network threads
// that never wait for anything but their sockets. A request is answered at once with the fixed
// reply; the network thread only takes the items out of the path and appends them to the
// hand-over queue, which the GUI thread drains in short slices (requestReceived), in the order
// the requests arrived. The reply never waits for the work item.
//
// The queue is bounded: above its high mark a request is answered 503 and nothing is done, so a
// flood costs bounded memory, the GUI thread stays responsive, and no request answered 200 is
// ever lost.
//
// Hostile and broken clients cost bounded resources: every request must arrive whole within a
// deadline, headers are capped, and so are open connections in all and per address. When a cap is
// reached, the connection that has waited longest for its request gives way to the new one, so
// idle or dribbling clients cannot lock out a sender.
//
// Requests from web pages are refused (403): any page a browser shows could otherwise make Vokari
// speak, run commands or relay behind the user's back. Vokari serves no pages, so any Origin header
// (even empty or "null") and any Sec-Fetch-Site other than "none" gives a page away, a page that
// rebinds its own host name to this computer among them. Programs send neither, and an address
// typed into the browser's address bar comes as Sec-Fetch-Site "none" and is served.
class MessageServer : public QObject
{
    Q_OBJECT

public:
    struct Binding
    {
        QString address;                    // host name or IPv4 address; empty: all interfaces
        int port = 0;
        bool skipWhenNotPermitted = false;  // a port refused for lack of privilege is left out
    };

    // A binding as made: numeric IPv4 address ("0.0.0.0" for all interfaces) and port.
    struct Endpoint
    {
        QString address;
        int port = 0;
        QString text() const { return address + u':' + QString::number(port); }
        bool operator==(const Endpoint &) const = default;
    };

    struct Activation
    {
        bool ok = false;
        QString errorText;      // the system's text for the binding that could not be made
    };

    struct Limits
    {
        int maxConnections = 1024;
        int maxConnectionsPerAddress = 256;
        // From the moment a connection waits for a request until the request's header is in, and
        // for writing a reply.
        std::chrono::milliseconds requestTimeout{5000};
        // Request line and header fields together; a request line of 64 KiB still fits.
        int headerLimit = 80 * 1024;
        int bodyLimit = 16 * 1024;
        int highMark = 4096;      // pending work items above which requests get 503
        int threads = 2;
    };

    explicit MessageServer(Trace &trace, QObject *parent = nullptr);
    ~MessageServer() override;

    // Takes effect at the next activation (the high mark at once).
    void setLimits(const Limits &limits);
    Limits limits() const { return m_limits; }

    // Deactivates, then listens on every binding. Every binding is made before this returns; when
    // one cannot be made, none stays and the server is inactive. Identical bindings are made once.
    // A binding to a specific address whose port another binding already serves on all interfaces
    // needs no socket of its own (the system would refuse the pair); its address is still checked.
    Activation activate(const QList<Binding> &bindings);

    // Stops listening and closes every connection at once; work items already accepted are still
    // handed to the GUI thread.
    void deactivate();

    bool isActive() const { return m_network != nullptr; }
    QList<Endpoint> endpoints() const;
    // The bindings the last activation left out for lack of privilege ("ADDR:PORT").
    QStringList skipped() const { return m_skipped; }
    // Work items accepted but not yet handed to the GUI thread.
    int pendingWorkItems() const;

signals:
    // On the GUI thread, one per request that asked for something, in arrival order.
    // followedByMessage: the next work item is already waiting and is a plain message, so a
    // message spoken now would be cut off by it before it is heard.
    void requestReceived(const NetworkRequest &request, bool followedByMessage);

private:
    struct Network;

    Trace &m_trace;
    Limits m_limits;
    std::unique_ptr<MessageHandOver> m_handOver;
    std::unique_ptr<Network> m_network;
    QList<Endpoint> m_endpoints;
    QStringList m_skipped;
};
