#pragma once

#include <QByteArray>
#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AppendFile;
class Clock;

// The history of what Vokari said: "events.lst" in the program folder, one line per entry made of
// the elements <date>, <time>, <say> and <timestamp>, in code page 949 with CR LF. Vokari only
// appends; a separate viewer reads it.
//
// One entry is always one line: line breaks inside a text are written as "<br>", the notation of
// all our list files, so a message cannot forge entries of its own. The file is kept open between
// entries and each entry is written whole or not at all. Past RotateAt bytes the log becomes
// "events.old.lst" (replacing the one before) and a new log begins, so a flood of messages cannot
// fill the disk.
class EventLog
{
public:
    static constexpr qint64 RotateAt = 16 * 1024 * 1024;

    // locale: whose short date and long time formats the entries use.
    EventLog(const QString &appDir, const Clock &clock, const QLocale &locale = QLocale::system());
    ~EventLog();

    QString path() const { return m_path; }        // AppDir + "/events.lst"
    QString oldPath() const { return m_oldPath; }  // AppDir + "/events.old.lst"
    QString viewer() const { return m_viewer; }    // AppDir + "/events", the program that shows the log

    // Appends one entry for text, kept as given (markup included) but for its line breaks. A text
    // of blanks and control characters only is not logged. Whether logging is on is the caller's
    // business. An entry that cannot be written is lost, never at the cost of the speech that
    // caused it; the first such loss of the run goes to the failure handler.
    void log(const QString &text);

    // As log(), for an entry that another is known to follow at once: it may wait for that one,
    // so that a flood of messages costs one write per batch, not one per entry. A waiting entry
    // is written before any later one, when the event loop next has its turn at the latest, and
    // when the log is destroyed.
    void logBeforeMore(const QString &text);

    // Told (with what went wrong, for the user) the first time an entry is lost in this run.
    void setFailureHandler(std::function<void(const QString &reason)> handler);

private:
    // The entry for text as bytes; empty when text is not logged.
    QByteArray entry(const QString &text) const;
    void write(const QByteArray &bytes);
    void writeWaiting();
    void failed(const QString &reason);

    QString m_path;
    QString m_oldPath;
    QString m_viewer;
    const Clock &m_clock;
    QLocale m_locale;
    QString m_timeFormat;
    // The date, time and time stamp of entries made within one second are the same: they are
    // formatted (and encoded) once for that second, not once per entry of a flood.
    mutable qint64 m_stampSecond = -1;
    mutable QByteArray m_stampHead;   // "<date>…</date><time>…</time><say>"
    mutable QByteArray m_stampTail;   // "</say><timestamp>…</timestamp>\r\n"

    std::unique_ptr<AppendFile> m_file;
    std::function<void(const QString &)> m_failureHandler;
    bool m_failureReported = false;
    QByteArray m_waiting;           // entries held for one write
    QObject m_flushContext;         // takes the queued flush of waiting entries with it
    bool m_flushQueued = false;
};
