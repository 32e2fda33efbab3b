/*
 * Turns starting at login on and off through a desktop entry in the user's autostart folder:
 * setEnabled writes one running the current executable or removes it, and isEnabled checks that it
 * exists and is not hidden.
 */
#include "autostart.h"

#include "filewriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// An Exec argument in double quotes, with the characters the desktop entry format escapes there.
QString quotedExecArgument(const QString &path)
{
    QString escaped;
    for (const QChar c : path) {
        // For example a$b becomes a\$b here and a\\$b after the doubling below, so the entry reads
        // "a\\$b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    // In a desktop entry a backslash is itself escaped once more, as in every string value.
    escaped.replace(u"\\"_s, u"\\\\"_s);
    // A lone percent would be read as a field code such as %f, so it is doubled.
    escaped.replace(u"%"_s, u"%%"_s);
    return u'"' + escaped + u'"';
}

} // namespace

namespace Autostart {

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart/vokari.desktop"_s;
}

bool isEnabled()
{
    QFile file(entryPath());
    // A missing or unreadable entry means disabled.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Spaces are removed first, so "Hidden = true" also counts.
        if (line.replace(' ', "").trimmed() == "Hidden=true")
            return false;
    }
    return true;
}

bool setEnabled(bool enabled)
{
    const QString path = entryPath();
    // An entry that is already absent counts as success.
    if (!enabled)
        return !QFileInfo::exists(path) || QFile::remove(path);

    const QString program = QFile::symLinkTarget(u"/proc/self/exe"_s);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString entry = u"[Desktop Entry]\n"
                          u"Type=Application\n"
                          u"Name=Vokari\n"
                          u"Comment=Speaking assistant in the system tray\n"
                          u"Comment[ko]=트레이 음성 도우미\n"
                          u"Exec="_s + quotedExecArgument(program) + u"\n"
                          u"Icon=vokari\n"
                          u"Terminal=false\n"
                          u"X-GNOME-Autostart-enabled=true\n"_s;
    // An empty result from replaceFileAtomically means the entry was written.
    return replaceFileAtomically(path, entry.toUtf8()).isEmpty();
}

} // namespace Autostart
