#pragma once

#include "editordata.h"

#include <QAbstractTableModel>
#include <QList>

// The editor's rows. Column 0 is the caption, the row's 1-based position; columns 1 to 10 are
// the row's ten fields as text.
class EditorRowModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit EditorRowModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<EditorRow> &rows() const { return m_rows; }
    const EditorRow &row(int index) const { return m_rows.at(index); }
    void setRows(const QList<EditorRow> &rows);
    void appendRow(const EditorRow &row);
    void replaceRow(int index, const EditorRow &row);
    void removeRowAt(int index);
    void clear();

    // Captions follow the positions; call after rows were added or removed.
    void RenumberRows();

private:
    QList<EditorRow> m_rows;
};
