#include "appchannelserver.h"

#include "appchannel.h"
#include "localsocket.h"
#include "systeminfo.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What one wake-up reads of a connection before its requests are handled: enough for the largest
// request, and one client's flood is still taken a piece at a time.
constexpr qint64 ReadBudget = 256 * 1024;
// Answers a client has left unread beyond what its socket holds; more, and it is let go.
constexpr qsizetype MaxUnsent = 64 * 1024;

} // namespace

// Per connection, owned by the server: the bytes not yet cut into requests, the answers not yet
// written, whether a request of this connection is being handled (a message box in the handler runs
// a nested event loop), and the deadline for the next request.
struct AppChannelServer::Connection : QObject
{
    Connection(qintptr socket, QObject *parent)
        : QObject(parent)
        , handle(socket)
        , reading(socket, QSocketNotifier::Read)
        , writing(socket, QSocketNotifier::Write)
    {
        writing.setEnabled(false);
        deadline.setSingleShot(true);
    }
    ~Connection() override { close(); }

    void close()
    {
        reading.setEnabled(false);
        writing.setEnabled(false);
        deadline.stop();
        LocalSocket::close(handle);
        handle = LocalSocket::NoHandle;
    }

    qintptr handle;
    QSocketNotifier reading;
    QSocketNotifier writing;
    AppChannel::RequestParser parser;
    QByteArray unsent;
    QTimer deadline;
    bool busy = false;
    bool ended = false;   // the peer has gone, or stopped sending
};

AppChannelServer::AppChannelServer(QObject *parent)
    : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(m_limits.watchIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &AppChannelServer::watchSocket);
    m_acceptAgain.setSingleShot(true);
    m_acceptAgain.setInterval(m_limits.watchIntervalMs);
    connect(&m_acceptAgain, &QTimer::timeout, this, [this] {
        if (m_accepting) {
            m_accepting->setEnabled(true);
            newConnection();
        }
    });
    connect(&m_folder, &QFileSystemWatcher::directoryChanged, this, &AppChannelServer::watchSocket);
}

AppChannelServer::~AppChannelServer()
{
    closeSocket();
}

void AppChannelServer::setLimits(const Limits &limits)
{
    m_limits = limits;
    m_retry.setInterval(limits.watchIntervalMs);
    m_acceptAgain.setInterval(limits.watchIntervalMs);
}

bool AppChannelServer::listen()
{
    const bool ok = openSocket();
    if (!m_nameTaken) {
        // Someone may delete the socket file, or put another in its place: each shows in the folder.
        const QString folder = QFileInfo(AppChannel::serverName()).absolutePath();
        if (!m_folder.directories().contains(folder))
            m_folder.addPath(folder);
        if (!ok)
            m_retry.start();
    }
    return ok;
}

bool AppChannelServer::openSocket()
{
    const QString name = AppChannel::serverName();
    if (LocalSocket::isAnswered(name, 200)) {
        m_nameTaken = true;
        m_error = u"Another receiver is listening on %1"_s.arg(name);
        return false;
    }
    closeSocket();
    // Nobody answers there: a file left behind by a run that crashed.
    QFile::remove(name);
    QString error;
    const qintptr listener = LocalSocket::listenAt(name, &error);
    if (listener == LocalSocket::NoHandle) {
        m_error = error;
        return false;
    }
    m_listener = listener;
    m_path = name;
    m_socketIdentity = fileIdentity(name);
    m_accepting = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
    connect(m_accepting.get(), &QSocketNotifier::activated, this, &AppChannelServer::newConnection);
    return true;
}

void AppChannelServer::closeSocket()
{
    m_acceptAgain.stop();
    m_accepting.reset();
    if (m_listener == LocalSocket::NoHandle)
        return;
    // Only our own file: another program may have put its socket under the name meanwhile.
    if (fileIdentity(m_path) == m_socketIdentity)
        QFile::remove(m_path);
    LocalSocket::close(m_listener);
    m_listener = LocalSocket::NoHandle;
}

