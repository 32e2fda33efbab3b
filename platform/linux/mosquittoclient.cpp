/*
 * Provides an MQTT client built on libmosquitto, which is loaded at run time on first use.
 * MosquittoClient runs each connection on a thread of its own (runSession), which shares a Session
 * with the client object. That thread connects, subscribes, publishes a retained online state with
 * an offline will behind it, reconnects with a doubling pause, and hands messages and state
 * changes back under the Session mutex. stop() only marks the session abandoned and retires its
 * thread. The next start() makes the new thread wait for earlier goodbyes before it connects.
 * mqttPublishOnce is a separate, blocking path that sends one message and disconnects.
 */
#include "mqttclient.h"
#include "sharedlibrary.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>

#include <mosquitto.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// How long one pass of the network loop may wait for the socket: also how soon a stop is noticed.
constexpr int LoopSliceMs = 200;
// A goodbye gets this long to leave before the connection is simply dropped.
constexpr int GoodbyeMs = 800;
// How long a stopped session may take to end, at most, when it is waited for.
constexpr std::chrono::milliseconds SessionEnd{LoopSliceMs + GoodbyeMs + 500};

// libmosquitto's functions, from the library opened when a connection or a message first needs it.
struct Libmosquitto
{
    decltype(&mosquitto_connack_string) connack_string = nullptr;
    decltype(&mosquitto_connect_async) connect_async = nullptr;
    decltype(&mosquitto_connect_callback_set) connect_callback_set = nullptr;
    decltype(&mosquitto_destroy) destroy = nullptr;
    decltype(&mosquitto_disconnect) disconnect = nullptr;
    decltype(&mosquitto_disconnect_callback_set) disconnect_callback_set = nullptr;
    decltype(&mosquitto_int_option) int_option = nullptr;
    decltype(&mosquitto_lib_init) lib_init = nullptr;
    decltype(&mosquitto_loop) loop = nullptr;
    decltype(&mosquitto_message_callback_set) message_callback_set = nullptr;
    decltype(&mosquitto_new) new_ = nullptr;
    decltype(&mosquitto_publish) publish = nullptr;
    decltype(&mosquitto_publish_callback_set) publish_callback_set = nullptr;
    decltype(&mosquitto_reconnect_async) reconnect_async = nullptr;
    decltype(&mosquitto_strerror) strerror = nullptr;
    decltype(&mosquitto_subscribe_multiple) subscribe_multiple = nullptr;
    decltype(&mosquitto_tls_set) tls_set = nullptr;
    decltype(&mosquitto_username_pw_set) username_pw_set = nullptr;
    decltype(&mosquitto_will_set) will_set = nullptr;
    QString error;   // empty when all were found and the library is set up
};

// Resolved once per process, like the table in libpulse.cpp, on whichever thread asks first.
// lib_init runs only when every name was found, so a partly resolved table is never initialised.
const Libmosquitto &libmosquitto()
{
    static const Libmosquitto loaded = [] {
        SharedLibrary library("libmosquitto.so.1");
        Libmosquitto api;
        const bool found = library.resolve(api.connack_string, "mosquitto_connack_string")
                           && library.resolve(api.connect_async, "mosquitto_connect_async")
                           && library.resolve(api.connect_callback_set, "mosquitto_connect_callback_set")
                           && library.resolve(api.destroy, "mosquitto_destroy")
                           && library.resolve(api.disconnect, "mosquitto_disconnect")
                           && library.resolve(api.disconnect_callback_set, "mosquitto_disconnect_callback_set")
                           && library.resolve(api.int_option, "mosquitto_int_option")
                           && library.resolve(api.lib_init, "mosquitto_lib_init")
                           && library.resolve(api.loop, "mosquitto_loop")
                           && library.resolve(api.message_callback_set, "mosquitto_message_callback_set")
                           && library.resolve(api.new_, "mosquitto_new")
                           && library.resolve(api.publish, "mosquitto_publish")
                           && library.resolve(api.publish_callback_set, "mosquitto_publish_callback_set")
                           && library.resolve(api.reconnect_async, "mosquitto_reconnect_async")
                           && library.resolve(api.strerror, "mosquitto_strerror")
                           && library.resolve(api.subscribe_multiple, "mosquitto_subscribe_multiple")
                           && library.resolve(api.tls_set, "mosquitto_tls_set")
                           && library.resolve(api.username_pw_set, "mosquitto_username_pw_set")
                           && library.resolve(api.will_set, "mosquitto_will_set");
        if (!found)
            api.error = u"The MQTT client could not be loaded: "_s + library.error();
        else
            api.lib_init();
        return api;
    }();
    return loaded;
}

