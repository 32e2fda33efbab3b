#pragma once

#include <QString>
#include <QStringView>

// Written Korean as a reader says it, in Hangul, so that the engine never has to guess at digits,
// signs or Latin letters (it reads "6월" 육월, "3.5" 삼 오, "100%" with the English voice, "KBS" in
// English). Rules, tried in this order at each place of the text:
//   dates        2024-03-05, 2024.3.5, 2024. 3. 5.      → 이천이십사년 삼월 오일
//   times        3:30, 15:04, 15:04:05                  → 세시 삼십분, 십오시 사분
//   codes        010-1234-5678, 007                     → 공일공 일이삼사 오육칠팔, 공공칠
//   numbers      with what follows them: native numbers before the counters that take them (3개 →
//                세개, 2배 → 두배), Sino-Korean before the others (2024년, 1,000원 → 천원), 유월 and
//                시월, decimals (3.5 → 삼 점 오), versions (1.2.3), negative numbers, ranges (3~5개 →
//                셋에서 다섯개), units and signs (5kg, 100%, 25℃, ₩1,000, 100km/h → 시속 백 킬로미터)
//   acronyms     upper-case Latin words in Korean text → letter names (KBS → 케이비에스, AI가 →
//                에이아이가), a few said as words (NASA → 나사)
// The word lists are in koreantexttables.cpp. Other Latin words, and digits written inside them
// (MP3, A4, v2), are left to the engine. What a rule produces is Hangul for the pronunciation step.
QString readKoreanText(QStringView text);
