#include "koreantext.h"

#include "hangle.h"
#include "koreannumbers.h"
#include "koreantexttables.h"

#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool isLatinLetter(QChar c)
{
    return isUpper(c) || (c >= u'a' && c <= u'z');
}

// ~ and its look-alikes between the two ends of a range.
bool isTilde(QChar c)
{
    return c == u'~' || c == u'\u223c' || c == u'\u301c';
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

// What a rule read: the text from the rule's start up to end, said as spoken.
struct Reading
{
    qsizetype end;
    QString spoken;
};

// The text and a cursor over it, with the small look-ups every rule needs.
class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    QChar at(qsizetype i) const { return i >= 0 && i < m_text.size() ? m_text[i] : QChar(); }
    qsizetype size() const { return m_text.size(); }
    QStringView text() const { return m_text; }

    qsizetype digitsEnd(qsizetype from) const
    {
        while (isDigit(at(from)))
            ++from;
        return from;
    }

    qsizetype spacesEnd(qsizetype from) const
    {
        while (isSpace(at(from)))
            ++from;
        return from;
    }

    bool startsWith(qsizetype from, QStringView what) const
    {
        return from <= m_text.size() && m_text.sliced(from).startsWith(what);
    }

private:
    QStringView m_text;
};

// A number as written: its digits, its decimal places, and where it ends.
struct WrittenNumber
{
    qsizetype begin = 0;
    qsizetype end = 0;
    QString digits;          // without thousands separators
    QString decimals;        // empty for a whole number
    bool grouped = false;    // written with thousands separators

    // The value when it is small enough to count things with, else -1.
    int smallValue() const
    {
        if (!decimals.isEmpty() || digits.size() > 4)
            return -1;
        return digits.toInt();
    }
};

// Digits with optional thousands separators (1,000,000) and decimal places (3.14).
std::optional<WrittenNumber> scanNumber(const Scanner &s, qsizetype from)
{
    if (!isDigit(s.at(from)))
        return std::nullopt;
    WrittenNumber number;
    number.begin = from;
    qsizetype end = s.digitsEnd(from);
    number.digits = s.text().sliced(from, end - from).toString();
    // Separators only between groups of three, so "1,2,3" stays a list.
    while (s.at(end) == u',' && s.digitsEnd(end + 1) == end + 4) {
        number.digits += s.text().sliced(end + 1, 3);
        number.grouped = true;
        end += 4;
    }
    if (s.at(end) == u'.' && isDigit(s.at(end + 1))) {
        const qsizetype decimalsEnd = s.digitsEnd(end + 1);
        number.decimals = s.text().sliced(end + 1, decimalsEnd - end - 1).toString();
        end = decimalsEnd;
    }
    number.end = end;
    return number;
}

QString sinoReading(const WrittenNumber &number)
{
    QString spoken = sinoKoreanNumber(number.digits);
    if (!number.decimals.isEmpty())
        spoken += u" 점 "_s + koreanDecimalPlaces(number.decimals);
    return spoken;
}

// A native counter that starts at from and ends its word there or goes on with a particle.
const NativeCounter *nativeCounterAt(const Scanner &s, qsizetype from)
{
    const NativeCounter *found = nullptr;
    for (const NativeCounter &counter : nativeCounters()) {
        if (!s.startsWith(from, counter.counter))
            continue;
        if (found && found->counter.size() >= counter.counter.size())
            continue;
        const qsizetype after = from + counter.counter.size();
        bool endsWord = !isHangulSyllable(s.at(after));
        for (const QStringView follower : counterFollowers())
            endsWord = endsWord || s.startsWith(after, follower);
        if (endsWord)
            found = &counter;
    }
    return found;
}

// How a whole number 1..99 is said before this counter, or nothing when it takes Sino-Korean.
std::optional<QString> nativeReading(int value, NativeCount count, NativeForm form)
{
    if (value < 1 || value > 99)
        return std::nullopt;
    switch (count) {
    case NativeCount::UpTo99:
        break;
    case NativeCount::Hours:
        if (value > 12)
            return std::nullopt;
        break;
    case NativeCount::Times:
    case NativeCount::NotTens:
        if (count == NativeCount::NotTens && value % 10 == 0)
            return std::nullopt;
        break;
    case NativeCount::Ordinal:
        if (value == 1)
            return u"첫"_s;
        break;
    case NativeCount::OrdinalAlone:
        if (value == 1)
            return u"첫"_s;
        if (value <= 4)
            return nativeKoreanNumber(value, NativeForm::Alone);
        break;
    }
    return nativeKoreanNumber(value, form);
}

