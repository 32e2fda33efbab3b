// Asio needs std::exchange and friends before its own headers with GCC 12 in C++20 mode.
#include <utility>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "messageserver.h"

#include "messagehandover.h"

#include "trace.h"
#include "wireformat.h"

#include <QJsonArray>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

namespace {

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

sockaddr_in socketAddress(const MessageServer::Endpoint &endpoint)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(quint16(endpoint.port));
    ::inet_pton(AF_INET, endpoint.address.toLatin1().constData(), &sa.sin_addr);
    return sa;
}

// 0 when address belongs to this computer, else the error binding it gives.
int probeAddress(const QString &address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const sockaddr_in sa = socketAddress({address, 0});
    const int error = ::bind(fd, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// A listening socket, or the error that prevented it. SO_REUSEADDR only: with SO_REUSEPORT a
// second server could share the port without an error.
struct Bound
{
    int fd = -1;
    int error = 0;
};

Bound bindListener(const MessageServer::Endpoint &endpoint)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return {-1, errno};
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const sockaddr_in sa = socketAddress(endpoint);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(fd);
        return {-1, error};
    }
    return {fd, 0};
}

// Replies are fixed texts, built once: a network thread writes them without allocating.
const std::string &replyText(int status, bool keepAlive)
{
    struct Texts
    {
        std::string texts[6][2];
        Texts()
        {
            const std::pair<int, const char *> replies[6] = {
                {200, "Vokari : Your message has been sent."},
                {400, "Bad Request"},
                {403, "Forbidden"},
                {413, "Payload Too Large"},
                {431, "Request Header Fields Too Large"},
                {503, "Busy: the message was not delivered."},
            };
            const char *reasons[6] = {"OK", "Bad Request", "Forbidden", "Payload Too Large",
                                      "Request Header Fields Too Large", "Service Unavailable"};
            for (int i = 0; i < 6; ++i) {
                for (int k = 0; k < 2; ++k) {
                    const std::string body = replies[i].second;
                    texts[i][k] = "HTTP/1.1 " + std::to_string(replies[i].first) + ' ' + reasons[i]
                                  + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                                  + std::to_string(body.size())
                                  + (k ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n") + body;
                }
            }
        }
    };
    static const Texts all;
    int row = 0;
    switch (status) {
    case 200: row = 0; break;
    case 400: row = 1; break;
    case 403: row = 2; break;
    case 413: row = 3; break;
    case 431: row = 4; break;
    default: row = 5; break;
    }
    return all.texts[row][keepAlive ? 1 : 0];
}

template<class Fields>
bool fromWebPage(const Fields &fields)
{
    if (fields.find(http::field::origin) != fields.end())
        return true;
    const auto site = fields.find("Sec-Fetch-Site");
    if (site == fields.end())
        return false;
    QByteArray value(site->value().data(), qsizetype(site->value().size()));
    return value.trimmed().toLower() != "none";
}

qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr qint64 NotWaiting = std::numeric_limits<qint64>::max();

// The items of a request target, the way a network thread takes them.
NetworkRequest extractRequest(QByteArrayView target)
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

} // namespace

namespace {

class Session;

// What the sessions of one activation share: the limits, the hand-over and the register of open
// connections that the caps are counted on.
struct Shared
{
    MessageServer::Limits limits;
    MessageHandOver *handOver = nullptr;   // the server's; it outlives every network thread

    std::mutex mutex;
    struct Entry
    {
        std::weak_ptr<Session> session;
        in_addr_t peer = 0;
    };
    std::unordered_map<const Session *, Entry> open;
    std::unordered_map<in_addr_t, int> perAddress;

    void admit(const std::shared_ptr<Session> &session, in_addr_t peer);
    void forget(const Session *session);
    void evictOldestWaiting();

private:
    std::shared_ptr<Session> takeOldestWaiting(std::optional<in_addr_t> peer);
    void dropLocked(std::unordered_map<const Session *, Entry>::iterator it);
};

class Session : public std::enable_shared_from_this<Session>
{
public:
    Session(tcp::socket &&socket, std::shared_ptr<Shared> shared)
        : m_stream(std::move(socket))
        , m_buffer(std::size_t(shared->limits.headerLimit + shared->limits.bodyLimit + 4096))
        , m_shared(std::move(shared))
    {
    }

    ~Session() { m_shared->forget(this); }

    void start()
    {
        net::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->readRequest(); });
    }

    // From any thread: the connection gives way to a newer one.
    void evict()
    {
        net::post(m_stream.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            self->m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
            self->m_stream.close();
        });
    }

    qint64 waitingSince() const { return m_waitingSince.load(std::memory_order_relaxed); }

