#pragma once

#include <QString>
#include <QTime>

// The time as Vokari says it in the configured language: 1 Korean ("오후 3시 5분입니다"),
// 2 Portuguese ("São 3 horas e 5 minutos da tarde."); any other language gives the empty text,
// which callers take as "nothing to say". Hours 13..23 count as afternoon and lose 12; 0..12 stay
// morning, so noon is 오전 12시 and midnight 오전 0시.
QString spokenTime(int language, bool sayAmPm, QTime time);
