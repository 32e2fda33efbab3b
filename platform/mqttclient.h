#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Where and how to reach an MQTT broker, and what this client leaves there.
struct MqttOptions
{
    QString host;
    int port = 1883;
    bool tls = false;
    QString caFile;                 // with tls: empty trusts the system's certificate store
    QString user;                   // empty: no user name and no password are sent
    QString password;
    QString clientId;
    int keepAliveSeconds = 30;

    // Kept by the broker (retained, QoS 1): willPayload when the connection dies without a goodbye,
    // onlinePayload after every (re)connection, once the subscriptions stand, and offlinePayload
    // when the client says goodbye. Empty topic: none of the three.
    QString stateTopic;
    QByteArray onlinePayload;
    QByteArray offlinePayload;

    QStringList subscriptions;      // QoS 1
    int maxPayload = 16 * 1024;     // larger messages are refused before they reach the sink

    // The wait before reconnecting doubles from the first to the last.
    int firstRetrySeconds = 1;
    int lastRetrySeconds = 60;
};

// A long-lived connection to a broker, kept by a network thread of its own: connecting never waits
// on the caller's thread, a lost connection is made again after a growing pause, and a broker that
// refuses the credentials is not asked again (it would only refuse again, as often as we asked).
class MqttClient : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Connecting,   // the first attempt, or again after a pause
        Connected,    // subscribed, and online announced
        Lost,         // detail says why; another attempt follows
        Refused,      // the broker refused the user name or password, or this client: no retry
    };
    Q_ENUM(State)

    // Called on the network thread for every message that passed the size check; must not block.
    // Returns false when the message could not be taken (counted in refusedMessages()). retained is
    // the broker's mark of a message kept from before and replayed because this client subscribed:
    // something left behind by someone at some time, not something sent now.
    using Sink = std::function<bool(const QString &topic, const QByteArray &payload, bool retained)>;

    using QObject::QObject;

    // Starts the network thread (an earlier one is stopped first).
    virtual void start(const MqttOptions &options, Sink sink) = 0;
    // Never waits: the network thread says goodbye (the offline payload) and ends on its own, and
    // the next start() connects only after it. No sink call and no state change follows. Destroying
    // the client gives goodbyes still on their way about a second.
    virtual void stop() = 0;

    virtual bool isRunning() const = 0;
    // Messages refused for size or by the sink since start.
    virtual quint64 refusedMessages() const = 0;

signals:
    // Queued to the thread that owns the client.
    void stateChanged(MqttClient::State state, const QString &detail);
};

std::unique_ptr<MqttClient> createMqttClient();

// One message, published and acknowledged (QoS 1), on a connection of its own. Returns an empty
// string on success, else what went wrong. Waits at most timeoutMs.
// Never retained: a retained message would be handed to every Vokari that connects later, at
// every start, as if it were sent then (a retained power-off would switch computers off for good).
QString mqttPublishOnce(const MqttOptions &options, const QString &topic, const QByteArray &payload,
                        int timeoutMs);
