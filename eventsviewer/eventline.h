#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// One entry of Vokari's event log as the viewer shows it. A log of a hundred thousand entries
// would cost four strings each; an entry instead keeps positions in the text it was read from,
// which all entries of one read share.
class EventEntry
{
public:
    EventEntry() = default;

    bool parsed() const { return m_parsed; }   // false: say() is the line as it stands in the file
    QStringView date() const { return view(m_date); }       // the user's short date format
    QStringView time() const { return view(m_time); }       // the user's long time format
    QStringView say() const { return view(m_say); }         // line breaks are real line breaks
    QStringView timestamp() const { return view(m_timestamp); }   // YYYYMMDDhhmmss

private:
    friend QList<EventEntry> parseEventLog(QString text);

    struct Span
    {
        qsizetype at = 0;
        qsizetype length = 0;
    };
    QStringView view(Span span) const { return QStringView(m_source).sliced(span.at, span.length); }

    QString m_source;
    Span m_date;
    Span m_time;
    Span m_say;
    Span m_timestamp;
    bool m_parsed = false;
};

// Every entry of a log text, in file order. A line holds the elements "<date>", "<time>", "<say>"
// and "<timestamp>"; the writer notes a line break inside the said text as "<br>", which comes
// back as '\n'. A line without all four is kept as it stands, so a damaged line is still shown.
// Lines end in LF or CR LF; empty lines are no entries. Logs written before the "<br>" notation
// hold an entry whose text had a line break on two or more physical lines; those are joined back
// into one entry when the pieces fit together.
QList<EventEntry> parseEventLog(QString text);
