#include "trace.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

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
{
}

static QByteArray jsonValue(const QJsonValue &value)
{
    // QJsonDocument only serialises containers; wrap and strip to keep the key order our own.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

static QByteArray jsonString(const QString &text)
{
    return jsonValue(QJsonValue(text));
}

void Trace::write(const QString &event, std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    if (!m_enabled && !m_listener)
        return;
    QByteArray line;
    line.reserve(128);
    line += "{\"t\":";
    line += jsonString(QDateTime::currentDateTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s));
    line += ",\"ev\":";
    line += jsonString(event);
    QJsonObject object;
    for (const auto &[key, value] : fields) {
        line += ',';
        line += jsonString(key);
        line += ':';
        line += jsonValue(value);
        object.insert(key, value);
    }
    line += "}\n";

    QMutexLocker lock(&m_mutex);
    if (m_enabled) {
        // Opened per line so several processes (two Vokari instances in a test) can share one file.
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(line);
    }
    if (m_listener)
        m_listener(event, object);
}

void Trace::setListener(Listener listener)
{
    QMutexLocker lock(&m_mutex);
    m_listener = std::move(listener);
}