void AppChannelServer::watchSocket()
{
    // Something changed in the folder, or a retry is due: if our socket file is gone or another
    // stands in its place, no sender can reach us any more.
    if (m_nameTaken || (isListening() && fileIdentity(m_path) == m_socketIdentity))
        return;
    if (openSocket())
        return;
    if (!m_nameTaken) {
        // Out of descriptors, say: nothing may change in the folder until it works again.
        m_retry.start();
        return;
    }
    m_retry.stop();
    m_folder.removePaths(m_folder.directories());
    emit nameTaken();
}

bool AppChannelServer::isListening() const
{
    return m_listener != LocalSocket::NoHandle;
}

QString AppChannelServer::serverName() const
{
    return isListening() ? m_path : AppChannel::serverName();
}

int AppChannelServer::clientCount() const
{
    return int(std::count_if(m_clients.cbegin(), m_clients.cend(), [](const QPointer<Connection> &c) { return !c.isNull(); }));
}

QString AppChannelServer::errorString() const
{
    return m_error;
}

void AppChannelServer::newConnection()
{
    while (m_accepting && m_accepting->isEnabled()) {
        LocalSocket::AcceptError error = LocalSocket::AcceptError::None;
        const qintptr socket = LocalSocket::accept(m_listener, &error);
        if (socket == LocalSocket::NoHandle) {
            // Out of descriptors the socket stays readable: accepting is paused, not retried at
            // once, and the senders wait in its queue meanwhile.
            if (error != LocalSocket::AcceptError::NoneWaiting) {
                m_accepting->setEnabled(false);
                m_acceptAgain.start();
            }
            return;
        }
        auto *connection = new Connection(socket, this);
        m_clients.removeAll(nullptr);
        m_clients.append(connection);
        // Over the cap, the client that has waited longest for its request goes; one whose
        // request is being handled stays.
        for (qsizetype i = 0; m_clients.size() > m_limits.maxClients && i < m_clients.size();) {
            Connection *oldest = m_clients[i].data();
            if (oldest && oldest != connection && !oldest->busy)
                drop(oldest);
            else
                ++i;
        }
        connect(&connection->reading, &QSocketNotifier::activated, this, [this, connection] { readRequests(connection); });
        connect(&connection->writing, &QSocketNotifier::activated, this, [this, connection] {
            answer(connection);
            if (connection->ended && !connection->busy)
                drop(connection);
        });
        connect(&connection->deadline, &QTimer::timeout, this, [this, connection] {
            if (connection->busy)
                connection->deadline.start(connection->deadline.interval());
            else
                drop(connection);
        });
        connection->deadline.start(m_limits.frameTimeoutMs);
        readRequests(connection);
    }
}

void AppChannelServer::readRequests(Connection *connection)
{
    if (connection->busy)
        return;
    char buffer[16 * 1024];
    for (qint64 taken = 0; taken < ReadBudget;) {
        const qint64 n = LocalSocket::readSome(connection->handle, buffer, sizeof buffer);
        if (n < 0)
            connection->ended = true;
        if (n <= 0)
            break;
        connection->parser.append(QByteArrayView(buffer, n));
        taken += n;
    }
    // While a request is handled, what follows waits in the socket: handled after it, in order.
    connection->busy = true;
    connection->reading.setEnabled(false);
    QPointer<Connection> guard(connection);
    while (auto request = connection->parser.next()) {
        connection->deadline.start(m_limits.frameTimeoutMs);
        connection->unsent += AppChannel::encodeReply();
        answer(connection);
        if (connection->unsent.size() > MaxUnsent)
            break;
        emit copyDataReceived(request->text);
        if (!guard)
            return;
    }
    connection->busy = false;
    if (connection->parser.failed() || connection->ended || connection->unsent.size() > MaxUnsent)
        drop(connection);
    else
        connection->reading.setEnabled(true);
}

void AppChannelServer::answer(Connection *connection)
{
    while (!connection->unsent.isEmpty()) {
        const qint64 n = LocalSocket::writeSome(connection->handle, connection->unsent.constData(), connection->unsent.size());
        if (n < 0) {
            connection->ended = true;
            connection->unsent.clear();
        }
        if (n <= 0)
            break;
        connection->unsent.remove(0, n);
    }
    connection->writing.setEnabled(!connection->unsent.isEmpty() && !connection->ended);
}

void AppChannelServer::drop(Connection *connection)
{
    m_clients.removeAll(connection);
    connection->close();
    connection->deleteLater();
}
