#include "desktopshell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

void DesktopShell::open(const QString &target)
{
    if (target.trimmed().isEmpty())
        return;
    // An existing file is a document, even when its name holds '#' or '?', which an address
    // would take for a fragment or a query; everything else is read as an address the way a
    // browser's address bar reads it ("www.naver.com", a search address with raw Korean and spaces).
    const QFileInfo file(target);
    const QUrl url = file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath()) : QUrl::fromUserInput(target);
    QDesktopServices::openUrl(url);
}

void DesktopShell::runWithParameters(const QString &file, const QString &params)
{
    // The parameter text travels as one argument, never through a shell: a path with spaces
    // stays whole and nothing in it is interpreted.
    const QStringList arguments = params.isEmpty() ? QStringList() : QStringList{params};
    QProcess::startDetached(file, arguments);
}
