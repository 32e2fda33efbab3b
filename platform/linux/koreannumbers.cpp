#include "koreannumbers.h"

#include "hangle.h"

using namespace Qt::StringLiterals;

namespace {

// Longest first, so 시간 wins over 시.
constexpr QStringView Counters[] = {u"시간", u"번째", u"마리", u"그루", u"시", u"개", u"명",
                                    u"살", u"잔", u"권", u"달"};

// What may follow a counter inside the same word: particles, the copula and a few suffixes.
// Anything else makes a different word (시즌, 시민, 개월, 달러), which keeps its number.
constexpr QStringView Followers[] = {
    u"에서", u"부터", u"까지", u"마다", u"밖에", u"처럼", u"만큼", u"이나", u"이라", u"이면",
    u"이고", u"이다", u"입니", u"이에", u"이요", u"으로", u"이랑", u"하고", u"동안", u"짜리",
    u"정각", u"에", u"의", u"이", u"가", u"은", u"는", u"을", u"를", u"도", u"만", u"쯤", u"씩",
    u"께", u"경", u"반", u"간", u"째", u"요", u"와", u"과", u"로", u"랑", u"뿐", u"였", u"예"};

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The native number as it stands before a counter: 한, 두, 세, 스무, 스물한, 아흔아홉.
QString nativeNumber(int n)
{
    static constexpr QStringView units[] = {u"", u"한", u"두", u"세", u"네", u"다섯", u"여섯",
                                            u"일곱", u"여덟", u"아홉"};
    static constexpr QStringView tens[] = {u"", u"열", u"스물", u"서른", u"마흔", u"쉰", u"예순",
                                           u"일흔", u"여든", u"아흔"};
    if (n == 20)
        return u"스무"_s;
    return tens[n / 10].toString() + units[n % 10];
}

// The counter at text[at], when it takes native numbers and ends its word there.
QStringView counterAt(QStringView text, qsizetype at, int number)
{
    const QStringView rest = text.sliced(at);
    for (const QStringView counter : Counters) {
        if (!rest.startsWith(counter))
            continue;
        if (counter == u"시" && number > 12)
            return {};                          // 13시 and later are read as Sino-Korean
        const QStringView after = rest.sliced(counter.size());
        if (after.isEmpty() || !isHangulSyllable(after.front()))
            return counter;
        for (const QStringView follower : Followers)
            if (after.startsWith(follower))
                return counter;
    }
    return {};
}

} // namespace

QString withNativeKoreanNumbers(QStringView text)
{
    QString result;
    qsizetype done = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!isAsciiDigit(text[i]))
            continue;
        qsizetype end = i;
        while (end < n && isAsciiDigit(text[end]))
            ++end;
        const QChar before = i > 0 ? text[i - 1] : QChar();
        const bool partOfMore = (before == u'.' || before == u',' || before == u':' || before == u'제'
                                 || isAsciiLetter(before))
            || (end + 1 < n && (text[end] == u'.' || text[end] == u',') && isAsciiDigit(text[end + 1]));
        const QStringView digits = text.sliced(i, end - i);
        const int number = digits.size() <= 2 ? digits.toInt() : 0;
        qsizetype at = end;
        while (at < n && (text[at] == u' ' || text[at] == u'\t'))
            ++at;
        const QStringView counter = partOfMore || number == 0 ? QStringView() : counterAt(text, at, number);
        if (!counter.isEmpty()) {
            result += text.sliced(done, i - done);
            result += nativeNumber(number);
            result += u' ';
            result += counter;
            done = at + counter.size();
        }
        i = end - 1;
    }
    if (done == 0)
        return text.toString();
    result += text.sliced(done);
    return result;
}
