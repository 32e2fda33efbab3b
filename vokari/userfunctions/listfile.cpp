#include "listfile.h"

#include "filewriting.h"
#include "textlines.h"

std::optional<QStringList> readListFile(const QString &path)
{
    TextLinesRead read = readTextLines(path);
    if (!read.ok)
        return std::nullopt;
    return std::move(read.lines);
}

bool writeListFile(const QString &path, const QStringList &lines, QString *error)
{
    return writeTextLines(path, lines, error);
}
