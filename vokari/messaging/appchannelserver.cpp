#include "appchannelserver.h"

#include "appchannel.h"
#include "systeminfo.h"


#include <algorithm>
#include <QLocalServer>
#include <QFileInfo>
#include <QLocalSocket>

using namespace Qt::StringLiterals;

// Per connection, owned by its socket: the bytes not yet cut into requests, whether a request of
// this connection is being handled (a message box in the handler runs a nested event loop), and
// the deadline for the next request.
struct AppChannelServer::Connection : QObject
{
    explicit Connection(QObject *parent)
        : QObject(parent)
    {
        deadline.setSingleShot(true);
    }
    AppChannel::RequestParser parser;
    QTimer deadline;
    bool busy = false;
};

AppChannelServer::AppChannelServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(m_limits.maxClients);
    connect(m_server, &QLocalServer::newConnection, this, &AppChannelServer::newConnection);
    m_retry.setSingleShot(true);
    m_retry.setInterval(m_limits.watchIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &AppChannelServer::watchSocket);
    connect(&m_folder, &QFileSystemWatcher::directoryChanged, this, &AppChannelServer::watchSocket);
}

AppChannelServer::~AppChannelServer() = default;

void AppChannelServer::setLimits(const Limits &limits)
{
    m_limits = limits;
    m_server->setMaxPendingConnections(limits.maxClients);
    m_retry.setInterval(limits.watchIntervalMs);
}

bool AppChannelServer::listen()
{
    const bool ok = openSocket();
    if (!m_nameTaken) {
        // A server that could not accept (out of descriptors) closes and removes its file; someone
        // may also delete the file, or put another in its place: each shows in the folder.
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
    // Listening with access options replaces whatever file has the name, a live receiver's too.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(200)) {
        m_nameTaken = true;
        m_error = u"Another receiver is listening on %1"_s.arg(name);
        return false;
    }
    m_server->close();
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        m_error = m_server->errorString();
        return false;
    }
    m_socketIdentity = fileIdentity(m_server->fullServerName());
    return true;
}

void AppChannelServer::watchSocket()
{
    // Something changed in the folder, or a retry is due: if our socket file is gone or another
    // stands in its place, no sender can reach us any more.
    if (m_nameTaken || (m_server->isListening() && fileIdentity(m_server->fullServerName()) == m_socketIdentity))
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
    return m_server->isListening();
}

QString AppChannelServer::serverName() const
{
    return m_server->isListening() ? m_server->fullServerName() : AppChannel::serverName();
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
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        auto *connection = new Connection(socket);
        m_clients.removeAll(nullptr);
        m_clients.append(connection);
        // Over the cap, the client that has waited longest for its request goes; one whose
        // request is being handled stays.
        for (qsizetype i = 0; m_clients.size() > m_limits.maxClients && i < m_clients.size();) {
            Connection *oldest = m_clients[i].data();
            if (oldest && oldest != connection && !oldest->busy) {
                m_clients.removeAt(i);
                auto *oldSocket = static_cast<QLocalSocket *>(oldest->parent());
                oldSocket->abort();
                oldSocket->deleteLater();
            } else {
                ++i;
            }
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, connection] { readRequests(socket, connection); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(&connection->deadline, &QTimer::timeout, socket, [socket, connection] {
            if (connection->busy)
                connection->deadline.start(connection->deadline.interval());
            else
                socket->abort();
        });
        connection->deadline.start(m_limits.frameTimeoutMs);
        if (socket->bytesAvailable() > 0)
            readRequests(socket, connection);
    }
}

void AppChannelServer::readRequests(QLocalSocket *socket, Connection *connection)
{
    if (socket->bytesAvailable() > 0)
        connection->parser.append(socket->readAll());
    if (connection->busy)
        return;   // the outer call goes on with what has arrived meanwhile
    connection->busy = true;
    QPointer<QLocalSocket> guard(socket);
    while (auto request = connection->parser.next()) {
        connection->deadline.start(m_limits.frameTimeoutMs);
        socket->write(AppChannel::encodeReply());
        socket->flush();
        emit copyDataReceived(request->text);
        if (!guard)
            return;
        // Bytes that arrived while the handler ran a nested event loop.
        if (socket->bytesAvailable() > 0)
            connection->parser.append(socket->readAll());
    }
    connection->busy = false;
    if (connection->parser.failed())
        socket->abort();
}
