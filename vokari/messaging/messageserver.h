#pragma once

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Trace;
namespace httplib {
struct Request;
struct Response;
}

// What one network request asks for. At most one field is set: a command wins over a voice
// command, which wins over a message.
struct NetworkRequest
{
    QString command;
    QString voiceCommand;    // spaces already removed
    QString message;

    bool isEmpty() const { return command.isEmpty() && voiceCommand.isEmpty() && message.isEmpty(); }
    bool operator==(const NetworkRequest &) const = default;
};

// Vokari's message server: plain HTTP on one or more bindings, every request answered at once on
// its connection thread with the fixed reply. The connection thread only takes the items out of
// the path; whatever they ask for is handed to the GUI thread as one work item (requestReceived),
// in the order the requests arrived, and the reply never waits for it.
//
// Requests from web pages are refused (403): any page a browser shows could otherwise make Vokari
// speak, run commands or relay behind the user's back. They are recognised by an Origin header or
// by Sec-Fetch-Site "cross-site" / "same-site"; programs send neither, and an address typed into
// the browser's address bar comes as Sec-Fetch-Site "none" and is served.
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

    explicit MessageServer(Trace &trace, QObject *parent = nullptr);
    ~MessageServer() override;

    // Deactivates, then listens on every binding. Every binding is made before this returns; when
    // one cannot be made, none stays and the server is inactive. A binding to a specific address
    // whose port another binding already serves on all interfaces needs no socket of its own
    // (the system would refuse the pair); its address is still checked.
    Activation activate(const QList<Binding> &bindings);

    // Stops listening and refuses further requests at once; work items already handed to the GUI
    // thread still arrive.
    void deactivate();

    bool isActive() const { return !m_listeners.empty(); }
    QList<Endpoint> endpoints() const;
    // The bindings the last activation left out for lack of privilege ("ADDR:PORT").
    QStringList skipped() const { return m_skipped; }

    // The items of a request target, the way the connection thread takes them.
    static NetworkRequest extractRequest(QByteArrayView target);

signals:
    // On the GUI thread, one per request that asked for something, in arrival order.
    void requestReceived(const NetworkRequest &request);

private:
    struct Listener;

    // Runs on a connection thread: sets the reply and hands the request's items to the GUI thread.
    void IdHTTPServer1CommandGet(Listener &listener, const httplib::Request &request, httplib::Response &response);
    void reapRetired(bool wait);

    Trace &m_trace;
    std::vector<std::unique_ptr<Listener>> m_listeners;
    std::vector<std::unique_ptr<Listener>> m_retired;
    QStringList m_skipped;
};
