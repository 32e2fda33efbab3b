#pragma once

#include <QString>

// Sentences of the kind Vokari says, with plenty for the Korean pronunciation rules to do; about
// 190 characters, half a minute of speech.
inline QString koreanParagraph()
{
    return QStringLiteral(
        "보카리가 알려드리는 오후 3시 정각입니다. 오늘 서울의 날씨는 맑고, 낮 최고 기온은 23도입니다. "
        "국립박물관에서는 신라 시대 유물 20점을 공개했습니다. 대통령은 협력을 강조했습니다. "
        "종로에서 2시간 동안 행사가 열렸고, 시민 5명이 축하 인사를 전했습니다. 넓은 광장에 꽃이 "
        "피었습니다. 읽지 않은 메시지가 3개 있습니다. 감사합니다. ");
}
