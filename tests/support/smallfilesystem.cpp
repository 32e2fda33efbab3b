/*
 * SmallFileSystem mounts a size-limited tmpfs over the directory in m_dir, so tests can run out of
 * disk space on purpose. fill() uses up the free space. When the mount cannot be made, the object
 * keeps the reason in m_why instead. FileSizeLimit lowers the process's file-size limit for its
 * lifetime and restores the old limit and signal handling when destroyed.
 */
#include "smallfilesystem.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

using namespace Qt::StringLiterals;

SmallFileSystem::SmallFileSystem(qint64 bytes)
{
    // A thread's own mount namespace, with nothing propagating back to the system's.
    static const QString privateNamespace = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return u"no mount namespace: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return u"mounts not private: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }();
    if (!privateNamespace.isEmpty()) {
        m_why = privateNamespace;
        return;
    }
    // mode=0700 limits the mount's root to its owner.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0) {
        m_why = u"cannot mount a tmpfs: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallFileSystem::fill()
{
    QFile filler(file(u".filler"_s));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(512, 'f');
    // Unbuffered writes fail as soon as space runs out, which ends each loop.
    while (filler.write(block) == block.size()) {
    }
    // The last block may have fitted only in part; single bytes take what is left.
    while (filler.write("f", 1) == 1) {
    }
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    // With SIGXFSZ ignored, writing past the limit fails with an error instead of ending the
    // process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    // Only the soft limit is lowered, and the hard limit stays as it was.
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    // Puts back whatever SIGXFSZ handler was in place before.
    std::signal(SIGXFSZ, m_oldHandler);
}
