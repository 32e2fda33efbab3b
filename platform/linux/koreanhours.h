#pragma once

#include <QString>

// Korean says the hour with native numbers: "3시" is 세 시, not 삼 시 as espeak-ng reads the digit.
// Rewrites an hour from 1 to 12 written in digits before 시 (also 시간) as its native word; minutes,
// dates and other numbers keep their digits, which espeak-ng reads correctly.
QString withNativeKoreanHours(const QString &text);
