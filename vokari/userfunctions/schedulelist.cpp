/*
 * Converts schedule entries to and from the tagged one-line form of schedule.lst, and maps weekday
 * codes to and from phrases. ScheduleList shows each entry as table cells and can change the check
 * field on its own. The field order of scheduleLine and parseScheduleLine must stay the same.
 */
#include "schedulelist.h"

#include "listfile.h"
#include "tavrin.h"

using namespace Qt::StringLiterals;

namespace {
// Indexed by code - 1: code 1 is "매일", 2 Sunday through 8 Saturday.
const QString phrases[] = {u"매일"_s,       u"일요일마다"_s, u"월요일마다"_s, u"화요일마다"_s,
                           u"수요일마다"_s, u"목요일마다"_s, u"금요일마다"_s, u"토요일마다"_s};
// Searched in order, so a phrase holding "매일" gives 1 even if it also names a day; "수요일마다"
// contains "수요일" at index 4 and gives 5.
const QString dayWords[] = {u"매일"_s,   u"일요일"_s, u"월요일"_s, u"화요일"_s,
                            u"수요일"_s, u"목요일"_s, u"금요일"_s, u"토요일"_s};
const QString tagNames[] = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
}

QString weekdayPhrase(int code)
{
    // Codes outside 1–8, 0 included, give an empty phrase.
    return code >= 1 && code <= 8 ? phrases[code - 1] : QString();
}

int weekdayCode(QStringView phrase)
{
    // The first match wins; a phrase naming no word here gives 0.
    for (int i = 0; i < 8; ++i)
        if (phrase.contains(dayWords[i]))
            return i + 1;
    return 0;
}

QString scheduleLine(const ScheduleEntry &e)
{
    // Same order as tagNames 1…5 and as the fields parseScheduleLine fills.
    const QString fields[] = {e.weekday, e.hour, e.minute, e.text, e.check};
    QString line;
    for (int k = 0; k < 5; ++k)
        line += tagBuild(oneLineText(fields[k]), tagNames[k]);
    return line;
}

ScheduleEntry parseScheduleLine(QStringView line)
{
    return {tagExtract(line, tagNames[0]), tagExtract(line, tagNames[1]), tagExtract(line, tagNames[2]),
            tagExtract(line, tagNames[3]), tagExtract(line, tagNames[4])};
}

ScheduleList::ScheduleList(QObject *parent)
    : RowList({u"번호"_s, u"요일"_s, u"시"_s, u"분"_s, u"일정"_s, u"확인"_s}, parent)
{
}

QString ScheduleList::cell(int row, int column) const
{
    const ScheduleEntry &e = m_rows.at(row);
    switch (column) {
    case Weekday:
        return e.weekday;
    case Hour:
        return e.hour;
    case Minute:
        return e.minute;
    case Text:
        return e.text;
    default:
        return e.check;
    }
}

void ScheduleList::setCheck(int row, const QString &check)
{
    m_rows[row].check = check;
    // Only the check cell is reported changed, so views redraw that one cell.
    emit dataChanged(index(row, Check), index(row, Check));
}
