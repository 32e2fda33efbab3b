#include "appdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

QString binaryFolder()
{
    // /proc/self/exe rather than QCoreApplication::applicationDirPath(): it works before the
    // application object exists and follows a symbolic link to where the data files really are.
    const QString program = QFile::symLinkTarget(u"/proc/self/exe"_s);
    return withoutTrailingSlash(QFileInfo(program).absolutePath());
}

// Copies the files of the tree that are not at the target yet; what is there stays untouched.
bool copyMissing(const QString &from, const QString &to)
{
    bool ok = QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo source(it.next());
        const QString target = to + u'/' + QDir(from).relativeFilePath(source.filePath());
        if (source.isDir()) {
            ok = QDir().mkpath(target) && ok;
        } else if (!QFileInfo::exists(target)) {
            ok = QFile::copy(source.filePath(), target) && ok;
            // Shipped files are read-only in the prefix; the user's copies are theirs to change.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        }
    }
    return ok;
}

// Helper programs that Vokari starts from its program folder ("events", the event log viewer) are
// installed in libexec, away from the user's PATH; the program folder gets a link to each.
bool linkHelperPrograms(const QString &folder)
{
    const QString helpers = QDir::cleanPath(binaryFolder() + u"/"_s + QStringLiteral(VOKARI_BIN_TO_LIBEXEC)
                                            + u"/vokari"_s);
    bool ok = true;
    for (const QString &name : QDir(helpers).entryList(QDir::Files | QDir::Executable)) {
        const QString link = folder + u'/' + name;
        if (!QFileInfo(link).isSymLink() && !QFileInfo::exists(link))
            ok = QFile::link(helpers + u'/' + name, link) && ok;
    }
    return ok;
}

} // namespace

QString installedDataFolder()
{
    // The build tells where share/ lies from bin/; a build folder has no such sibling.
    const QString folder = QDir::cleanPath(binaryFolder() + u"/"_s + QStringLiteral(VOKARI_BIN_TO_DATA)
                                           + u"/vokari"_s);
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString programFolder()
{
    const QString overridden = qEnvironmentVariable("VOKARI_APPDIR");
    if (!overridden.isEmpty())
        return withoutTrailingSlash(overridden);
    if (!installedDataFolder().isEmpty())
        return withoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                    + u"/Vokari"_s);
    return binaryFolder();
}

bool provisionProgramFolder()
{
    if (!qEnvironmentVariableIsEmpty("VOKARI_APPDIR"))
        return true;
    const QString shipped = installedDataFolder();
    if (shipped.isEmpty())
        return true;
    const QString folder = programFolder();
    bool ok = QDir().mkpath(folder);
    for (const QString &name : {u"SOUND"_s, u"DATA"_s, u"help"_s}) {
        if (QFileInfo(shipped + u'/' + name).isDir())
            ok = copyMissing(shipped + u'/' + name, folder + u'/' + name) && ok;
        else
            ok = QDir().mkpath(folder + u'/' + name) && ok;
    }
    return linkHelperPrograms(folder) && ok;
}
