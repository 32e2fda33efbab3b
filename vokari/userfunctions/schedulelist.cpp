#include "schedulelist.h"

#include "listfile.h"
#include "tavrin.h"

using namespace Qt::StringLiterals;

namespace {
const QString phrases[] = {u"매일"_s,       u"일요일마다"_s, u"월요일마다"_s, u"화요일마다"_s,
                           u"수요일마다"_s, u"목요일마다"_s, u"금요일마다"_s, u"토요일마다"_s};
const QString dayWords[] = {u"매일"_s,   u"일요일"_s, u"월요일"_s, u"화요일"_s,
                            u"수요일"_s, u"목요일"_s, u"금요일"_s, u"토요일"_s};
const QString tagNames[] = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};

QString oneLine(QString text)
{
    text.replace(u"\r\n"_s, u"<br>"_s);
    text.replace(u'\r', u"<br>"_s);
    text.replace(u'\n', u"<br>"_s);
    return text;
}
}

QString weekdayPhrase(int code)
{
    return code >= 1 && code <= 8 ? phrases[code - 1] : QString();
}

int weekdayCode(QStringView phrase)
{
    for (int i = 0; i < 8; ++i)
        if (phrase.contains(dayWords[i]))
            return i + 1;
    return 0;
}

QString scheduleLine(const ScheduleEntry &e)
{
    const QString fields[] = {e.weekday, e.hour, e.minute, e.text, e.check};
    QString line;
    for (int k = 0; k < 5; ++k)
        line += tagBuild(oneLine(fields[k]), tagNames[k]);
    return line;
}

ScheduleEntry parseScheduleLine(QStringView line)
{
    return {tagExtract(line, tagNames[0]), tagExtract(line, tagNames[1]), tagExtract(line, tagNames[2]),
            tagExtract(line, tagNames[3]), tagExtract(line, tagNames[4])};
}

ScheduleList::ScheduleList(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int ScheduleList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int ScheduleList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScheduleList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const ScheduleEntry &e = m_entries.at(index.row());
    switch (index.column()) {
    case Number:
        return QString::number(index.row() + 1);
    case Weekday:
        return e.weekday;
    case Hour:
        return e.hour;
    case Minute:
        return e.minute;
    case Text:
        return e.text;
    case Check:
        return e.check;
    default:
        return {};
    }
}

QVariant ScheduleList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QString captions[] = {u"번호"_s, u"요일"_s, u"시"_s, u"분"_s, u"일정"_s, u"확인"_s};
    return section >= 0 && section < ColumnCount ? captions[section] : QString();
}

void ScheduleList::setEntries(const QList<ScheduleEntry> &entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

void ScheduleList::append(const ScheduleEntry &entry)
{
    beginInsertRows({}, count(), count());
    m_entries.append(entry);
    endInsertRows();
}

void ScheduleList::setEntry(int row, const ScheduleEntry &entry)
{
    m_entries[row] = entry;
    emit dataChanged(index(row, Weekday), index(row, Check));
}

void ScheduleList::setCheck(int row, const QString &check)
{
    m_entries[row].check = check;
    emit dataChanged(index(row, Check), index(row, Check));
}

void ScheduleList::remove(int row)
{
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
    if (row < count())
        emit dataChanged(index(row, Number), index(count() - 1, Number));
}

bool ScheduleList::swapWithNext(int row)
{
    if (row < 0 || row + 1 >= count())
        return false;
    m_entries.swapItemsAt(row, row + 1);
    emit dataChanged(index(row, Weekday), index(row + 1, Check));
    return true;
}

void ScheduleList::clear()
{
    setEntries({});
}

bool ScheduleList::load(const QString &path)
{
    const std::optional<QStringList> lines = readListFile(path);
    if (!lines)
        return false;
    QList<ScheduleEntry> entries;
    entries.reserve(lines->size());
    for (const QString &line : *lines)
        entries.append(parseScheduleLine(line));
    setEntries(entries);
    return true;
}

bool ScheduleList::save(const QString &path, QString *error) const
{
    QStringList lines;
    lines.reserve(m_entries.size());
    for (const ScheduleEntry &e : m_entries)
        lines.append(scheduleLine(e));
    return writeListFile(path, lines, error);
}
