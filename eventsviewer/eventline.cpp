#include "eventline.h"

#include "tavrin.h"

using namespace Qt::StringLiterals;

namespace {

// How many physical lines an old-style entry may span before its opening line counts as damaged.
constexpr qsizetype MaxPhysicalLines = 64;

bool hasSayElement(QStringView line)
{
    const qsizetype open = line.indexOf(u"<say>");
    return open >= 0 && line.indexOf(u"</say>") > open;
}

// The first piece of an entry whose text went on over a line end: the say element is open.
bool opensSplitEntry(QStringView line)
{
    return line.startsWith(u"<date>") && line.contains(u"<say>") && !line.contains(u"</say>");
}

// The line that closes the say element opened on lines[first], or -1 when another entry starts
// first or none comes soon enough: the opening line is then damaged, not split.
qsizetype closingLine(const QList<QStringView> &lines, qsizetype first)
{
    for (qsizetype i = first + 1; i < lines.size() && i - first < MaxPhysicalLines; ++i) {
        if (lines[i].startsWith(u"<date>"))
            return -1;
        if (lines[i].contains(u"</say>"))
            return i;
    }
    return -1;
}

} // namespace

EventEntry parseEventLine(QStringView line)
{
    EventEntry entry;
    if (!line.startsWith(u"<date>") || !line.endsWith(u"</timestamp>") || !hasSayElement(line)) {
        entry.say = line.toString();
        return entry;
    }
    entry.date = tagExtract(line, u"date");
    entry.time = tagExtract(line, u"time");
    entry.say = tagExtract(line, u"say").replace(u"<br>"_s, u"\n"_s);
    entry.timestamp = tagExtract(line, u"timestamp");
    entry.parsed = true;
    return entry;
}

QList<EventEntry> parseEventLog(QStringView text)
{
    QList<QStringView> lines;
    lines.reserve(text.size() / 64);
    for (QStringView line : text.tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line);
    }

    QList<EventEntry> entries;
    entries.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (line.isEmpty())
            continue;
        if (opensSplitEntry(line)) {
            const qsizetype end = closingLine(lines, i);
            if (end > i) {
                QString joined = line.toString();
                for (qsizetype k = i + 1; k <= end; ++k)
                    joined += u'\n' + lines[k];
                EventEntry entry = parseEventLine(joined);
                if (entry.parsed) {
                    entries.append(std::move(entry));
                    i = end;
                    continue;
                }
            }
        }
        entries.append(parseEventLine(line));
    }
    return entries;
}
