/*
 * Decodes file bytes by a leading byte order mark, or else as code page 949.
 */
#include "textfile.h"

#include "cp949.h"

#include <QStringDecoder>

QString decodeTextFile(QByteArrayView bytes)
{
    const auto decode = [&bytes](QStringDecoder::Encoding encoding, qsizetype markSize) {
        // The mark is sliced off before decoding, so a second mark right after it stays in the
        // text as U+FEFF.
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return QString(decoder(bytes.sliced(markSize)));
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decode(QStringDecoder::Utf8, 3);
    if (bytes.startsWith("\xFF\xFE"))
        return decode(QStringDecoder::Utf16LE, 2);
    if (bytes.startsWith("\xFE\xFF"))
        return decode(QStringDecoder::Utf16BE, 2);
    return fromCp949(bytes);
}
