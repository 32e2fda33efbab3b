/*
 * Reads the wire format of network messages: decodeRequestPath turns a request target into raw
 * path bytes, and extractMarked takes the UTF-8 text between one pair of markers from them.
 * extractClipboardWrapper unwraps text copied in a tag, and ExpandInlineCommands replaces the time
 * and date commands in a message.
 */
#include "wireformat.h"

#include "tavrin.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

struct Markers
{
    QByteArrayView opening;
    QByteArrayView closing;
};

Markers markers(MarkerPair pair)
{
    switch (pair) {
    case MarkerPair::Command:
        return {"vokaricommand=", "=vokaricommand"};
    case MarkerPair::VoiceCommand:
        return {"vokarivoice=", "=vokarivoice"};
    case MarkerPair::Message:
        break;
    }
    // Message is also the pair given for any value not listed.
    return {"vokari=", "=vokari"};
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// The query after the first "?" is dropped; a "%" followed by two hex digits becomes that byte,
// anything else is copied as it stands, so "a%41b" gives "aAb" while "%4G" and a trailing "%" stay
// literal. "+" is left as it is.
QByteArray decodeRequestPath(QByteArrayView target)
{
    if (const qsizetype question = target.indexOf('?'); question >= 0)
        target = target.first(question);
    QByteArray bytes;
    bytes.reserve(target.size());
    for (qsizetype i = 0; i < target.size(); ++i) {
        const char c = target[i];
        if (c == '%' && i + 2 < target.size()) {
            const int high = hexValue(target[i + 1]);
            const int low = hexValue(target[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += char((high << 4) | low);
                i += 2;
                continue;
            }
        }
        bytes += c;
    }
    return bytes;
}

QString extractMarked(QByteArrayView path, MarkerPair pair)
{
    const Markers m = markers(pair);
    // Only the first opening and the first closing marker count; a closing marker that ends before
    // the content starts gives empty text.
    const qsizetype open = path.indexOf(m.opening);
    const qsizetype close = path.indexOf(m.closing);
    const qsizetype start = open + m.opening.size();
    if (open < 0 || close < start)
        return {};
    // As part of the whole path, a byte order mark that begins the content is text, not a mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // For "/vokari=hi=vokari": the opening is at 1, the content starts at 8, the closing is at 10,
    // giving "hi". Invalid UTF-8 becomes replacement characters.
    QString content = decoder.decode(path.sliced(start, close - start));
    if (pair == MarkerPair::VoiceCommand)
        content.remove(u' ');
    return content;
}

QString extractClipboardWrapper(QStringView text)
{
    return tagExtract(text, u"vokari");
}

// Every occurrence of the two commands is replaced, both from the same moment now; other "<cmd>"
// tags stay as they are, and text without "<cmd>" comes back untouched.
QString ExpandInlineCommands(const QString &text, const QDateTime &now)
{
    static const QString time = u"<cmd>time</cmd>"_s;
    static const QString today = u"<cmd>today</cmd>"_s;
    if (!text.contains(u"<cmd>"))
        return text;
    QString result = text;
    if (result.contains(time))
        result.replace(time, koreanTime(now.time(), true));
    if (result.contains(today))
        result.replace(today, koreanDate(now.date()));
    return result;
}
