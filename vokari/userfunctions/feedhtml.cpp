#include "feedhtml.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One piece of an HTML fragment, read the way browsers read it: a tag ends at the first '>'
// outside a quoted value, a '<' that starts no tag is text, a tag cut off by the end of the text
// is nothing.
struct Token
{
    enum Kind { Text, StartTag, EndTag };
    Kind kind = Text;
    QStringView text;   // Text: as written, references unresolved
    QString name;       // tags: lower case
    QList<std::pair<QString, QString>> attributes;   // names lower case, values as written
    bool selfClosing = false;   // "<x/>"
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Elements whose content is not markup: it runs up to the matching end tag.
const QSet<QString> &rawTextElements()
{
    static const QSet<QString> names{u"script"_s, u"style"_s, u"xmp"_s, u"iframe"_s, u"noembed"_s,
                                     u"noframes"_s, u"noscript"_s, u"textarea"_s, u"title"_s, u"plaintext"_s};
    return names;
}

// Finds "</name" followed by a blank, '/' or '>' from `from` on, in any letter case.
qsizetype findEndTag(QStringView html, qsizetype from, const QString &name)
{
    const QString needle = u"</"_s + name;
    for (qsizetype at = html.indexOf(needle, from, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(needle, at + 1, Qt::CaseInsensitive)) {
        const qsizetype after = at + needle.size();
        if (after >= html.size() || isHtmlSpace(html[after]) || html[after] == u'/' || html[after] == u'>')
            return at;
    }
    return -1;
}

// Reads the tag's name and attributes from html[i] on (just after "<" or "</"); returns the index
// after its '>', or -1 when the text ends first.
qsizetype readTag(QStringView html, qsizetype i, Token &token)
{
    const qsizetype n = html.size();
    const qsizetype nameFrom = i;
    while (i < n && !isHtmlSpace(html[i]) && html[i] != u'/' && html[i] != u'>')
        ++i;
    token.name = html.sliced(nameFrom, i - nameFrom).toString().toLower();
    while (true) {
        while (i < n && (isHtmlSpace(html[i]) || html[i] == u'/'))
            ++i;
        if (i >= n)
            return -1;
        if (html[i] == u'>') {
            token.selfClosing = html[i - 1] == u'/';
            return i + 1;
        }
        const qsizetype keyFrom = i++;
        while (i < n && !isHtmlSpace(html[i]) && html[i] != u'/' && html[i] != u'>' && html[i] != u'=')
            ++i;
        QString key = html.sliced(keyFrom, i - keyFrom).toString().toLower();
        while (i < n && isHtmlSpace(html[i]))
            ++i;
        QString value;
        if (i < n && html[i] == u'=') {
            ++i;
            while (i < n && isHtmlSpace(html[i]))
                ++i;
            if (i < n && (html[i] == u'"' || html[i] == u'\'')) {
                const QChar quote = html[i++];
                const qsizetype close = html.indexOf(quote, i);
                if (close < 0)
                    return -1;
                value = html.sliced(i, close - i).toString();
                i = close + 1;
            } else {
                const qsizetype valueFrom = i;
                while (i < n && !isHtmlSpace(html[i]) && html[i] != u'>')
                    ++i;
                value = html.sliced(valueFrom, i - valueFrom).toString();
            }
        }
        token.attributes.append({std::move(key), std::move(value)});
    }
}

// Calls sink for each token in order. The content of raw-text elements (scripts, styles, …) is
// never handed out: their start tag comes, then their end tag.
void tokenize(QStringView html, const std::function<void(const Token &)> &sink)
{
    const qsizetype n = html.size();
    qsizetype textFrom = 0;
    qsizetype i = 0;
    auto flushText = [&](qsizetype upTo) {
        if (upTo > textFrom) {
            Token text;
            text.text = html.sliced(textFrom, upTo - textFrom);
            sink(text);
        }
    };
    while (i < n) {
        if (html[i] != u'<' || i + 1 >= n) {
            ++i;
            continue;
        }
        const QChar next = html[i + 1];
        qsizetype end = -1;
        Token tag;
        if (isAsciiLetter(next)) {
            tag.kind = Token::StartTag;
            end = readTag(html, i + 1, tag);
        } else if (next == u'/' && i + 2 < n && isAsciiLetter(html[i + 2])) {
            tag.kind = Token::EndTag;
            end = readTag(html, i + 2, tag);
        } else if (html.sliced(i).startsWith(u"<!--")) {
            const qsizetype close = html.indexOf(u"-->", i + 4);
            flushText(i);
            i = textFrom = close < 0 ? n : close + 3;
            continue;
        } else if (next == u'!' || next == u'?' || next == u'/') {
            // A declaration, a processing instruction or a bogus end tag: skipped up to its '>'.
            const qsizetype close = html.indexOf(u'>', i + 2);
            flushText(i);
            i = textFrom = close < 0 ? n : close + 1;
            continue;
        } else {
            ++i;
            continue;
        }
        flushText(i);
        if (end < 0) {   // a tag cut off at the end is dropped with the rest
            textFrom = i = n;
            break;
        }
        sink(tag);
        i = textFrom = end;
        if (tag.kind == Token::StartTag && rawTextElements().contains(tag.name)) {
            const qsizetype close = tag.name == u"plaintext" ? -1 : findEndTag(html, i, tag.name);
            Token closing;
            closing.kind = Token::EndTag;
            closing.name = tag.name;
            if (close < 0) {
                sink(closing);
                textFrom = i = n;
                break;
            }
            const qsizetype after = html.indexOf(u'>', close);
            sink(closing);
            i = textFrom = after < 0 ? n : after + 1;
        }
    }
    flushText(n);
}

// Named references that a description commonly uses, for the places where we must know the
// character (speech, addresses); the page leaves any other well-formed reference to the browser.
const QHash<QString, char16_t> &namedReferences()
{
    static const QHash<QString, char16_t> names{
        {u"amp"_s, u'&'},      {u"lt"_s, u'<'},       {u"gt"_s, u'>'},       {u"quot"_s, u'"'},
        {u"apos"_s, u'\''},    {u"nbsp"_s, 0x00A0},   {u"middot"_s, 0x00B7}, {u"hellip"_s, 0x2026},
        {u"ndash"_s, 0x2013},  {u"mdash"_s, 0x2014},  {u"lsquo"_s, 0x2018}, {u"rsquo"_s, 0x2019},
        {u"ldquo"_s, 0x201C},  {u"rdquo"_s, 0x201D},  {u"laquo"_s, 0x00AB}, {u"raquo"_s, 0x00BB},
        {u"bull"_s, 0x2022},   {u"copy"_s, 0x00A9},   {u"reg"_s, 0x00AE},   {u"trade"_s, 0x2122},
        {u"colon"_s, u':'},    {u"Tab"_s, u'\t'},     {u"NewLine"_s, u'\n'}, {u"sol"_s, u'/'},
        {u"lpar"_s, u'('},     {u"rpar"_s, u')'},     {u"period"_s, u'.'}};
    return names;
}

// The length of a well-formed reference at text[at] == '&' ("&name;", "&#123;", "&#x1F;"), 0 when
// it is a bare '&'.
qsizetype referenceLength(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'#') {
        ++i;
        const bool hex = i < n && (text[i] == u'x' || text[i] == u'X');
        if (hex)
            ++i;
        const qsizetype from = i;
        while (i < n && i - from <= 8 && text[i].unicode() < 0x80
               && (text[i].isDigit() || (hex && QStringView(u"abcdefABCDEF").contains(text[i]))))
            ++i;
        return i > from && i < n && text[i] == u';' ? i + 1 - at : 0;
    }
    const qsizetype from = i;
    while (i < n && i - from <= 32 && text[i].unicode() < 0x80 && text[i].isLetterOrNumber())
        ++i;
    return i > from && isAsciiLetter(text[from]) && i < n && text[i] == u';' ? i + 1 - at : 0;
}

// Resolves numeric references and the named ones we know; anything else stays as written.
QString resolveReferences(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i] == u'&' ? referenceLength(text, i) : 0;
        if (length == 0) {
            out += text[i++];
            continue;
        }
        const QStringView body = text.sliced(i + 1, length - 2);
        if (body.startsWith(u'#')) {
            const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
            bool ok = false;
            const uint code = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            const bool valid = ok && code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
            const char32_t c = valid ? char32_t(code) : char32_t(0xFFFD);
            out += QString::fromUcs4(&c, 1);
        } else if (const auto found = namedReferences().constFind(body.toString());
                   found != namedReferences().cend()) {
            out += QChar(*found);
        } else {
            out += text.sliced(i, length);
        }
        i += length;
    }
    return out;
}

