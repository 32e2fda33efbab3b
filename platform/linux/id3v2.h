#pragma once

#include "mp3player.h"

#include <QString>

class QIODevice;

// The title, artist and album of the ID3v2 tag at the start of an MP3 file: versions 2.2, 2.3 and
// 2.4, text in any of the tag's encodings, unsynchronisation, extended headers. Compressed and
// encrypted frames are passed over. Frames the tag does not hold, or a file without a tag, give
// empty texts. Only the frames wanted are read; the rest (pictures, mostly) are skipped.
Mp3Tags readId3v2Tags(QIODevice &file);
Mp3Tags readId3v2Tags(const QString &path);
