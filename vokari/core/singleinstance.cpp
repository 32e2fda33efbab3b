#include "singleinstance.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::StringLiterals;

SingleInstance::SingleInstance()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        m_path = runtime + u"/VokariRunning.lock"_s;
    else
        m_path = QDir::tempPath() + u"/VokariRunning-%1.lock"_s.arg(::getuid());
}

SingleInstance::~SingleInstance()
{
    if (m_fd < 0)
        return;
    // The name goes while the lock is still held, and only if it is still this file: whoever
    // opened it meanwhile finds the name gone once it has the lock, and tries again.
    struct stat named{};
    struct stat held{};
    if (::stat(QFile::encodeName(m_path).constData(), &named) == 0 && ::fstat(m_fd, &held) == 0
        && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

bool SingleInstance::acquire()
{
    // Without a lock the program still runs, unguarded: better than refusing to start.
    const auto unguarded = [this](const QString &why) {
        qWarning("Vokari: no lock against a second instance at %s: %s", qPrintable(m_path), qPrintable(why));
        return true;
    };
    const QByteArray path = QFile::encodeName(m_path);
    // A few tries: the file may be removed by the instance that is just ending, between our open
    // and our lock.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Never through a link: in a shared temporary folder the name could point anywhere.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return unguarded(qt_error_string(errno));
        struct stat held{};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::getuid()) {
            // Another user's file could be held to keep this user's Vokari from starting.
            ::close(fd);
            return unguarded(u"the file is not this user's own"_s);
        }
        int result = 0;
        do
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return false;
            return unguarded(qt_error_string(error));
        }
        struct stat named{};
        if (::stat(path.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            m_fd = fd;
            return true;
        }
        ::close(fd);   // locked a file that was removed meanwhile
    }
    return unguarded(u"it keeps being removed"_s);
}
