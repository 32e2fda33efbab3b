#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What an editor row turns into in a sentence file: the display text with its line-break marks and
// the voice text in SAPI XML (only lang, rate and silence elements).

// The entries of both language lists, Korean first (the default). Each ends in ": CODE", the
// LANGID in hexadecimal.
QStringList languageEntries();

// The entries of both speed lists; speed number = index + 1, "Default speed" first.
QStringList speedEntries();

// The LANGID of a language entry: the hexadecimal text after its first colon. An entry without a
// colon, or with no number there, means Korean (0x412).
int languageCodeOfEntry(QStringView entry);

// A LANGID as it is written everywhere: lower-case hexadecimal, no prefix, no leading zeros.
QString languageCodeText(int code);

// The first entry whose text contains the code's hexadecimal text; 0 (Korean) when none does.
// A containment test, not an exact one: a short code may match a longer one's entry.
int FindLangIndex(const QStringList &list, int code);

// text1, then num_br "<br>" marks and text2 when text2 is not blank.
QString MakeDisplayText(QStringView text1, QStringView text2, int num_br);

// The two voice parts with the pause between them. An empty language code writes no lang element;
// a speed number outside the table writes no rate element. The pause is always written, also for
// 0 seconds and before an empty second part. The words are not escaped: markup typed into a voice
// field reaches the speech engine.
QString MakeVoiceMarkup(QStringView lang1, QStringView voice1, int speed1, int silence,
                        QStringView lang2, QStringView voice2, int speed2);
