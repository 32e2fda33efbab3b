// Asio needs std::exchange and friends before its own headers with GCC 12 in C++20 mode.
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "messageserver.h"

#include "messageconnection.h"
#include "messagehandover.h"
#include "messagelistener.h"

#include "trace.h"

#include <QJsonArray>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace net = boost::asio;

// One activation: the sockets, the network threads and the connections they serve. Each thread
// runs an event loop of its own; the first also watches the listening sockets. Destroying it
// closes every socket; the threads never wait for the GUI thread, so joining them is quick.
struct MessageServer::Network
{
    explicit Network(std::shared_ptr<ConnectionShared> s)
        : shared(std::move(s))
    {
        for (int i = 0; i < shared->limits.threads; ++i)
            loops.push_back(std::make_unique<net::io_context>(1));
    }

    ~Network()
    {
        for (const auto &listener : listeners)
            net::post(*loops.front(), [listener] { listener->close(); });
        for (const auto &loop : loops)
            loop->stop();
        for (std::thread &thread : threads)
            thread.join();
        listeners.clear();
        // The listeners' loop first: a connection it accepted but has not handed on yet belongs
        // to another loop, which must still be there.
        loops.clear();
    }

    std::vector<net::io_context *> workers() const
    {
        std::vector<net::io_context *> result;
        for (const auto &loop : loops)
            result.push_back(loop.get());
        return result;
    }

    std::shared_ptr<ConnectionShared> shared;
    std::vector<std::unique_ptr<net::io_context>> loops;
    std::vector<std::shared_ptr<MessageListener>> listeners;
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
        const listening::Resolved resolved = listening::resolveIPv4(binding.address);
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
            endpoint.address != listening::AllInterfaces
            && std::any_of(wanted.cbegin(), wanted.cend(), [&](const Endpoint &other) {
                   return other.address == listening::AllInterfaces && other.port == endpoint.port;
               });
        if (servedByAllInterfaces) {
            if (const int error = listening::probeAddress(endpoint.address))
                return giveUp(error);
            continue;
        }
        const listening::Bound bound = listening::bindListener(endpoint);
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

    Limits limits = m_limits;
    limits.threads = qMax(1, m_limits.threads);
    m_network = std::make_unique<Network>(std::make_shared<ConnectionShared>(limits, *m_handOver));
    for (const int fd : made) {
        auto listener = std::make_shared<MessageListener>(*m_network->loops.front(), m_network->workers(), fd,
                                                          m_network->shared);
        listener->accept();
        m_network->listeners.push_back(std::move(listener));
    }
    for (const auto &loop : m_network->loops)
        m_network->threads.emplace_back([loop = loop.get()] {
            ::pthread_setname_np(::pthread_self(), "vokari-net");
            // Kept running while it has nothing to do: connections come from the listeners' loop.
            const auto guard = net::make_work_guard(*loop);
            loop->run();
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
    // A network thread may have stopped before it woke the GUI thread for its last requests.
    m_handOver->wakeOwed();
    m_endpoints.clear();
    m_trace.write(u"server"_s, {{u"state"_s, u"off"_s}});
}

QList<MessageServer::Endpoint> MessageServer::endpoints() const
{
    return m_endpoints;
}
