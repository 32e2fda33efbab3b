/*
 * Translates text carrying SAPI XML markup into SSML for espeak-ng. Text that does not start with
 * '<' is only escaped. Otherwise Translator walks the text, with parseTag reading each tag
 * leniently. apply turns silence, rate, volume, pitch, emph, spell, lang and voice into SSML,
 * pushing a Frame that records the closing tag it owes. Unknown tags are dropped, their text kept
 * and a space put where they parted words. Entities are decoded and re-escaped, and at the end
 * every frame still open is closed, innermost first. languageForLangId maps a Windows language ID
 * to an espeak-ng voice name.
 */
#include "sapitossml.h"

#include <QList>

#include <cmath>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Characters XML does not allow become a space (controls) or U+FFFD, so the result always parses.
void appendEscaped(QString &out, QChar c, bool highSurrogateFollows, bool lowSurrogatePrecedes)
{
    const char16_t u = c.unicode();
    switch (u) {
    case u'&': out += u"&amp;"_s; return;
    case u'<': out += u"&lt;"_s; return;
    case u'>': out += u"&gt;"_s; return;
    case u'"': out += u"&quot;"_s; return;
    case u'\'': out += u"&apos;"_s; return;
    // Tab, newline and carriage return are the only controls XML 1.0 keeps.
    case u'\t': case u'\n': case u'\r': out += c; return;
    default: break;
    }
    if (u < 0x20) {
        out += u' ';
    } else if (c.isHighSurrogate()) {
        // A surrogate survives only as half of a pair: a lone U+D800 becomes U+FFFD.
        out += highSurrogateFollows ? c : QChar(QChar::ReplacementCharacter);
    } else if (c.isLowSurrogate()) {
        out += lowSurrogatePrecedes ? c : QChar(QChar::ReplacementCharacter);
    } else if (u == 0xFFFE || u == 0xFFFF) {
        out += QChar(QChar::ReplacementCharacter);
    } else {
        out += c;
    }
}

// Works out for each code unit whether it is half of a pair, so a pair passes whole and any
// unpaired half is replaced.
void appendEscaped(QString &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pairNext = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const bool pairPrev = text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate();
        appendEscaped(out, text[i], pairNext, pairPrev);
    }
}

// Appends one code point from a character reference. Any code outside XML 1.0's allowed set, such
// as 0 or U+FFFE, is replaced by U+FFFD.
void appendCodePoint(QString &out, char32_t code)
{
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD
        || (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD)
        || (code >= 0x10000 && code <= 0x10FFFF);
    // A supplementary code becomes a surrogate pair here, which the pair check in appendEscaped
    // lets through.
    const QString text = QString::fromUcs4(&code, 1);
    if (allowed)
        appendEscaped(out, text);
    else
        out += QChar(QChar::ReplacementCharacter);
}

// An XML character reference or one of the five named entities at text[at] == '&'; returns the
// length consumed, 0 when it is a bare '&'.
qsizetype appendEntity(QString &out, QStringView text, qsizetype at)
{
    // Named entities are matched first and written back escaped: &lt; consumes 4 characters and
    // appends &lt; again.
    static constexpr std::pair<char16_t, QStringView> named[] = {
        {u'&', u"amp;"}, {u'<', u"lt;"}, {u'>', u"gt;"}, {u'"', u"quot;"}, {u'\'', u"apos;"}};
    const QStringView rest = text.mid(at + 1);
    for (const auto &[c, name] : named) {
        if (rest.startsWith(name)) {
            appendEscaped(out, QChar(c), false, false);
            return 1 + name.size();
        }
    }
    // Anything else after '&', such as &nbsp;, counts as a bare '&', which the caller escapes.
    if (!rest.startsWith(u'#'))
        return 0;
    const bool hex = rest.size() > 1 && (rest[1] == u'x' || rest[1] == u'X');
    const qsizetype digitsFrom = hex ? 2 : 1;
    const qsizetype semicolon = rest.indexOf(u';');
    // Needs one to eight digits before the ';'. &#; and &#x; count as bare, and eight digits keep
    // the value within uint.
    if (semicolon <= digitsFrom || semicolon - digitsFrom > 8)
        return 0;
    const QStringView digits = rest.sliced(digitsFrom, semicolon - digitsFrom);
    // QChar::isDigit also accepts non-ASCII digits, hence the 0x7f check.
    for (QChar d : digits)
        if (!(d.isDigit() || (hex && QStringView(u"abcdefABCDEF").contains(d))) || d.unicode() > 0x7f)
            return 0;
    const uint code = digits.toUInt(nullptr, hex ? 16 : 10);
    // Codes beyond U+10FFFF become 0, which appendCodePoint replaces.
    appendCodePoint(out, code <= 0x10FFFF ? char32_t(code) : char32_t(0));
    // Counts the '&' and everything through the ';': &#x41; appends A and returns 6.
    return 1 + semicolon + 1;
}

