/*
 * Turns ASCII digit strings and small counts into Korean number words. sinoKoreanNumber splits the
 * digits into four-digit groups from the right, spells each with sinoGroup and adds its group
 * name; nativeKoreanNumber joins tens and unit words, or else uses the Sino-Korean reading.
 */
#include "koreannumbers.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView SinoDigits[] = {u"영", u"일", u"이", u"삼", u"사", u"오", u"육", u"칠", u"팔", u"구"};
constexpr QStringView PlaceNames[] = {u"", u"십", u"백", u"천"};
// One name per four-digit group, counted from the right; five names cover 20 digits, the limit
// checked in sinoKoreanNumber.
constexpr QStringView GroupNames[] = {u"", u"만", u"억", u"조", u"경"};

// 1..9999: 일 before a place is dropped (천이백, not 일천이백).
QString sinoGroup(QStringView four)
{
    QString text;
    const qsizetype n = four.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int digit = four[i].unicode() - u'0';
        // For "205", the 2 is at place 2 and gives 이백, the 0 is skipped and the 5 gives 오, so the
        // group reads 이백오.
        const qsizetype place = n - 1 - i;
        if (digit == 0)
            continue;
        if (digit != 1 || place == 0)
            text += SinoDigits[digit];
        text += PlaceNames[place];
    }
    return text;
}

} // namespace

QString sinoKoreanNumber(QStringView digits)
{
    qsizetype start = 0;
    // Stops before the last character, so "000" keeps one zero and reads as 영.
    while (start + 1 < digits.size() && digits[start] == u'0')
        ++start;
    const QStringView number = digits.sliced(start);
    if (number.size() > 20)
        return koreanDecimalPlaces(number);
    if (number == u"0")
        return SinoDigits[0].toString();
    QStringList groups;
    // Example "120000": the low group "0000" yields nothing and is skipped, and the next group
    // "12" gives 십이 plus 만, so the result is 십이만.
    for (qsizetype end = number.size(), group = 0; end > 0; end -= 4, ++group) {
        const qsizetype begin = std::max<qsizetype>(0, end - 4);
        const QString words = sinoGroup(number.sliced(begin, end - begin));
        if (words.isEmpty())
            continue;
        // A lone 만 is said without 일; 억 and 조 keep it (만 원, 일억 원).
        if (group == 1 && words == u"일")
            groups.prepend(GroupNames[group].toString());
        else
            groups.prepend(words + GroupNames[group].toString());
    }
    return groups.join(u' ');
}

QString nativeKoreanNumber(int number, NativeForm form)
{
    static constexpr QStringView unitsBefore[] = {u"", u"한", u"두", u"세", u"네", u"다섯", u"여섯",
                                                  u"일곱", u"여덟", u"아홉"};
    static constexpr QStringView unitsAlone[] = {u"", u"하나", u"둘", u"셋", u"넷", u"다섯", u"여섯",
                                                 u"일곱", u"여덟", u"아홉"};
    static constexpr QStringView tens[] = {u"", u"열", u"스물", u"서른", u"마흔", u"쉰", u"예순",
                                           u"일흔", u"여든", u"아흔"};
    // Outside 1..99 the Sino-Korean reading is used: 100 gives 백, 0 gives 영.
    if (number <= 0 || number > 99)
        return sinoKoreanNumber(QString::number(number));
    if (number == 20 && form == NativeForm::BeforeCounter)
        return u"스무"_s;
    const auto &units = form == NativeForm::BeforeCounter ? unitsBefore : unitsAlone;
    // 25 before a counter is 스물 plus 다섯; 30 alone is 서른 plus the empty unit.
    return tens[number / 10].toString() + units[number % 10].toString();
}

QString koreanDigits(QStringView digits)
{
    QString text;
    for (const QChar c : digits)
        text += c == u'0' ? u"공"_s : SinoDigits[c.unicode() - u'0'].toString();
    return text;
}

QString koreanDecimalPlaces(QStringView digits)
{
    QString text;
    for (const QChar c : digits)
        text += SinoDigits[c.unicode() - u'0'];
    return text;
}
