/*
 * Wraps Unix-domain stream sockets for the LocalSocket namespace, in two styles. The listening
 * side (listenAt, accept, readSome, writeSome, close) works on non-blocking descriptors and
 * reports "nothing now" as a distinct result rather than blocking. The client side (isAnswered,
 * deliver) connects in blocking mode and bounds every wait with a time limit, using SO_SNDTIMEO
 * for connect and send. Both sides name the socket through UnixAddress, which reaches paths too
 * long for sun_path by way of a /proc/self/fd entry for their folder.
 */
#include "localsocket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace LocalSocket {

namespace {

// A socket address for a path. A path too long for sun_path (a test's deep temporary folder, say)
// is reached through an open handle of its folder, so nothing is cut short.
class UnixAddress
{
public:
    explicit UnixAddress(const QString &path)
    {
        m_address.sun_family = AF_UNIX;
        QByteArray bytes = QFile::encodeName(path);
        // Example: a 150-byte path whose folder opens as descriptor 7 becomes "/proc/self/fd/7/"
        // followed by the file name, which fits as long as that name is short.
        if (bytes.size() >= qsizetype(sizeof m_address.sun_path)) {
            const QFileInfo info(path);
            m_folder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (m_folder < 0)
                return;
            bytes = "/proc/self/fd/" + QByteArray::number(m_folder) + '/' + QFile::encodeName(info.fileName());
            if (bytes.size() >= qsizetype(sizeof m_address.sun_path)) {
                errno = ENAMETOOLONG;
                return;
            }
        }
        // Filled on the stack, where the fortified copy knows the field's size and checks it.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One extra byte is copied to include the NUL that QByteArray keeps after its data. The
        // size checks above guarantee that this NUL still lands inside sun_path.
        std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()) + 1);
        m_address = address;
        // An empty path leaves the address invalid, so callers refuse it before creating a socket.
        m_valid = !bytes.isEmpty();
    }
    // The /proc path refers to m_folder by number, so the descriptor must remain open until
    // connect or bind has used the address. Both callers therefore keep the UnixAddress alive
    // across that call.
    ~UnixAddress()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    // Copying is disabled because a copy would close the same folder descriptor a second time.
    UnixAddress(const UnixAddress &) = delete;
    UnixAddress &operator=(const UnixAddress &) = delete;

    bool valid() const { return m_valid; }
    const sockaddr *get() const { return reinterpret_cast<const sockaddr *>(&m_address); }
    socklen_t size() const { return socklen_t(sizeof m_address); }

private:
    sockaddr_un m_address{};
    int m_folder = -1;
    bool m_valid = false;
};

// The limit is split into seconds and microseconds; for example, 2500 ms becomes 2 s and 500000
// µs. The result of setsockopt is not checked.
void setSendTimeout(int socket, qint64 ms)
{
    timeval limit{};
    limit.tv_sec = time_t(ms / 1000);
    limit.tv_usec = suseconds_t(ms % 1000 * 1000);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// A blocking connection to path, or -1 with errno. A full queue of the listener is waited for at
// most timeoutMs (then EAGAIN).
int connectBlocking(const QString &path, int timeoutMs)
{
    const UnixAddress address(path);
    if (!address.valid())
        return -1;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    // A zero timeval means no limit at all, so timeouts of 0 or less are raised to 1 ms to keep
    // the connect bounded.
    setSendTimeout(socket, qMax(timeoutMs, 1));
    int result = ::connect(socket, address.get(), address.size());
    // After an interrupted connect the connection may already be in place. The retry then fails
    // with EISCONN, which the next test accepts as success.
    while (result != 0 && errno == EINTR)
        result = ::connect(socket, address.get(), address.size());
    if (result != 0 && errno != EISCONN) {
        // errno is saved across close so the caller sees connect's error, not anything close might
        // set.
        const int error = errno;
        ::close(socket);
        errno = error;
        return -1;
    }
    return socket;
}

} // namespace

// EAGAIN means a listener exists but its queue stayed full for the whole timeout, which still
// counts as answered. Any other failure, such as no socket file or a refused connection, gives
// false.
bool isAnswered(const QString &path, int timeoutMs)
{
    const int socket = connectBlocking(path, timeoutMs);
    if (socket >= 0) {
        ::close(socket);
        return true;
    }
    return errno == EAGAIN;
}

