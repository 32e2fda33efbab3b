#include "eventlog.h"

#include "clock.h"
#include "cp949.h"
#include "tavrin.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

// The regional long time without the time zone that Qt appends to it: the zone is not part of a
// clock reading, and the entry's time stamp already fixes the moment.
QString longTimeFormatWithoutZone(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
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
    , m_viewer(appDir + u"/events"_s)
    , m_clock(clock)
    , m_locale(locale)
    , m_timeFormat(longTimeFormatWithoutZone(locale))
{
}

void EventLog::log(const QString &text) const
{
    if (std::all_of(text.cbegin(), text.cend(), isBlank))
        return;

    const QString date = m_locale.toString(m_clock.now().date(), QLocale::ShortFormat);
    const QDateTime now = m_clock.now();
    const QString line = tagBuild(date, u"date")
                         + tagBuild(m_locale.toString(now.time(), m_timeFormat), u"time")
                         + tagBuild(text, u"say")
                         + tagBuild(timeStamp(now), u"timestamp")
                         + u"\r\n";

    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(toCp949(line));
    file.close();
}
