#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

// A folder on a file system with almost no room: a small tmpfs, mounted in a mount namespace of
// the calling thread alone, so nothing outside the test sees it and it vanishes with the process.
// Mounting needs the right to (root, CAP_SYS_ADMIN); without it isValid() is false and why() says
// so, for a QSKIP.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(qint64 bytes = 16 * 1024);
    ~SmallFileSystem();

    bool isValid() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Takes every byte still free, so the next write of anything fails with ENOSPC.
    void fill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

// While it lives, no file of this process may grow past `bytes` (RLIMIT_FSIZE): a write that would
// fails with EFBIG after writing what fits, as on a disk that fills up mid-write. Works without
// privileges. SIGXFSZ is ignored meanwhile so the process is not killed.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
