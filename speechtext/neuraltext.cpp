/*
 * Turns a chunk of SSML into plain-text phrases for a model that cannot read markup. neuralPhrases
 * scans one character at a time. Each opening tag pushes a Frame copied from its parent, which
 * prosody then adjusts; each closing tag pops one frame, and entities are decoded. A new phrase
 * starts whenever the top frame's settings differ from the current phrase's, and phrases of only
 * whitespace are dropped. endsSentence separately checks whether a chunk ends in sentence
 * punctuation.
 */
#include "neuraltext.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The prosody in force inside one open element; the base frame is the model's own speech.
struct Frame
{
    // Product of all enclosing percentages: 50% inside 200% gives 1.0.
    double rate = 1.0;
    int volume = 100;
    bool pitch = false;
};

// Matches name="…" or name='…' preceded by whitespace, so rate does not match inside xrate.
// Unquoted values do not match at all.
QRegularExpression attributePattern(const QString &name)
{
    return QRegularExpression(u"\\s"_s + name + uR"re(\s*=\s*(?:"([^"]*)"|'([^']*)'))re"_s);
}

// The attribute's value; a null string when the tag has none.
QString attribute(QStringView tag, const QRegularExpression &pattern)
{
    const auto match = pattern.match(tag.toString());
    if (!match.hasMatch())
        return {};
    return match.hasCaptured(1) ? match.captured(1) : match.captured(2);
}

// Decodes the text between '&' and ';'. Decimal #65 and hex #x41 both give A. A code of zero, one
// above U+10FFFF, bad digits or an unknown name give an empty string, so the entity vanishes from
// the phrase.
QString decodeEntity(QStringView entity)
{
    static const QHash<QString, QString> named{{u"amp"_s, u"&"_s}, {u"lt"_s, u"<"_s}, {u"gt"_s, u">"_s},
                                               {u"quot"_s, u"\""_s}, {u"apos"_s, u"'"_s}};
    if (entity.startsWith(u'#')) {
        bool ok = false;
        const uint code = entity.startsWith(u"#x") || entity.startsWith(u"#X") ? entity.sliced(2).toUInt(&ok, 16)
                                                                              : entity.sliced(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10ffff) {
            const char32_t c = char32_t(code);
            return QString::fromUcs4(&c, 1);
        }
        return {};
    }
    return named.value(entity.toString());
}

// Every opening tag, prosody or not, yields a frame, so that each closing tag can pop one and
// restore the parent's values.
Frame opened(const Frame &parent, QStringView tag)
{
    Frame frame = parent;
    if (!tag.startsWith(u"<prosody"))
        return frame;
    static const QRegularExpression ratePattern = attributePattern(u"rate"_s);
    static const QRegularExpression volumePattern = attributePattern(u"volume"_s);
    static const QRegularExpression pitchPattern = attributePattern(u"pitch"_s);
    const QString rate = attribute(tag, ratePattern);
    // Only percentages count: rate="150%" multiplies by 1.5. A word such as fast, a bare number,
    // or a zero or negative percentage keeps the parent's rate.
    if (rate.endsWith(u'%')) {
        bool ok = false;
        const double percent = rate.chopped(1).toDouble(&ok);
        if (ok && percent > 0)
            frame.rate *= percent / 100.0;
    }
    const QString volume = attribute(tag, volumePattern);
    bool ok = false;
    // A missing attribute gives a null string, which fails toInt and keeps the parent's volume.
    const int level = volume.toInt(&ok);
    if (ok)
        frame.volume = std::clamp(level, 0, 200);
    // Any pitch attribute, whatever its value, sets the flag, and every inner frame inherits it.
    frame.pitch = frame.pitch || !attribute(tag, pitchPattern).isNull();
    return frame;
}

} // namespace

QList<NeuralPhrase> neuralPhrases(const QString &ssml)
{
    QList<NeuralPhrase> phrases;
    // The base frame is never popped, so stack.last() is always valid.
    QList<Frame> stack{Frame{}};
    NeuralPhrase current;
    // Collapses and trims whitespace, appends only when words remain, and always empties the text
    // for the next phrase.
    auto close = [&] {
        current.text = current.text.simplified();
        if (!current.text.isEmpty())
            phrases.append(current);
        current.text.clear();
    };
    auto add = [&](const QString &text) {
        const Frame &frame = stack.last();
        // On a change, text with words is closed off, while whitespace-only text carries into the
        // new phrase. For "a <prosody rate="150%">b</prosody>" this gives "a" at 1.0 and "b" at
        // 1.5.
        if (frame.rate != current.rate || frame.volume != current.volume || frame.pitch != current.pitch) {
            if (!current.text.trimmed().isEmpty())
                close();
            current = NeuralPhrase{current.text, frame.rate, frame.volume, frame.pitch};
        }
        current.text += text;
    };

    qsizetype i = 0;
    while (i < ssml.size()) {
        const QChar c = ssml[i];
        if (c == u'<') {
            const qsizetype end = ssml.indexOf(u'>', i);
            // An unterminated '<' ends reading; the rest of the chunk is dropped.
            if (end < 0)
                break;
            const QStringView tag = QStringView(ssml).sliced(i, end + 1 - i);
            // Pops the innermost frame whatever the closing tag's name.
            if (tag.startsWith(u"</")) {
                if (stack.size() > 1)
                    stack.removeLast();
            } else if (!tag.endsWith(u"/>")) {
                stack.append(opened(stack.last(), tag));
            } else {
                add(u" "_s);                  // a break or mark parts two words
            }
            i = end + 1;
        } else if (c == u'&') {
            // A '&' with no later ';' is kept as a literal character.
            const qsizetype end = ssml.indexOf(u';', i);
            if (end < 0) {
                add(u"&"_s);
                ++i;
                continue;
            }
            add(decodeEntity(QStringView(ssml).sliced(i + 1, end - i - 1)));
            i = end + 1;
        } else {
            add(QString(c));
            ++i;
        }
    }
    close();
    return phrases;
}

bool endsSentence(const QString &ssml)
{
    // Matches ., !, ? or their ideographic and fullwidth forms, then optional closing quotes or
    // brackets, spaces and trailing tags up to the end. So "끝.\"</prosody> " matches.
    static const QRegularExpression end(uR"([.!?\x{3002}\x{ff01}\x{ff1f}]["')\]]*\s*(<[^>]*>\s*)*$)"_s);
    return end.match(ssml).hasMatch();
}