// Text for the page: '<' and '>' escaped, a well-formed reference kept for the browser, any other
// '&' escaped.
void appendPageText(QString &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'&') {
            if (const qsizetype length = referenceLength(text, i)) {
                out += text.sliced(i, length);
                i += length;
                continue;
            }
            out += u"&amp;"_s;
        } else if (c == u'<') {
            out += u"&lt;"_s;
        } else if (c == u'>') {
            out += u"&gt;"_s;
        } else {
            out += c;
        }
        ++i;
    }
}

const QSet<QString> &voidElements()
{
    static const QSet<QString> names{u"br"_s, u"hr"_s, u"img"_s, u"wbr"_s};
    return names;
}

// Allowed elements and, for each, the attributes it keeps.
const QHash<QString, QSet<QString>> &allowedElements()
{
    static const QSet<QString> none;
    static const QSet<QString> aligned{u"align"_s};
    static const QSet<QString> cell{u"align"_s, u"valign"_s, u"colspan"_s, u"rowspan"_s, u"width"_s};
    static const QHash<QString, QSet<QString>> elements{
        {u"a"_s, {u"href"_s, u"title"_s}},
        {u"img"_s, {u"src"_s, u"alt"_s, u"title"_s, u"width"_s, u"height"_s}},
        {u"font"_s, {u"color"_s, u"size"_s, u"face"_s}},
        {u"table"_s, {u"border"_s, u"cellpadding"_s, u"cellspacing"_s, u"width"_s, u"align"_s}},
        {u"td"_s, cell}, {u"th"_s, cell}, {u"tr"_s, aligned}, {u"thead"_s, none}, {u"tbody"_s, none},
        {u"tfoot"_s, none}, {u"caption"_s, none},
        {u"ol"_s, {u"start"_s, u"type"_s}}, {u"ul"_s, none}, {u"li"_s, none}, {u"dl"_s, none},
        {u"dt"_s, none}, {u"dd"_s, none},
        {u"p"_s, aligned}, {u"div"_s, aligned}, {u"center"_s, none}, {u"blockquote"_s, none},
        {u"pre"_s, none}, {u"h1"_s, aligned}, {u"h2"_s, aligned}, {u"h3"_s, aligned}, {u"h4"_s, aligned},
        {u"h5"_s, aligned}, {u"h6"_s, aligned}, {u"figure"_s, none}, {u"figcaption"_s, none},
        {u"br"_s, none}, {u"hr"_s, none}, {u"wbr"_s, none},
        {u"span"_s, none}, {u"b"_s, none}, {u"strong"_s, none}, {u"i"_s, none}, {u"em"_s, none},
        {u"u"_s, none}, {u"s"_s, none}, {u"strike"_s, none}, {u"del"_s, none}, {u"ins"_s, none},
        {u"sub"_s, none}, {u"sup"_s, none}, {u"small"_s, none}, {u"big"_s, none}, {u"code"_s, none},
        {u"q"_s, none}, {u"cite"_s, none}, {u"abbr"_s, none}, {u"mark"_s, none}};
    return elements;
}

