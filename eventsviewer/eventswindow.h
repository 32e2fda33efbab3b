#pragma once

#include "eventlogreader.h"

#include <QThread>
#include <QWidget>

class EventFilterModel;
class EventListModel;
class QLabel;
class QPushButton;
class QTreeView;
class SearchBox;

// The viewer's one window: a search box with the count of shown and all entries, the entries
// newest first, and a line that names the file or says why it cannot be shown. The file is read
// and followed on a thread of its own.
class EventsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit EventsWindow(const QString &logPath, QWidget *parent = nullptr);
    ~EventsWindow() override;

    // Puts the selected rows on the clipboard, in the order shown.
    void copySelection();

    EventListModel &model() const { return *m_model; }

signals:
    void entriesShown();   // a batch of entries from the file is in the list

private:
    void showEntries(const QList<EventEntry> &entries, bool replace);
    void showState(EventLogReader::State state, const QString &detail);
    void updateCount();

    QString m_path;
    EventListModel *m_model = nullptr;
    EventFilterModel *m_filter = nullptr;
    SearchBox *edSearch = nullptr;
    QLabel *lbCount = nullptr;
    QTreeView *ListViewEvents = nullptr;
    QPushButton *btnCopy = nullptr;
    QLabel *lbStatus = nullptr;
    bool m_columnsSized = false;
    QThread m_thread;
};
