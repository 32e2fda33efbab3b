#include "eventfiltermodel.h"

#include "eventlistmodel.h"

EventFilterModel::EventFilterModel(EventListModel &source, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    setSourceModel(&source);
}

void EventFilterModel::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    invalidate();
}

bool EventFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (m_search.isEmpty())
        return true;
    // Straight to the entry rather than through data(): this runs for every row on each keystroke.
    const EventEntry &e = m_source.entry(sourceRow);
    return e.say().contains(m_search, Qt::CaseInsensitive) || e.date().contains(m_search, Qt::CaseInsensitive)
        || e.time().contains(m_search, Qt::CaseInsensitive);
}
