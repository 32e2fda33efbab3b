#pragma once

#include <QList>
#include <QObject>
#include <QString>

class Trace;

// The tray menu as data: the logic changes entries, the QMenu mirrors them, tests assert on them.
// Entries are known by their object name ("pmTimeOnOff"); separators and unnamed entries get a
// generated id. Every change of an existing entry is traced as a "menu" event.
class TrayMenuModel : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QString id;
        QString parentId;       // empty for the top level
        QString caption;
        bool separator = false;
        bool checkable = false;
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        bool isDefault = false; // shown bold: the entry a double click would choose
    };

    explicit TrayMenuModel(Trace &trace, QObject *parent = nullptr);

    // Building (no trace): entries appear in the order they are added, under parentId.
    QString addEntry(const QString &parentId, const QString &id, const QString &caption, bool checkable = false);
    QString addSeparator(const QString &parentId);
    QString add(Entry entry);                           // with its initial state; empty id: generated

    bool contains(const QString &id) const;
    const Entry &entry(const QString &id) const;        // asserts the entry exists
    QList<Entry> children(const QString &parentId) const;

    void setCaption(const QString &id, const QString &caption);
    void setChecked(const QString &id, bool checked);
    void setEnabled(const QString &id, bool enabled);
    void setVisible(const QString &id, bool visible);
    void setDefault(const QString &id, bool isDefault);

    // The user chose an entry (from the QMenu, or a test).
    void trigger(const QString &id);

signals:
    void entryChanged(const QString &id);
    void triggered(const QString &id);

private:
    Entry &mutableEntry(const QString &id);
    void changed(const Entry &entry);

    Trace &m_trace;
    QList<Entry> m_entries;
    int m_generated = 0;
};