struct Tag
{
    bool closing = false;
    bool empty = false;   // <x/>
    QString name;         // lower case
    QList<std::pair<QString, QString>> attributes; // names lower case

    // Returns the first attribute with this lower-case key, so a repeated attribute keeps its
    // first value.
    std::optional<QString> attribute(QStringView key) const
    {
        for (const auto &[k, v] : attributes)
            if (k == key)
                return v;
        return std::nullopt;
    }
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

// Characters of an unquoted key or value; '/' is allowed here, so key scanning excludes it
// separately.
bool isValueChar(QChar c)
{
    return !c.isSpace() && c != u'>' && c != u'<' && c != u'"' && c != u'\'' && c != u'=';
}

// Parses the tag that starts at text[at] == '<'. A tag ends at the first '>' outside quotes; a '<'
// before it, or the end of the text, means this '<' is not markup. Attributes are read leniently.
std::optional<Tag> parseTag(QStringView text, qsizetype at, qsizetype *end)
{
    const qsizetype n = text.size();
    qsizetype i = at + 1;
    Tag tag;
    if (i < n && text[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    // Only ASCII names: "<보카리> 안녕" is text, not an unknown element that would silence a word.
    const auto startsName = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'!' || c == u'?';
    };
    // '!' and '?' may start a name, so <!-- … --> and <?xml …?> parse as tags; their names are
    // unknown and they are dropped.
    if (i >= n || !startsName(text[i]))
        return std::nullopt;
    const qsizetype nameFrom = i++;
    while (i < n && isNameChar(text[i]))
        ++i;
    tag.name = text.sliced(nameFrom, i - nameFrom).toString().toLower();

    auto skipSpace = [&] { while (i < n && text[i].isSpace()) ++i; };
    auto readQuoted = [&](QString *value) {
        const QChar quote = text[i++];
        const qsizetype from = i;
        while (i < n && text[i] != quote && text[i] != u'<')
            ++i;
        // A value that reaches a '<' or the end before its closing quote makes the whole '<' plain
        // text.
        if (i >= n || text[i] != quote)
            return false;
        if (value)
            *value = text.sliced(from, i - from).toString();
        ++i;
        return true;
    };

    while (true) {
        skipSpace();
        // A second '<' before any '>' means the first was not markup: in "x<y <b>", "<y " is text.
        if (i >= n || text[i] == u'<')
            return std::nullopt;
        if (text[i] == u'>') {
            *end = i + 1;
            return tag;
        }
        if (text[i] == u'/' && i + 1 < n && text[i + 1] == u'>') {
            tag.empty = true;
            *end = i + 2;
            return tag;
        }
        // A quoted string with no key before it is skipped.
        if (text[i] == u'"' || text[i] == u'\'') {
            if (!readQuoted(nullptr))
                return std::nullopt;
            continue;
        }
        const qsizetype keyFrom = i;
        while (i < n && isValueChar(text[i]) && text[i] != u'/')
            ++i;
        // Nothing key-like here: step over the character so the loop always advances.
        if (i == keyFrom) {
            ++i;                                   // a stray '=' or '/'
            continue;
        }
        const QString key = text.sliced(keyFrom, i - keyFrom).toString().toLower();
        skipSpace();
        QString value;
        if (i < n && text[i] == u'=') {
            ++i;
            skipSpace();
            if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
                if (!readQuoted(&value))
                    return std::nullopt;
            } else {
                const qsizetype valueFrom = i;
                while (i < n && isValueChar(text[i]))
                    ++i;
                value = text.sliced(valueFrom, i - valueFrom).toString();
                if (value.endsWith(u'/') && i < n && text[i] == u'>')
                    value.chop(1);                 // msec=2000/>
            }
        }
        // A key without '=' is stored with an empty value.
        tag.attributes.append({key, value});
    }
}

// The number a value starts with ("2000", "+5", "-3", "2000ms").
std::optional<int> intValue(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    qsizetype end = 0;
    // Takes the longest prefix of digits and dots with one leading sign. "2000ms" gives 2000,
    // while "1.2.3" or a lone "-" fail to convert and give nullopt.
    while (end < trimmed.size()
           && (trimmed[end].isDigit() || trimmed[end] == u'.' || (end == 0 && (trimmed[0] == u'+' || trimmed[0] == u'-'))))
        ++end;
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Rounds half away from zero ("1.5" gives 2) and clamps to ±1e9, so the cast to int cannot
    // overflow.
    return int(std::clamp(std::round(value), -1e9, 1e9));
}

// Reads a SAPI language ID, always as hex and only up to the first ';': "409;9" and "0x0409" both
// give 0x409.
std::optional<int> langIdValue(const QString &text)
{
    QStringView id = QStringView(text).trimmed();
    id = id.left(id.indexOf(u';') < 0 ? id.size() : id.indexOf(u';')).trimmed();
    if (id.startsWith(u"0x", Qt::CaseInsensitive))
        id = id.sliced(2);
    bool ok = false;
    const int value = id.toInt(&ok, 16);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// One open SAPI element and what it emitted. The base of the stack is the voice's own state.
struct Frame
{
    QString name;            // SAPI element, lower case
    QString close;           // the SSML that ends it; empty when it emitted nothing
    bool implicit = false;   // opened by an empty state tag: lasts until its enclosing element ends
    int rate = 0;            // SAPI -10..10
    int volume = 100;        // 0..100
    int pitch = 0;           // SAPI -10..10
};

// Builds the SSML in one pass and keeps per-run output and spacing state, so sapiToSsml uses a
// fresh instance per call.
class Translator
{
public:
    QString run(QStringView text)
    {
        // The base frame holds SAPI defaults and is never popped, which is why closing searches
        // stop above index 0.
        m_stack = {Frame{}};
        qsizetype i = 0;
        while (i < text.size()) {
            const QChar c = text[i];
            if (c == u'<') {
                qsizetype end = 0;
                // A '<' that parseTag rejects falls through and is written as &lt;.
                if (const auto tag = parseTag(text, i, &end)) {
                    apply(*tag);
                    i = end;
                    continue;
                }
            } else if (c == u'&') {
                // Runs before the entity so a dropped tag still parts words. On a bare '&', the
                // second call below finds nothing more to do.
                separateWords(c);
                if (const qsizetype used = appendEntity(m_out, text, i)) {
                    i += used;
                    continue;
                }
            }
            separateWords(c);
            const bool pairNext = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const bool pairPrev = c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate();
            appendEscaped(m_out, c, pairNext, pairPrev);
            ++i;
        }
        closeDownTo(1);
        return m_out;
    }

private:
    // A dropped tag such as <p> or <br> parts two words ("<p>하나</p><p>둘</p>"): keep them apart.
    void separateWords(QChar next)
    {
        // No space before the first text, after a space, or before one: "<p>하나</p><p>둘</p>" gives
        // "하나 둘".
        if (m_separate && m_hasText && !m_lastWasSpace && !next.isSpace())
            m_out += u' ';
        m_separate = false;
        m_hasText = true;
        m_lastWasSpace = next.isSpace();
    }

    void drop()
    {
        m_separate = true;
    }

    void apply(const Tag &tag)
    {
        if (tag.closing) {
            // Searches from the innermost frame for an explicit element of this name. It closes
            // that frame together with every frame above it, including inner elements left open
            // and implicit frames.
            for (qsizetype i = m_stack.size() - 1; i > 0; --i) {
                if (!m_stack[i].implicit && m_stack[i].name == tag.name) {
                    closeDownTo(i);
                    return;
                }
            }
            drop();                                  // nothing of ours to close
            return;
        }
        const Frame &parent = m_stack.last();
        // The new frame inherits the parent's values, and the tag's empty flag marks it implicit.
        Frame frame{tag.name, {}, tag.empty, parent.rate, parent.volume, parent.pitch};
        QString open;
        if (tag.name == u"silence") {
            // msec is clamped to an hour; zero or missing gives no break. silence pushes no frame,
            // so its closing tag finds nothing and is dropped.
            const int msec = std::clamp(intValue(tag.attribute(u"msec")).value_or(0), 0, 3600 * 1000);
            if (msec > 0)
                m_out += u"<break time=\"%1ms\"/>"_s.arg(msec);
            return;
        } else if (tag.name == u"rate") {
            // absspeed replaces the inherited rate and speed adds to it.
            int rate = intValue(tag.attribute(u"absspeed")).value_or(parent.rate);
            rate += intValue(tag.attribute(u"speed")).value_or(0);
            frame.rate = std::clamp(rate, -10, 10);
            // SAPI: +10 is about three times as fast as 0, -10 a third; SSML rates are relative
            // to the enclosing element.
            if (frame.rate != parent.rate) {
                // From parent 0 with speed=5, 100 × 3^0.5 rounds to 173, giving rate="173%". From
                // 5 to absspeed=-5 the step is -10, giving 33%.
                const long percent = std::lround(100.0 * std::pow(3.0, (frame.rate - parent.rate) / 10.0));
                open = u"<prosody rate=\"%1%\">"_s.arg(percent);
            }
        } else if (tag.name == u"volume") {
            // level is absolute: level=50 gives volume="50".
            frame.volume = std::clamp(intValue(tag.attribute(u"level")).value_or(parent.volume), 0, 100);
            if (frame.volume != parent.volume)      // a plain number is absolute in espeak-ng
                open = u"<prosody volume=\"%1\">"_s.arg(frame.volume);
        } else if (tag.name == u"pitch") {
            // absmiddle replaces and middle adds, as for rate. middle=4 from 0 gives 50 + 20 = 70,
            // and the clamp to -10..10 keeps the result within 0..100.
            int pitch = intValue(tag.attribute(u"absmiddle")).value_or(parent.pitch);
            pitch += intValue(tag.attribute(u"middle")).value_or(0);
            frame.pitch = std::clamp(pitch, -10, 10);
            if (frame.pitch != parent.pitch)        // espeak-ng's absolute pitch: 0..100, 50 normal
                open = u"<prosody pitch=\"%1\">"_s.arg(50 + 5 * frame.pitch);
        } else if (tag.name == u"emph" || tag.name == u"spell") {
            // An empty emph or spell covers no text and pushes no frame.
            if (tag.empty)
                return;
            open = tag.name == u"emph" ? u"<emphasis>"_s : u"<say-as interpret-as=\"characters\">"_s;
        } else if (tag.name == u"lang") {
            // An unknown or unreadable langid still pushes a frame that emits nothing, so its
            // closing tag matches.
            const auto id = langIdValue(tag.attribute(u"langid").value_or(QString()));
            const QString language = id ? languageForLangId(*id) : QString();
            if (!language.isEmpty())
                open = u"<voice xml:lang=\"%1\">"_s.arg(language);
        } else if (tag.name == u"voice") {
            // Which voice speaks is the user's choice; only a requested language is honoured.
            const QString language = voiceLanguage(tag);
            if (!language.isEmpty())
                open = u"<voice xml:lang=\"%1\">"_s.arg(language);
        } else {
            drop();                                  // not ours: its text stays
            return;
        }
        // Frames are pushed even when nothing was emitted; an empty close string makes closing
        // them write nothing.
        if (!open.isEmpty()) {
            m_out += open;
            // Takes the element name from the generated tag up to the first space or '>': <prosody
            // rate=…> gives </prosody>, <say-as …> gives </say-as>.
            qsizetype nameEnd = 1;
            while (open[nameEnd] != u' ' && open[nameEnd] != u'>')
                ++nameEnd;
            frame.close = u"</"_s + open.sliced(1, nameEnd - 1) + u'>';
        }
        m_stack.append(frame);
    }

    // Looks in required before optional for a Language=… pair among ';'-separated ones, and the
    // first ID with a known voice wins. For example, required="Gender=Female;Language=412" gives
    // ko.
    static QString voiceLanguage(const Tag &tag)
    {
        for (const char16_t *key : {u"required", u"optional"}) {
            const QString attributes = tag.attribute(key).value_or(QString());
            for (const QString &pair : attributes.split(u';')) {
                const qsizetype equals = pair.indexOf(u'=');
                if (equals > 0 && pair.left(equals).trimmed().compare(u"language"_s, Qt::CaseInsensitive) == 0) {
                    const auto id = langIdValue(pair.mid(equals + 1));
                    if (id && !languageForLangId(*id).isEmpty())
                        return languageForLangId(*id);
                }
            }
        }
        return {};
    }

    // Ends the frames from index `size` upwards, innermost first.
    void closeDownTo(qsizetype size)
    {
        // The base frame is kept even when size is 0.
        while (m_stack.size() > std::max<qsizetype>(size, 1)) {
            m_out += m_stack.last().close;
            m_stack.removeLast();
        }
    }

    QString m_out;
    QList<Frame> m_stack;
    bool m_hasText = false;
    bool m_lastWasSpace = false;
    bool m_separate = false;
};

} // namespace

// Tries the full ID first, then only its primary language in the low ten bits. 0x0412 has no exact
// entry, and 0x12 gives ko. 0x080a falls back to es-419, while 0x0c0a is exactly es. Unknown IDs
// give an empty string.
QString languageForLangId(int langId)
{
    // Where a country has its own voice here, it wins; otherwise the language's main voice.
    // Mandarin reads Chinese characters only in the pinyin voice of this espeak-ng build.
    static const QList<std::pair<int, const char16_t *>> exact = {
        {0x0404, u"cmn-latn-pinyin"}, {0x0804, u"cmn-latn-pinyin"}, {0x0c04, u"yue"},
        {0x1004, u"cmn-latn-pinyin"}, {0x1404, u"yue"},
        {0x0409, u"en-us"}, {0x0809, u"en-gb"}, {0x0c09, u"en-gb"}, {0x1009, u"en-us"},
        {0x1409, u"en-gb"}, {0x1809, u"en-gb"}, {0x1c09, u"en-gb"}, {0x2009, u"en-029"},
        {0x2409, u"en-029"}, {0x2809, u"en-029"}, {0x2c09, u"en-029"},
        {0x040a, u"es"}, {0x0c0a, u"es"},
        {0x040c, u"fr-fr"}, {0x080c, u"fr-be"}, {0x100c, u"fr-ch"},
        {0x0416, u"pt-br"}, {0x0816, u"pt"},
        {0x041a, u"hr"}, {0x081a, u"sr"}, {0x0c1a, u"sr"}, {0x141a, u"bs"}, {0x201a, u"bs"},
    };
    static const QList<std::pair<int, const char16_t *>> primary = {
        {0x01, u"ar"}, {0x02, u"bg"}, {0x03, u"ca"}, {0x04, u"cmn-latn-pinyin"}, {0x05, u"cs"},
        {0x06, u"da"}, {0x07, u"de"}, {0x08, u"el"}, {0x09, u"en-us"}, {0x0a, u"es-419"},
        {0x0b, u"fi"}, {0x0c, u"fr-fr"}, {0x0d, u"he"}, {0x0e, u"hu"}, {0x0f, u"is"}, {0x10, u"it"},
        {0x11, u"ja"}, {0x12, u"ko"}, {0x13, u"nl"}, {0x14, u"nb"}, {0x15, u"pl"}, {0x16, u"pt"},
        {0x18, u"ro"}, {0x19, u"ru"}, {0x1a, u"hr"}, {0x1b, u"sk"}, {0x1c, u"sq"}, {0x1d, u"sv"},
        {0x1e, u"th"}, {0x1f, u"tr"}, {0x20, u"ur"}, {0x21, u"id"}, {0x22, u"uk"}, {0x23, u"be"},
        {0x24, u"sl"}, {0x25, u"et"}, {0x26, u"lv"}, {0x27, u"lt"}, {0x29, u"fa"}, {0x2a, u"vi"},
        {0x2b, u"hy"}, {0x2c, u"az"}, {0x2d, u"eu"}, {0x2f, u"mk"}, {0x36, u"af"}, {0x37, u"ka"},
        {0x39, u"hi"}, {0x3a, u"mt"}, {0x3c, u"ga"}, {0x3e, u"ms"}, {0x3f, u"kk"}, {0x40, u"ky"},
        {0x41, u"sw"}, {0x42, u"tk"}, {0x43, u"uz"}, {0x44, u"tt"}, {0x45, u"bn"}, {0x46, u"pa"},
        {0x47, u"gu"}, {0x48, u"or"}, {0x49, u"ta"}, {0x4a, u"te"}, {0x4b, u"kn"}, {0x4c, u"ml"},
        {0x4d, u"as"}, {0x4e, u"mr"}, {0x52, u"cy"}, {0x57, u"kok"}, {0x59, u"sd"}, {0x5b, u"si"},
        {0x5e, u"am"}, {0x61, u"ne"}, {0x6b, u"qu"}, {0x6d, u"ba"}, {0x6e, u"lb"}, {0x6f, u"kl"},
        {0x74, u"gn"}, {0x80, u"ug"}, {0x81, u"mi"}, {0x91, u"gd"},
    };
    for (const auto &[id, language] : exact)
        if (id == langId)
            return QString::fromUtf16(language);
    for (const auto &[id, language] : primary)
        if (id == (langId & 0x3ff))
            return QString::fromUtf16(language);
    return {};
}

QString sapiToSsml(const QString &text)
{
    // Text not starting with '<' is escaped character by character with no tag or entity parsing,
    // so each '&' in it becomes &amp;.
    if (!text.startsWith(u'<')) {
        QString out;
        // Reserves an eighth more than the input for the longer escapes.
        out.reserve(text.size() + text.size() / 8);
        appendEscaped(out, text);
        return out;
    }
    return Translator().run(text);
}
