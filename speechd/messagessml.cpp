#include "messagessml.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Text and attribute values as SSML: & < > and " escaped.
QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

// The elements kept, with the attributes each keeps.
const QHash<QString, QStringList> &keptElements()
{
    static const QHash<QString, QStringList> elements{
        {u"mark"_s, {u"name"_s}},
        {u"break"_s, {u"time"_s, u"strength"_s}},
        {u"prosody"_s, {u"rate"_s, u"pitch"_s, u"volume"_s, u"range"_s}},
        {u"emphasis"_s, {u"level"_s}},
        {u"say-as"_s, {u"interpret-as"_s, u"format"_s}},
        {u"voice"_s, {u"xml:lang"_s, u"gender"_s, u"age"_s, u"variant"_s}},
        {u"s"_s, {}},
        {u"p"_s, {}},
    };
    return elements;
}

QString startTag(const QString &name, const QXmlStreamAttributes &attributes, bool empty)
{
    QString tag = u'<' + name;
    for (const QString &kept : keptElements().value(name)) {
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.qualifiedName() == kept)
                tag += u' ' + kept + u"=\""_s + escaped(attribute.value()) + u'"';
        }
    }
    tag += empty ? u"/>"_s : u">"_s;
    return tag;
}

QString spelled(const QString &body)
{
    return u"<say-as interpret-as=\"characters\">"_s + body + u"</say-as>"_s;
}

} // namespace

QString messageSsml(const QString &message, bool spell)
{
    QString body;
    QXmlStreamReader reader(message.trimmed().startsWith(u'<') ? message : u"<speak>"_s + message + u"</speak>"_s);
    QStringList open;                     // kept elements open now; null for a dropped one
    int skipDepth = 0;                    // inside <sub>: its content gives way to the alias
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = reader.qualifiedName().toString();
            if (skipDepth > 0) {
                ++skipDepth;
                break;
            }
            if (name == u"sub") {
                body += escaped(reader.attributes().value(u"alias"_s));
                skipDepth = 1;
                break;
            }
            if (!keptElements().contains(name)) {
                open.append(QString());
                break;
            }
            // mark and break are empty elements; write them so, whatever the input looked like.
            const bool empty = name == u"mark" || name == u"break";
            body += startTag(name, reader.attributes(), empty);
            open.append(empty ? QString() : name);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (skipDepth > 0) {
                --skipDepth;
                break;
            }
            if (!open.isEmpty()) {
                if (!open.last().isNull())
                    body += u"</"_s + open.last() + u'>';
                open.removeLast();
            }
            break;
        case QXmlStreamReader::Characters:
            if (skipDepth == 0)
                body += escaped(reader.text());
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        body = escaped(message);          // not SSML after all: say it as it stands
    return spell ? spelled(body) : body;
}

QString characterSsml(const QString &character)
{
    return u"<say-as interpret-as=\"tts:char\">"_s + escaped(character) + u"</say-as>"_s;
}

QString keySsml(const QString &key)
{
    QStringList words;
    // "_" joins the parts of a combination; a part that is one character (the underscore key
    // itself is called "underscore") is that character.
    for (const QString &part : key.split(u'_', Qt::SkipEmptyParts)) {
        if (part.size() == 1 || (part.size() == 2 && part[0].isHighSurrogate()))
            words.append(u"<say-as interpret-as=\"tts:char\">"_s + escaped(part) + u"</say-as>"_s);
        else
            words.append(escaped(QString(part).replace(u'-', u' ')));
    }
    return words.join(u' ');
}
