#pragma once

#include <QString>
#include <QStringView>

// Korean letters of precomposed Hangul syllables.

// Every syllable (U+AC00..U+D7A3) becomes three compatibility letters: initial, medial and final,
// the final being a blank when the syllable has none. Every other character is copied unchanged.
QString decompose(QStringView text);

// The name with the vocative particle: 아 after a consonant, 야 otherwise (사랑아, 나비야).
// Compound finals such as ㄺ in 닭 take 야, and so does an empty name.
QString vocative(const QString &name);
