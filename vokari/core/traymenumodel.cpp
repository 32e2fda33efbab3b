/*
 * Keeps the tray menu as a flat list of entries in insertion order, each naming its parent by id,
 * so a submenu is just the entries whose parentId matches. Building goes through add, which
 * neither traces nor signals. Each setter changes one field and, only when the value really
 * differs, reports it through changed, which writes the trace event and then emits entryChanged.
 * Every lookup scans the list linearly.
 */
#include "traymenumodel.h"

#include "trace.h"

using namespace Qt::StringLiterals;

TrayMenuModel::TrayMenuModel(Trace &trace, QObject *parent)
    : QObject(parent)
    , m_trace(trace)
{
}

QString TrayMenuModel::add(Entry entry)
{
    // Generated ids count up across the model: the first unnamed entry or separator gets "#1", the
    // next "#2"; named entries do not advance the counter.
    if (entry.id.isEmpty())
        entry.id = u"#%1"_s.arg(++m_generated);
    // Ids must be unique because every lookup returns the first match.
    Q_ASSERT(!contains(entry.id));
    m_entries.append(entry);
    return m_entries.last().id;
}

QString TrayMenuModel::addEntry(const QString &parentId, const QString &id, const QString &caption, bool checkable)
{
    Entry e;
    e.id = id;
    e.parentId = parentId;
    e.caption = caption;
    e.checkable = checkable;
    return add(e);
}

QString TrayMenuModel::addSeparator(const QString &parentId)
{
    Entry e;
    e.parentId = parentId;
    e.separator = true;
    return add(e);
}

bool TrayMenuModel::contains(const QString &id) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry &e) { return e.id == id; });
}

const TrayMenuModel::Entry &TrayMenuModel::entry(const QString &id) const
{
    auto it = std::find_if(m_entries.cbegin(), m_entries.cend(), [&](const Entry &e) { return e.id == id; });
    Q_ASSERT_X(it != m_entries.cend(), "TrayMenuModel::entry", qPrintable(id));
    return *it;
}

TrayMenuModel::Entry &TrayMenuModel::mutableEntry(const QString &id)
{
    return const_cast<Entry &>(entry(id));
}

QList<TrayMenuModel::Entry> TrayMenuModel::children(const QString &parentId) const
{
    QList<Entry> result;
    for (const Entry &e : m_entries)
        if (e.parentId == parentId)
            result.append(e);
    return result;
}

// The trace is written before the signal, so anything a listener changes in response is traced
// after this entry.
void TrayMenuModel::changed(const Entry &e)
{
    m_trace.write(u"menu"_s, {{u"entry"_s, e.id},
                              {u"caption"_s, e.caption},
                              {u"checked"_s, e.checked},
                              {u"enabled"_s, e.enabled},
                              {u"visible"_s, e.visible}});
    emit entryChanged(e.id);
}

void TrayMenuModel::setCaption(const QString &id, const QString &caption)
{
    Entry &e = mutableEntry(id);
    // An unchanged value returns early, with no trace event and no entryChanged, so repeated
    // updates stay quiet.
    if (e.caption == caption)
        return;
    e.caption = caption;
    changed(e);
}

void TrayMenuModel::setChecked(const QString &id, bool checked)
{
    Entry &e = mutableEntry(id);
    if (e.checked == checked)
        return;
    e.checked = checked;
    changed(e);
}

void TrayMenuModel::setEnabled(const QString &id, bool enabled)
{
    Entry &e = mutableEntry(id);
    if (e.enabled == enabled)
        return;
    e.enabled = enabled;
    changed(e);
}

void TrayMenuModel::setVisible(const QString &id, bool visible)
{
    Entry &e = mutableEntry(id);
    if (e.visible == visible)
        return;
    e.visible = visible;
    changed(e);
}

void TrayMenuModel::setDefault(const QString &id, bool isDefault)
{
    Entry &e = mutableEntry(id);
    if (e.isDefault == isDefault)
        return;
    e.isDefault = isDefault;
    changed(e);
}

// Only announces the choice: a checkable entry's checked state is not toggled here, so a listener
// has to call setChecked.
void TrayMenuModel::trigger(const QString &id)
{
    Q_ASSERT(contains(id));
    emit triggered(id);
}
