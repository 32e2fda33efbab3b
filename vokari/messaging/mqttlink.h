#pragma once

#include "messagehandover.h"
#include "mqttclient.h"
#include "mqttsettings.h"

#include <QObject>
#include <QSet>
#include <QString>

class Dialogs;
class Trace;

// Vokari as one more client of an MQTT broker, beside the three receiving modes. Messages on this
// computer's topics and on the topics for all computers become the same work items as network
// requests and reach the GUI thread through the same bounded hand-over: the client's network
// thread only sorts them by topic. The state topic tells the broker's other clients whether this
// Vokari listens.
// A message the broker replays because it was retained is a state someone left behind, not a
// message for now: it is neither spoken, obeyed nor relayed, only traced and said once per topic
// and connection on standard error, so that whoever runs the broker learns why nothing happened.
class MqttLink : public QObject
{
    Q_OBJECT

public:
    // installation names this Vokari's program folder: with the computer and the user's home it
    // makes the client id (clientIdFor).
    MqttLink(MqttClient &client, Dialogs &dialogs, Trace &trace, const QString &installation,
             QObject *parent = nullptr);
    ~MqttLink() override;

    // Connects as the settings say (after closing the connection there was), or stays off. The
    // same settings again leave a running connection alone; after a refusal they try once more.
    void apply(const MqttSettings &settings);
    void stop();

    const MqttSettings &settings() const { return m_settings; }
    bool isOn() const { return m_client.isRunning(); }
    bool isConnected() const { return m_connected; }

    // The status balloon's line while the link is on; empty when off or in a language without one.
    QString statusLine(int language) const;

    // Messages the broker sent that were not taken: too large, or the hand-over was full.
    quint64 refusedMessages() const { return m_client.refusedMessages(); }
    void setHighMark(int mark) { m_handOver.setHighMark(mark); }

    // The broker keeps one connection per client id and ends the older one when a second comes.
    // The id is "vokari-" + name + a tag of this installation (computer, user, program folder),
    // so a Vokari started again takes over what the broker still holds of its own last
    // connection, while two computers given the same name both stay connected and both speak what
    // is sent to that name, instead of displacing each other every second. The tag is a hash:
    // the computer's identifier never reaches the broker.
    static QString clientIdFor(const QString &name, const QString &installation);

    // What a message on topic asks of this Vokari; empty when the topic is none of ours.
    static NetworkRequest requestFor(const QString &topic, const QByteArray &payload, const QString &prefix,
                                     const QString &name);

signals:
    // On the GUI thread, in arrival order, handled like a network request.
    void requestReceived(const NetworkRequest &request, bool followedByMessage);

private:
    void clientStateChanged(MqttClient::State state, const QString &detail);
    void retainedIgnored(const QString &topic);

    MqttClient &m_client;
    Dialogs &m_dialogs;
    Trace &m_trace;
    QString m_installation;
    MqttSettings m_settings;
    MessageHandOver m_handOver;
    bool m_connected = false;
    bool m_lossSaid = false;
    QSet<QString> m_retainedSaid;   // topics whose retained message was said on this connection
};
