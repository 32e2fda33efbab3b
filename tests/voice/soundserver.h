#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The streams the private sound server plays for application, as pactl lists them; -1 when pactl
// could not be asked.
inline int soundServerStreams(const QString &application)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return -1;
    return int(QString::fromUtf8(pactl.readAllStandardOutput())
                   .count(QStringLiteral("application.name = \"") + application + QLatin1Char('"')));
}
