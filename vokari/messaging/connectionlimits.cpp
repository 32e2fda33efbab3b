/*
 * Tracks open connections by pointer, with a count per peer address, under one mutex. admit
 * registers a connection, then while a cap is exceeded takes out the connection with the smallest
 * waitingSince, first among the same peer's connections and then among all. forget drops an entry
 * unless eviction already did.
 */
#include "connectionlimits.h"

#include "messageconnection.h"

ConnectionLimits::ConnectionLimits(int maxConnections, int maxConnectionsPerAddress)
    : m_maxConnections(maxConnections)
    , m_maxConnectionsPerAddress(maxConnectionsPerAddress)
{
}

void ConnectionLimits::admit(const std::shared_ptr<MessageConnection> &connection, in_addr_t peer)
{
    // Declared outside the locked scope so that when a victim's last reference goes, its
    // destructor's forget runs after the mutex is released instead of locking it again.
    std::vector<std::shared_ptr<MessageConnection>> victims;
    {
        const std::lock_guard lock(m_mutex);
        m_open[connection.get()] = {connection, peer};
        ++m_perAddress[peer];
        // Connections busy with a request are never chosen, so if none of the peer's connections
        // is waiting the loop stops and the cap stays exceeded.
        while (m_perAddress[peer] > m_maxConnectionsPerAddress) {
            auto victim = takeOldestWaiting(peer);
            if (!victim)
                break;
            victims.push_back(std::move(victim));
        }
        while (int(m_open.size()) > m_maxConnections) {
            auto victim = takeOldestWaiting(std::nullopt);
            if (!victim)
                break;
            victims.push_back(std::move(victim));
        }
    }
    for (const auto &victim : victims)
        victim->evict();
}

void ConnectionLimits::forget(const MessageConnection *connection)
{
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_open.find(connection); it != m_open.end())
        dropLocked(it);
}

void ConnectionLimits::evictOldestWaiting()
{
    std::shared_ptr<MessageConnection> victim;
    {
        const std::lock_guard lock(m_mutex);
        victim = takeOldestWaiting(std::nullopt);
    }
    if (victim)
        victim->evict();
}

std::shared_ptr<MessageConnection> ConnectionLimits::takeOldestWaiting(std::optional<in_addr_t> peer)
{
    auto oldest = m_open.end();
    qint64 since = MessageConnection::NotWaiting;
    for (auto it = m_open.begin(); it != m_open.end(); ++it) {
        if (peer && it->second.peer != *peer)
            continue;
        const auto connection = it->second.connection.lock();
        if (!connection)
            continue;
        // Starting from NotWaiting with a strict less-than skips busy connections; on a tie the
        // first in map order wins.
        if (const qint64 s = connection->waitingSince(); s < since) {
            since = s;
            oldest = it;
        }
    }
    if (oldest == m_open.end())
        return nullptr;
    auto connection = oldest->second.connection.lock();
    dropLocked(oldest);
    return connection;
}

void ConnectionLimits::dropLocked(Open::iterator it)
{
    // Erasing at zero keeps addresses with no connection left out of the map.
    if (const auto count = m_perAddress.find(it->second.peer); count != m_perAddress.end() && --count->second <= 0)
        m_perAddress.erase(count);
    m_open.erase(it);
}
