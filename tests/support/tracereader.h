#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// Reads a trace file written by a Trace in this process or by a Vokari process under test.
class TraceReader
{
public:
    TraceReader();                                      // a fresh file in a temporary folder
    explicit TraceReader(const QString &path);
    QString path() const { return m_path; }

    QList<QJsonObject> all() const;                     // every line, parsed; malformed lines fail the read
    QList<QJsonObject> events(const QString &ev) const; // only lines whose "ev" is ev
    QStringList texts(const QString &ev) const;         // the "text" field of those lines
    // The texts handed to that voice, blank ones left out.
    QStringList spoken(const QString &voice = QStringLiteral("main")) const;
    // Every line after start-up, which ends with the main voice primed with a blank; nothing
    // before that blank is there.
    QList<QJsonObject> sinceStart() const;
    // The texts handed to that voice after start-up, blank ones kept.
    QStringList spokenSinceStart(const QString &voice = QStringLiteral("main")) const;
    // "kind: text" of every command handed to the interpreter, in order.
    QStringList commands() const;
    void clear() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};