// MOSQ_ERR_ERRNO means the reason is in errno, so this must be called before anything else can
// overwrite errno. The other codes get the library's own text.
QString describe(int rc)
{
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(libmosquitto().strerror(rc));
}

// CONNACK codes after which asking again can only be refused again.
bool finalRefusal(int connack)
{
    // Code 3, like any code not listed here, is treated as passing, and runSession retries after
    // it.
    return connack == 1 || connack == 2 || connack == 4 || connack == 5;
}

// Codes 4 and 5 get one shared explanation; every other code uses the library's description.
QString refusalText(int connack)
{
    switch (connack) {
    case 4:
    case 5:
        // Mosquitto answers a wrong password with "not authorised".
        return u"the broker refused the user name or password, or does not let this client in"_s;
    default:
        return QString::fromUtf8(libmosquitto().connack_string(connack));
    }
}

// Applies everything but the callbacks. Empty when all was accepted.
QString configure(mosquitto *mosq, const MqttOptions &o)
{
    // The protocol is fixed to 3.1.1 before anything else is set. An empty password is passed as
    // null, so a user can log in without one.
    libmosquitto().int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    if (!o.user.isEmpty()) {
        const QByteArray user = o.user.toUtf8();
        const QByteArray password = o.password.toUtf8();
        libmosquitto().username_pw_set(mosq, user.constData(), o.password.isEmpty() ? nullptr : password.constData());
    }
    // The will is set only when both the state topic and the offline payload exist. It uses QoS 1
    // and is retained, so the broker publishes "offline" itself if the connection drops without a
    // goodbye.
    if (!o.stateTopic.isEmpty() && !o.offlinePayload.isEmpty()) {
        const QByteArray topic = o.stateTopic.toUtf8();
        libmosquitto().will_set(mosq, topic.constData(), int(o.offlinePayload.size()), o.offlinePayload.constData(), 1,
                           true);
    }
    if (o.tls) {
        // Without a CA file the system certificate store is used. A named file is first checked
        // for existence so the message names the missing file instead of a generic TLS error.
        if (o.caFile.isEmpty()) {
            if (libmosquitto().int_option(mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1) != MOSQ_ERR_SUCCESS)
                return u"the system's certificate store cannot be used"_s;
        } else {
            if (!QFile::exists(o.caFile))
                return u"the CA file %1 does not exist"_s.arg(o.caFile);
            const QByteArray ca = QFile::encodeName(o.caFile);
            const int rc = libmosquitto().tls_set(mosq, ca.constData(), nullptr, nullptr, nullptr, nullptr);
            if (rc != MOSQ_ERR_SUCCESS)
                return u"the CA file %1 cannot be used: %2"_s.arg(o.caFile, describe(rc));
        }
    }
    return {};
}

// What the client object and its network thread share. The thread may outlive the object by a
// little (a goodbye to a broker that does not answer); `abandoned` then keeps it from calling out.
struct Session
{
    // options, sink and owner are filled before the thread starts and are not written afterwards,
    // so the thread reads them without the lock.
    MqttOptions options;
    MqttClient::Sink sink;
    MqttClient *owner = nullptr;