private:
    void readRequest()
    {
        m_waitingSince.store(steadyNow(), std::memory_order_relaxed);
        m_parser.emplace();
        m_parser->header_limit(std::uint32_t(m_shared->limits.headerLimit));
        m_parser->body_limit(std::uint64_t(m_shared->limits.bodyLimit));
        m_stream.expires_after(m_shared->limits.requestTimeout);
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec)
    {
        m_waitingSince.store(NotWaiting, std::memory_order_relaxed);
        if (ec == http::error::end_of_stream) {
            beast::error_code ignored;
            m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            return reply(431, false);
        if (ec == http::error::body_limit)
            return reply(413, false);
        if (ec && ec.category() == http::make_error_code(http::error::bad_method).category())
            return reply(400, false);
        if (ec)
            return;   // time-out, reset, closed by eviction or switch-off

        const auto &request = m_parser->get();
        const bool keepAlive = request.keep_alive();
        if (fromWebPage(request))
            return reply(403, keepAlive);
        if (m_shared->handOver->looksFull())
            return reply(503, keepAlive);
        const std::string_view target(request.target().data(), request.target().size());
        NetworkRequest items = extractRequest(QByteArrayView(target.data(), qsizetype(target.size())));
        if (items.isEmpty())
            return reply(200, keepAlive);
        reply(m_shared->handOver->offer(std::move(items)) ? 200 : 503, keepAlive);
    }

    void reply(int status, bool keepAlive)
    {
        const std::string &text = replyText(status, keepAlive);
        m_stream.expires_after(m_shared->limits.requestTimeout);
        net::async_write(m_stream, net::buffer(text),
                         [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                             if (ec)
                                 return;
                             if (keepAlive)
                                 self->readRequest();   // pipelined requests are read from the buffer
                             else
                                 self->lingerAndClose();
                         });
    }

    // Closing a socket that still has unread bytes resets the connection, and the reset can
    // destroy the reply before the client reads it. So the sending side is shut and whatever the
    // client still sends is read and dropped, for a short while at most.
    void lingerAndClose()
    {
        if (!m_lingering) {
            m_lingering = true;
            beast::error_code ignored;
            m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
            m_stream.expires_after(std::chrono::seconds(1));
        }
        m_buffer.clear();
        m_stream.async_read_some(m_buffer.prepare(16 * 1024),
                                 [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                     if (!ec)
                                         self->lingerAndClose();
                                 });
    }

    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::shared_ptr<Shared> m_shared;
    std::atomic<qint64> m_waitingSince{steadyNow()};
    bool m_lingering = false;
};

void Shared::admit(const std::shared_ptr<Session> &session, in_addr_t peer)
{
    std::vector<std::shared_ptr<Session>> victims;
    {
        const std::lock_guard lock(mutex);
        open[session.get()] = {session, peer};
        ++perAddress[peer];
        while (perAddress[peer] > limits.maxConnectionsPerAddress) {
            auto victim = takeOldestWaiting(peer);
            if (!victim)
                break;
            victims.push_back(std::move(victim));
        }
        while (int(open.size()) > limits.maxConnections) {
            auto victim = takeOldestWaiting(std::nullopt);
            if (!victim)
                break;
            victims.push_back(std::move(victim));
        }
    }
    for (const auto &victim : victims)
        victim->evict();
}

void Shared::forget(const Session *session)
{
    const std::lock_guard lock(mutex);
    if (const auto it = open.find(session); it != open.end())
        dropLocked(it);
}

void Shared::evictOldestWaiting()
{
    std::shared_ptr<Session> victim;
    {
        const std::lock_guard lock(mutex);
        victim = takeOldestWaiting(std::nullopt);
    }
    if (victim)
        victim->evict();
}

std::shared_ptr<Session> Shared::takeOldestWaiting(std::optional<in_addr_t> peer)
{
    auto oldest = open.end();
    qint64 since = NotWaiting;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (peer && it->second.peer != *peer)
            continue;
        const auto session = it->second.session.lock();
        if (!session)
            continue;
        if (const qint64 s = session->waitingSince(); s < since) {
            since = s;
            oldest = it;
        }
    }
    if (oldest == open.end())
        return nullptr;
    auto session = oldest->second.session.lock();
    dropLocked(oldest);
    return session;
}

void Shared::dropLocked(std::unordered_map<const Session *, Entry>::iterator it)
{
    if (const auto count = perAddress.find(it->second.peer); count != perAddress.end() && --count->second <= 0)
        perAddress.erase(count);
    open.erase(it);
}

class Listener : public std::enable_shared_from_this<Listener>
{
public:
    Listener(net::io_context &context, int fd, std::shared_ptr<Shared> shared)
        : m_context(context)
        , m_acceptor(context, tcp::v4(), fd)
        , m_retry(context)
        , m_shared(std::move(shared))
    {
    }

    void accept()
    {
        m_acceptor.async_accept(net::make_strand(m_context),
                                [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
                                    self->onAccept(ec, std::move(socket));
                                });
    }

