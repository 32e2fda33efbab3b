#include "xwindows.h"

#include <QProcess>

using namespace Qt::StringLiterals;

std::optional<QString> xdotool(const QStringList &args)
{
    // A window that goes away while xdotool walks the window tree (a balloon closing, another
    // program's window) makes it die of a BadWindow error: that says nothing about the windows
    // asked for, so a question is asked again. A click or a key is never sent twice.
    const QString command = args.value(0);
    const bool question = command == u"search" || command.startsWith(u"get");
    for (int attempt = 0; attempt < (question ? 5 : 1); ++attempt) {
        QProcess p;
        p.start(u"xdotool"_s, args);
        if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        if (p.exitCode() == 0)
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        if (!p.readAllStandardError().contains("X Error of failed request"))
            return std::nullopt;
    }
    return std::nullopt;
}

QStringList visibleWindows(qint64 pid)
{
    const QString out = xdotool({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid)}).value_or(QString());
    return out.isEmpty() ? QStringList() : out.split(u'\n');
}

int windowHeight(const QString &window)
{
    const QString out = xdotool({u"getwindowgeometry"_s, window}).value_or(QString());
    const qsizetype at = out.lastIndexOf(u'x');
    return at < 0 ? 0 : out.sliced(at + 1).toInt();
}

QStringList visibleWindows(qint64 pid, int low, int high)
{
    QStringList result;
    for (const QString &w : visibleWindows(pid))
        if (const int h = windowHeight(w); h >= low && h <= high)
            result.append(w);
    return result;
}

QString describeWindows(const QStringList &windows)
{
    QStringList parts;
    for (const QString &w : windows)
        parts.append(w + u':' + QString::number(windowHeight(w)));
    return parts.join(u", "_s);
}