    std::mutex mutex;                 // guards the fields below and every call out
    std::condition_variable changed;
    bool stopping = false;
    // abandoned is set by stop(). After that, report and deliver call nothing on the owner, which
    // may already be gone. finished is set last by runSession and is what the destructor and the
    // next start() wait for.
    bool abandoned = false;
    bool finished = false;

    // Network thread only.
    bool connected = false;
    bool connectedSinceAttempt = false;
    int refusal = 0;                  // a final CONNACK code, 0 when none
    // refused is atomic because the client object reads it on its own thread without taking the
    // mutex.
    std::atomic<quint64> refused{0};

    // The lock keeps stop() from running between the abandoned check and the posting of the event.
    // stateChanged is emitted on the owner's thread through a queued call.
    void report(MqttClient::State state, const QString &detail)
    {
        const std::lock_guard lock(mutex);
        if (abandoned)
            return;
        MqttClient *target = owner;
        QMetaObject::invokeMethod(
            target, [target, state, detail] { emit target->stateChanged(state, detail); }, Qt::QueuedConnection);
    }

    void deliver(const char *topic, const void *payload, int length, bool retained)
    {
        // An oversized payload is counted as refused without being copied.
        if (length > options.maxPayload) {
            ++refused;
            return;
        }
        const QString topicText = QString::fromUtf8(topic);
        QByteArray bytes(static_cast<const char *>(payload), length);
        // The copy is made before the lock to keep the locked section short. The sink runs under
        // the lock, so once stop() has returned the sink is never called again. A sink that
        // returns false adds to refused.
        const std::lock_guard lock(mutex);
        if (abandoned)
            return;
        if (!sink(topicText, bytes, retained))
            ++refused;
    }

    // False when a stop came while waiting.
    bool pause(int seconds)
    {
        std::unique_lock lock(mutex);
        // wait_for with a predicate returns the predicate's value, so pause returns true after a
        // full quiet wait and false as soon as stopping is set.
        return !changed.wait_for(lock, std::chrono::seconds(seconds), [this] { return stopping; });
    }

    bool isStopping()
    {
        const std::lock_guard lock(mutex);
        return stopping;
    }
};

// Called from inside loop on the network thread. A nonzero CONNACK is remembered only when final,
// and the disconnect makes loop fail so runSession leaves its inner loop.
void onConnect(mosquitto *mosq, void *data, int connack)
{
    auto *s = static_cast<Session *>(data);
    if (connack != 0) {
        if (finalRefusal(connack))
            s->refusal = connack;
        libmosquitto().disconnect(mosq);
        return;
    }
    s->connected = true;
    s->connectedSinceAttempt = true;
    // topics is filled completely before any pointer is taken; taking data() while still pushing
    // could leave earlier pointers dangling after a reallocation. Subscriptions use QoS 1.
    std::vector<QByteArray> topics;
    std::vector<char *> pointers;
    for (const QString &topic : std::as_const(s->options.subscriptions))
        topics.push_back(topic.toUtf8());
    for (QByteArray &topic : topics)
        pointers.push_back(topic.data());
    if (!pointers.empty())
        libmosquitto().subscribe_multiple(mosq, nullptr, int(pointers.size()), pointers.data(), 1, 0, nullptr);
    // The broker takes packets in order: once the online state is published, the subscriptions stand.
    if (!s->options.stateTopic.isEmpty() && !s->options.onlinePayload.isEmpty()) {
        const QByteArray topic = s->options.stateTopic.toUtf8();
        libmosquitto().publish(mosq, nullptr, topic.constData(), int(s->options.onlinePayload.size()),
                          s->options.onlinePayload.constData(), 1, true);
    }
    s->report(MqttClient::State::Connected, {});
}

// Clearing connected ends the wait loop in sayGoodbye.
void onDisconnect(mosquitto *, void *data, int)
{
    static_cast<Session *>(data)->connected = false;
}