    void close()
    {
        beast::error_code ignored;
        m_acceptor.close(ignored);
        m_retry.cancel();
    }

private:
    void onAccept(beast::error_code ec, tcp::socket socket)
    {
        if (ec == net::error::operation_aborted || !m_acceptor.is_open())
            return;
        if (ec) {
            // Out of descriptors or memory: make room and try again shortly instead of spinning.
            m_shared->evictOldestWaiting();
            m_retry.expires_after(std::chrono::milliseconds(50));
            m_retry.async_wait([self = shared_from_this()](beast::error_code waitError) {
                if (!waitError)
                    self->accept();
            });
            return;
        }
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        const auto remote = socket.remote_endpoint(ignored);
        const in_addr_t peer = remote.address().is_v4() ? remote.address().to_v4().to_uint() : 0;
        auto session = std::make_shared<Session>(std::move(socket), m_shared);
        m_shared->admit(session, peer);
        session->start();
        accept();
    }

    net::io_context &m_context;
    tcp::acceptor m_acceptor;
    net::steady_timer m_retry;
    std::shared_ptr<Shared> m_shared;
};

} // namespace

// One activation: the sockets, the network threads and the connections they serve. Destroying it
// closes every socket; the threads never wait for the GUI thread, so joining them is quick.
struct MessageServer::Network
{
    explicit Network(std::shared_ptr<Shared> s)
        : shared(std::move(s))
        , context(shared->limits.threads)
    {
    }

    ~Network()
    {
        for (const auto &listener : listeners)
            net::post(context, [listener] { listener->close(); });
        context.stop();
        for (std::thread &thread : threads)
            thread.join();
        listeners.clear();
    }

    std::shared_ptr<Shared> shared;
    net::io_context context;
    std::vector<std::shared_ptr<Listener>> listeners;
    std::vector<std::thread> threads;
};

MessageServer::MessageServer(Trace &trace, QObject *parent)
    : QObject(parent)
    , m_trace(trace)
    , m_handOver(std::make_unique<MessageHandOver>(this, [this](const NetworkRequest &request, bool followedByMessage) {
        emit requestReceived(request, followedByMessage);
    }))
{
    m_handOver->setHighMark(m_limits.highMark);
}

MessageServer::~MessageServer()
{
    deactivate();
}

void MessageServer::setLimits(const Limits &limits)
{
    m_limits = limits;
    m_handOver->setHighMark(limits.highMark);
}

int MessageServer::pendingWorkItems() const
{
    return m_handOver->size();
}

MessageServer::Activation MessageServer::activate(const QList<Binding> &bindings)
{
    deactivate();
    m_skipped.clear();

    QList<Endpoint> wanted;
    QList<bool> skippable;
    for (const Binding &binding : bindings) {
        const Resolved resolved = resolveIPv4(binding.address);
        if (!resolved.errorText.isEmpty())
            return {false, resolved.errorText};
        const Endpoint endpoint{resolved.address, binding.port};
        if (const qsizetype same = wanted.indexOf(endpoint); same >= 0) {
            // Asked twice (an empty address on the HTTP port): one socket serves both.
            skippable[same] = skippable[same] && binding.skipWhenNotPermitted;
            continue;
        }
        wanted.append(endpoint);
        skippable.append(binding.skipWhenNotPermitted);
    }

    std::vector<int> made;
    QList<Endpoint> madeEndpoints;
    const auto giveUp = [&made](int error) {
        for (const int fd : made)
            ::close(fd);
        return Activation{false, qt_error_string(error)};
    };

    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const Endpoint &endpoint = wanted[i];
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
        const Bound bound = bindListener(endpoint);
        if (bound.fd < 0) {
            if (bound.error == EACCES && skippable[i]) {
                m_skipped.append(endpoint.text());
                continue;
            }
            return giveUp(bound.error);
        }
        made.push_back(bound.fd);
        madeEndpoints.append(endpoint);
    }

    auto shared = std::make_shared<Shared>();
    shared->limits = m_limits;
    shared->limits.threads = qMax(1, m_limits.threads);
    shared->handOver = m_handOver.get();

    m_network = std::make_unique<Network>(shared);
    for (const int fd : made) {
        auto listener = std::make_shared<Listener>(m_network->context, fd, shared);
        listener->accept();
        m_network->listeners.push_back(std::move(listener));
    }
    for (int i = 0; i < shared->limits.threads; ++i)
        m_network->threads.emplace_back([context = &m_network->context] {
            ::pthread_setname_np(::pthread_self(), "vokari-net");
            context->run();
        });
    m_endpoints = madeEndpoints;

    QStringList texts;
    for (const Endpoint &endpoint : std::as_const(m_endpoints))
        texts.append(endpoint.text());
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
    if (!m_network)
        return;
    m_network.reset();
    m_endpoints.clear();
    m_trace.write(u"server"_s, {{u"state"_s, u"off"_s}});
}

QList<MessageServer::Endpoint> MessageServer::endpoints() const
{
    return m_endpoints;
}
