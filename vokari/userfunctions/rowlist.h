#pragma once

#include "listfile.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The table side of the lists the settings pages edit row by row. Column 0 is the 1-based
// number, always the row's place, so removing or moving a row renumbers the rest; the other
// columns are the row's fields, named by the captions. The pages reach remove, move and empty
// through this class, whatever a row holds.
class NumberedRows : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    virtual int count() const = 0;
    void remove(int row);
    // Swaps the row with its neighbour; false (nothing done) at the edge.
    bool swapWithNext(int row);
    void clear();

protected:
    NumberedRows(const QStringList &captions, QObject *parent);

    int lastColumn() const { return int(m_captions.size()) - 1; }
    virtual QString cell(int row, int column) const = 0;   // column ≥ 1
    virtual void eraseRow(int row) = 0;
    virtual void swapRows(int row) = 0;   // row and row + 1
    virtual void eraseAll() = 0;

private:
    QStringList m_captions;
};

// The rows themselves, and their list file: one row a line, written and read by the subclass's
// line codec. A missing file leaves the list as it was (load is false).
template <typename Row>
class RowList : public NumberedRows
{
public:
    const QList<Row> &rows() const { return m_rows; }
    const Row &row(int place) const { return m_rows.at(place); }
    int count() const override { return int(m_rows.size()); }

    void setRows(const QList<Row> &rows);
    void append(const Row &value);
    void setRow(int place, const Row &value);

    bool load(const QString &path);
    bool save(const QString &path, QString *error = nullptr) const;

protected:
    using NumberedRows::NumberedRows;

    virtual Row fromLine(const QString &line) const = 0;
    virtual QString toLine(const Row &value) const = 0;

    void eraseRow(int row) override { m_rows.removeAt(row); }
    void swapRows(int row) override { m_rows.swapItemsAt(row, row + 1); }
    void eraseAll() override { m_rows.clear(); }

    QList<Row> m_rows;
};

template <typename Row>
void RowList<Row>::setRows(const QList<Row> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

template <typename Row>
void RowList<Row>::append(const Row &value)
{
    beginInsertRows({}, count(), count());
    m_rows.append(value);
    endInsertRows();
}

template <typename Row>
void RowList<Row>::setRow(int place, const Row &value)
{
    m_rows[place] = value;
    emit dataChanged(index(place, 1), index(place, lastColumn()));
}

template <typename Row>
bool RowList<Row>::load(const QString &path)
{
    const std::optional<QStringList> lines = readListFile(path);
    if (!lines)
        return false;
    QList<Row> rows;
    rows.reserve(lines->size());
    for (const QString &line : *lines)
        rows.append(fromLine(line));
    setRows(rows);
    return true;
}

template <typename Row>
bool RowList<Row>::save(const QString &path, QString *error) const
{
    QStringList lines;
    lines.reserve(m_rows.size());
    for (const Row &value : m_rows)
        lines.append(toLine(value));
    return writeListFile(path, lines, error);
}
