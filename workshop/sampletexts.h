#pragma once

#include <QString>

// The texts behind the items of the "예문" menu, for trying out how Vokari's voice reads plain
// text and each kind of voice markup.
enum class SampleText {
    Plain,      // "단순 문장"
    Tagged,     // "태그 문장"
    Language,   // "LANGID 선택"
    Pitch,      // "높이"
    Rate,       // "빠르기"
    Spelling,   // "스펠링"
    Volume,     // "소리 크기"
};

// The sample with its lines separated by CR LF, as a memo of the original tool held it.
QString sampleText(SampleText sample);
