/*
 * Presents parsed log entries as a three-column table, date, time and said text. Entries are
 * stored in file order and entry() reverses the index, so appending to the list shows new rows on
 * top. Lines that could not be parsed show in the disabled text colour, with an explanatory
 * tooltip.
 */
#include "eventlistmodel.h"

#include <QBrush>
#include <QPalette>

using namespace Qt::StringLiterals;

int EventListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int EventListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EventListModel::data(const QModelIndex &index, int role) const
{
    // The row bound check keeps entry() from indexing outside m_entries.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const EventEntry &e = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case DateColumn: return e.date().toString();
        case TimeColumn: return e.time().toString();
        case SayColumn: return e.say().toString();
        }
        return {};
    case Qt::ToolTipRole:
        if (!e.parsed())
            return u"형식이 맞지 않는 줄입니다. 파일에 있는 그대로 보여 줍니다."_s;
        // For parsed rows, the date and time columns share one tooltip, for example date, a space,
        // then time.
        return index.column() == SayColumn ? e.say().toString() : e.date() + u' ' + e.time();
    case Qt::TextAlignmentRole:
        // A text of several lines makes a tall row; its date and time belong beside the first line.
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignTop);
    case Qt::ForegroundRole:
        if (!e.parsed())
            return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        return {};
    }
    return {};
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case DateColumn: return u"날짜"_s;
    case TimeColumn: return u"시간"_s;
    case SayColumn: return u"내용"_s;
    }
    return {};
}

void EventListModel::addEntries(const QList<EventEntry> &entries, bool replace)
{
    // Into an empty list, a reset is far cheaper for the filter and the view than an insertion.
    if (replace || m_entries.isEmpty()) {
        beginResetModel();
        m_entries = entries;
        endResetModel();
        return;
    }
    if (entries.isEmpty())
        return;
    // Appended entries land at the end of m_entries, which entry() maps to the top rows. Example:
    // 3 entries plus 2 new gives 5; rows 0 and 1 read m_entries[4] and [3].
    beginInsertRows(QModelIndex(), 0, int(entries.size()) - 1);
    m_entries += entries;
    endInsertRows();
}

QString EventListModel::rowsText(const QList<int> &rows) const
{
    QStringList lines;
    lines.reserve(rows.size());
    // Rows are this model's own row numbers, newest first, not the rows of a filter placed above
    // it.
    for (const int row : rows) {
        const EventEntry &e = entry(row);
        lines.append(e.parsed() ? e.date() + u'\t' + e.time() + u'\t' + e.say() : e.say().toString());
    }
    return lines.join(u'\n');
}