const Unit *unitAt(const Scanner &s, qsizetype from)
{
    for (const Unit &unit : units()) {
        if (unit.kind == UnitKind::Currency || !s.startsWith(from, unit.written))
            continue;
        // A unit in Latin letters must end there: 5min is not 5 m.
        const QChar after = s.at(from + unit.written.size());
        if (isLatinLetter(unit.written.back()) && (isLatinLetter(after) || isDigit(after)))
            continue;
        return &unit;
    }
    return nullptr;
}

const Unit *currencyAt(const Scanner &s, qsizetype from)
{
    for (const Unit &unit : units())
        if (unit.kind == UnitKind::Currency && s.startsWith(from, unit.written))
            return &unit;
    return nullptr;
}

// What follows a number and decides how it is said.
struct NumberContext
{
    const NativeCounter *counter = nullptr;   // a native counter after it
    const SpecialReading *special = nullptr;  // 6월, 10월
    bool dropOne = false;                     // 1 before 만, 천, 백, 십
    bool ordinalPrefix = false;               // 제3: always Sino-Korean
};

// The reading of number that the counter at the start of text asks for (6월 → 유), if any.
const SpecialReading *specialReading(int number, QStringView text)
{
    for (const SpecialReading &special : specialReadings())
        if (special.number == number && text.startsWith(special.counter))
            return &special;
    return nullptr;
}

NumberContext contextAfter(const Scanner &s, const WrittenNumber &number, qsizetype counterAt)
{
    NumberContext context;
    context.ordinalPrefix = s.at(number.begin - 1) == u'제';
    const int value = number.smallValue();
    if (value < 0 || number.grouped)
        return context;
    context.special = specialReading(value, s.text().sliced(std::min(counterAt, s.size())));
    if (context.special && s.at(counterAt + context.special->counter.size()) == u'간')
        context.special = nullptr;
    if (value == 1 && counterAt == number.end)
        for (const QStringView place : placesWithoutOne())
            context.dropOne = context.dropOne || (s.startsWith(counterAt, place) && !s.startsWith(counterAt, u"만큼"));
    if (!context.ordinalPrefix)
        context.counter = nativeCounterAt(s, counterAt);
    if (context.counter && context.counter->count == NativeCount::Times) {
        const qsizetype nounAt = s.spacesEnd(counterAt + context.counter->counter.size());
        for (const QStringView thing : numberedThings())
            if (s.startsWith(nounAt, thing))
                context.counter = nullptr;
    }
    return context;
}

QString numberReading(const WrittenNumber &number, const NumberContext &context, NativeForm form)
{
    if (context.special)
        return context.special->spoken.toString();
    if (context.dropOne)
        return QString();
    if (context.counter && number.decimals.isEmpty())
        if (auto native = nativeReading(number.smallValue(), context.counter->count, form))
            return *native;
    return sinoReading(number);
}

// ---- the rules ---------------------------------------------------------------------------------

// A digit, sign or letter run that starts inside a Latin word (MP3, v2.0, A4) is the engine's.
bool insideLatinWord(const Scanner &s, qsizetype at)
{
    return isLatinLetter(s.at(at - 1)) || isDigit(s.at(at - 1));
}

std::optional<Reading> readDate(const Scanner &s, qsizetype at)
{
    if (insideLatinWord(s, at) || s.digitsEnd(at) != at + 4)
        return std::nullopt;
    const QChar separator = s.at(at + 4);
    if (separator != u'-' && separator != u'.' && separator != u'/')
        return std::nullopt;
    int parts[3] = {s.text().sliced(at, 4).toInt(), 0, 0};
    qsizetype i = at + 4;
    for (int part = 1; part < 3; ++part) {
        if (s.at(i) != separator)
            return std::nullopt;
        ++i;
        if (separator == u'.' && s.at(i) == u' ')
            ++i;                                        // 2024. 3. 5.
        const qsizetype end = s.digitsEnd(i);
        if (end == i || end - i > 2)
            return std::nullopt;
        parts[part] = s.text().sliced(i, end - i).toInt();
        i = end;
    }
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31 || isDigit(s.at(i))
        || (s.at(i) == separator && isDigit(s.at(i + 1))))
        return std::nullopt;
    if (separator == u'.' && s.at(i) == u'.')
        ++i;                                            // the full stop that ends a dotted date
    const SpecialReading *special = specialReading(parts[1], u"월");
    const QString month = special ? special->spoken.toString() : sinoKoreanNumber(QString::number(parts[1]));
    const QString spoken = sinoKoreanNumber(QString::number(parts[0])) + u"년 "_s + month + u"월 "_s
        + sinoKoreanNumber(QString::number(parts[2])) + u'일';
    return Reading{i, spoken};
}

