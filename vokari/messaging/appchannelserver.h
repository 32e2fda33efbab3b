#pragma once

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// The receiving end of the application channel (see appchannel.h): the local socket "Vokari",
// open to this user only, for the program's whole run. Each request is answered with 2017 as
// soon as its text has arrived, whatever becomes of the text, and then handed on.
//
// The channel holds up under misbehaving clients: a client must complete each request within a
// time-out, requests above 1 MiB end the connection, a client that leaves its answers unread is let
// go, and only so many clients stay connected (the one that has waited longest gives way to a new
// one). Out of descriptors, the channel stops accepting for a while and then goes on. When the
// socket file is lost (deleted, or another put in its place), it is made anew. The socket's folder
// is watched for that (inotify), so nothing wakes while the channel is idle.
class AppChannelServer : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        int maxClients = 64;
        int frameTimeoutMs = 3000;     // to complete a request, counted from the last one
        int watchIntervalMs = 1000;    // how soon a socket that could not be made anew, or accepting
                                       // after running out of descriptors, is tried again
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
    void closeSocket();
    void watchSocket();
    void newConnection();
    void readRequests(Connection *connection);
    void answer(Connection *connection);
    void drop(Connection *connection);

    qintptr m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_accepting;
    QString m_path;                // the socket file while listening
    QFileSystemWatcher m_folder;   // the socket's folder: a lost socket file shows up here
    QTimer m_retry;                // while the socket cannot be made anew
    QTimer m_acceptAgain;          // while out of descriptors
    Limits m_limits;
    QList<QPointer<Connection>> m_clients;   // each a child of its socket; oldest first
    QString m_error;
    QString m_socketIdentity;   // the socket file as we made it
    bool m_nameTaken = false;
};
