#pragma once

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLocalServer;
class QLocalSocket;

// The receiving end of the application channel (see appchannel.h): the local socket "Vokari",
// open to this user only, for the program's whole run. Each request is answered with 2017 as
// soon as its text has arrived, whatever becomes of the text, and then handed on.
//
// The channel holds up under misbehaving clients: a client must complete each request within a
// time-out, requests above 1 MiB end the connection, and only so many clients stay connected (the
// one that has waited longest gives way to a new one). When the socket is lost (the system ran out
// of descriptors and the server closed, or the file was deleted), it is made anew. The socket's
// folder is watched for that (inotify), so nothing wakes while the channel is idle.
class AppChannelServer : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        int maxClients = 64;
        int frameTimeoutMs = 3000;     // to complete a request, counted from the last one
        int watchIntervalMs = 1000;    // how soon a socket that could not be made anew is tried again
    };

    explicit AppChannelServer(QObject *parent = nullptr);
    ~AppChannelServer() override;

    void setLimits(const Limits &limits);

    // Starts listening, and keeps the socket listening from now on. A socket file left behind by
    // a crashed run is replaced; one that a live receiver answers on is not (nameTaken() is then
    // true). False with errorString() when the channel cannot be opened.
    bool listen();
    bool isListening() const;
    bool isNameTaken() const { return m_nameTaken; }
    QString serverName() const;
    QString errorString() const;
    int clientCount() const;

signals:
    // On the GUI thread, inside the sender's request.
    void copyDataReceived(const QString &text);
    // The socket was lost and another program now listens on the name: this channel is closed.
    void nameTaken();

private:
    struct Connection;

    bool openSocket();
    void watchSocket();
    void newConnection();
    void readRequests(QLocalSocket *socket, Connection *connection);

    QLocalServer *m_server;
    QFileSystemWatcher m_folder;   // the socket's folder: a lost socket file shows up here
    QTimer m_retry;                // while the socket cannot be made anew
    Limits m_limits;
    QList<QPointer<Connection>> m_clients;   // each a child of its socket; oldest first
    QString m_error;
    QString m_socketIdentity;   // the socket file as we made it
    bool m_nameTaken = false;
};