// Removed together with everything inside them.
const QSet<QString> &droppedWithContent()
{
    static const QSet<QString> names{u"script"_s,  u"style"_s,    u"iframe"_s,   u"frameset"_s,
                                     u"object"_s,  u"applet"_s,   u"noscript"_s, u"noembed"_s,  u"noframes"_s,
                                     u"template"_s, u"svg"_s,     u"math"_s,     u"textarea"_s, u"select"_s,
                                     u"title"_s,   u"head"_s,     u"xmp"_s,      u"plaintext"_s};
    return names;
}

// Elements that separate words when the text is spoken.
const QSet<QString> &breakingElements()
{
    static const QSet<QString> names{u"br"_s, u"p"_s, u"div"_s, u"li"_s, u"tr"_s, u"td"_s, u"th"_s,
                                     u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s, u"blockquote"_s,
                                     u"pre"_s, u"hr"_s, u"dt"_s, u"dd"_s, u"ul"_s, u"ol"_s, u"table"_s,
                                     u"figure"_s, u"figcaption"_s, u"caption"_s, u"center"_s};
    return names;
}

// Where a table part may open: a cell inside a row, a row inside a table (or its sections), so the
// description's table parts never close or split the page's own cell.
bool placeAllowed(const QString &name, const QStringList &open)
{
    const QString parent = open.isEmpty() ? QString() : open.last();
    if (name == u"td" || name == u"th")
        return parent == u"tr";
    if (name == u"tr")
        return parent == u"table" || parent == u"thead" || parent == u"tbody" || parent == u"tfoot";
    if (name == u"thead" || name == u"tbody" || name == u"tfoot" || name == u"caption")
        return parent == u"table";
    return true;
}

