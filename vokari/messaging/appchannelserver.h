#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The receiving end of the application channel (see appchannel.h): the local socket "Vokari",
// open to this user only, for the program's whole run. Each request is answered with 2017 as
// soon as its text has arrived, whatever becomes of the text, and then handed on.
class AppChannelServer : public QObject
{
    Q_OBJECT

public:
    explicit AppChannelServer(QObject *parent = nullptr);
    ~AppChannelServer() override;

    // Starts listening. A socket file left behind by a crashed run is replaced; one that a live
    // receiver answers on is not. False with errorString() when the channel cannot be opened.
    bool listen();
    bool isListening() const;
    QString serverName() const;
    QString errorString() const;

signals:
    // On the GUI thread, inside the sender's request.
    void copyDataReceived(const QString &text);

private:
    struct Connection;

    void newConnection();
    void readRequests(QLocalSocket *socket, Connection *connection);

    QLocalServer *m_server;
    QString m_error;
};
