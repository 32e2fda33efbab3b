/*
 * Keeps the RSS article list as a table model and converts it to and from rsscontent.lst records.
 * Loading parses the lines into articles and resets the model; saving writes one tagged record per
 * article. The table shows descriptions as plain text, and tooltips give the same text as the
 * cells.
 */
#include "rssarticlelist.h"

#include "feedhtml.h"
#include "listfile.h"
#include "tavrin.h"

using namespace Qt::StringLiterals;

QList<RssArticle> parseRssContent(const QStringList &lines)
{
    const QString joined = lines.join(QString());
    const QStringView all(joined);
    static const QString closing = u"</rss>"_s;
    QList<RssArticle> articles;
    qsizetype from = 0;
    while (true) {
        // Each pass searches only what follows the last closing tag consumed.
        const QStringView rest = all.sliced(from);
        const qsizetype close = rest.indexOf(closing);
        // Text after the last "</rss>" is never read.
        if (close < 0)
            break;
        // The record is taken from the remaining text, while from advances past the closing tag
        // found above.
        const QStringView record = tagExtractView(rest, u"rss");
        if (trimBlanks(record).isEmpty())
            break;
        RssArticle article;
        // Numbers come from the place in the file, because the number itself is not stored.
        article.number = int(articles.size()) + 1;
        article.title = tagExtract(record, u"1");
        article.description = tagExtract(record, u"2");
        // A count that is not a number reads as 0.
        article.readCount = tagExtractView(record, u"3").toInt();
        article.link = tagExtract(record, u"4");
        articles.append(article);
        // Example: rest "<rss>A</rss><rss>B</rss>" has close 6, so from grows by 12 and the next
        // pass starts at "<rss>B".
        from += close + closing.size();
    }
    return articles;
}

QStringList formatRssContent(const QList<RssArticle> &articles)
{
    QStringList lines;
    lines.reserve(articles.size());
    for (const RssArticle &a : articles)
        lines.append(u"<rss>"_s + tagBuild(a.title, u"1") + tagBuild(a.description, u"2")
                     + tagBuild(QString::number(a.readCount), u"3") + tagBuild(a.link, u"4") + u"</rss>"_s);
    return lines;
}

RssArticleList::RssArticleList(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int RssArticleList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int RssArticleList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RssArticleList::data(const QModelIndex &index, int role) const
{
    // Tooltips give the same text as the cell, so a long description can be read in full.
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const RssArticle &a = m_articles.at(index.row());
    switch (index.column()) {
    // The stored number, not the place, so numbers keep their gaps after a delete.
    case NumberColumn: return QString::number(a.number);
    case TitleColumn: return a.title;
    case DescriptionColumn: return htmlToPlainText(a.description);   // the page shows the formatting
    case ReadColumn: return QString::number(a.readCount);
    case LinkColumn: return a.link;
    default: return {};
    }
}

QVariant RssArticleList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TitleColumn: return u"제목"_s;
    case DescriptionColumn: return u"내용"_s;
    case ReadColumn: return u"읽음"_s;
    case LinkColumn: return u"URL"_s;
    // The number column has an empty caption.
    default: return QString();
    }
}

bool RssArticleList::containsTitle(const QString &title) const
{
    // Linear scan with exact, case-sensitive comparison.
    for (const RssArticle &a : m_articles)
        if (a.title == title)
            return true;
    return false;
}

void RssArticleList::setArticles(const QList<RssArticle> &articles)
{
    beginResetModel();
    m_articles = articles;
    endResetModel();
}

void RssArticleList::append(const RssArticle &article)
{
    // Goes through the list overload, so one article means one insert signal.
    append(QList<RssArticle>{article});
}

void RssArticleList::append(const QList<RssArticle> &articles)
{
    // An empty list returns here, since its insert range would end before it begins.
    if (articles.isEmpty())
        return;
    beginInsertRows({}, count(), count() + int(articles.size()) - 1);
    m_articles.append(articles);
    endInsertRows();
}

void RssArticleList::setReadCount(int row, int readCount)
{
    m_articles[row].readCount = readCount;
    emit dataChanged(index(row, ReadColumn), index(row, ReadColumn));
}

void RssArticleList::remove(int row)
{
    beginRemoveRows({}, row, row);
    m_articles.removeAt(row);
    // The other rows keep their numbers: nothing is renumbered.
    endRemoveRows();
}

void RssArticleList::clear()
{
    setArticles({});
}

bool RssArticleList::load(const QString &path)
{
    const std::optional<QStringList> lines = readListFile(path);
    // A missing or unreadable file leaves the current rows in place.
    if (!lines)
        return false;
    setArticles(parseRssContent(*lines));
    return true;
}

bool RssArticleList::save(const QString &path, QString *error) const
{
    return writeListFile(path, formatRssContent(m_articles), error);
}
