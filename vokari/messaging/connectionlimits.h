#pragma once

#include <QtGlobal>

#include <netinet/in.h>

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class MessageConnection;

// The caps on the message server's open connections, in all and per address. When a cap is
// passed, the connection that has waited longest for its request gives way, so idle or dribbling
// clients cannot lock out a sender. Any network thread may call in.
class ConnectionLimits
{
public:
    ConnectionLimits(int maxConnections, int maxConnectionsPerAddress);

    // Registers a new connection, letting the longest waiters go as the caps demand.
    void admit(const std::shared_ptr<MessageConnection> &connection, in_addr_t peer);
    // From a connection's destructor.
    void forget(const MessageConnection *connection);
    // Out of descriptors or memory: the longest waiter makes room.
    void evictOldestWaiting();

private:
    struct Entry
    {
        std::weak_ptr<MessageConnection> connection;
        in_addr_t peer = 0;
    };
    using Open = std::unordered_map<const MessageConnection *, Entry>;

    std::shared_ptr<MessageConnection> takeOldestWaiting(std::optional<in_addr_t> peer);
    void dropLocked(Open::iterator it);

    const int m_maxConnections;
    const int m_maxConnectionsPerAddress;
    std::mutex m_mutex;
    Open m_open;
    std::unordered_map<in_addr_t, int> m_perAddress;
};