Handle listenAt(const QString &path, QString *error)
{
    // errno is read first, before QString formatting can change it, producing text such as "Cannot
    // listen on <path>: <reason>". NoHandle is returned whether or not the caller asked for the
    // text.
    const auto fail = [&](const char *what) {
        const int code = errno;
        if (error)
            *error = QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(what), path, QString::fromLocal8Bit(std::strerror(code)));
        return NoHandle;
    };
    const UnixAddress address(path);
    if (!address.valid())
        return fail("Cannot name the socket");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return fail("Cannot make a socket for");
    // The file is made with the socket's own mode: set before binding, no other user can ever
    // connect, not even in the moment between bind() and a chmod().
    if (::fchmod(socket, S_IRUSR | S_IWUSR) != 0 || ::bind(socket, address.get(), address.size()) != 0
        || ::listen(socket, SOMAXCONN) != 0) {
        // fail runs before close so the message reports the error from fchmod, bind or listen
        // rather than one from close.
        const Handle none = fail("Cannot listen on");
        ::close(socket);
        return none;
    }
    return socket;
}

// error must not be null, since it is written on every path. EINTR and ECONNABORTED (a client that
// left before being taken) simply retry. Accepted sockets are non-blocking, like the listener.
Handle accept(Handle listener, AcceptError *error)
{
    while (true) {
        const int socket = ::accept4(int(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket >= 0) {
            *error = AcceptError::None;
            return socket;
        }
        switch (errno) {
        case EINTR:
        case ECONNABORTED:
            continue;
        case EAGAIN:
            *error = AcceptError::NoneWaiting;
            break;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            *error = AcceptError::OutOfDescriptors;
            break;
        default:
            *error = AcceptError::Other;
            break;
        }
        return NoHandle;
    }
}

// Returns the byte count when data arrived, 0 when nothing is waiting yet, and -1 when the peer
// has closed (recv gives 0) or an error occurred.
qint64 readSome(Handle socket, char *data, qint64 size)
{
    while (true) {
        const ssize_t n = ::recv(int(socket), data, size_t(size), MSG_DONTWAIT);
        if (n > 0)
            return n;
        if (n == 0)
            return -1;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN ? 0 : -1;
    }
}

// Returns 0 when the send buffer is full. MSG_NOSIGNAL makes a vanished peer produce EPIPE and
// therefore -1, instead of raising SIGPIPE.
qint64 writeSome(Handle socket, const char *data, qint64 size)
{
    while (true) {
        const ssize_t n = ::send(int(socket), data, size_t(size), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN ? 0 : -1;
    }
}

// Negative handles are ignored, so NoHandle may be passed without a check.
void close(Handle socket)
{
    if (socket >= 0)
        ::close(int(socket));
}

// Sends the whole request within handOverMs and then waits up to replyMs for the socket to become
// readable, without reading anything. The return value only says whether every byte was handed
// over.
bool deliver(const QString &path, QByteArrayView request, int connectMs, int handOverMs, int replyMs)
{
    const int socket = connectBlocking(path, connectMs);
    if (socket < 0)
        return false;
    // A long text takes a while to hand over; only the wait for the answer is short.
    const QDeadlineTimer handOver(handOverMs);
    qsizetype done = 0;
    while (done < request.size()) {
        // The send timeout is reset to the time remaining before each send, so blocking sends
        // together never pass the deadline. Example: with handOverMs 5000 and 3200 ms already
        // spent, the next send may block for at most 1800 ms.
        const qint64 left = handOver.remainingTime();
        if (left <= 0)
            break;
        setSendTimeout(socket, left);
        const ssize_t n = ::send(socket, request.data() + done, size_t(request.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A send that made no progress, or failed with anything other than EINTR, ends the loop;
        // handedOver then comes out false.
        if (n <= 0)
            break;
        done += n;
    }
    const bool handedOver = done == request.size();
    if (handedOver) {
        const QDeadlineTimer reply(replyMs);
        pollfd readable{socket, POLLIN, 0};
        // The outcome of poll is not used; the wait only gives the receiver time to take the
        // request before the socket closes. Each retry after a signal uses the remaining time, not
        // the full replyMs.
        while (::poll(&readable, 1, int(reply.remainingTime())) < 0 && errno == EINTR) {
        }
    }
    ::close(socket);
    return handedOver;
}

} // namespace LocalSocket