// Skips the tokens inside an element dropped with its content, counting nested ones of its name.
class Skipper
{
public:
    // True when the token belongs to skipped content (or starts it).
    bool skip(const Token &token)
    {
        if (m_depth > 0) {
            if (token.name == m_name)
                m_depth += token.kind == Token::StartTag ? 1 : token.kind == Token::EndTag ? -1 : 0;
            return true;
        }
        // "<svg/>" has no content to skip; a raw-text element's content never came as tokens.
        if (token.kind == Token::StartTag && droppedWithContent().contains(token.name)
            && !(token.selfClosing && !rawTextElements().contains(token.name))) {
            m_name = token.name;
            m_depth = 1;
            return true;
        }
        return false;
    }

private:
    QString m_name;
    int m_depth = 0;
};

} // namespace

QString escapeHtml(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"_s; break;
        case u'<': out += u"&lt;"_s; break;
        case u'>': out += u"&gt;"_s; break;
        case u'"': out += u"&quot;"_s; break;
        case u'\'': out += u"&#39;"_s; break;
        default: out += c; break;
        }
    }
    return out;
}

bool isWebAddress(QStringView address)
{
    QString resolved = resolveReferences(address);
    // Browsers ignore blanks and control characters at the ends and tabs and line breaks inside.
    resolved.remove(u'\t').remove(u'\n').remove(u'\r');
    const QString trimmed = resolved.trimmed();
    return trimmed.startsWith(u"http://"_s, Qt::CaseInsensitive)
           || trimmed.startsWith(u"https://"_s, Qt::CaseInsensitive);
}

QString sanitizeHtml(QStringView html)
{
    QString out;
    QStringList open;
    Skipper skipper;
    tokenize(html, [&](const Token &token) {
        if (skipper.skip(token))
            return;
        if (token.kind == Token::Text) {
            appendPageText(out, token.text);
            return;
        }
        const auto allowed = allowedElements().constFind(token.name);
        if (allowed == allowedElements().cend())
            return;
        if (token.kind == Token::EndTag) {
            const qsizetype at = open.lastIndexOf(token.name);
            if (at < 0 || voidElements().contains(token.name))
                return;
            while (open.size() > at)
                out += u"</"_s + open.takeLast() + u'>';
            return;
        }
        if (!placeAllowed(token.name, open))
            return;
        out += u'<' + token.name;
        for (const auto &[key, value] : token.attributes) {
            if (!allowed->contains(key))
                continue;
            const bool address = key == u"href" || key == u"src";
            if (address && !isWebAddress(value))
                continue;
            const QString plain = address ? resolveReferences(value).trimmed() : resolveReferences(value);
            out += u' ' + key + u"=\""_s + escapeHtml(plain) + u'"';
        }
        out += u'>';
        if (!voidElements().contains(token.name))
            open.append(token.name);
    });
    while (!open.isEmpty())
        out += u"</"_s + open.takeLast() + u'>';
    return out;
}

QString htmlToPlainText(QStringView html)
{
    QString text;
    Skipper skipper;
    tokenize(html, [&](const Token &token) {
        if (skipper.skip(token))
            return;
        if (token.kind == Token::Text)
            text += resolveReferences(token.text);
        else if (breakingElements().contains(token.name))
            text += u' ';
    });
    // One blank for every run of white space (no-break spaces included), none at the ends.
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}
