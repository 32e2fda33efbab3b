#include "eventlogreader.h"

#include "cp949.h"
#include "systeminfo.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A line without its end is normally a write in progress; one that stays unfinished this long is
// a damaged end of the file and is shown as it stands.
constexpr qint64 UnfinishedLineMs = 500;

// Bursts of change notifications are read together.
constexpr int CoalesceMs = 30;

// Change notifications do not reach every file system (network shares); a slow look covers those.
constexpr int FallbackPollMs = 1000;

QString rotatedName(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + u".old"_s + (suffix.isEmpty() ? QString() : u"."_s + suffix));
}

} // namespace

EventLogReader::EventLogReader(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(QFileInfo(path).absoluteFilePath())
    , m_rotatedPath(rotatedName(m_path))
    , m_file(m_path)
{
}

void EventLogReader::follow()
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &EventLogReader::pollSoon);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &EventLogReader::pollSoon);
        m_soon = new QTimer(this);
        m_soon->setSingleShot(true);
        m_soon->setInterval(CoalesceMs);
        connect(m_soon, &QTimer::timeout, this, &EventLogReader::poll);
        m_fallback = new QTimer(this);
        m_fallback->setInterval(FallbackPollMs);
        connect(m_fallback, &QTimer::timeout, this, &EventLogReader::poll);
        m_fallback->start();
    }
    poll();
}

void EventLogReader::pollSoon()
{
    // Not restarted by later notifications: a steady stream of appends is still read every few ms.
    if (!m_soon->isActive())
        m_soon->start();
}

void EventLogReader::poll()
{
    QList<EventEntry> entries;
    bool replace = false;

    if (m_file.isOpen()) {
        const QString named = fileIdentity(m_path);
        if (named == m_identity && m_file.size() < m_offset) {
            replace = true;   // shortened in place: what was read is gone
            m_offset = 0;
            m_pending.clear();
        }
        readNew(entries);   // the rest of the file that is open, whatever its name is by now
        if (named != m_identity) {
            m_rotated = !m_identity.isEmpty() && fileIdentity(m_rotatedPath) == m_identity;
            if (!m_rotated) {
                replace = true;   // deleted or replaced by another file
                entries.clear();
            }
            closeFile();
        }
    }
    if (!m_file.isOpen())
        open();
    if (m_file.isOpen())
        readNew(entries);

    if (replace || !entries.isEmpty())
        emit entriesRead(entries, replace);
    watch();
}

void EventLogReader::open()
{
    if (!QFileInfo::exists(m_path)) {
        // Right after a rename the new log begins only with Vokari's next entry; until then the
        // list is complete, not missing.
        setState(m_rotated ? State::Reading : State::Missing);
        return;
    }
    if (!m_file.open(QIODevice::ReadOnly)) {
        setState(State::Unreadable, m_file.errorString());
        return;
    }
    m_identity = fileIdentity(m_file);
    m_offset = 0;
    m_pending.clear();
    m_rotated = false;
    setState(State::Reading);
}

void EventLogReader::closeFile()
{
    m_file.close();
    m_identity.clear();
    m_offset = 0;
    m_pending.clear();
}

void EventLogReader::readNew(QList<EventEntry> &entries)
{
    QByteArray bytes;
    if (m_file.seek(m_offset))
        bytes = m_file.readAll();
    m_offset += bytes.size();

    if (bytes.isEmpty()) {
        if (!m_pending.isEmpty() && m_pendingAge.hasExpired(UnfinishedLineMs)) {
            entries += parseEventLog(fromCp949(m_pending));
            m_pending.clear();
        }
        return;
    }
    if (m_pending.isEmpty())
        m_pending = std::move(bytes);
    else
        m_pending += bytes;
    m_pendingAge.start();

    const qsizetype lastEnd = m_pending.lastIndexOf('\n');
    if (lastEnd < 0)
        return;
    entries += parseEventLog(fromCp949(QByteArrayView(m_pending).first(lastEnd + 1)));
    m_pending = m_pending.mid(lastEnd + 1);   // a copy: the first read of a big log is let go
}

void EventLogReader::setState(State state, const QString &detail)
{
    if (m_stateReported && state == m_state && detail == m_detail)
        return;
    m_state = state;
    m_detail = detail;
    m_stateReported = true;
    emit stateChanged(state, detail);
}

void EventLogReader::watch()
{
    if (!m_watcher)
        return;
    // The watcher forgets a file once it is renamed or deleted; the folder shows its successor.
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!watched.contains(folder) && QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
    if (!watched.contains(m_path) && QFileInfo::exists(m_path))
        m_watcher->addPath(m_path);
}
