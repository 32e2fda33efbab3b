#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// An IPv4 or IPv6 address. IPv4 is held in its IPv4-mapped IPv6 form, so an address compares equal
// whichever of the two forms it was written in.
class IpAddress
{
public:
    // A numeric address: IPv4 in any form the resolver takes ("127.1" too), or IPv6.
    static std::optional<IpAddress> parse(const QString &text);
    // Every address of this computer's network interfaces, loopback included.
    static QList<IpAddress> own();

    bool isLoopback() const;
    // 0.0.0.0 or ::, which a server binds to listen on every address.
    bool isAny() const;
    bool operator==(const IpAddress &) const = default;

private:
    std::array<unsigned char, 16> m_bytes{};
};

// This computer's host name, as other programs on it see it.
QString hostName();
