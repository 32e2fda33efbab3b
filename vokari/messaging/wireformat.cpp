#include "wireformat.h"

#include "tavrin.h"

using namespace Qt::StringLiterals;

namespace {

struct Markers
{
    QStringView opening;
    QStringView closing;
};

Markers markers(MarkerPair pair)
{
    switch (pair) {
    case MarkerPair::Command:
        return {u"vokaricommand=", u"=vokaricommand"};
    case MarkerPair::VoiceCommand:
        return {u"vokarivoice=", u"=vokarivoice"};
    case MarkerPair::Message:
        break;
    }
    return {u"vokari=", u"=vokari"};
}

bool staysUnescaped(char32_t code)
{
    if (code <= 32 || code >= 128)
        return false;
    static constexpr QStringView unsafe = u"*<>#%\"{}|\\^[]`+?";
    return !unsafe.contains(QChar(char16_t(code)));
}

void appendEscaped(QString &out, QStringView part)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    qsizetype i = 0;
    while (i < part.size()) {
        const QChar c = part[i];
        if (staysUnescaped(c.unicode())) {
            out += c;
            ++i;
            continue;
        }
        // A surrogate pair is one character: its UTF-8 form has four bytes.
        const qsizetype length = (c.isHighSurrogate() && i + 1 < part.size() && part[i + 1].isLowSurrogate()) ? 2 : 1;
        const QByteArray bytes = part.sliced(i, length).toUtf8();
        for (const char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            out += u'%';
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0x0F]);
        }
        i += length;
    }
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

QString buildMessageUrl(const QString &address, const QString &port, const QString &text)
{
    return u"http://"_s + trimBlanks(address) + u":"_s + trimBlanks(port) + u"/vokari="_s + text + u"=vokari"_s;
}

QString encodeUrl(QStringView url)
{
    QString out;
    out.reserve(url.size() * 3);
    appendEscaped(out, url);
    return out;
}

QString decodeRequestPath(QByteArrayView target)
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
    return QString::fromUtf8(bytes);
}

QString extractMarked(QStringView path, MarkerPair pair)
{
    const Markers m = markers(pair);
    const qsizetype open = path.indexOf(m.opening);
    const qsizetype close = path.indexOf(m.closing);
    if (open < 0 || close < 0)
        return {};
    const qsizetype start = open + m.opening.size();
    if (close < start)
        return {};
    QString content = path.sliced(start, close - start).toString();
    if (pair == MarkerPair::VoiceCommand)
        content.remove(u' ');
    return content;
}

QString extractClipboardWrapper(QStringView text)
{
    return tagExtract(text, u"vokari");
}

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
