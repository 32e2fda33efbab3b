/*
 * A table model over the editor's list of rows. Column 0 is a caption computed from the row's
 * position, and the columns after it are the ten stored fields. Every change goes through the
 * begin/end calls or the dataChanged signal that Qt views need to stay in step.
 */
#include "editorrowmodel.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int captionColumns = 1;

} // namespace

EditorRowModel::EditorRowModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int EditorRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EditorRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : captionColumns + int(EditorRow().size());
}

QVariant EditorRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row() + 1)) : QVariant();
    // For field columns the tooltip is the field's full text, which matters for the columns the
    // window shows only one pixel wide.
    return m_rows.at(index.row()).at(std::size_t(index.column() - captionColumns));
}

QVariant EditorRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return u"#"_s;
    case 1: return u"Text 1"_s;
    case 3: return u"Text 2"_s;
    default: return QString();
    }
}

void EditorRowModel::setRows(const QList<EditorRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void EditorRowModel::appendRow(const EditorRow &row)
{
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(row);
    endInsertRows();
}

void EditorRowModel::replaceRow(int index, const EditorRow &row)
{
    m_rows[index] = row;
    // Only the field columns are signalled, because the row's position, and so its caption, does
    // not change.
    emit dataChanged(this->index(index, captionColumns), this->index(index, columnCount() - 1));
}

void EditorRowModel::removeRowAt(int index)
{
    beginRemoveRows({}, index, index);
    m_rows.removeAt(index);
    endRemoveRows();
}

void EditorRowModel::clear()
{
    setRows({});
}

// Captions are not stored. This only makes views reread column 0 for every row.
void EditorRowModel::RenumberRows()
{
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::DisplayRole});
}
