#include "filewriting.h"

#include "textlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString describe(const QString &path, int error)
{
    return u"%1: %2"_s.arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error)));
}

// write() until everything is out; EINTR is retried, anything else stops. Returns the bytes written.
qint64 writeAll(int fd, const char *data, qint64 size, int &error)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return done;
        }
        if (n == 0) {                       // no progress and no reason: treat as a full disk
            error = ENOSPC;
            return done;
        }
        done += n;
    }
    return done;
}

QString replaceFile(const QString &path, QByteArrayView bytes, bool ownerOnly);

} // namespace

QString replaceFileAtomically(const QString &path, QByteArrayView bytes)
{
    return replaceFile(path, bytes, false);
}

QString replacePrivateFileAtomically(const QString &path, QByteArrayView bytes)
{
    return replaceFile(path, bytes, true);
}

namespace {

QString replaceFile(const QString &path, QByteArrayView bytes, bool ownerOnly)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return describe(path, errno);

    int error = 0;
    auto fail = [&](int cause) {
        ::close(fd);
        ::unlink(temporary.constData());
        return describe(path, cause);
    };

    // The new file gets the old one's permissions (mkostemp makes it private to the owner); a
    // first file is readable by all, as the usual umask would leave it. A secret stays the owner's.
    struct stat old{};
    const mode_t mode = ownerOnly ? 0600 : ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0)
        return fail(errno);

    if (writeAll(fd, bytes.data(), bytes.size(), error) != bytes.size())
        return fail(error);
    // A file system that allocates late reports a full disk only here.
    if (::fsync(fd) != 0)
        return fail(errno);
    struct stat written{};
    if (::fstat(fd, &written) != 0)
        return fail(errno);
    if (written.st_size != bytes.size())
        return fail(EIO);
    const int closed = ::close(fd);
    if (closed != 0) {
        error = errno;
        ::unlink(temporary.constData());
        return describe(path, error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        error = errno;
        ::unlink(temporary.constData());
        return describe(path, error);
    }
    // The rename itself reaches the disk with the folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

} // namespace

AppendFile::AppendFile(const QString &path)
    : m_path(path)
    , m_nativePath(QFile::encodeName(path))
{
}

AppendFile::~AppendFile()
{
    close();
}

void AppendFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

bool AppendFile::ensureOpen()
{
    if (m_fd >= 0) {
        // Still the file that bears the name? One stat per record keeps a moved log from
        // swallowing the entries after the move.
        struct stat named{};
        if (::stat(m_nativePath.constData(), &named) == 0 && quint64(named.st_dev) == m_device
            && quint64(named.st_ino) == m_inode)
            return true;
        close();
    }
    const int fd = ::open(m_nativePath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_error = describe(m_path, errno);
        return false;
    }
    struct stat opened{};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        m_error = describe(m_path, S_ISREG(opened.st_mode) ? errno : EINVAL);   // a device is no log
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_device = quint64(opened.st_dev);
    m_inode = quint64(opened.st_ino);
    m_size = qint64(opened.st_size);
    return true;
}

void AppendFile::setRotation(qint64 limit, const QString &rotatedPath)
{
    m_rotateAt = limit;
    m_rotatedPath = QFile::encodeName(rotatedPath);
}

bool AppendFile::rotate()
{
    if (::rename(m_nativePath.constData(), m_rotatedPath.constData()) != 0) {
        m_error = describe(m_path, errno);
        return false;
    }
    close();
    return ensureOpen();
}

bool AppendFile::append(QByteArrayView bytes)
{
    if (!ensureOpen())
        return false;
    if (m_rotateAt > 0 && m_size > 0 && m_size + bytes.size() > m_rotateAt && !rotate())
        return false;
    int error = 0;
    const qint64 written = writeAll(m_fd, bytes.data(), bytes.size(), error);
    if (written == bytes.size()) {
        m_size += written;
        return true;
    }
    m_error = describe(m_path, error);
    // Take back the part that did fit, so the file never ends in half a record.
    if (written > 0 && ::ftruncate(m_fd, m_size) != 0)
        close();
    return false;
}

bool writeTextLines(const QString &path, const QStringList &lines, QString *error)
{
    const QString failure = replaceFileAtomically(path, joinTextLines(lines));
    if (!failure.isEmpty() && error)
        *error = failure;
    return failure.isEmpty();
}
