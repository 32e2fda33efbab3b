#include "trace.h"

#include "clock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

Trace::Trace() = default;

Trace::Trace(const QString &path)
    : m_path(path)
    , m_enabled(!path.isEmpty())
{
}

Trace Trace::fromEnvironment()
{
    return Trace(qEnvironmentVariable("VOKARI_TRACE"));
}

Trace::Trace(Trace &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_enabled(other.m_enabled)
    , m_listener(std::move(other.m_listener))
    , m_listenerEvents(std::move(other.m_listenerEvents))
    , m_file(std::move(other.m_file))
    , m_clock(std::move(other.m_clock))
{
}

Trace::~Trace() = default;

static QByteArray jsonValue(const QJsonValue &value)
{
    // QJsonDocument only serialises containers; wrap and strip to keep the key order our own.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Strings are most of every line: escaped here directly, without building a JSON document.
static void appendJsonString(QByteArray &line, QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    line += '"';
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        switch (c) {
        case '"': line += "\\\""; break;
        case '\\': line += "\\\\"; break;
        case '\b': line += "\\b"; break;
        case '\f': line += "\\f"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        case '\t': line += "\\t"; break;
        default:
            if (c < 0x20) {
                line += "\\u00";
                line += hex[c >> 4];
                line += hex[c & 0xf];
            } else {
                line += byte;
            }
        }
    }
    line += '"';
}

static void appendJsonValue(QByteArray &line, const QJsonValue &value)
{
    if (value.isString())
        appendJsonString(line, value.toString());
    else
        line += jsonValue(value);
}

void Trace::write(const QString &event, std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    if (!m_enabled && !m_listener)
        return;
    // Held from the clock reading on, so the lines of several threads stay in time order (and
    // the one time zone object is never read by two threads at once).
    QMutexLocker lock(&m_mutex);
    const bool toListener = m_listener && (m_listenerEvents.isEmpty() || m_listenerEvents.contains(event));
    if (!m_enabled && !toListener)
        return;
    if (m_enabled) {
        QByteArray line;
        line.reserve(160);
        line += "{\"t\":";
        if (!m_clock)
            m_clock = std::make_unique<SystemClock>();   // the time zone is read at the first line
        appendJsonString(line, m_clock->now().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s));
        line += ",\"ev\":";
        appendJsonString(line, event);
        for (const auto &[key, value] : fields) {
            line += ',';
            appendJsonString(line, key);
            line += ':';
            appendJsonValue(line, value);
        }
        line += "}\n";

        // A reader may delete the file to start afresh (tests do); the lines after that belong in
        // a new file of that name, not in the deleted one.
        if (m_file && !QFileInfo::exists(m_path))
            m_file.reset();
        if (!m_file) {
            m_file = std::make_unique<QFile>(m_path);
            if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
                m_file.reset();   // tried again at the next line
        }
        if (m_file)
            m_file->write(line);
    }
    if (toListener) {
        QJsonObject object;
        for (const auto &[key, value] : fields)
            object.insert(key, value);
        m_listener(event, object);
    }
}

void Trace::setListener(Listener listener, const QStringList &events)
{
    QMutexLocker lock(&m_mutex);
    m_listener = std::move(listener);
    m_listenerEvents = events;
}
