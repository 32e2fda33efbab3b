/*
 * Holds every address as sixteen bytes. An IPv4 address is kept in the IPv4-mapped IPv6 form: the
 * ::ffff: prefix, then its four bytes. Parsed text and the host's interface addresses therefore
 * share one layout, which the loopback and any-address checks compare. parse() takes the
 * resolver's numeric IPv4 forms and IPv6 text, own() lists the interface addresses, and hostName()
 * reads the host's name.
 */
#include "ipaddress.h"

#include <QByteArray>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The first twelve bytes of an IPv4-mapped IPv6 address; the IPv4 address itself fills bytes 12 to
// 15.
constexpr std::array<unsigned char, 12> MappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

} // namespace

std::optional<IpAddress> IpAddress::parse(const QString &text)
{
    // inet_aton stops at the first blank and takes what came before: a text with a blank in it
    // names no address.
    const QByteArray bytes = text.toLatin1();
    // Only non-empty ASCII text without blanks reaches the C parsers; anything else names no
    // address.
    if (bytes.isEmpty() || text.size() != bytes.size() || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace() || c.unicode() > 0x7f; }))
        return std::nullopt;
    IpAddress address;
    in_addr v4{};
    in6_addr v6{};
    // inet_aton, as the resolver does for a numeric name: "127.1" and "0x7f.1" reach 127.0.0.1 too.
    if (inet_aton(bytes.constData(), &v4) != 0) {
        std::memcpy(address.m_bytes.data(), MappedPrefix.data(), MappedPrefix.size());
        std::memcpy(address.m_bytes.data() + 12, &v4.s_addr, 4);
        return address;
    }
    if (inet_pton(AF_INET6, bytes.constData(), &v6) == 1) {
        std::memcpy(address.m_bytes.data(), &v6, 16);
        return address;
    }
    return std::nullopt;
}

QList<IpAddress> IpAddress::own()
{
    QList<IpAddress> result;
    ifaddrs *list = nullptr;
    // A failed interface query gives an empty list, not an error.
    if (getifaddrs(&list) != 0)
        return result;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // An interface entry may have no address, and then its ifa_addr is null.
        if (!entry->ifa_addr)
            continue;
        IpAddress address;
        if (entry->ifa_addr->sa_family == AF_INET) {
            std::memcpy(address.m_bytes.data(), MappedPrefix.data(), MappedPrefix.size());
            std::memcpy(address.m_bytes.data() + 12, &reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr, 4);
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            std::memcpy(address.m_bytes.data(), &reinterpret_cast<const sockaddr_in6 *>(entry->ifa_addr)->sin6_addr, 16);
        } else {
            // Addresses of any other family are skipped.
            continue;
        }
        // Entries are appended one by one, so an address listed for several interfaces appears
        // once for each of them.
        result.append(address);
    }
    freeifaddrs(list);
    return result;
}

bool IpAddress::isLoopback() const
{
    if (std::memcmp(m_bytes.data(), MappedPrefix.data(), MappedPrefix.size()) == 0)
        return m_bytes[12] == 127;
    static constexpr std::array<unsigned char, 16> v6Loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return m_bytes == v6Loopback;
}

bool IpAddress::isAny() const
{
    static constexpr std::array<unsigned char, 16> v6Any{};
    if (std::memcmp(m_bytes.data(), MappedPrefix.data(), MappedPrefix.size()) == 0)
        return std::memcmp(m_bytes.data() + 12, v6Any.data(), 4) == 0;
    return m_bytes == v6Any;
}

QString hostName()
{
    char name[256] = {};
    // Passing one byte less than the buffer keeps its final zero, so the name stays terminated
    // even when gethostname truncates it.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}
