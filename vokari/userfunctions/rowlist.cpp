/*
 * Implements the table model shared by the list pages. Rows and fields come from the subclass
 * through count, cell and the erase and swap hooks. This class numbers column 0 and wraps each
 * change in Qt's model signals so that attached views update.
 */
#include "rowlist.h"

NumberedRows::NumberedRows(const QStringList &captions, QObject *parent)
    : QAbstractTableModel(parent)
    , m_captions(captions)
{
}

int NumberedRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int NumberedRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant NumberedRows::data(const QModelIndex &index, int role) const
{
    // Only the display and edit roles carry text; rows past the count give an empty value.
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (index.column() == 0)
        return QString::number(index.row() + 1);
    if (index.column() > lastColumn())
        return {};
    return cell(index.row(), index.column());
}

QVariant NumberedRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return m_captions.value(section);
}

void NumberedRows::remove(int row)
{
    beginRemoveRows({}, row, row);
    eraseRow(row);
    endRemoveRows();
    // Rows below the removed one moved up and changed number. Example: removing row 1 of 4
    // renumbers rows 1 and 2 in column 0.
    if (row < count())
        emit dataChanged(index(row, 0), index(count() - 1, 0));
}

bool NumberedRows::swapWithNext(int row)
{
    if (row < 0 || row + 1 >= count())
        return false;
    swapRows(row);
    // Column 0 is left out: numbers follow the place, so they stay as they are after a swap.
    emit dataChanged(index(row, 1), index(row + 1, lastColumn()));
    return true;
}

void NumberedRows::clear()
{
    beginResetModel();
    eraseAll();
    endResetModel();
}
