#include "messageconnection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/read_size.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/rfc7230.hpp>

#include "messagehandover.h"
#include "wireformat.h"

#include <QByteArray>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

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

qint64 steadyNanoseconds(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The items of a request target, the way a network thread takes them.
NetworkRequest extractRequest(std::string_view target)
{
    const QByteArray path = decodeRequestPath(QByteArrayView(target.data(), qsizetype(target.size())));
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

RequestHead::RequestHead(std::string &target, int headerLimit, int bodyLimit)
    : m_target(target)
{
    header_limit(std::uint32_t(headerLimit));
    body_limit(std::uint64_t(bodyLimit));
    m_target.clear();
}

bool RequestHead::keepAlive() const
{
    if (m_version < 11)
        return m_connectionKeepAlive;
    return !m_connectionClose;
}

void RequestHead::on_request_impl(http::verb, string_view, string_view target, int version, error_code &)
{
    m_target.assign(target.data(), target.size());
    m_version = version;
}

void RequestHead::on_field_impl(http::field name, string_view nameText, string_view value, error_code &)
{
    if (name == http::field::origin) {
        m_hasOrigin = true;
    } else if (name == http::field::connection) {
        if (m_seenConnection)
            return;
        m_seenConnection = true;
        http::token_list tokens{value};   // exists() is not const
        m_connectionClose = tokens.exists("close");
        m_connectionKeepAlive = tokens.exists("keep-alive");
    } else if (!m_seenFetchSite && beast::iequals(nameText, "Sec-Fetch-Site")) {
        // Only browsers send it, so this path may allocate.
        m_seenFetchSite = true;
        const QByteArray site(value.data(), qsizetype(value.size()));
        m_foreignFetchSite = site.trimmed().toLower() != "none";
    }
}

MessageConnection::MessageConnection(net::ip::tcp::socket &&socket, std::shared_ptr<ConnectionShared> shared)
    : m_socket(std::move(socket))
    , m_timer(m_socket.get_executor())
    , m_buffer(std::size_t(shared->limits.headerLimit + shared->limits.bodyLimit + 4096))
    , m_shared(std::move(shared))
    , m_waitingSince(steadyNanoseconds(Clock::now()))
{
}

MessageConnection::~MessageConnection()
{
    m_shared->caps.forget(this);
}

void MessageConnection::start()
{
    net::dispatch(m_socket.get_executor(), [self = shared_from_this()] {
        beast::error_code ignored;
        self->m_socket.non_blocking(true, ignored);   // replies are written without waiting
        self->beginRequest();
        self->serve();
    });
}

void MessageConnection::evict()
{
    net::post(m_socket.get_executor(), [self = shared_from_this()] {
        beast::error_code ignored;
        self->m_socket.shutdown(net::ip::tcp::socket::shutdown_both, ignored);
        self->m_socket.close(ignored);
    });
}

void MessageConnection::setDeadline(Clock::time_point deadline)
{
    m_deadline = deadline;
    if (m_deadline < m_timerAt)
        armTimer(m_deadline);
}

void MessageConnection::armTimer(Clock::time_point at)
{
    m_timerAt = at;
    m_timer.expires_at(at);
    // The timer alone does not keep the connection: once nothing is read or written, it ends.
    m_timer.async_wait([weak = weak_from_this()](beast::error_code ec) {
        if (ec)
            return;   // set anew, or the connection is gone
        if (const auto self = weak.lock())
            self->onTimer();
    });
}

void MessageConnection::onTimer()
{
    m_timerAt = Clock::time_point::max();
    if (Clock::now() < m_deadline)
        return armTimer(m_deadline);
    // Ends the read or write under way; its handler sees the error and lets the connection go.
    beast::error_code ignored;
    m_socket.close(ignored);
}

void MessageConnection::beginRequest()
{
    const auto now = Clock::now();
    m_waitingSince.store(steadyNanoseconds(now), std::memory_order_relaxed);
    m_head.emplace(m_target, m_shared->limits.headerLimit, m_shared->limits.bodyLimit);
    setDeadline(now + m_shared->limits.requestTimeout);
}

// Requests that are already in the buffer (pipelined) are answered one after another here, without
// a round through the event loop; a handler is only needed when a read or a write has to wait.
void MessageConnection::serve()
{
    for (;;) {
        beast::error_code ec;
        if (!parseBuffered(ec)) {
            const std::size_t size = beast::read_size(m_buffer, 64 * 1024);
            if (size > 0)
                return readMore(size);
            ec = http::error::buffer_overflow;
        }
        if (!answer(ec))
            return;
    }
}

bool MessageConnection::parseBuffered(beast::error_code &ec)
{
    while (m_buffer.size() > 0) {
        m_buffer.consume(m_head->put(m_buffer.data(), ec));
        if (ec == http::error::need_more) {
            ec = {};
            return false;
        }
        if (ec || m_head->is_done())
            return true;
    }
    return false;
}

void MessageConnection::readMore(std::size_t size)
{
    m_socket.asyncRead(shared_from_this(), m_buffer.prepare(size));
}

void MessageConnection::onRead(const beast::error_code &error, std::size_t n)
{
    beast::error_code ec = error;
    m_buffer.commit(n);
    if (ec == net::error::eof) {
        // The client has finished sending: what it sent must be a whole request by now.
        if (m_head->got_some()) {
            ec = {};
            m_head->put_eof(ec);
        } else {
            ec = http::error::end_of_stream;
        }
        if (answer(ec))
            serve();
        return;
    }
    if (!ec)
        serve();
}

bool MessageConnection::answer(beast::error_code ec)
{
    m_waitingSince.store(NotWaiting, std::memory_order_relaxed);
    if (ec == http::error::end_of_stream) {
        beast::error_code ignored;
        m_socket.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
        return false;
    }
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
        return reply(431, false);
    if (ec == http::error::body_limit)
        return reply(413, false);
    if (ec && ec.category() == http::make_error_code(http::error::bad_method).category())
        return reply(400, false);
    if (ec)
        return false;   // time-out, reset, closed by eviction or switch-off

    const bool keepAlive = m_head->keepAlive();
    if (m_head->fromWebPage())
        return reply(403, keepAlive);
    MessageHandOver &handOver = m_shared->handOver;
    if (handOver.looksFull())
        return reply(503, keepAlive);
    // The item is queued before the reply leaves: a sender that waits for its 200 before sending
    // the next message, on another connection and so maybe another thread, keeps its order.
    NetworkRequest items = extractRequest(m_head->target());
    if (items.isEmpty())
        return reply(200, keepAlive);
    bool owed = false;
    const bool taken = handOver.offer(std::move(items), MessageHandOver::Wake::Later, owed);
    if (owed) {
        // Runs once the requests this turn of the loop brought are answered.
        net::post(m_socket.get_executor(), [shared = m_shared] { shared->handOver.wakeOwed(); });
    }
    return reply(taken ? 200 : 503, keepAlive);
}

bool MessageConnection::reply(int status, bool keepAlive)
{
    // The reply nearly always fits into the socket's send buffer: one write, no handler.
    const std::string &text = replyText(status, keepAlive);
    beast::error_code ec;
    const std::size_t sent = m_socket.write_some(net::buffer(text), ec);
    if (!ec && sent == text.size())
        return replied(keepAlive);
    if (ec && ec != net::error::would_block)
        return false;
    setDeadline(Clock::now() + m_shared->limits.requestTimeout);
    net::async_write(m_socket, net::buffer(text.data() + sent, text.size() - sent),
                     [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                         if (!error && self->replied(keepAlive))
                             self->serve();
                     });
    return false;
}

bool MessageConnection::replied(bool keepAlive)
{
    if (!keepAlive) {
        lingerAndClose();
        return false;
    }
    beginRequest();
    return true;
}

// Closing a socket that still has unread bytes resets the connection, and the reset can destroy
// the reply before the client reads it. So the sending side is shut and whatever the client still
// sends is read and dropped, for a short while at most.
void MessageConnection::lingerAndClose()
{
    if (!m_lingering) {
        m_lingering = true;
        beast::error_code ignored;
        m_socket.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
        setDeadline(Clock::now() + std::chrono::seconds(1));
    }
    m_buffer.clear();
    m_socket.async_read_some(m_buffer.prepare(16 * 1024), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (!ec)
            self->lingerAndClose();
    });
}
