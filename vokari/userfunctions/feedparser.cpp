#include "feedparser.h"

#include "cp949.h"
#include "feedhtml.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString AtomNamespace = u"http://www.w3.org/2005/Atom"_s;
const QString Rss10Namespace = u"http://purl.org/rss/1.0/"_s;
const QString Rss09Namespace = u"http://my.netscape.com/rdf/simple/0.9/"_s;
const QString RdfNamespace = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#"_s;

struct Decoded
{
    std::optional<QString> text;
    QString error;
};

// Korean feeds name the same family in many ways; code page 949 is a superset of all of them.
bool isKoreanEncoding(const QString &name)
{
    QString key = name.toLower();
    key.remove(u'-');
    key.remove(u'_');
    static const QStringList names{u"euckr"_s,     u"cseuckr"_s, u"cp949"_s,   u"ms949"_s,
                                   u"windows949"_s, u"xwindows949"_s, u"uhc"_s, u"ksc5601"_s,
                                   u"ksc56011987"_s, u"ksc56011989"_s, u"korean"_s};
    return names.contains(key);
}

// The encoding named by the XML declaration, if the document starts with one. Only a plain name is
// taken, so whatever the declaration holds stays a name looked up in a fixed table.
QString declaredEncoding(QByteArrayView bytes)
{
    const QByteArrayView head = bytes.first(qMin<qsizetype>(bytes.size(), 256));
    if (!head.startsWith("<?xml"))
        return {};
    const qsizetype end = head.indexOf("?>");
    if (end < 0)
        return {};
    static const QRegularExpression encoding(uR"(\sencoding\s*=\s*["']([A-Za-z0-9._:-]{1,40})["'])"_s);
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(head.first(end)));
    return match.hasMatch() ? match.captured(1) : QString();
}

