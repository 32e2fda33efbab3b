#include "wireformat.h"

#include "tavrin.h"

#include <QStringDecoder>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

struct Markers
{
    QLatin1StringView opening;
    QLatin1StringView closing;
};

Markers markers(MarkerPair pair)
{
    switch (pair) {
    case MarkerPair::Command:
        return {"vokaricommand="_L1, "=vokaricommand"_L1};
    case MarkerPair::VoiceCommand:
        return {"vokarivoice="_L1, "=vokarivoice"_L1};
    case MarkerPair::Message:
        break;
    }
    return {"vokari="_L1, "=vokari"_L1};
}

// Both forms of a path: the content between the markers, or an empty view.
template <typename View>
View markedContent(View path, MarkerPair pair)
{
    const Markers m = markers(pair);
    qsizetype open = -1;
    qsizetype close = -1;
    if constexpr (std::is_same_v<View, QStringView>) {
        open = path.indexOf(m.opening);
        close = path.indexOf(m.closing);
    } else {
        open = path.indexOf(QByteArrayView(m.opening.data(), m.opening.size()));
        close = path.indexOf(QByteArrayView(m.closing.data(), m.closing.size()));
    }
    const qsizetype start = open + m.opening.size();
    if (open < 0 || close < start)
        return {};
    return path.sliced(start, close - start);
}

QString withoutSpacesForVoiceCommand(QString content, MarkerPair pair)
{
    if (pair == MarkerPair::VoiceCommand)
        content.remove(u' ');
    return content;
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

QString decodeRequestPath(QByteArrayView target)
{
    return QString::fromUtf8(decodeRequestPathUtf8(target));
}

QByteArray decodeRequestPathUtf8(QByteArrayView target)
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

QString extractMarked(QStringView path, MarkerPair pair)
{
    return withoutSpacesForVoiceCommand(markedContent(path, pair).toString(), pair);
}

QString extractMarked(QByteArrayView utf8Path, MarkerPair pair)
{
    // As part of the whole path, a byte order mark that begins the content is text, not a mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return withoutSpacesForVoiceCommand(decoder.decode(markedContent(utf8Path, pair)), pair);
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
