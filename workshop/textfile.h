#pragma once

#include <QByteArrayView>
#include <QString>

// The text of a file as Windows editors write it: a byte order mark selects UTF-8, UTF-16LE or
// UTF-16BE (the mark itself is not part of the text); without one the bytes are code page 949.
QString decodeTextFile(QByteArrayView bytes);
