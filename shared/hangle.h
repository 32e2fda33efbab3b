#pragma once

#include <QString>
#include <QStringView>

// Korean letters of precomposed Hangul syllables.

// The three parts of a syllable as indices in Unicode's order: initial 0..18 (ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ
// ㅃ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ), medial 0..20 (ㅏ..ㅣ), final 0..27 (0 none, then ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ
// ㄷ ㄹ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅁ ㅂ ㅄ ㅅ ㅆ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ).
struct HangulSyllable
{
    int initial = 0;
    int medial = 0;
    int final = 0;

    bool operator==(const HangulSyllable &) const = default;
};

// A precomposed syllable: U+AC00..U+D7A3.
constexpr bool isHangulSyllable(QChar c)
{
    return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3;
}

// False, leaving parts alone, when c is no precomposed syllable.
bool splitSyllable(QChar c, HangulSyllable *parts);
QChar joinSyllable(const HangulSyllable &parts);

// Every syllable (U+AC00..U+D7A3) becomes three compatibility letters: initial, medial and final,
// the final being a blank when the syllable has none. Every other character is copied unchanged.
QString decompose(QStringView text);

// The name with the vocative particle: 아 after a consonant, 야 otherwise (사랑아, 나비야).
// Compound finals such as ㄺ in 닭 take 야, and so does an empty name.
QString vocative(const QString &name);
