#include "tavrin.h"

#include <QVarLengthArray>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Hours 13..23 are the afternoon and lose 12; 0..12 stay as they are (noon is 오전 12시).
struct HalfDayHour
{
    bool afternoon;
    int hour;
};

HalfDayHour halfDayHour(int hour)
{
    if (hour >= 13)
        return {true, hour - 12};
    return {false, hour};
}

QString twoDigits(int value)
{
    return u"%1"_s.arg(value, 2, 10, QChar(u'0'));
}

} // namespace

QString koreanTime(QTime time, bool withAmPm)
{
    const HalfDayHour half = halfDayHour(time.hour());
    const QString minutes = time.minute() == 0 ? u"정각"_s : QString::number(time.minute()) + u"분"_s;
    const QString clock = QString::number(half.hour) + u"시 "_s + minutes;
    if (!withAmPm)
        return clock;
    return (half.afternoon ? u"오후"_s : u"오전"_s) + u" "_s + clock;
}

QString koreanDate(QDate date)
{
    static constexpr char16_t weekdayLetters[] = u"일월화수목금토";   // Sunday first
    const QChar weekday(weekdayLetters[date.dayOfWeek() % 7]);      // dayOfWeek: Monday 1 .. Sunday 7
    return QString::number(date.year()) + u"년 "_s + QString::number(date.month()) + u"월 "_s
         + QString::number(date.day()) + u"일, \""_s + weekday + u"\"요일"_s;
}

QString timeStamp(const QDateTime &dateTime)
{
    Q_ASSERT(dateTime.isValid());
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    QString year = QString::number(date.year());
    if (year.size() < 4)
        year.prepend(u"20"_s);
    return year + twoDigits(date.month()) + twoDigits(date.day()) + twoDigits(time.hour())
         + twoDigits(time.minute()) + twoDigits(time.second());
}

QString tagExtract(QStringView text, QStringView name)
{
    return tagExtractView(text, name).toString();
}

QStringView tagExtractView(QStringView text, QStringView name)
{
    // The tags are built on the stack: readers call this for every line of a log.
    QVarLengthArray<char16_t, 32> tags;
    tags.append(u'<');
    tags.append(name.utf16(), name.size());
    tags.append(u'>');
    tags.append(u'<');
    tags.append(u'/');
    tags.append(name.utf16(), name.size());
    tags.append(u'>');
    const QStringView opening(tags.data(), name.size() + 2);
    const QStringView closing(tags.data() + opening.size(), name.size() + 3);
    const qsizetype open = text.indexOf(opening);
    const qsizetype close = text.indexOf(closing);
    if (open < 0 || close < 0)
        return {};
    const qsizetype start = open + opening.size();
    if (close < start)
        return {};
    return text.sliced(start, close - start);
}

QString tagBuild(QStringView content, QStringView name)
{
    return u"<"_s + name + u">"_s + content + u"</"_s + name + u">"_s;
}

TVersionInformation versionRecord(const QString &fileVersion)
{
    // Windows writes the version resource's text with ", " as often as with ".". No regular
    // expression for that: this runs at every start, and the first one a program compiles costs it
    // a quarter of a millisecond.
    const QStringList parts = QString(fileVersion).replace(u',', u'.').split(u'.');
    qint32 numbers[4] = {};
    for (qsizetype i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const uint value = parts[i].trimmed().toUInt(&ok);
        if (ok && value <= uint(std::numeric_limits<qint32>::max()))
            numbers[i] = qint32(value);
    }
    TVersionInformation info;
    info.major = numbers[0];
    info.minor = numbers[1];
    info.release = numbers[2];
    info.build = numbers[3];
    info.versionString = u"V%1.%2.%3.%4"_s.arg(info.major).arg(info.minor).arg(info.release).arg(info.build);
    return info;
}

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin).toString();
}
