#include "eventline.h"

#include "tavrin.h"

using namespace Qt::StringLiterals;

namespace {

// How many physical lines an old-style entry may span before its opening line counts as damaged.
constexpr qsizetype MaxPhysicalLines = 64;

struct Line
{
    qsizetype at;
    qsizetype length;   // without the line end
};

QList<Line> physicalLines(QStringView text)
{
    QList<Line> lines;
    lines.reserve(text.size() / 64);
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf(u'\n', at);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        if (end > at && text[end - 1] == u'\r')
            --end;
        lines.append({at, end - at});
        at = next;
    }
    return lines;
}

// The first piece of an entry whose text went on over a line end: the say element is open.
bool opensSplitEntry(QStringView line)
{
    return line.startsWith(u"<date>") && line.contains(u"<say>") && !line.contains(u"</say>");
}

// The line that closes the say element opened on lines[first], or -1 when another entry starts
// first or none comes soon enough: the opening line is then damaged, not split.
qsizetype closingLine(QStringView text, const QList<Line> &lines, qsizetype first)
{
    for (qsizetype i = first + 1; i < lines.size() && i - first < MaxPhysicalLines; ++i) {
        const QStringView line = text.sliced(lines[i].at, lines[i].length);
        if (line.startsWith(u"<date>"))
            return -1;
        if (line.contains(u"</say>"))
            return i;
    }
    return -1;
}

// Rewrites the said text where it stands: "<br>" and the CR LF of an old-style entry become '\n'.
// Returns its new length; the characters after it up to the old length are left over.
qsizetype normalizeLineBreaks(QChar *say, qsizetype length)
{
    qsizetype out = 0;
    for (qsizetype in = 0; in < length; ++in) {
        if (say[in] == u'<' && QStringView(say + in, length - in).startsWith(u"<br>")) {
            say[out++] = u'\n';
            in += 3;
        } else if (say[in] == u'\r' && in + 1 < length && say[in + 1] == u'\n') {
            say[out++] = u'\n';
            ++in;
        } else {
            say[out++] = say[in];
        }
    }
    return out;
}

} // namespace

QList<EventEntry> parseEventLog(QString text)
{
    QChar *data = text.data();   // one copy at most; the said texts are rewritten in place
    const QStringView all(text);
    const QList<Line> lines = physicalLines(all);

    QList<EventEntry> entries;
    entries.reserve(lines.size());
    const auto spanOf = [data](QStringView part) {
        return EventEntry::Span{part.data() - data, part.size()};
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].length == 0)
            continue;
        const QStringView line = all.sliced(lines[i].at, lines[i].length);
        QStringView region = line;
        qsizetype last = i;
        QStringView say = tagExtractView(region, u"say");
        if (say.isNull() && opensSplitEntry(line)) {
            const qsizetype closing = closingLine(all, lines, i);
            if (closing > i) {
                last = closing;
                region = all.sliced(lines[i].at, lines[last].at + lines[last].length - lines[i].at);
                say = tagExtractView(region, u"say");
            }
        }
        const QStringView date = tagExtractView(region, u"date");
        const QStringView time = tagExtractView(region, u"time");
        const QStringView timestamp = tagExtractView(region, u"timestamp");

        EventEntry entry;
        entry.m_source = text;
        if (date.isNull() || time.isNull() || say.isNull() || timestamp.isNull()) {
            // Damaged: this line alone, as it stands; the lines after it get their own turn.
            entry.m_say = {lines[i].at, lines[i].length};
        } else {
            entry.m_parsed = true;
            entry.m_date = spanOf(date);
            entry.m_time = spanOf(time);
            entry.m_timestamp = spanOf(timestamp);
            entry.m_say = spanOf(say);
            entry.m_say.length = normalizeLineBreaks(data + entry.m_say.at, say.size());
            i = last;
        }
        entries.append(std::move(entry));
    }
    return entries;
}
