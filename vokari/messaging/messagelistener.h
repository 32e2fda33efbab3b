#pragma once

// Asio needs std::exchange and friends before its own headers with GCC 12 in C++20 mode.
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "messageserver.h"

#include <QString>

#include <memory>
#include <vector>

struct ConnectionShared;

// The message server's listening side: what a binding becomes, and the accept loop.

namespace listening {

// Bindings are IPv4, as the address box and the relay target expect.
inline const QString AllInterfaces = QStringLiteral("0.0.0.0");

struct Resolved
{
    QString address;     // numeric; AllInterfaces for an empty host
    QString errorText;   // set when the name could not be resolved
};
Resolved resolveIPv4(const QString &host);

// 0 when address belongs to this computer, else the error binding it gives.
int probeAddress(const QString &address);

// A listening socket, or the error that prevented it. SO_REUSEADDR only: with SO_REUSEPORT a
// second server could share the port without an error.
struct Bound
{
    int fd = -1;
    int error = 0;
};
Bound bindListener(const MessageServer::Endpoint &endpoint);

} // namespace listening

// Accepts connections on one listening socket and gives each to a network thread, the same one
// for connections whose packets arrive on the same processor; every thread has an event loop of
// its own, so a connection never waits on another thread.
class MessageListener : public std::enable_shared_from_this<MessageListener>
{
public:
    // own: the loop the socket is watched on; workers: the loops connections are served on.
    MessageListener(boost::asio::io_context &own, std::vector<boost::asio::io_context *> workers, int fd,
                    std::shared_ptr<ConnectionShared> shared);

    void accept();
    // On the listener's own loop.
    void close();

private:
    void onAccept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);
    std::size_t workerFor(boost::asio::ip::tcp::socket &socket);

    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_retry;
    std::vector<boost::asio::io_context *> m_workers;
    std::size_t m_next = 0;
    std::shared_ptr<ConnectionShared> m_shared;
};
