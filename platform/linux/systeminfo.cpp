/*
 * Answers Linux system questions for the rest of the program: an IPv4 address others can reach
 * this machine at, the version string, a raised open-file limit, and a file's identity.
 * localAddress prefers what the host name resolves to and falls back to the up, non-loopback
 * interfaces. A file's identity is its device and inode numbers, taken from a path or from an open
 * handle.
 */
#include "systeminfo.h"

#include <QFile>
#include <QList>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool isLoopback(in_addr address)
{
    return (ntohl(address.s_addr) >> 24) == 127;
}

QString dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &address, text, sizeof text))
        return {};
    return QString::fromLatin1(text);
}

QList<in_addr> hostNameAddresses()
{
    QList<in_addr> result;
    char name[256] = {};
    // One byte is held back so the name stays zero-terminated even when gethostname truncates it.
    if (gethostname(name, sizeof name - 1) != 0)
        return result;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0)
        return result;
    for (const addrinfo *entry = list; entry; entry = entry->ai_next)
        result.append(reinterpret_cast<const sockaddr_in *>(entry->ai_addr)->sin_addr);
    freeaddrinfo(list);
    return result;
}

QList<in_addr> interfaceAddresses()
{
    QList<in_addr> result;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return result;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        // Interfaces that are down or loopback could not be reached from another machine.
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        result.append(reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr);
    }
    freeifaddrs(list);
    return result;
}

} // namespace

QString localAddress()
{
    const QList<in_addr> named = hostNameAddresses();
    if (named.isEmpty())
        return {};
    for (const in_addr &address : named)
        if (!isLoopback(address))
            return dotted(address);
    // The name stands for this machine only as loopback; the message server would then be
    // reachable from nowhere else, so an address of a real interface serves better.
    const QList<in_addr> interfaces = interfaceAddresses();
    // When no interface qualifies, the name's loopback address is returned after all, rather than
    // nothing.
    return dotted(interfaces.isEmpty() ? named.first() : interfaces.first());
}

QString fileVersion()
{
    return QStringLiteral(VOKARI_VERSION);
}

void raiseOpenFileLimit()
{
    rlimit limit{};
    // Only the soft limit is raised, up to the hard limit, which needs no privilege. Failure is
    // ignored and the old limit stays.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

namespace {

QString identityText(const struct stat &status)
{
    // For example, device 2049 and inode 131 give "2049:131". Two paths naming the same file yield
    // equal text.
    return QString::number(quint64(status.st_dev)) + u':' + QString::number(quint64(status.st_ino));
}

} // namespace

QString fileIdentity(const QString &path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return identityText(status);
}

QString fileIdentity(const QFile &openFile)
{
    struct stat status{};
    if (openFile.handle() < 0 || ::fstat(openFile.handle(), &status) != 0)
        return {};
    return identityText(status);
}
