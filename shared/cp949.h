#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Code page 949 as Windows has it (Unified Hangul Code, a superset of EUC-KR that holds all 11172
// Hangul syllables). Characters it cannot hold become '?'.
QByteArray toCp949(QStringView text);
QString fromCp949(QByteArrayView bytes);

// The first bytes of a CP949 text that fit in width bytes, never splitting a double-byte character.
QByteArray cutCp949(QByteArrayView bytes, qsizetype width);
