/*
 * Gives a file's device and inode number as a FileIdentity, looked up by path or from an open
 * QFile's handle; a failed stat, or a QFile without a handle, gives an empty FileIdentity.
 */
#include "fileidentity.h"

#include <QFile>

#include <sys/stat.h>

namespace {

FileIdentity identityOf(const struct stat &info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), true};
}

} // namespace

FileIdentity fileIdentity(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return identityOf(info);
}

FileIdentity fileIdentity(const QFile &openFile)
{
    struct stat info {};
    if (openFile.handle() < 0 || ::fstat(openFile.handle(), &info) != 0)
        return {};
    return identityOf(info);
}
