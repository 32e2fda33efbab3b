/*
 * Turns texts into CP949 entry lines and appends them to the event file, either at once or
 * gathered in a buffer that one write empties. entry() wraps each text in a date and time head and
 * a time stamp tail, both cached per second. log() and logBeforeMore() decide when bytes go out,
 * and writeWaiting() passes the buffer to write(). failed() passes only the first write failure to
 * the handler.
 */
#include "eventlog.h"

#include "clock.h"
#include "cp949.h"
#include "filewriting.h"
#include "tavrin.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    // Every code unit up to U+0020 counts, so NUL, tab and the ASCII controls are blank; isSpace()
    // adds the other spaces and Other_Control adds the C1 controls.
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

// The regional long time without the time zone that Qt appends to it: the zone is not part of a
// clock reading, and the entry's time stamp already fixes the moment.
QString longTimeFormatWithoutZone(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    // A quote toggles literal text, so a 't' inside quotes is kept, and the quote itself stays for
    // Qt to parse. For example, "h:mm:ss AP t" loses its t, and simplified() then drops the
    // trailing space, giving "h:mm:ss AP".
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result.append(c);
    }
    return result.simplified();
}

} // namespace

EventLog::EventLog(const QString &appDir, const Clock &clock, const QLocale &locale)
    : m_path(appDir + u"/events.lst"_s)
    , m_oldPath(appDir + u"/events.old.lst"_s)
    , m_viewer(appDir + u"/events"_s)
    , m_clock(clock)
    , m_locale(locale)
    , m_timeFormat(longTimeFormatWithoutZone(locale))
    , m_file(std::make_unique<AppendFile>(m_path))
{
    m_file->setRotation(RotateAt, m_oldPath);
}

EventLog::~EventLog()
{
    writeWaiting();
}

void EventLog::setFailureHandler(std::function<void(const QString &)> handler)
{
    m_failureHandler = std::move(handler);
}

void EventLog::log(const QString &text)
{
    const QByteArray bytes = entry(text);
    // With nothing waiting, the entry goes straight out; otherwise it joins the waiting bytes so
    // that those are written first, in the same write.
    if (m_waiting.isEmpty()) {
        if (!bytes.isEmpty())
            write(bytes);
        return;
    }
    m_waiting += bytes;
    writeWaiting();
}

void EventLog::logBeforeMore(const QString &text)
{
    // Past this much, waiting saves nothing worth the memory.
    constexpr qsizetype MaxWaiting = 64 * 1024;
    m_waiting += entry(text);
    if (m_waiting.size() >= MaxWaiting) {
        writeWaiting();
        return;
    }
    // Only one flush is queued at a time. It runs on m_flushContext, so it is dropped if the log
    // is destroyed first, and the destructor writes the bytes instead.
    if (m_waiting.isEmpty() || m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(&m_flushContext, [this] {
        m_flushQueued = false;
        writeWaiting();
    }, Qt::QueuedConnection);
}

QByteArray EventLog::entry(const QString &text) const
{
    if (std::all_of(text.cbegin(), text.cend(), isBlank))
        return {};

    // Entries made at 1000 ms and 1999 ms share second 1 and reuse the cached bytes; an entry at
    // 2000 ms rebuilds them.
    const qint64 second = m_clock.msecsSinceEpoch() / 1000;
    if (second != m_stampSecond) {
        // One reading for all three, so an entry made at midnight has the date of its time.
        const QDateTime now = m_clock.now();
        m_stampSecond = second;
        const QString head = tagBuild(m_locale.toString(now.date(), QLocale::ShortFormat), u"date")
                             + tagBuild(m_locale.toString(now.time(), m_timeFormat), u"time") + u"<say>"_s;
        const QString tail = u"</say>"_s + tagBuild(timeStamp(now), u"timestamp") + u"\r\n"_s;
        m_stampHead = toCp949(head);
        m_stampTail = toCp949(tail);
    }

    QByteArray line = m_stampHead;
    const bool breaks = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    if (breaks) {
        QString say = text;
        say.replace(u"\r\n"_s, u"<br>"_s).replace(u'\r', u"<br>"_s).replace(u'\n', u"<br>"_s);
        line += toCp949(say);
    } else {
        line += toCp949(text);
    }
    line += m_stampTail;
    return line;
}

void EventLog::write(const QByteArray &bytes)
{
    if (!m_file->append(bytes))
        failed(m_file->errorString());
}

void EventLog::writeWaiting()
{
    if (m_waiting.isEmpty())
        return;
    // The buffer is cleared before the write, so a failed write loses these entries instead of
    // retrying them with the next ones.
    const QByteArray bytes = std::exchange(m_waiting, {});
    write(bytes);
}

void EventLog::failed(const QString &reason)
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    if (m_failureHandler)
        m_failureHandler(reason);
}