std::optional<Reading> readTime(const Scanner &s, qsizetype at)
{
    if (insideLatinWord(s, at))
        return std::nullopt;
    const qsizetype hourEnd = s.digitsEnd(at);
    if (hourEnd - at > 2 || s.at(hourEnd) != u':' || s.digitsEnd(hourEnd + 1) != hourEnd + 3)
        return std::nullopt;
    const int hour = s.text().sliced(at, hourEnd - at).toInt();
    const int minute = s.text().sliced(hourEnd + 1, 2).toInt();
    qsizetype end = hourEnd + 3;
    int second = -1;
    if (s.at(end) == u':' && s.digitsEnd(end + 1) == end + 3) {
        second = s.text().sliced(end + 1, 2).toInt();
        end += 3;
    }
    if (hour > 24 || minute > 59 || second > 59 || isDigit(s.at(end)))
        return std::nullopt;
    QString spoken = (hour >= 1 && hour <= 12 ? nativeKoreanNumber(hour, NativeForm::BeforeCounter)
                                              : sinoKoreanNumber(QString::number(hour)))
        + u'시';
    if (minute > 0 || second > 0)
        spoken += u' ' + sinoKoreanNumber(QString::number(minute)) + u'분';
    if (second > 0)
        spoken += u' ' + sinoKoreanNumber(QString::number(second)) + u'초';
    return Reading{end, spoken};
}

// Telephone numbers and other codes: digit groups joined by hyphens, seven digits or more.
std::optional<Reading> readCode(const Scanner &s, qsizetype at)
{
    if (insideLatinWord(s, at))
        return std::nullopt;
    QStringList groups;
    qsizetype i = at;
    qsizetype digits = 0;
    while (true) {
        const qsizetype end = s.digitsEnd(i);
        if (end == i)
            return std::nullopt;
        groups.append(koreanDigits(s.text().sliced(i, end - i)));
        digits += end - i;
        i = end;
        if (s.at(i) != u'-' || !isDigit(s.at(i + 1)))
            break;
        ++i;
    }
    if (groups.size() < 2 || digits < 7 || isLatinLetter(s.at(i)))
        return std::nullopt;
    return Reading{i, groups.join(u' ')};
}

// A number with what follows it: counter, unit, sign, or a range to a second number.
std::optional<Reading> readNumber(const Scanner &s, qsizetype at)
{
    qsizetype i = at;
    const Unit *currency = currencyAt(s, i);
    if (currency)
        i += currency->written.size();
    bool negative = false;
    if ((s.at(i) == u'-' || s.at(i) == u'\u2212') && isDigit(s.at(i + 1))
        && (i == 0 || isSpace(s.at(i - 1)) || s.at(i - 1) == u'(' || currency)) {
        negative = true;
        ++i;
    }
    if (!isDigit(s.at(i)) || insideLatinWord(s, at))
        return std::nullopt;
    const auto number = scanNumber(s, i);
    i = number->end;

    // Versions and addresses: 1.2.3, 192.168.0.1.
    if (s.at(i) == u'.' && isDigit(s.at(i + 1)) && !number->decimals.isEmpty()) {
        QStringList parts{sinoKoreanNumber(number->digits), sinoKoreanNumber(number->decimals)};
        while (s.at(i) == u'.' && isDigit(s.at(i + 1))) {
            const qsizetype end = s.digitsEnd(i + 1);
            parts.append(sinoKoreanNumber(s.text().sliced(i + 1, end - i - 1)));
            i = end;
        }
        return Reading{i, parts.join(u" 점 "_s)};
    }
    if (isLatinLetter(s.at(i)) && !unitAt(s, i))
        return std::nullopt;                               // 5G, 3D, 4K: the engine's

    const qsizetype suffixAt = s.spacesEnd(i);
    const QStringView gap = s.text().sliced(i, suffixAt - i);
    const Unit *unit = currency ? nullptr : unitAt(s, suffixAt);
    // A unit in Latin letters after a space must be a word of its own (3 m, not 3 mangoes).
    if (unit && gap.size() > 1)
        unit = nullptr;

    // 3~5개: the first number is said the way the second one is.
    const QChar tilde = s.at(suffixAt);
    if (!unit && !currency && !negative && isTilde(tilde)) {
        const qsizetype secondAt = s.spacesEnd(suffixAt + 1);
        if (const auto second = scanNumber(s, secondAt)) {
            const qsizetype counterAt = s.spacesEnd(second->end);
            const NumberContext secondContext = contextAfter(s, *second, counterAt);
            NumberContext firstContext = secondContext;
            firstContext.special = nullptr;
            firstContext.dropOne = false;
            firstContext.ordinalPrefix = false;
            return Reading{secondAt, numberReading(*number, firstContext, NativeForm::Alone) + u"에서 "_s};
        }
    }

    if (unit || currency) {
        const Unit &said = unit ? *unit : *currency;
        QString spoken;
        if (!said.before.isEmpty()) {
            spoken += said.before;
            spoken += u' ';
        }
        if (negative)
            spoken += said.kind == UnitKind::Temperature ? u"영하 "_s : u"마이너스 "_s;
        spoken += sinoReading(*number) + u' ';
        spoken += said.spoken;
        return Reading{unit ? suffixAt + unit->written.size() : i, spoken};
    }

    // A leading zero without a counter is a code: 007, 02.
    const NumberContext context = contextAfter(s, *number, suffixAt);
    const bool counted = isHangulSyllable(s.at(suffixAt)) && gap.size() <= 1;
    if (number->digits.size() > 1 && number->digits.front() == u'0' && number->decimals.isEmpty() && !counted)
        return Reading{i, koreanDigits(number->digits)};
    QString spoken = negative ? u"마이너스 "_s : QString();
    spoken += numberReading(*number, counted ? context : NumberContext{}, NativeForm::BeforeCounter);
    return Reading{i, spoken};
}

