#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// One article of a feed. The title is plain text; the description is an HTML fragment as the feed
// gives it (character references and CDATA already resolved by XML, HTML tags and HTML entities
// such as "&nbsp;" kept as text), so whoever shows or speaks it decides how to treat the markup.
struct FeedItem
{
    QString title;
    QString description;
    QString link;

    bool operator==(const FeedItem &) const = default;
};

struct FeedParseResult
{
    bool ok = false;
    QString error;           // why the feed was refused, when not ok; items is then empty
    QList<FeedItem> items;   // in the order of the feed
};

// Reads an RSS 2.0 (and 0.9x), RSS 1.0 (RDF) or Atom document from its bytes and the Content-Type
// it was served with. The encoding comes from a byte-order mark, else the charset of an XML media
// type (text/xml, application/xml, anything "+xml"), else the XML declaration, else UTF-8; any
// encoding the C library's iconv knows is read, and EUC-KR and its relatives as code page 949,
// which holds every Hangul syllable. A charset nobody knows is passed over for the declaration.
// A document that is not well-formed, is in an encoding we cannot read, or is not a feed at all is
// refused as a whole.
FeedParseResult parseFeed(QByteArrayView bytes, QByteArrayView contentType = {});

// The charset parameter of a Content-Type, when its media type is one of XML's; empty otherwise.
QString xmlMediaTypeCharset(QByteArrayView contentType);
