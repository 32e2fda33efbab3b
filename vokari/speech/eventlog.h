#pragma once

#include <QLocale>
#include <QString>

class Clock;

// The history of what Vokari said: "events.lst" in the program folder, one line per entry made of
// the elements <date>, <time>, <say> and <timestamp>, in code page 949 with CR LF. Vokari only
// appends; a separate viewer reads it.
class EventLog
{
public:
    // locale: whose short date and long time formats the entries use.
    EventLog(const QString &appDir, const Clock &clock, const QLocale &locale = QLocale::system());

    QString path() const { return m_path; }      // AppDir + "/events.lst"
    QString viewer() const { return m_viewer; }  // AppDir + "/events", the program that shows the log

    // Appends one entry for text, kept exactly as given (markup and line breaks included). A text
    // of blanks and control characters only is not logged. Whether logging is on is the caller's
    // business. The log is a convenience: an entry that cannot be written is dropped silently,
    // never at the cost of the speech that caused it.
    void log(const QString &text) const;

private:
    QString m_path;
    QString m_viewer;
    const Clock &m_clock;
    QLocale m_locale;
    QString m_timeFormat;
};