void onMessage(mosquitto *, void *data, const mosquitto_message *message)
{
    static_cast<Session *>(data)->deliver(message->topic, message->payload, message->payloadlen, message->retain);
}

// A clean disconnect does not trigger the will, so the offline state is published explicitly
// first. The loop then runs in 50 ms slices until onDisconnect fires, loop fails, or GoodbyeMs
// passes.
void sayGoodbye(mosquitto *mosq, Session &s)
{
    if (!s.connected)
        return;
    if (!s.options.stateTopic.isEmpty() && !s.options.offlinePayload.isEmpty()) {
        const QByteArray topic = s.options.stateTopic.toUtf8();
        libmosquitto().publish(mosq, nullptr, topic.constData(), int(s.options.offlinePayload.size()),
                          s.options.offlinePayload.constData(), 1, true);
    }
    libmosquitto().disconnect(mosq);
    QElapsedTimer waited;
    waited.start();
    while (s.connected && waited.elapsed() < GoodbyeMs) {
        if (libmosquitto().loop(mosq, 50, 1) != MOSQ_ERR_SUCCESS)
            break;
    }
}

// Body of the network thread. A missing library, a failed mosquitto_new or a rejected
// configuration is reported as Refused and never retried. mosquitto_new is given clean session
// true and the Session as its user data.
void runSession(const std::shared_ptr<Session> &s)
{
    ::pthread_setname_np(::pthread_self(), "vokari-mqtt");
    const MqttOptions &o = s->options;
    const QByteArray clientId = o.clientId.toUtf8();
    const bool loaded = libmosquitto().error.isEmpty();
    mosquitto *mosq = loaded ? libmosquitto().new_(clientId.isEmpty() ? nullptr : clientId.constData(), true, s.get())
                             : nullptr;
    if (!loaded) {
        // No retry: the library will not appear while we wait.
        s->report(MqttClient::State::Refused, libmosquitto().error);
    } else if (!mosq) {
        s->report(MqttClient::State::Refused, describe(MOSQ_ERR_ERRNO));
    } else if (const QString problem = configure(mosq, o); !problem.isEmpty()) {
        s->report(MqttClient::State::Refused, problem);
    } else {
        libmosquitto().connect_callback_set(mosq, onConnect);
        libmosquitto().disconnect_callback_set(mosq, onDisconnect);
        libmosquitto().message_callback_set(mosq, onMessage);
        const QByteArray host = o.host.toUtf8();
        // The pause starts at firstRetrySeconds (at least 1) and doubles after each loss, up to
        // max(first, last). Example: first 2, last 60 gives pauses of 2, 4, 8, 16, 32, 60, 60. A
        // connection made since the last attempt resets the pause to first.
        int wait = std::max(1, o.firstRetrySeconds);
        bool first = true;
        s->report(MqttClient::State::Connecting, {});
        while (!s->isStopping()) {
            s->connectedSinceAttempt = false;
            // connect_async is used only for the first attempt. Later attempts reuse the host and
            // settings with reconnect_async.
            int rc = first ? libmosquitto().connect_async(mosq, host.constData(), o.port, o.keepAliveSeconds)
                           : libmosquitto().reconnect_async(mosq);
            first = false;
            // Each loop call waits at most LoopSliceMs, so a stop is noticed within 200 ms. Any
            // error code, including a failed connect call, leaves the loop and is reported as Lost
            // below.
            while (rc == MOSQ_ERR_SUCCESS && !s->isStopping())
                rc = libmosquitto().loop(mosq, LoopSliceMs, 1);
            if (s->isStopping())
                break;
            // A final refusal is checked before Lost, so it ends the session instead of retrying.
            if (s->refusal) {
                s->report(MqttClient::State::Refused, refusalText(s->refusal));
                break;
            }
            if (s->connectedSinceAttempt)
                wait = std::max(1, o.firstRetrySeconds);
            s->report(MqttClient::State::Lost, describe(rc));
            if (!s->pause(wait))
                break;
            wait = std::min(wait * 2, std::max(o.firstRetrySeconds, o.lastRetrySeconds));
        }
        sayGoodbye(mosq, *s);
    }
    if (mosq)
        libmosquitto().destroy(mosq);
    // finished is set under the lock, after destroy, so a waiter that sees it knows the handle is
    // gone and nothing more will call out.
    const std::lock_guard lock(s->mutex);
    s->finished = true;
    s->changed.notify_all();
}

