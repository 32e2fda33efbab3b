#pragma once

// Asio needs std::exchange and friends before its own headers with GCC 12 in C++20 mode.
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>

#include "connectionlimits.h"
#include "edgeread.h"
#include "messageserver.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class MessageHandOver;

// What the connections of one activation share; it outlives every one of them.
struct ConnectionShared
{
    ConnectionShared(const MessageServer::Limits &l, MessageHandOver &h)
        : limits(l)
        , handOver(h)
        , caps(l.maxConnections, l.maxConnectionsPerAddress)
    {
    }

    const MessageServer::Limits limits;
    MessageHandOver &handOver;
    ConnectionLimits caps;
};

// The head of one request, as far as the server looks at it: the target, whether a web page sent
// it and whether the connection stays open. Nothing else is kept, so reading a request allocates
// nothing once the connection's buffers have grown to its size; a body is read and dropped.
class RequestHead : public boost::beast::http::basic_parser<true>
{
public:
    RequestHead(std::string &target, int headerLimit, int bodyLimit);

    std::string_view target() const { return m_target; }
    bool fromWebPage() const { return m_hasOrigin || m_foreignFetchSite; }
    // Decided by the first Connection field alone, as HTTP/1.0 and 1.1 each read it.
    bool keepAlive() const;

private:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;

    void on_request_impl(boost::beast::http::verb, string_view, string_view target, int version,
                         error_code &) override;
    void on_response_impl(int, string_view, int, error_code &) override {}
    void on_field_impl(boost::beast::http::field name, string_view nameText, string_view value,
                       error_code &) override;
    void on_header_impl(error_code &) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t> &, error_code &) override {}
    std::size_t on_body_impl(string_view body, error_code &) override { return body.size(); }
    void on_chunk_header_impl(std::uint64_t, string_view, error_code &) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code &) override { return body.size(); }
    void on_finish_impl(error_code &) override {}

    std::string &m_target;     // the connection's, so its capacity is kept from request to request
    int m_version = 11;
    bool m_hasOrigin = false;
    bool m_seenFetchSite = false;
    bool m_foreignFetchSite = false;
    bool m_seenConnection = false;
    bool m_connectionClose = false;
    bool m_connectionKeepAlive = false;
};

// One client connection of the message server, served on one network thread. Each request is
// answered at once with a fixed reply written in one piece; what it asks for goes to the hand-over
// queue. Every request must arrive whole within the request deadline, and so must every reply
// leave; a connection that misses it is closed.
class MessageConnection : public std::enable_shared_from_this<MessageConnection>
{
public:
    static constexpr qint64 NotWaiting = std::numeric_limits<qint64>::max();

    MessageConnection(boost::asio::ip::tcp::socket &&socket, std::shared_ptr<ConnectionShared> shared);
    ~MessageConnection();

    // Starts reading requests, on the socket's own thread.
    void start();
    // From any thread: the connection gives way to a newer one.
    void evict();
    // Since when (steady clock, ns) it has waited for a request; NotWaiting while it has one.
    qint64 waitingSince() const { return m_waitingSince.load(std::memory_order_relaxed); }
    // The socket's read has ended.
    void onRead(const boost::system::error_code &ec, std::size_t n);

private:
    using Clock = std::chrono::steady_clock;

    void beginRequest();
    void serve();
    // True when a whole request is in (or reading it failed: ec); false when more must be read.
    bool parseBuffered(boost::beast::error_code &ec);
    void readMore(std::size_t size);
    // Answers the request just read, or the way reading it failed. True when the next request may
    // be served at once; false when the connection ends or waits for a handler.
    bool answer(boost::beast::error_code ec);
    bool reply(int status, bool keepAlive);
    bool replied(bool keepAlive);
    void lingerAndClose();

    // The deadline moves with every request while the timer stays put: it is only set anew when
    // the deadline comes sooner, or when it fires early and finds the deadline moved on.
    void setDeadline(Clock::time_point deadline);
    void armTimer(Clock::time_point at);
    void onTimer();

    EdgeReadSocket<MessageConnection> m_socket;
    boost::asio::steady_timer m_timer;
    Clock::time_point m_deadline = Clock::time_point::max();
    Clock::time_point m_timerAt = Clock::time_point::max();
    boost::beast::flat_buffer m_buffer;
    std::string m_target;
    std::optional<RequestHead> m_head;
    std::shared_ptr<ConnectionShared> m_shared;
    std::atomic<qint64> m_waitingSince;
    bool m_lingering = false;
};
