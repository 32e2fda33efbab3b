#pragma once

#include <QStringView>

#include <span>

// The word lists behind reading written Korean aloud: which counters take native numbers, how
// units, currency signs and Latin letters are said. Data, so that a Korean speaker can check and
// extend them without reading the code in koreantext.cpp.

enum class NativeCount {
    UpTo99,          // 세 개, 스무 살, 아흔아홉 마리; 100 and more are Sino-Korean (백 개)
    Hours,           // 1 to 12 (세 시, 열두 시); 0 and 13 to 24 are Sino-Korean (십오 시)
    NotTens,         // 세 대 (machines), but 이십 대 (people in their twenties)
    Times,           // 세 번 (three times), but 삼 번 출구 (exit number three): see numberedThings
    Ordinal,         // 첫 번째, 두 번째, 스무 번째
    OrdinalAlone,    // 첫째, 둘째, 셋째, 넷째, 다섯째
};

struct NativeCounter
{
    QStringView counter;
    NativeCount count;
};

// Counters that take native numbers. Every other word after a number takes Sino-Korean ones (년,
// 월, 일, 분, 초, 원, 층, 등, 위, 차, 주, 개월, 세, 번, 호, 회 …). Longest first, so 시간 wins over 시.
std::span<const NativeCounter> nativeCounters();

// What may follow such a counter in the same word: particles, the copula and a few suffixes
// (세 시에, 다섯 명의, 두 잔씩). Anything else makes another word that keeps the Sino-Korean
// number (3시즌, 3개월, 2달러, 3시민).
std::span<const QStringView> counterFollowers();

// Nouns after which "N번" names a number rather than counting times: 3번 출구, 1번 문제.
std::span<const QStringView> numberedThings();

// A number with its own reading before a counter: 6월 유월, 10월 시월.
struct SpecialReading
{
    int number;
    QStringView counter;
    QStringView spoken;
};
std::span<const SpecialReading> specialReadings();

// Written place words after a number, before which 1 is not said: 1만 원 → 만 원, 1천 → 천.
std::span<const QStringView> placesWithoutOne();

enum class UnitKind {
    After,           // 5kg → 오 킬로그램
    Temperature,     // after the number; below zero it is 영하 (-5℃ → 영하 오 도)
    Currency,        // written before the number, said after it: ₩1,000 → 천 원
};

struct Unit
{
    QStringView written;
    QStringView spoken;
    UnitKind kind;
    QStringView before;      // said before the number: 시속 백 킬로미터 for 100km/h
};

// Units and signs after (or, for currencies, before) a number. Longest first; written forms in
// Latin letters must end there (5min is no 5m).
std::span<const Unit> units();

// The Korean names of the Latin letters (A 에이, B 비 … Z 제트), index 0 for A.
QStringView latinLetterName(char16_t upper);

// Upper-case words said as words, not letter by letter.
struct AcronymWord
{
    QStringView written;
    QStringView spoken;
};
std::span<const AcronymWord> acronymWords();
