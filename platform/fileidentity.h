#pragma once

#include <QString>
#include <QtGlobal>

class QFile;

// Which file a name or an open file stands for. A reader that keeps a file open can tell whether
// the name still leads to that file, or whether it was renamed away and another took its name.
struct FileIdentity
{
    quint64 device = 0;
    quint64 node = 0;
    bool valid = false;   // false: no such file, or it cannot be examined

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

FileIdentity fileIdentity(const QString &path);
FileIdentity fileIdentity(const QFile &openFile);
