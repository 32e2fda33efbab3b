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
// The lines of decoded text, by the same rule.
QStringList splitLines(QStringView text);
QByteArray joinTextLines(const QStringList &lines);

TextLinesRead readTextLines(const QString &path);

// Writing goes through the platform's checked writer: writeTextLines in filewriting.h.
