#pragma once

#include <QString>
#include <QStringView>

// Korean counts things with two sets of numbers: native words before counters such as 개, 명 and
// 시 (세 개, 다섯 명, 세 시), Sino-Korean ones before 년, 월, 분, 원, 번 and the like (삼 년, 오 분).
// espeak-ng reads every digit as Sino-Korean, so a number from 1 to 99 written in digits before a
// counter that takes native numbers (1 to 12 before 시 for hours) becomes its native word followed
// by a space: "3개" → "세 개", "20살" → "스무 살", "2시간" → "두 시간".
// The counter must end there or go on with a particle ("3시에", "5명의"); "3시즌", "2시리즈" and
// "3 시민" keep their digits, and so do ordinals ("제3시장"), decimals ("2.5시간") and parts of
// longer numbers ("1,005개").
QString withNativeKoreanNumbers(QStringView text);
