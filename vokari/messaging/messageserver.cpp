// httplib first: it must not see Qt's keyword macros.
#include <httplib.h>

#include "messageserver.h"

#include "trace.h"
#include "wireformat.h"

#include <QJsonArray>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const char FixedReply[] = "Vokari : Your message has been sent.";
const QString AllInterfaces = u"0.0.0.0"_s;

struct Resolved
{
    QString address;
    QString errorText;   // set when the name could not be resolved
};

// Bindings are IPv4, as the address box and the relay target expect.
Resolved resolveIPv4(const QString &host)
{
    if (host.isEmpty())
        return {AllInterfaces, {}};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int rc = ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (rc != 0 || !found)
        return {{}, QString::fromLocal8Bit(::gai_strerror(rc))};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr, text, sizeof text);
    ::freeaddrinfo(found);
    return {QString::fromLatin1(text), {}};
}

// 0 when address belongs to this computer, else the error binding it gives.
int probeAddress(const QString &address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.toLatin1().constData(), &sa.sin_addr);
    const int error = ::bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

bool fromWebPage(const httplib::Request &request)
{
    if (request.has_header("Origin"))
        return true;
    QByteArray site = QByteArray::fromStdString(request.get_header_value("Sec-Fetch-Site")).trimmed().toLower();
    return site == "cross-site" || site == "same-site";
}

} // namespace

struct MessageServer::Listener
{
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> serving{true};
    std::atomic<bool> finished{false};
    int socket = -1;   // the listening socket, seen by the socket-options hook
    Endpoint endpoint;
};

MessageServer::MessageServer(Trace &trace, QObject *parent)
    : QObject(parent)
    , m_trace(trace)
{
}

MessageServer::~MessageServer()
{
    deactivate();
    reapRetired(true);
}

NetworkRequest MessageServer::extractRequest(QByteArrayView target)
{
    const QString path = decodeRequestPath(target);
    NetworkRequest request;
    request.command = extractMarked(path, MarkerPair::Command);
    if (!request.command.isEmpty())
        return request;
    request.voiceCommand = extractMarked(path, MarkerPair::VoiceCommand);
    if (!request.voiceCommand.isEmpty())
        return request;
    request.message = extractMarked(path, MarkerPair::Message);
    return request;
}

MessageServer::Activation MessageServer::activate(const QList<Binding> &bindings)
{
    deactivate();
    reapRetired(false);
    m_skipped.clear();

    QList<Endpoint> wanted;
    for (const Binding &binding : bindings) {
        const Resolved resolved = resolveIPv4(binding.address);
        if (!resolved.errorText.isEmpty())
            return {false, resolved.errorText};
        wanted.append({resolved.address, binding.port});
    }

    std::vector<std::unique_ptr<Listener>> made;
    const auto giveUp = [&made](int error) {
        // Bound but not yet listening: httplib would keep these sockets open.
        for (const auto &listener : made)
            ::close(listener->socket);
        return Activation{false, qt_error_string(error)};
    };

    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const Endpoint &endpoint = wanted[i];
        const Binding &binding = bindings[i];
        if (endpoint.port < 0 || endpoint.port > 65535)
            return giveUp(EINVAL);
        const bool servedByAllInterfaces =
            endpoint.address != AllInterfaces
            && std::any_of(wanted.cbegin(), wanted.cend(), [&](const Endpoint &other) {
                   return other.address == AllInterfaces && other.port == endpoint.port;
               });
        if (servedByAllInterfaces) {
            if (const int error = probeAddress(endpoint.address))
                return giveUp(error);
            continue;
        }

        auto listener = std::make_unique<Listener>();
        listener->endpoint = endpoint;
        Listener *l = listener.get();
        l->server.set_address_family(AF_INET);
        l->server.set_tcp_nodelay(true);
        l->server.set_keep_alive_timeout(1);
        // SO_REUSEADDR only: httplib's default adds SO_REUSEPORT, which would let a second server
        // share the port without an error.
        l->server.set_socket_options([l](socket_t sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            l->socket = sock;
        });
        l->server.set_pre_routing_handler([this, l](const httplib::Request &request, httplib::Response &response) {
            IdHTTPServer1CommandGet(*l, request, response);
            return httplib::Server::HandlerResponse::Handled;
        });

        errno = 0;
        if (!l->server.bind_to_port(endpoint.address.toStdString(), endpoint.port)) {
            const int error = errno ? errno : EADDRNOTAVAIL;
            if (error == EACCES && binding.skipWhenNotPermitted) {
                m_skipped.append(endpoint.text());
                continue;
            }
            return giveUp(error);
        }
        // httplib listens with a backlog of 5; bursts of senders deserve more.
        ::listen(l->socket, SOMAXCONN);
        made.push_back(std::move(listener));
    }

    QStringList texts;
    for (auto &listener : made) {
        Listener *l = listener.get();
        l->thread = std::thread([l] {
            l->server.listen_after_bind();
            l->finished = true;
        });
        // stop() only works once the accept loop runs.
        while (!l->server.is_running() && !l->finished)
            std::this_thread::yield();
        texts.append(l->endpoint.text());
        m_listeners.push_back(std::move(listener));
    }

    if (m_skipped.isEmpty()) {
        m_trace.write(u"server"_s, {{u"state"_s, u"on"_s}, {u"bindings"_s, QJsonArray::fromStringList(texts)}});
    } else {
        m_trace.write(u"server"_s, {{u"state"_s, u"on"_s},
                                    {u"bindings"_s, QJsonArray::fromStringList(texts)},
                                    {u"skipped"_s, QJsonArray::fromStringList(m_skipped)}});
    }
    return {true, {}};
}

void MessageServer::deactivate()
{
    if (m_listeners.empty())
        return;
    for (auto &listener : m_listeners) {
        listener->serving = false;
        listener->server.stop();
    }
    // The connection threads end on their own within the keep-alive time; nothing here waits for
    // them, so the GUI thread never waits on a connection.
    for (auto &listener : m_listeners)
        m_retired.push_back(std::move(listener));
    m_listeners.clear();
    m_trace.write(u"server"_s, {{u"state"_s, u"off"_s}});
}

QList<MessageServer::Endpoint> MessageServer::endpoints() const
{
    QList<Endpoint> result;
    for (const auto &listener : m_listeners)
        result.append(listener->endpoint);
    return result;
}

void MessageServer::reapRetired(bool wait)
{
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        if (wait || (*it)->finished) {
            (*it)->thread.join();
            it = m_retired.erase(it);
        } else {
            ++it;
        }
    }
}

void MessageServer::IdHTTPServer1CommandGet(Listener &listener, const httplib::Request &request,
                                            httplib::Response &response)
{
    // A connection kept open past the switch-off gets no answer of the message server.
    if (!listener.serving) {
        response.status = 503;
        response.set_header("Connection", "close");
        return;
    }
    if (fromWebPage(request)) {
        response.status = 403;
        response.set_content("Forbidden", "text/plain");
        return;
    }
    // The reply is fixed before anything is done, whatever the path asks for.
    response.status = 200;
    response.set_content(FixedReply, "text/plain; charset=utf-8");

    const NetworkRequest items = extractRequest(request.target);
    if (items.isEmpty())
        return;
    QMetaObject::invokeMethod(this, [this, items] { emit requestReceived(items); }, Qt::QueuedConnection);
}
