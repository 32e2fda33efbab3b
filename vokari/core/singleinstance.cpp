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
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SingleInstance::acquire()
{
    // Never through a link: in a shared temporary folder the name could point anywhere.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qWarning("Vokari: no lock against a second instance at %s: %s", qPrintable(m_path), qPrintable(qt_error_string(errno)));
        return true;
    }
    struct stat file{};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::getuid()) {
        // Another user's file could be held to keep this user's Vokari from starting.
        qWarning("Vokari: the lock file %s is not this user's own; running without it", qPrintable(m_path));
        ::close(fd);
        return true;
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
        qWarning("Vokari: no lock against a second instance at %s: %s", qPrintable(m_path), qPrintable(qt_error_string(error)));
        return true;
    }
    m_fd = fd;
    return true;
}
