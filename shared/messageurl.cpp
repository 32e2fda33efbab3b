/*
 * Builds the marker-wrapped request URL and percent-encodes it for the request line.
 * buildMessageUrl is buildMarkedUrl with the marker "vokari". encodeUrl runs appendEscaped over
 * the whole URL: printable ASCII outside the unsafe set is copied, and every other character
 * becomes %XX for each of its UTF-8 bytes.
 */
#include "messageurl.h"

#include "tavrin.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace {

bool staysUnescaped(char32_t code)
{
    // A UTF-16 unit is tested, so each surrogate half also falls in the escaped range.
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
            // High nibble first, looked up in the upper-case table: 0xEA gives 'E' then 'A'.
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0x0F]);
        }
        i += length;
    }
}

} // namespace

QString buildMessageUrl(const QString &address, const QString &port, const QString &text)
{
    return buildMarkedUrl(address, port, u"vokari", text);
}

QString buildMarkedUrl(const QString &address, const QString &port, QStringView marker, const QString &text)
{
    return u"http://"_s + trimBlanks(address) + u':' + trimBlanks(port) + u'/' + marker + u'=' + text + u'=' + marker;
}

QString encodeUrl(QStringView url)
{
    QString out;
    out.reserve(url.size() * 3);
    appendEscaped(out, url);
    return out;
}
