#pragma once

#include <QString>
#include <QStringView>

// Number words. Korean counts with two sets: Sino-Korean (일, 이, 삼 … 십, 백, 천, 만, 억) for
// dates, money, minutes and most counters, native words (하나, 둘, 셋 … 아흔아홉) for up to 99 things,
// people, hours and the like (세 개, 다섯 명, 세 시).

// The Sino-Korean reading of a string of ASCII digits, grouped by 만 as it is written: "1000" → 천,
// "10000" → 만, "123456789" → 일억 이천삼백사십오만 육천칠백팔십구. 일 is not said before 십, 백,
// 천 and a lone 만 (십, 백, 천, 만), but before 억 and 조 it is (일억). Leading zeros are ignored;
// "0" is 영. Numbers of more than 20 digits are read digit by digit.
QString sinoKoreanNumber(QStringView digits);

// The native reading of 1..99 in the form it takes before a counter or alone.
enum class NativeForm {
    BeforeCounter,   // 한, 두, 세, 네, 스무: 한 개, 스무 살
    Alone,           // 하나, 둘, 셋, 넷, 스물: 하나에서 셋
};
QString nativeKoreanNumber(int number, NativeForm form);

// Digit by digit, as codes and telephone numbers are read: "010" → 공일공.
QString koreanDigits(QStringView digits);

// Decimal places, digit by digit with 영 for 0: "05" → 영오.
QString koreanDecimalPlaces(QStringView digits);
