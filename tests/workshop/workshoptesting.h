#pragma once

// Fakes shared by the workshop's tests: message boxes as texts, and a receiver on the local
// channel that collects what arrives.

#include "appchannel.h"
#include "dialogs.h"
#include "recordingdialogs.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Stands in for Vokari's end of the local channel: answers each request with 2017 and keeps its
// text. Listens only once listen() is called, so a test can also show "Vokari not running".
class LocalReceiver
{
public:
    LocalReceiver() { m_server.setSocketOptions(QLocalServer::UserAccessOption); }

    QString path() const { return m_dir.filePath(QStringLiteral("Vokari")); }

    bool listen()
    {
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                auto parser = std::make_shared<AppChannel::RequestParser>();
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, parser] {
                    parser->append(socket->readAll());
                    while (const auto request = parser->next()) {
                        texts.append(request->text);
                        socket->write(AppChannel::encodeReply());
                    }
                });
                QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return m_server.listen(path());
    }

    QStringList texts;

private:
    QTemporaryDir m_dir;
    QLocalServer m_server;
};
