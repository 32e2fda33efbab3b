#include "appchannelserver.h"

#include "appchannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

using namespace Qt::StringLiterals;

// Per connection, owned by its socket: the bytes not yet cut into requests, and whether a request
// of this connection is being handled (a message box in the handler runs a nested event loop).
struct AppChannelServer::Connection : QObject
{
    explicit Connection(QObject *parent)
        : QObject(parent)
    {
    }
    AppChannel::RequestParser parser;
    bool busy = false;
};

AppChannelServer::AppChannelServer(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &AppChannelServer::newConnection);
}

AppChannelServer::~AppChannelServer() = default;

bool AppChannelServer::listen()
{
    const QString name = AppChannel::serverName();
    // Listening with access options replaces whatever file has the name, a live receiver's too.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(200)) {
        m_error = u"Another receiver is listening on %1"_s.arg(name);
        return false;
    }
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        m_error = m_server->errorString();
        return false;
    }
    return true;
}

bool AppChannelServer::isListening() const
{
    return m_server->isListening();
}

QString AppChannelServer::serverName() const
{
    return m_server->fullServerName();
}

QString AppChannelServer::errorString() const
{
    return m_error;
}

void AppChannelServer::newConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        auto *connection = new Connection(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, connection] { readRequests(socket, connection); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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