class MosquittoClient final : public MqttClient
{
public:
    // The library is loaded on the network thread, at the first start().
    MosquittoClient() = default;

    // Each retired session gets up to SessionEnd. A finished thread is joined, and one still
    // running is detached. The detached thread keeps its Session alive through its own shared_ptr,
    // and abandoned keeps it from touching this object.
    ~MosquittoClient() override
    {
        stop();
        // The goodbyes still on their way get a moment; a thread still stuck then is left to end
        // on its own (it calls out no more).
        for (Retired &r : m_retired) {
            std::unique_lock lock(r.session->mutex);
            const bool finished = r.session->changed.wait_for(lock, SessionEnd,
                                                              [&r] { return r.session->finished; });
            lock.unlock();
            if (finished)
                r.thread.join();
            else
                r.thread.detach();
        }
    }

    void start(const MqttOptions &options, Sink sink) override
    {
        // The Session is fully filled before the thread starts, because the thread reads options
        // and sink without the lock.
        stop();
        joinFinished();
        auto session = std::make_shared<Session>();
        session->options = options;
        session->sink = std::move(sink);
        session->owner = this;
        // The connection before says its goodbye first; under the same client name, a goodbye
        // that came after our "online" would leave the state topic wrong.
        std::vector<std::shared_ptr<Session>> before;
        for (const Retired &r : m_retired)
            before.push_back(r.session);
        // The thread holds shared_ptrs to the earlier sessions and waits up to SessionEnd for each
        // of them before its own connect.
        m_thread = std::thread([session, before] {
            for (const auto &previous : before) {
                std::unique_lock lock(previous->mutex);
                previous->changed.wait_for(lock, SessionEnd,
                                           [&previous] { return previous->finished; });
            }
            runSession(session);
        });
        m_session = std::move(session);
    }

    // Never waits: the network thread says goodbye and ends on its own.
    void stop() override
    {
        if (!m_session)
            return;
        {
            // stopping and abandoned are set together under the lock, and notify_all wakes a pause
            // so the thread stops without waiting out its retry delay.
            const std::lock_guard lock(m_session->mutex);
            m_session->stopping = true;
            m_session->abandoned = true;
            m_session->changed.notify_all();
        }
        // The count is saved before the session moves away, so refusedMessages still reports it
        // after the stop.
        m_lastRefused = m_session->refused.load();
        // m_session becomes null, so isRunning turns false at once. The thread is joined later, by
        // joinFinished or by the destructor.
        m_retired.push_back({std::move(m_session), std::move(m_thread)});
    }

    bool isRunning() const override { return m_session != nullptr; }

    quint64 refusedMessages() const override { return m_session ? m_session->refused.load() : m_lastRefused; }

private:
    struct Retired
    {
        std::shared_ptr<Session> session;
        std::thread thread;
    };

