#pragma once

// Asio needs std::exchange and friends before its own headers with GCC 12 in C++20 mode.
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/version.hpp>

#include <memory>

// Reads a stream socket as nginx does: a read that returns less than it asked for has emptied the
// socket, so the next read waits for the poller to report new data instead of trying at once.
//
// Asio cannot be told that. Its own read tries the socket first whenever the poller has reported
// it since the last empty read, and a client that waits for its reply has sent nothing yet, so
// that try fails every time; waiting for readability instead re-arms the descriptor with
// epoll_ctl. Either way a request cost a system call for nothing, a third of the network
// threads' calls. This operation sits in Asio's own reactor queue and tells it that a short read
// exhausted the socket, which Asio then remembers until the next edge.
//
// It relies on the reactor's internal interface, which is stable from Boost 1.74 until 1.84
// changed start_op; elsewhere it falls back to Asio's ordinary read.
#if defined(BOOST_ASIO_HAS_EPOLL) && !defined(BOOST_ASIO_HAS_IO_URING_AS_DEFAULT) && BOOST_VERSION >= 107400 \
    && BOOST_VERSION < 108400
#define VOKARI_EDGE_READ 1
#include <boost/asio/detail/reactor.hpp>
#include <boost/asio/detail/reactor_op.hpp>
#endif

// A TCP socket whose reads wait for the next edge after a short read. One read at a time. Owner
// must be a std::enable_shared_from_this with
//   void onRead(const boost::system::error_code &, std::size_t);
// and is kept alive while a read is pending.
template <typename Owner>
class EdgeReadSocket final : public boost::asio::ip::tcp::socket
{
public:
    explicit EdgeReadSocket(boost::asio::ip::tcp::socket &&socket)
        : boost::asio::ip::tcp::socket(std::move(socket))
#ifdef VOKARI_EDGE_READ
        , m_op(*this)
#endif
    {
    }

    void asyncRead(std::shared_ptr<Owner> owner, boost::asio::mutable_buffer into)
    {
#ifdef VOKARI_EDGE_READ
        m_op.start(std::move(owner), into);
#else
        async_read_some(into, [owner = std::move(owner)](const boost::system::error_code &ec, std::size_t n) {
            owner->onRead(ec, n);
        });
#endif
    }

private:
#ifdef VOKARI_EDGE_READ
    using reactor_op = boost::asio::detail::reactor_op;

    class Op final : public reactor_op
    {
    public:
        explicit Op(EdgeReadSocket &socket)
            : reactor_op(boost::system::error_code(), &Op::perform, &Op::complete)
            , m_socket(socket)
            , m_reactor(boost::asio::use_service<boost::asio::detail::reactor>(
                  boost::asio::query(socket.get_executor(), boost::asio::execution::context)))
        {
        }

        void start(std::shared_ptr<Owner> owner, boost::asio::mutable_buffer into)
        {
            m_owner = std::move(owner);
            m_into = into;
            ec_ = {};
            bytes_transferred_ = 0;
            auto &impl = m_socket.impl_.get_implementation();
            // Continuation: false; speculative: true, so a read that may find data is made at once.
            m_reactor.start_op(boost::asio::detail::reactor::read_op, impl.socket_, impl.reactor_data_, this,
                               false, true);
        }

    private:
        static status perform(reactor_op *base)
        {
            Op *op = static_cast<Op *>(base);
            const int fd = op->m_socket.impl_.get_implementation().socket_;
            for (;;) {
                const ssize_t n = ::recv(fd, op->m_into.data(), op->m_into.size(), MSG_DONTWAIT);
                if (n >= 0) {
                    op->bytes_transferred_ = std::size_t(n);
                    if (n == 0 && op->m_into.size() > 0)
                        op->ec_ = boost::asio::error::eof;
                    // Short: the socket is empty now, and the next data will be reported.
                    return std::size_t(n) < op->m_into.size() ? done_and_exhausted : done;
                }
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return not_done;
                op->ec_ = boost::system::error_code(errno, boost::asio::error::get_system_category());
                return done;
            }
        }

        // owner is null when the loop is destroyed with the read pending: then nothing is called.
        static void complete(void *owner, boost::asio::detail::scheduler_operation *base,
                             const boost::system::error_code &, std::size_t)
        {
            Op *op = static_cast<Op *>(base);
            std::shared_ptr<Owner> keep = std::move(op->m_owner);
            if (owner && keep)
                keep->onRead(op->ec_, op->bytes_transferred_);
        }

        EdgeReadSocket &m_socket;
        boost::asio::detail::reactor &m_reactor;
        std::shared_ptr<Owner> m_owner;
        boost::asio::mutable_buffer m_into;
    };

    Op m_op;
#endif
};
