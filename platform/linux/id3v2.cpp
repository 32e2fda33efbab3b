#include "id3v2.h"

#include "cp949.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// A text frame is a line or two; anything bigger is not what we are after.
constexpr qint64 MaxTextFrame = 64 * 1024;
// A whole tag is read at once only when it is unsynchronised (rare, and then it cannot be
// skipped through frame by frame); the text frames come first in practice.
constexpr qint64 MaxUnsynchronisedTag = 16 * 1024 * 1024;

quint32 bigEndian(const uchar *p, int n)
{
    quint32 value = 0;
    for (int i = 0; i < n; ++i)
        value = value << 8 | p[i];
    return value;
}

quint32 syncSafe(const uchar *p)
{
    return quint32(p[0] & 0x7f) << 21 | quint32(p[1] & 0x7f) << 14 | quint32(p[2] & 0x7f) << 7 | quint32(p[3] & 0x7f);
}

// Unsynchronisation put a zero after every 0xFF; this takes them out again.
QByteArray resynchronised(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        out.append(data[i]);
        if (uchar(data[i]) == 0xff && i + 1 < data.size() && data[i + 1] == 0)
            ++i;
    }
    return out;
}

// ID3v2 "Latin-1" frames of Korean files mostly hold the bytes of the Windows code page (CP949),
// sometimes UTF-8; true Latin-1 text rarely reads as either without an error.
QString fromLegacyBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8(bytes);
    if (!utf8.hasError())
        return asUtf8;
    const QString asCp949 = fromCp949(bytes);
    if (!asCp949.contains(QChar::ReplacementCharacter))
        return asCp949;
    return QString::fromLatin1(bytes);
}

// The strings of a UTF-16 text: each may begin with its own byte order mark; bigEndian is the
// order of a string without one.
QStringList utf16Strings(QByteArrayView data, bool bigEndianDefault)
{
    QStringList strings;
    qsizetype i = 0;
    while (i + 1 < data.size()) {
        bool big = bigEndianDefault;
        const uchar b0 = uchar(data[i]);
        const uchar b1 = uchar(data[i + 1]);
        if (b0 == 0xff && b1 == 0xfe) {
            big = false;
            i += 2;
        } else if (b0 == 0xfe && b1 == 0xff) {
            big = true;
            i += 2;
        }
        QString text;
        for (; i + 1 < data.size(); i += 2) {
            const char16_t unit = big ? char16_t(uchar(data[i]) << 8 | uchar(data[i + 1]))
                                      : char16_t(uchar(data[i + 1]) << 8 | uchar(data[i]));
            if (unit == 0) {
                i += 2;
                break;
            }
            text.append(QChar(unit));
        }
        strings.append(text);
    }
    return strings;
}

QString frameText(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    const QByteArray body = data.sliced(1);
    QStringList strings;
    switch (data[0]) {
    case 0:   // "Latin-1"
        for (const QByteArray &part : body.split('\0'))
            strings.append(fromLegacyBytes(part));
        break;
    case 1:   // UTF-16 with a byte order mark
        strings = utf16Strings(body, false);
        break;
    case 2:   // UTF-16 big-endian
        strings = utf16Strings(body, true);
        break;
    case 3:   // UTF-8
        for (const QByteArray &part : body.split('\0'))
            strings.append(QString::fromUtf8(part));
        break;
    default:
        return {};
    }
    strings.removeIf([](const QString &s) { return s.trimmed().isEmpty(); });
    // Several values (2.4) are joined as TagLib joins them.
    return strings.join(u' ').trimmed();
}

// The field a frame fills, or nullptr.
QString *fieldOf(Mp3Tags &tags, QByteArrayView id)
{
    if (id == "TIT2" || id == "TT2")
        return &tags.title;
    if (id == "TPE1" || id == "TP1")
        return &tags.artist;
    if (id == "TALB" || id == "TAL")
        return &tags.album;
    return nullptr;
}

} // namespace

Mp3Tags readId3v2Tags(QIODevice &file)
{
    std::array<uchar, 10> header{};
    if (file.read(reinterpret_cast<char *>(header.data()), 10) != 10 || std::memcmp(header.data(), "ID3", 3) != 0)
        return {};
    const int major = header[3];
    const uchar flags = header[5];
    if (major < 2 || major > 4 || header[4] == 0xff)
        return {};
    if (major == 2 && (flags & 0x40))
        return {};   // "compressed" 2.2 tags: no scheme was ever defined
    const qint64 tagSize = syncSafe(header.data() + 6);

    // Frames are read from the file, skipping what is not wanted, or from the resynchronised
    // tag when unsynchronisation covers the whole of it (2.2 and 2.3).
    QBuffer whole;
    QIODevice *in = &file;
    qint64 position = file.pos();
    qint64 end = position + tagSize;
    if ((flags & 0x80) && major < 4) {
        whole.setData(resynchronised(file.read(qMin(tagSize, MaxUnsynchronisedTag))));
        whole.open(QIODevice::ReadOnly);
        in = &whole;
        position = 0;
        end = whole.size();
    }
    const auto readAt = [&](qint64 at, qint64 n) {
        return in->seek(at) ? in->read(n) : QByteArray();
    };

    if (major >= 3 && (flags & 0x40)) {
        const QByteArray size = readAt(position, 4);
        if (size.size() != 4)
            return {};
        const auto *p = reinterpret_cast<const uchar *>(size.constData());
        position += major == 3 ? 4 + qint64(bigEndian(p, 4)) : qint64(syncSafe(p));
    }

    Mp3Tags tags;
    const int headerSize = major == 2 ? 6 : 10;
    while (position + headerSize <= end) {
        const QByteArray frameHeader = readAt(position, headerSize);
        if (frameHeader.size() != headerSize || frameHeader[0] == 0)
            break;   // padding
        const auto *p = reinterpret_cast<const uchar *>(frameHeader.constData());
        const QByteArrayView id(frameHeader.constData(), major == 2 ? 3 : 4);
        const qint64 size = major == 2 ? bigEndian(p + 3, 3) : major == 3 ? bigEndian(p + 4, 4) : syncSafe(p + 4);
        position += headerSize;
        if (position + size > end)
            break;
        QString *field = fieldOf(tags, id);
        const qint64 at = position;
        position += size;
        if (!field || !field->isEmpty() || size > MaxTextFrame)
            continue;

        QByteArray data = readAt(at, size);
        if (data.size() != size)
            break;
        const uchar format = major == 2 ? 0 : p[9];
        if (major == 3) {
            if (format & 0xc0)
                continue;                 // compressed or encrypted
            if (format & 0x20)
                data.remove(0, 1);        // group
        } else if (major == 4) {
            if (format & 0x0c)
                continue;                 // compressed or encrypted
            if (format & 0x40)
                data.remove(0, 1);        // group
            if (format & 0x01)
                data.remove(0, 4);        // data length
            if ((format & 0x02) || (flags & 0x80))
                data = resynchronised(data);
        }
        *field = frameText(data);
    }
    return tags;
}

Mp3Tags readId3v2Tags(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readId3v2Tags(file);
}
