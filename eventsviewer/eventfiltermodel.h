#pragma once

#include <QSortFilterProxyModel>

class EventListModel;

// The entries whose date, time or text holds the search text, letter case aside; all of them when
// the search is empty. Keeps the source's order.
class EventFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit EventFilterModel(EventListModel &source, QObject *parent = nullptr);

    void setSearch(const QString &text);
    QString search() const { return m_search; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    EventListModel &m_source;
    QString m_search;
};
