#include "messagelistener.h"

#include "messageconnection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace listening {

namespace {

sockaddr_in socketAddress(const MessageServer::Endpoint &endpoint)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(quint16(endpoint.port));
    ::inet_pton(AF_INET, endpoint.address.toLatin1().constData(), &sa.sin_addr);
    return sa;
}

} // namespace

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

} // namespace listening

MessageListener::MessageListener(net::io_context &own, std::vector<net::io_context *> workers, int fd,
                                 std::shared_ptr<ConnectionShared> shared)
    : m_acceptor(own, tcp::v4(), fd)
    , m_retry(own)
    , m_workers(std::move(workers))
    , m_shared(std::move(shared))
{
}

void MessageListener::accept()
{
    m_acceptor.async_accept([self = shared_from_this()](boost::system::error_code ec, tcp::socket socket) {
        self->onAccept(ec, std::move(socket));
    });
}

// Connections whose packets arrive on the same processor go to the same thread. On loopback that
// is the processor the sending thread ran on, so a sender's connections share a network thread
// that only it wakes, and the scheduler can keep the two on one processor: a request and its
// reply then need no wake-up across processors. Where the system cannot tell, threads take turns.
std::size_t MessageListener::workerFor(tcp::socket &socket)
{
    if (m_workers.size() == 1)
        return 0;
    int cpu = -1;
    socklen_t size = sizeof cpu;
    if (::getsockopt(socket.native_handle(), SOL_SOCKET, SO_INCOMING_CPU, &cpu, &size) == 0 && cpu >= 0)
        return std::size_t(cpu) % m_workers.size();
    m_next = (m_next + 1) % m_workers.size();
    return m_next;
}

void MessageListener::close()
{
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    m_retry.cancel();
}

void MessageListener::onAccept(boost::system::error_code ec, tcp::socket socket)
{
    if (ec == net::error::operation_aborted || !m_acceptor.is_open())
        return;
    if (ec) {
        // Out of descriptors or memory: make room and try again shortly instead of spinning.
        m_shared->caps.evictOldestWaiting();
        m_retry.expires_after(std::chrono::milliseconds(50));
        m_retry.async_wait([self = shared_from_this()](boost::system::error_code waitError) {
            if (!waitError)
                self->accept();
        });
        return;
    }
    net::io_context &worker = *m_workers[workerFor(socket)];
    if (&worker != &m_acceptor.get_executor().context()) {
        // Accepted on the listener's loop; served from now on by the other one.
        tcp::socket moved(worker);
        const int fd = socket.release(ec);
        if (!ec)
            moved.assign(tcp::v4(), fd, ec);
        if (ec) {
            if (fd >= 0)
                ::close(fd);
            return accept();
        }
        socket = std::move(moved);
    }
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    const auto remote = socket.remote_endpoint(ignored);
    const in_addr_t peer = remote.address().is_v4() ? remote.address().to_v4().to_uint() : 0;
    auto connection = std::make_shared<MessageConnection>(std::move(socket), m_shared);
    m_shared->caps.admit(connection, peer);
    connection->start();
    accept();
}
