#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// One entry of Vokari's event log as the viewer shows it.
struct EventEntry
{
    QString date;        // as Vokari wrote it: the user's short date format
    QString time;        // the user's long time format
    QString say;         // what was said, its line breaks real line breaks
    QString timestamp;   // YYYYMMDDhhmmss
    bool parsed = false; // false: say holds the line exactly as it stands in the file

    friend bool operator==(const EventEntry &, const EventEntry &) = default;
};

// A line "<date>…</date><time>…</time><say>…</say><timestamp>…</timestamp>". The writer notes a
// line break inside the said text as "<br>"; it comes back as '\n'. Anything else is kept as an
// unparsed entry, so a damaged line is still shown rather than lost.
EventEntry parseEventLine(QStringView line);

// Every entry of a log text, in file order. Lines end in LF or CR LF; empty lines are no entries.
// Logs written before the "<br>" notation hold an entry whose text had a line break on two or
// more physical lines; those are joined back into one entry when the pieces fit together.
QList<EventEntry> parseEventLog(QStringView text);
