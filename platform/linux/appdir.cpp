#include "appdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Absolute, without trailing slashes; the root folder becomes "" so that folder + "/" + name holds.
QString withoutTrailingSlash(const QString &folder)
{
    QString result = QFileInfo(folder).absoluteFilePath();
    while (result.endsWith(u'/'))
        result.chop(1);
    return result;
}

} // namespace

QString programFolder()
{
    const QString overridden = qEnvironmentVariable("VOKARI_APPDIR");
    if (!overridden.isEmpty())
        return withoutTrailingSlash(overridden);
    // /proc/self/exe rather than QCoreApplication::applicationDirPath(): it works before the
    // application object exists and follows a symbolic link to where the data files really are.
    const QString program = QFile::symLinkTarget(u"/proc/self/exe"_s);
    return withoutTrailingSlash(QFileInfo(program).absolutePath());
}
