#pragma once

#include "eventline.h"

#include <QAbstractTableModel>
#include <QList>

// The log's entries as a table, newest first: row 0 is the last line of the file.
class EventListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { DateColumn, TimeColumn, SayColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const EventEntry &entry(int row) const { return m_entries[m_entries.size() - 1 - row]; }

    // entries in file order, as the reader delivers them; replace drops the ones before.
    void addEntries(const QList<EventEntry> &entries, bool replace);

    // The rows as text to paste elsewhere: one line per row, date, time and text split by tabs; a
    // line that could not be read goes as it stands.
    QString rowsText(const QList<int> &rows) const;

private:
    QList<EventEntry> m_entries;   // file order: new entries are appended, shown on top
};
