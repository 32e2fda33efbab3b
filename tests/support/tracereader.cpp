/*
 * Parses a JSON-lines trace file into objects and filters them by their "ev" field. Every query
 * rereads the whole file through all(), so a result reflects what was written up to that call.
 * sinceStart() cuts the list after the first main-voice speak of a single blank, and the other
 * queries narrow events() further.
 */
#include "tracereader.h"

#include <QFile>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

// Members initialise in declaration order, and m_dir comes before m_path, so the folder exists
// when its file path is taken.
TraceReader::TraceReader()
    : m_path(m_dir.filePath(u"trace.jsonl"_s))
{
}

TraceReader::TraceReader(const QString &path)
    : m_path(path)
{
}

QList<QJsonObject> TraceReader::all() const
{
    QList<QJsonObject> result;
    QFile file(m_path);
    // A missing or unreadable file yields an empty list rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // A line that is not a JSON object is kept as a "<malformed>" event carrying the raw text,
        // so a test comparing events sees it instead of losing it.
        if (error.error == QJsonParseError::NoError && doc.isObject())
            result.append(doc.object());
        else
            result.append(QJsonObject{{u"ev"_s, u"<malformed>"_s}, {u"line"_s, QString::fromUtf8(line)}});
    }
    return result;
}

QList<QJsonObject> TraceReader::events(const QString &ev) const
{
    QList<QJsonObject> result;
    for (const QJsonObject &o : all())
        if (o.value(u"ev"_s).toString() == ev)
            result.append(o);
    return result;
}

QStringList TraceReader::texts(const QString &ev) const
{
    QStringList result;
    for (const QJsonObject &o : events(ev))
        result.append(o.value(u"text"_s).toString());
    return result;
}

QStringList TraceReader::spoken(const QString &voice) const
{
    QStringList result;
    for (const QJsonObject &o : events(u"speak"_s)) {
        const QString text = o.value(u"text"_s).toString();
        if (o.value(u"voice"_s).toString() == voice && !text.trimmed().isEmpty())
            result.append(text);
    }
    return result;
}

QList<QJsonObject> TraceReader::sinceStart() const
{
    const QList<QJsonObject> lines = all();
    // Only the first such blank counts; when there is none, the result is empty, not the whole
    // trace.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject &o = lines[i];
        if (o.value(u"ev"_s).toString() == u"speak" && o.value(u"voice"_s).toString() == u"main"
            && o.value(u"text"_s).toString() == u" ")
            return lines.mid(i + 1);
    }
    return {};
}

QStringList TraceReader::spokenSinceStart(const QString &voice) const
{
    QStringList result;
    for (const QJsonObject &o : sinceStart())
        if (o.value(u"ev"_s).toString() == u"speak" && o.value(u"voice"_s).toString() == voice)
            result.append(o.value(u"text"_s).toString());
    return result;
}

QStringList TraceReader::commands() const
{
    QStringList result;
    for (const QJsonObject &o : events(u"command"_s))
        result.append(o.value(u"kind"_s).toString() + u": "_s + o.value(u"text"_s).toString());
    return result;
}

void TraceReader::clear() const
{
    QFile::remove(m_path);
}
