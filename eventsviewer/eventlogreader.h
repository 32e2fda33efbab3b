#pragma once

#include "eventline.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

// Reads an event log and follows it: what Vokari appends, and a log renamed to its ".old" name
// (events.lst -> events.old.lst) with a new one begun under the old name. Meant to live on a
// worker thread: the first read of a big log takes a while, and the window stays responsive.
//
// The file is kept open between reads, so the lines written just before a rename are still read
// from the old file; the name is then followed to the new file and its entries are added after
// the others. A log that is emptied, shortened or deleted starts the list afresh.
class EventLogReader : public QObject
{
    Q_OBJECT

public:
    enum class State { Reading, Missing, Unreadable };
    Q_ENUM(State)

    explicit EventLogReader(const QString &path, QObject *parent = nullptr);

    QString path() const { return m_path; }

    // Watches the file and its folder and reads at once. Call on the thread the reader lives on.
    void follow();
    // Reads whatever is new since the last read.
    void poll();

signals:
    // entries in file order; replace: the entries reported before are gone.
    void entriesRead(const QList<EventEntry> &entries, bool replace);
    // detail: the system's reason when unreadable.
    void stateChanged(EventLogReader::State state, const QString &detail);

private:
    void open();
    void readNew(QList<EventEntry> &entries);
    void closeFile();
    void setState(State state, const QString &detail = QString());
    void watch();
    void pollSoon();

    QString m_path;
    QString m_rotatedPath;
    QFile m_file;
    QString m_identity;            // device and inode of the open file
    qint64 m_offset = 0;
    QByteArray m_pending;          // the start of a line whose end has not been written yet
    QElapsedTimer m_pendingAge;
    bool m_rotated = false;        // the log was renamed away; its successor may not exist yet
    State m_state = State::Reading;
    QString m_detail;
    bool m_stateReported = false;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_soon = nullptr;
    QTimer *m_fallback = nullptr;
};
