#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Durable file writing. Files are the user's data (the settings record, the lists, the event log):
// a full disk, a quota or an I/O error must never leave a file half written.

// Replaces the file at path with bytes as one step: they go to a new file in the same folder,
// which is written, flushed to the disk and checked for its size before it takes the file's name.
// Any failure on the way leaves the old file byte for byte. Returns an empty string on success,
// else what went wrong, for the user.
QString replaceFileAtomically(const QString &path, QByteArrayView bytes);
// The same for a file that holds a secret: the new file is readable and writable by its owner
// alone, from its first byte on, whatever the old one allowed.
QString replacePrivateFileAtomically(const QString &path, QByteArrayView bytes);

// A line file (see textlines.h) replaced as replaceFileAtomically does. On failure returns false
// and sets *error (when given) to the path and the reason.
bool writeTextLines(const QString &path, const QStringList &lines, QString *error = nullptr);

// A file kept open for appending records whole. Opened (created when missing) at the first append,
// and opened again when the file was moved away or deleted meanwhile, so a viewer or the user may
// rename it at any time. Not thread-safe.
class AppendFile
{
public:
    explicit AppendFile(const QString &path);
    ~AppendFile();
    AppendFile(const AppendFile &) = delete;
    AppendFile &operator=(const AppendFile &) = delete;

    QString path() const { return m_path; }

    // Appends bytes as one piece: all of them reach the file or none do (a write cut short by a
    // full disk is taken back). False leaves errorString().
    bool append(QByteArrayView bytes);

    // Once the file would pass `limit` bytes with the next record, it is first renamed to
    // `rotatedPath` (replacing whatever had that name) and a new file begins. A single record
    // larger than the limit still goes into a file of its own.
    void setRotation(qint64 limit, const QString &rotatedPath);

    QString errorString() const { return m_error; }

private:
    bool ensureOpen();
    bool rotate();
    void close();

    QString m_path;
    QByteArray m_nativePath;
    int m_fd = -1;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    qint64 m_size = 0;
    qint64 m_rotateAt = 0;
    QByteArray m_rotatedPath;
    QString m_error;
};
