/*
 * Builds the pieces an editor row becomes in a sentence file: the fixed language and speed lists,
 * the LANGID read back from a list entry, the display text joined by "<br>" marks, and the
 * two-part voice markup. Each markup part nests its rate element inside its lang element, so each
 * part's settings end with its own words.
 */
#include "voicemarkup.h"

#include "tavrin.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int koreanLangId = 0x412;

struct TagPair
{
    QString opening;
    QString closing;
};

TagPair languagePair(QStringView code)
{
    if (code.isEmpty())
        return {};
    return {u"<lang langid=\""_s + code + u"\">"_s, u"</lang>"_s};
}

TagPair ratePair(int speed)
{
    // Example: speed 3 is absSpeeds[1], -5. Speed 1, "Default speed", falls outside and writes no
    // rate element.
    static constexpr int absSpeeds[] = {-2, -5, -10, 2, 5};   // speed numbers 2 to 6
    if (speed < 2 || speed > 6)
        return {};
    return {u"<rate absspeed=\"%1\">"_s.arg(absSpeeds[speed - 2]), u"</rate>"_s};
}

} // namespace

QStringList languageEntries()
{
    return {u"한국어 : 412"_s,           u"Portuguese (Brazil) : 416"_s, u"Portuguese (Portugal) : 816"_s,
            u"Spanish : 40a"_s,         u"American English : 409"_s,    u"UK English : 809"_s,
            u"日本語 : 411"_s,           u"中國語 : 804"_s,               u"German : 407"_s,
            u"French : 40c"_s};
}

QStringList speedEntries()
{
    return {u"Default speed"_s, u"25% slower"_s, u"50% slower"_s,
            u"100% slower"_s,   u"25% faster"_s, u"50% faster"_s};
}

int languageCodeOfEntry(QStringView entry)
{
    const qsizetype colon = entry.indexOf(u':');
    if (colon < 0)
        return koreanLangId;
    bool ok = false;
    // Example: "American English : 409" slices to " 409", which trims to "409" and parses in base
    // 16 as 0x409.
    const int code = trimBlanks(entry.sliced(colon + 1)).toInt(&ok, 16);
    return ok ? code : koreanLangId;
}

QString languageCodeText(int code)
{
    return QString::number(code, 16);
}

int FindLangIndex(const QStringList &list, int code)
{
    const QString text = languageCodeText(code);
    // Example: code 0x40a becomes "40a", which is first found in "Spanish : 40a" at index 3.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].contains(text))
            return int(i);
    }
    return 0;
}

QString MakeDisplayText(QStringView text1, QStringView text2, int num_br)
{
    QString result = text1.toString();
    // A second text of only blanks is dropped whole, blanks included; num_br of zero or less joins
    // a non-blank text2 directly.
    if (!trimBlanks(text2).isEmpty()) {
        for (int i = 0; i < num_br; ++i)
            result += u"<br>"_s;
        result += text2;
    }
    return result;
}

QString MakeVoiceMarkup(QStringView lang1, QStringView voice1, int speed1, int silence,
                        QStringView lang2, QStringView voice2, int speed2)
{
    const TagPair lang1Tags = languagePair(lang1);
    const TagPair rate1Tags = ratePair(speed1);
    const QString first = lang1Tags.opening + rate1Tags.opening + voice1 + rate1Tags.closing + lang1Tags.closing;

    // Seconds are widened before multiplying so a large silence value cannot overflow int; for
    // example, 2 gives msec="2000".
    const QString pause = u"<silence msec=\"%1\"/>"_s.arg(qint64(silence) * 1000);

    const TagPair lang2Tags = languagePair(lang2);
    const TagPair rate2Tags = ratePair(speed2);
    // The pause sits inside the second lang element, so it stands bare when lang2 is empty.
    const QString second =
        lang2Tags.opening + pause + rate2Tags.opening + voice2 + rate2Tags.closing + lang2Tags.closing;
    return first + second;
}
