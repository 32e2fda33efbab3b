/*
 * Splits and joins precomposed Hangul syllables by arithmetic from U+AC00, and turns text into
 * compatibility letters. vocative builds on decompose, so the last letter of a name ending in a
 * syllable is its final, or a blank when it has none.
 */
#include "hangle.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t FirstSyllable = 0xAC00;

constexpr char16_t Initials[19] = {
    u'ㄱ', u'ㄲ', u'ㄴ', u'ㄷ', u'ㄸ', u'ㄹ', u'ㅁ', u'ㅂ', u'ㅃ', u'ㅅ',
    u'ㅆ', u'ㅇ', u'ㅈ', u'ㅉ', u'ㅊ', u'ㅋ', u'ㅌ', u'ㅍ', u'ㅎ',
};

// Index 0 is the syllable without a final.
constexpr char16_t Finals[28] = {
    u' ',   u'ㄱ', u'ㄲ', u'ㄳ', u'ㄴ', u'ㄵ', u'ㄶ', u'ㄷ', u'ㄹ', u'ㄺ',
    u'ㄻ', u'ㄼ', u'ㄽ', u'ㄾ', u'ㄿ', u'ㅀ', u'ㅁ', u'ㅂ', u'ㅄ', u'ㅅ',
    u'ㅆ', u'ㅇ', u'ㅈ', u'ㅊ', u'ㅋ', u'ㅌ', u'ㅍ', u'ㅎ',
};

constexpr char16_t FirstMedial = 0x314F;   // the 21 medials ㅏ..ㅣ are contiguous

// The particle follows the letters that can start a syllable; compound finals are not among them.
bool isConsonant(QChar c)
{
    // Both the blank that marks "no final" and compound finals such as ㄺ are absent from Initials,
    // so they give false.
    return std::find(std::begin(Initials), std::end(Initials), c.unicode()) != std::end(Initials);
}

} // namespace

bool splitSyllable(QChar c, HangulSyllable *parts)
{
    if (!isHangulSyllable(c))
        return false;
    const int s = c.unicode() - FirstSyllable;
    *parts = HangulSyllable{s / 588, (s % 588) / 28, s % 28};
    return true;
}

QChar joinSyllable(const HangulSyllable &parts)
{
    // The inverse of splitSyllable for indices in the header's ranges: 0xAC00 + 3*588 + 0*28 + 9
    // gives 닭 back.
    return QChar(char16_t(FirstSyllable + parts.initial * 588 + parts.medial * 28 + parts.final));
}

QString decompose(QStringView text)
{
    QString letters;
    // A syllable yields exactly three letters and anything else one, so three per character is the
    // most needed.
    letters.reserve(text.size() * 3);
    for (const QChar c : text) {
        HangulSyllable parts;
        if (!splitSyllable(c, &parts)) {
            letters.append(c);
            continue;
        }
        letters.append(QChar(Initials[parts.initial]));
        letters.append(QChar(char16_t(FirstMedial + parts.medial)));
        // Final 0 appends a blank, which isConsonant rejects, so an open syllable takes 야.
        letters.append(QChar(Finals[parts.final]));
    }
    return letters;
}

QString vocative(const QString &name)
{
    const QString letters = decompose(name);
    // 사랑 ends in ㅇ and takes 아; 나비 ends in a blank and takes 야. A name ending in a non-Hangul
    // character takes 야 unless that character is itself one of the initial letters.
    if (!letters.isEmpty() && isConsonant(letters.back()))
        return name + u"아"_s;
    return name + u"야"_s;
}