// Encodings Qt does not carry (windows-1252, Shift_JIS, ...) through the C library. A byte it
// cannot read becomes U+FFFD and the rest is still read. Nothing when the name is unknown there too.
std::optional<QString> decodeWithIconv(const QString &name, QByteArrayView bytes)
{
    const iconv_t handle = iconv_open("UTF-8", name.toLatin1().constData());
    if (handle == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const auto grow = [&] {
        const qsizetype used = outPtr - out.data();
        out.resize(out.size() * 2);
        outPtr = out.data() + used;
        outLeft = size_t(out.size() - used);
    };
    while (inLeft > 0) {
        if (iconv(handle, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        // EILSEQ or EINVAL: one unreadable byte.
        if (outLeft < 3)
            grow();
        ++in;
        --inLeft;
        memcpy(outPtr, "\xEF\xBF\xBD", 3);
        outPtr += 3;
        outLeft -= 3;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(handle);
    out.truncate(outPtr - out.data());
    return QString::fromUtf8(out);
}

// The text of the bytes in the named encoding; nothing when no table knows the name.
std::optional<QString> decodeAs(const QString &name, QByteArrayView bytes)
{
    if (isKoreanEncoding(name))
        return fromCp949(bytes);
    if (const auto known = QStringConverter::encodingForName(name.toLatin1().constData())) {
        QStringDecoder decoder(*known);
        return QString(decoder(bytes));
    }
    return decodeWithIconv(name, bytes);
}

Decoded decode(QByteArrayView bytes, QByteArrayView contentType)
{
    const auto decodeWith = [bytes](QStringConverter::Encoding encoding) {
        QStringDecoder decoder(encoding);
        return Decoded{QString(decoder(bytes)), {}};
    };
    if (const auto marked = QStringConverter::encodingForData(bytes))
        return decodeWith(*marked);
    // The server knows how it stored the file better than the file's first line, which is often
    // left as a template wrote it.
    if (const QString served = xmlMediaTypeCharset(contentType); !served.isEmpty()) {
        if (auto text = decodeAs(served, bytes))
            return {std::move(*text), {}};
    }
    // UTF-16 without its mark still shows itself by the zero bytes around the first '<'.
    if (const auto sniffed = QStringConverter::encodingForData(bytes, u'<'))
        return decodeWith(*sniffed);
    const QString declared = declaredEncoding(bytes);
    if (declared.isEmpty())
        return decodeWith(QStringConverter::Utf8);
    if (auto text = decodeAs(declared, bytes))
        return {std::move(*text), {}};
    return {std::nullopt, u"The feed's encoding \"%1\" is not supported"_s.arg(declared)};
}

bool isRss(const QXmlStreamReader &xml, QStringView name)
{
    const QStringView ns = xml.namespaceUri();
    return xml.name() == name && (ns.isEmpty() || ns == Rss10Namespace || ns == Rss09Namespace);
}

bool isAtom(const QXmlStreamReader &xml, QStringView name)
{
    return xml.name() == name && xml.namespaceUri() == AtomNamespace;
}

bool isVoidHtmlElement(QStringView name)
{
    static const QStringList names{u"area"_s, u"base"_s, u"br"_s,   u"col"_s,  u"embed"_s, u"hr"_s,    u"img"_s,
                                   u"input"_s, u"link"_s, u"meta"_s, u"param"_s, u"source"_s, u"track"_s, u"wbr"_s};
    return names.contains(name.toString().toLower());
}

enum class Content { Text, Markup };

// Everything inside the current element, up to its end tag. Its own text is taken as it is (in a
// description that text is already HTML). Child elements are dropped to their text for Text, and
// written back as HTML for Markup (Atom's XHTML, or HTML a feed put into its description unescaped).
// An entity XML does not know ("&nbsp;" under an outside DTD) stays as written.
QString readContent(QXmlStreamReader &xml, Content mode)
{
    QString out;
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            out += depth > 0 && mode == Content::Markup ? xml.text().toString().toHtmlEscaped() : xml.text().toString();
            break;
        case QXmlStreamReader::EntityReference:
            out += u'&' + xml.name() + u';';
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            if (mode == Content::Markup) {
                out += u'<' + xml.name();
                for (const QXmlStreamAttribute &attribute : xml.attributes())
                    out += u' ' + attribute.name() + u"=\""_s + attribute.value().toString().toHtmlEscaped() + u'"';
                out += u'>';
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 0)
                return out;
            --depth;
            if (mode == Content::Markup && !isVoidHtmlElement(xml.name()))
                out += u"</"_s + xml.name() + u'>';
            break;
        default:
            break;
        }
    }
    return out;
}

FeedItem readRssItem(QXmlStreamReader &xml)
{
    FeedItem item;
    QString permalink;
    while (xml.readNextStartElement()) {
        if (isRss(xml, u"title")) {
            item.title = readContent(xml, Content::Text).trimmed();
        } else if (isRss(xml, u"description")) {
            item.description = readContent(xml, Content::Markup).trimmed();
        } else if (isRss(xml, u"link")) {
            item.link = readContent(xml, Content::Text).trimmed();
        } else if (isRss(xml, u"guid")) {
            const bool isPermaLink = xml.attributes().value(u"isPermaLink"_s) != u"false";
            const QString guid = readContent(xml, Content::Text).trimmed();
            if (isPermaLink)
                permalink = guid;
        } else {
            xml.skipCurrentElement();
        }
    }
    // RSS 2.0 lets a permanent guid stand for the link.
    if (item.link.isEmpty())
        item.link = permalink;
    return item;
}

// An Atom text construct: "text" (the default), "html" (escaped HTML) or "xhtml" (a div of XHTML).
// Descriptions come out as HTML, titles as plain text.
QString readAtomText(QXmlStreamReader &xml, Content wanted)
{
    const QString type = xml.attributes().value(u"type"_s).toString().toLower();
    if (type == u"xhtml")
        return readContent(xml, wanted).trimmed();
    const QString text = readContent(xml, Content::Text).trimmed();
    const bool isHtml = type == u"html" || type == u"text/html";
    if (wanted == Content::Markup)
        return isHtml ? text : text.toHtmlEscaped();
    return isHtml ? ::htmlToPlainText(text).trimmed() : text;
}

FeedItem readAtomEntry(QXmlStreamReader &xml)
{
    FeedItem item;
    QString summary;
    QString content;
    QString alternate;
    QString firstLink;
    while (xml.readNextStartElement()) {
        if (isAtom(xml, u"title")) {
            item.title = readAtomText(xml, Content::Text);
        } else if (isAtom(xml, u"summary")) {
            summary = readAtomText(xml, Content::Markup);
        } else if (isAtom(xml, u"content") && !xml.attributes().hasAttribute(u"src"_s)) {
            content = readAtomText(xml, Content::Markup);
        } else if (isAtom(xml, u"link")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString href = attributes.value(u"href"_s).toString().trimmed();
            const QStringView rel = attributes.value(u"rel"_s);
            if (firstLink.isEmpty())
                firstLink = href;
            // A link without rel is an alternate one.
            if (alternate.isEmpty() && (rel.isEmpty() || rel == u"alternate"))
                alternate = href;
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    item.description = summary.isEmpty() ? content : summary;
    item.link = alternate.isEmpty() ? firstLink : alternate;
    return item;
}

FeedParseResult failure(const QString &error)
{
    FeedParseResult result;
    result.error = error;
    return result;
}

} // namespace

QString xmlMediaTypeCharset(QByteArrayView contentType)
{
    const QList<QByteArray> parts = contentType.toByteArray().split(';');
    const QByteArray mediaType = parts.first().trimmed().toLower();
    if (mediaType != "text/xml" && mediaType != "application/xml" && !mediaType.endsWith("+xml"))
        return {};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype equals = parts[i].indexOf('=');
        if (equals < 0 || parts[i].first(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parts[i].sliced(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.sliced(1, value.size() - 2).trimmed();
        // Only a plain name, looked up in fixed tables, as for the declaration.
        static const QRegularExpression plainName(uR"(^[A-Za-z0-9._:-]{1,40}$)"_s);
        const QString name = QString::fromLatin1(value);
        return plainName.match(name).hasMatch() ? name : QString();
    }
    return {};
}

FeedParseResult parseFeed(QByteArrayView bytes, QByteArrayView contentType)
{
    if (bytes.trimmed().isEmpty())
        return failure(u"The feed is empty"_s);
    // Blank lines before the declaration are not well-formed, yet common where a script prints them.
    while (!bytes.isEmpty() && (bytes.front() == ' ' || bytes.front() == '\t' || bytes.front() == '\r' || bytes.front() == '\n'))
        bytes = bytes.sliced(1);
    const Decoded decoded = decode(bytes, contentType);
    if (!decoded.text)
        return failure(decoded.error);

    // Given text rather than bytes, the reader does not decode again by the declaration.
    QXmlStreamReader xml(*decoded.text);
    enum class Kind { Rss, Atom } kind = Kind::Rss;
    if (xml.readNextStartElement()) {
        if (xml.name() == u"rss" && xml.namespaceUri().isEmpty())
            kind = Kind::Rss;
        else if (xml.name() == u"RDF" && xml.namespaceUri() == RdfNamespace)
            kind = Kind::Rss;
        else if (isAtom(xml, u"feed"))
            kind = Kind::Atom;
        else
            return failure(u"Not an RSS or Atom feed (the document is <%1>)"_s.arg(xml.qualifiedName()));
    }

    FeedParseResult result;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (kind == Kind::Rss && isRss(xml, u"item"))
            result.items.append(readRssItem(xml));
        else if (kind == Kind::Atom && isAtom(xml, u"entry"))
            result.items.append(readAtomEntry(xml));
    }
    if (xml.hasError()) {
        return failure(u"The feed is not well-formed XML (line %1, column %2): %3"_s.arg(xml.lineNumber())
                           .arg(xml.columnNumber())
                           .arg(xml.errorString()));
    }
    result.ok = true;
    return result;
}
