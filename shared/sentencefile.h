#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

struct TextLinesRead;

// The sentence file (.vksf) that VokariEditor writes and Vokari imports into its sentence list.
// Each line is one sentence: either plain text, shown and spoken as it is, or an item
//   <item><text>DISPLAY</text><say>VOICE</say></item>
// whose display text goes to the popup notice and whose voice text (SAPI XML) is spoken.
// Nothing is escaped; a text that holds one of the tags is read back wrongly, a limit of the format.

struct SentenceTexts
{
    QString display;
    QString voice;

    friend bool operator==(const SentenceTexts &, const SentenceTexts &) = default;
};

// One item line as VokariEditor writes it.
QString sentenceItemLine(QStringView display, QStringView voice);

// The sentence list rows an imported file gives: every line that is not blank, exactly as read
// (untrimmed, tags and placeholders untouched). Lines of blanks are dropped, so numbering stays
// gapless.
QStringList sentenceRowsFromLines(const QStringList &fileLines);

// Import: reads a sentence file and gives its rows as sentenceRowsFromLines does; on failure ok is
// false and error says why.
TextLinesRead readSentenceFile(const QString &path);

// Splits a sentence list line into what is shown and what is spoken, at the moment it is presented:
// "<time>" becomes the Korean time of now (with 오전/오후) before the split, "<br>" becomes a line
// feed after it. A line without the lower-case "<item>" is a plain sentence. An item without a
// display text shows its voice text, markup included; without a voice text it speaks nothing.
SentenceTexts ParseSentenceLine(QStringView line, QTime now);