    // Only threads whose session is marked finished are joined. runSession returns right after
    // setting that flag, so the join does not block for long. erase returns the next element,
    // which keeps the iteration valid.
    void joinFinished()
    {
        for (auto it = m_retired.begin(); it != m_retired.end();) {
            bool finished = false;
            {
                const std::lock_guard lock(it->session->mutex);
                finished = it->session->finished;
            }
            if (finished) {
                it->thread.join();
                it = m_retired.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::shared_ptr<Session> m_session;
    std::thread m_thread;
    std::vector<Retired> m_retired;
    quint64 m_lastRefused = 0;
};

} // namespace

// Nothing is loaded here; the library is loaded only when a session thread or mqttPublishOnce
// first needs it.
std::unique_ptr<MqttClient> createMqttClient()
{
    return std::make_unique<MosquittoClient>();
}

namespace {

struct OneShot
{
    // connack stays -1 until a CONNACK arrives; 0 means accepted and a positive value means
    // refused.
    int connack = -1;
    bool published = false;
    bool disconnected = false;
};

} // namespace

// Blocks the calling thread, with one timeoutMs budget shared by connect, acknowledgement and
// disconnect. An empty result means the broker acknowledged the QoS 1 message. A failure during
// the final disconnect does not change the result.
QString mqttPublishOnce(const MqttOptions &options, const QString &topic, const QByteArray &payload, int timeoutMs)
{
    if (const QString missing = libmosquitto().error; !missing.isEmpty())
        return missing;
    OneShot state;
    const QByteArray clientId = options.clientId.toUtf8();
    mosquitto *mosq = libmosquitto().new_(clientId.isEmpty() ? nullptr : clientId.constData(), true, &state);
    if (!mosq)
        return describe(MOSQ_ERR_ERRNO);
    // The handle is destroyed on every return below.
    const std::unique_ptr<mosquitto, void (*)(mosquitto *)> owned(mosq, libmosquitto().destroy);
    MqttOptions plain = options;
    // With no state topic, configure sets no will, so this short connection neither sets nor
    // clears a retained state.
    plain.stateTopic.clear();   // a one-off sender leaves no state behind
    if (const QString problem = configure(mosq, plain); !problem.isEmpty())
        return problem;
    // The callbacks are captureless lambdas, so they convert to the plain function pointers the C
    // API expects. They reach state through the user data given to mosquitto_new.
    libmosquitto().connect_callback_set(mosq, [](mosquitto *, void *data, int rc) { static_cast<OneShot *>(data)->connack = rc; });
    libmosquitto().publish_callback_set(mosq, [](mosquitto *, void *data, int) { static_cast<OneShot *>(data)->published = true; });
    libmosquitto().disconnect_callback_set(mosq,
                                      [](mosquitto *, void *data, int) { static_cast<OneShot *>(data)->disconnected = true; });

    QElapsedTimer clock;
    clock.start();
    // Each loop call waits for the smaller of the time left and 100 ms. Example: with timeoutMs
    // 3000 and 2950 ms elapsed, the next call waits 50 ms.
    const auto left = [&] { return std::max<qint64>(0, timeoutMs - clock.elapsed()); };
    const QByteArray host = options.host.toUtf8();
    int rc = libmosquitto().connect_async(mosq, host.constData(), options.port, options.keepAliveSeconds);
    while (rc == MOSQ_ERR_SUCCESS && state.connack < 0 && left() > 0)
        rc = libmosquitto().loop(mosq, int(std::min<qint64>(left(), 100)), 1);
    // A refusal is checked first, because an error code from loop would otherwise hide the
    // broker's reason.
    if (state.connack > 0)
        return refusalText(state.connack);
    if (rc != MOSQ_ERR_SUCCESS)
        return describe(rc);
    if (state.connack < 0)
        return u"no answer from the broker in time"_s;

    const QByteArray topicBytes = topic.toUtf8();
    rc = libmosquitto().publish(mosq, nullptr, topicBytes.constData(), int(payload.size()), payload.constData(), 1, false);
    while (rc == MOSQ_ERR_SUCCESS && !state.published && left() > 0)
        rc = libmosquitto().loop(mosq, int(std::min<qint64>(left(), 100)), 1);
    if (!state.published)
        return rc != MOSQ_ERR_SUCCESS ? describe(rc) : u"the broker did not acknowledge the message in time"_s;

    libmosquitto().disconnect(mosq);
    while (!state.disconnected && left() > 0 && libmosquitto().loop(mosq, 50, 1) == MOSQ_ERR_SUCCESS) {
    }
    return {};
}
