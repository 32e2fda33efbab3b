#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Line files as the sentence lists, sentence files and editor projects keep them: UTF-8 with a
// byte order mark and CR LF after every line, the last one included. Reading is lenient, because
// such files are also typed by hand: the mark is optional and a line ends at CR LF, a lone CR or a
// lone LF.

struct TextLinesRead
{
    bool ok = false;
    QStringList lines;
    QString error;   // set when !ok: the path and the system's reason
};

QStringList splitTextLines(const QByteArray &bytes);
QByteArray joinTextLines(const QStringList &lines);

TextLinesRead readTextLines(const QString &path);

// Replaces the file whole or not at all, so a full disk never leaves half a list behind.
// On failure returns false and sets *error (when given) to the path and the reason.
bool writeTextLines(const QString &path, const QStringList &lines, QString *error = nullptr);
