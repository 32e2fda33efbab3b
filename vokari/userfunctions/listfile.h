#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// The program's UTF-8 list files: a byte-order mark, then one entry a line, each line ended by
// CR LF. Reading skips the mark when present and ends a line at CR LF, a lone CR or a lone LF;
// every line counts, empty ones included, but the end of the last line opens no further one.
// nullopt when the file is missing or unreadable.
std::optional<QStringList> readListFile(const QString &path);

// Written whole through a temporary file, so a failed write leaves the old file as it was.
// On failure, error (when given) says why.
bool writeListFile(const QString &path, const QStringList &lines, QString *error = nullptr);

// A field's line breaks (CR LF, CR or LF) as "<br>", so the entry it belongs to stays one line.
QString oneLineText(QString text);
// An entry's text as it is said at that time: "<time>" as the time with 오전/오후, "<br>" as a
// line break, blanks trimmed.
QString entryTextToSay(QString text, QTime now);