std::optional<Reading> readAcronym(const Scanner &s, qsizetype at)
{
    if (!isUpper(s.at(at)) || isLatinLetter(s.at(at - 1)))
        return std::nullopt;
    qsizetype end = at;
    while (isUpper(s.at(end)))
        ++end;
    if (isLatinLetter(s.at(end)) || isDigit(s.at(end)))
        return std::nullopt;                               // iPhone, CEOs, Seoul: words; MP3, KF94
    const QStringView word = s.text().sliced(at, end - at);
    for (const AcronymWord &acronym : acronymWords())
        if (acronym.written == word)
            return Reading{end, acronym.spoken.toString()};
    // One letter only where it is part of a Korean word (A형, 비타민C); longer runs are English.
    const bool attached = isHangulSyllable(s.at(at - 1)) || isHangulSyllable(s.at(end));
    if ((word.size() == 1 && !attached) || word.size() > 5)
        return std::nullopt;
    QString spoken;
    for (const QChar letter : word)
        spoken += latinLetterName(letter.unicode());
    return Reading{end, spoken};
}

// 9시~18시: a range between two counted numbers.
std::optional<Reading> readRange(const Scanner &s, qsizetype at)
{
    if (!isTilde(s.at(at)) || !isHangulSyllable(s.at(at - 1)))
        return std::nullopt;
    const qsizetype next = s.spacesEnd(at + 1);
    if (!isDigit(s.at(next)))
        return std::nullopt;
    return Reading{next, u"에서 "_s};
}

using Rule = std::optional<Reading> (*)(const Scanner &, qsizetype);

constexpr Rule NumberRules[] = {readDate, readTime, readCode, readNumber};

bool hasHangul(QStringView text)
{
    for (const QChar c : text)
        if (isHangulSyllable(c))
            return true;
    return false;
}

} // namespace

QString readKoreanText(QStringView text)
{
    const Scanner s(text);
    // Latin letters are only respelled in Korean text; an English sentence is left to the engine.
    const bool korean = hasHangul(text);
    QString result;
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        std::optional<Reading> reading;
        const QChar c = s.at(i);
        if (isDigit(c) || c == u'-' || c == u'\u2212' || currencyAt(s, i)) {
            for (const Rule rule : NumberRules)
                if ((reading = rule(s, i)))
                    break;
        } else if (korean && isUpper(c)) {
            reading = readAcronym(s, i);
        } else {
            reading = readRange(s, i);
        }
        if (!reading) {
            // Skip a Latin word with its digits whole, so its tail is not read as a number.
            qsizetype end = i + 1;
            if (isLatinLetter(c) || isDigit(c))
                while (isLatinLetter(s.at(end)) || isDigit(s.at(end))
                       || (s.at(end) == u'.' && isDigit(s.at(end + 1)) && isDigit(s.at(end - 1))))
                    ++end;
            i = end;
            continue;
        }
        result += text.sliced(copied, i - copied);
        result += reading->spoken;
        i = copied = reading->end;
    }
    if (copied == 0)
        return text.toString();
    result += text.sliced(copied);
    return result;
}
