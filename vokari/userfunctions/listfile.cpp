/*
 * Thin wrappers over the text-line reader and writer, plus the two conversions of an entry's text:
 * line breaks to "<br>" when it is stored, and back to breaks with the time filled in when it is
 * said.
 */
#include "listfile.h"

#include "filewriting.h"
#include "tavrin.h"
#include "textlines.h"

using namespace Qt::StringLiterals;

std::optional<QStringList> readListFile(const QString &path)
{
    TextLinesRead read = readTextLines(path);
    // A failed read gives nullopt, so callers never see a partial list.
    if (!read.ok)
        return std::nullopt;
    return std::move(read.lines);
}

bool writeListFile(const QString &path, const QStringList &lines, QString *error)
{
    return writeTextLines(path, lines, error);
}

QString oneLineText(QString text)
{
    // CR LF has to go first: done after the lone CR and LF, "a\r\nb" would become "a<br><br>b".
    text.replace(u"\r\n"_s, u"<br>"_s);
    text.replace(u'\r', u"<br>"_s);
    text.replace(u'\n', u"<br>"_s);
    return text;
}

QString entryTextToSay(QString text, QTime now)
{
    text.replace(u"<time>"_s, koreanTime(now, true));
    text.replace(u"<br>"_s, u"\n"_s);
    return trimBlanks(text);
}
