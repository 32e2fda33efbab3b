/*
 * Writes and reads sentence file lines. sentenceItemLine builds an item line. readSentenceFile
 * reads text lines and keeps the non-blank ones via sentenceRowsFromLines. ParseSentenceLine
 * splits a row into display and voice text when it is presented.
 */
#include "sentencefile.h"

#include "tavrin.h"
#include "textlines.h"

using namespace Qt::StringLiterals;

QString sentenceItemLine(QStringView display, QStringView voice)
{
    return u"<item><text>"_s + display + u"</text><say>"_s + voice + u"</say></item>"_s;
}

QStringList sentenceRowsFromLines(const QStringList &fileLines)
{
    QStringList rows;
    for (const QString &line : fileLines) {
        // Only characters up to U+0020 count as blank, so a line holding only an ideographic space
        // is kept as a row.
        if (!trimBlanks(line).isEmpty())
            rows.append(line);
    }
    return rows;
}

TextLinesRead readSentenceFile(const QString &path)
{
    TextLinesRead read = readTextLines(path);
    // ok and error come from readTextLines unchanged; only the lines are filtered.
    read.lines = sentenceRowsFromLines(read.lines);
    return read;
}

SentenceTexts ParseSentenceLine(QStringView line, QTime now)
{
    QString text = line.toString();
    // Replaced before the split, so "<time>" works inside either tag. At 15:05 it becomes "오후 3시
    // 5분".
    text.replace(u"<time>"_s, koreanTime(now, true));

    SentenceTexts result;
    // The test is case-sensitive: "<ITEM>…" is a plain sentence, shown and spoken with its tags.
    if (!text.contains(u"<item>"_s)) {
        result.display = text;
        result.voice = text;
    } else {
        result.voice = tagExtract(text, u"say");
        const QString shown = tagExtract(text, u"text");
        result.display = shown.isEmpty() ? result.voice : shown;
    }
    result.display.replace(u"<br>"_s, u"\n"_s);
    result.voice.replace(u"<br>"_s, u"\n"_s);
    return result;
}
