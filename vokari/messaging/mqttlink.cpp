/*
 * Connects this Vokari to an MQTT broker as one more source of work items. apply turns the
 * settings into client options and starts the client with a callback that runs on the client's
 * thread: it sorts each message by topic into a NetworkRequest and offers it to the hand-over,
 * which passes it on as requestReceived. The client's state changes come back through
 * clientStateChanged, which keeps m_connected and the once-only warning flags. Retained messages
 * never reach the hand-over; they are queued to retainedIgnored on this object's thread. The
 * client must be stopped before the hand-over is destroyed.
 */
#include "mqttlink.h"

#include "dialogs.h"
#include "mqtttopics.h"
#include "trace.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QSysInfo>

using namespace Qt::StringLiterals;

MqttLink::MqttLink(MqttClient &client, Dialogs &dialogs, Trace &trace, const QString &installation,
                   QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_dialogs(dialogs)
    , m_trace(trace)
    , m_installation(installation)
    , m_handOver(this, [this](const NetworkRequest &request, bool followedByMessage) {
        // Each work item the hand-over delivers leaves here as requestReceived, with the hint
        // about the item behind it.
        emit requestReceived(request, followedByMessage);
    })
{
    connect(&m_client, &MqttClient::stateChanged, this, &MqttLink::clientStateChanged);
}

MqttLink::~MqttLink()
{
    // The client calls the hand-over from its thread: it must be gone before the hand-over is.
    m_client.stop();
}

QString MqttLink::clientIdFor(const QString &name, const QString &installation)
{
    // The computer's identifier, the home folder and the installation are hashed together, so only
    // the tag below reaches the broker and the same computer, user and folder give the same id on
    // every start.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QSysInfo::machineUniqueId());
    // The separators keep different splits of the same bytes apart, so a home of "ab" with
    // installation "c" does not hash like "a" with "bc".
    hash.addData(QByteArrayView("\n"));
    hash.addData(QDir::homePath().toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(installation.toUtf8());
    // Eight hex characters are the first four bytes of the digest; a name of "kitchen" gives
    // "vokari-kitchen-" followed by those eight characters.
    return u"vokari-"_s + name + u'-' + QString::fromLatin1(hash.result().toHex().left(8));
}

NetworkRequest MqttLink::requestFor(const QString &topic, const QByteArray &payload, const QString &prefix,
                                    const QString &name)
{
    NetworkRequest request;
    // Exactly one field is filled per known kind; a topic that is none of ours leaves the request
    // empty, and the callback in apply then takes the message without offering it.
    switch (MqttTopics::kindOf(topic, prefix, name)) {
    case MqttTopics::Kind::Say:
        request.message = QString::fromUtf8(payload);
        break;
    case MqttTopics::Kind::Command:
        request.command = QString::fromUtf8(payload);
        break;
    case MqttTopics::Kind::Voice:
        // As the voice-command marker pair of the network channel gives it.
        request.voiceCommand = QString::fromUtf8(payload).remove(u' ');
        break;
    case MqttTopics::Kind::None:
        break;
    }
    return request;
}

// The same settings while the client runs change nothing; after a refusal the client is stopped,
// isOn is false, and the same settings connect again.
void MqttLink::apply(const MqttSettings &settings)
{
    // Saving the settings window unchanged must not make the state topic flicker.
    if (settings == m_settings && isOn())
        return;
    stop();
    m_settings = settings;
    // The new settings are kept even when the link stays off, so settings() always shows what was
    // applied last.
    if (!settings.enabled || settings.host.trimmed().isEmpty())
        return;

    const QString prefix = settings.effectivePrefix();
    const QString name = settings.effectiveName();
    MqttOptions options;
    options.host = settings.host.trimmed();
    options.port = settings.port;
    options.tls = settings.tls;
    options.caFile = settings.caFile.trimmed();
    options.user = settings.user;
    options.password = settings.password;
    options.clientId = clientIdFor(name, m_installation);
    options.stateTopic = MqttTopics::stateTopic(prefix, name);
    options.onlinePayload = "online";
    options.offlinePayload = "offline";
    // Each of the two addressees, this computer's name and all computers, gets a topic for each of
    // the three kinds: six subscriptions.
    for (const QString &who : {name, MqttTopics::all()}) {
        for (const auto kind : {MqttTopics::Kind::Say, MqttTopics::Kind::Command, MqttTopics::Kind::Voice})
            options.subscriptions.append(MqttTopics::topic(prefix, who, kind));
    }
    // Cleared so that the first loss on the new connection is warned about.
    m_lossSaid = false;
    m_client.start(options, [this, prefix, name](const QString &topic, const QByteArray &payload, bool retained) {
        NetworkRequest request = requestFor(topic, payload, prefix, name);
        // Returning true for a message that is none of ours takes it, so it is not offered and not
        // counted with the refused messages.
        if (request.isEmpty())
            return true;
        if (retained) {
            // m_retainedSaid and the trace are used from this object's thread, not from the
            // client's thread this callback runs on.
            QMetaObject::invokeMethod(this, [this, topic] { retainedIgnored(topic); }, Qt::QueuedConnection);
            return true;
        }
        // The hand-over's answer is returned; when it is full the message is not taken and counts
        // among refusedMessages.
        return m_handOver.offer(std::move(request));
    });
}

void MqttLink::stop()
{
    m_client.stop();
    // Cleared here so isConnected reads false at once after stopping.
    m_connected = false;
}

QString MqttLink::statusLine(int language) const
{
    if (!isOn())
        return {};
    // Only languages 1 and 2 have a line; the first names both the broker and this computer's
    // name, the second only the broker.
    if (language == 1)
        return u"MQTT 브로커(%1)에서 '%2' 앞으로 오는 메세지를 기다립니다."_s.arg(m_settings.brokerText(),
                                                                                 m_settings.effectiveName());
    if (language == 2)
        return u"[Modo MQTT ativado] Estou esperando mensagens de %1."_s.arg(m_settings.brokerText());
    return {};
}

void MqttLink::clientStateChanged(MqttClient::State state, const QString &detail)
{
    const QByteArray broker = m_settings.brokerText().toLocal8Bit();
    switch (state) {
    case MqttClient::State::Connecting:
        break;
    case MqttClient::State::Connected:
        m_connected = true;
        // A new connection warns again on its next loss and says each retained topic again.
        m_lossSaid = false;
        m_retainedSaid.clear();
        qInfo("Vokari: connected to the MQTT broker %s as %s", broker.constData(),
              qPrintable(m_settings.effectiveName()));
        break;
    case MqttClient::State::Lost:
        m_connected = false;
        // Said once per loss, not at every attempt to reconnect.
        if (!m_lossSaid)
            qWarning("Vokari: the MQTT broker %s cannot be reached (%s); trying again", broker.constData(),
                     qPrintable(detail));
        m_lossSaid = true;
        break;
    // A refusal is not retried: the client is stopped, so nothing happens until the user corrects
    // the settings and saves, which calls apply with the client off.
    case MqttClient::State::Refused:
        m_connected = false;
        m_client.stop();
        m_dialogs.message(u"MQTT 브로커(%1)에 연결하지 못했습니다: %2\r"
                          u"[메세지 수신 / 전달]에서 사용자 이름과 비밀번호 등을 고친 뒤 [설정 저장]을 누르면 다시 연결합니다."_s
                              .arg(m_settings.brokerText(), detail),
                          u"Vokari"_s, Dialogs::Icon::Warning);
        break;
    }
}

void MqttLink::retainedIgnored(const QString &topic)
{
    // Every ignored retained message is traced; only the standard error warning is limited to once
    // per topic and connection.
    m_trace.write(u"mqtt"_s, {{u"topic"_s, topic}, {u"state"_s, u"retained"_s}});
    if (m_retainedSaid.contains(topic))
        return;
    m_retainedSaid.insert(topic);
    const QByteArray broker = m_settings.brokerText().toLocal8Bit();
    const QByteArray name = topic.toUtf8();
    qWarning("Vokari: the MQTT broker %s holds a retained message on %s; it was left there earlier and is "
             "ignored, not spoken or carried out. Publish messages for Vokari without the retain flag, and clear "
             "this one with: mosquitto_pub -h HOST -r -n -t '%s'",
             broker.constData(), name.constData(), name.constData());
}
