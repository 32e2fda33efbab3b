#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

struct RssArticle
{
    int number = 0;       // shown in the first column, not stored
    QString title;
    QString description;  // HTML as the feed gave it
    int readCount = 0;    // how many times it was read aloud
    QString link;

    bool operator==(const RssArticle &) const = default;
};

// rsscontent.lst as lines: one "<rss><1>title</1><2>description</2><3>count</3><4>link</4></rss>"
// record per article. Reading joins the lines without separators first, so a line break inside a
// field does not break its record (the break itself is lost); it stops at the first empty record.
// Articles read are numbered 1..n in file order.
QList<RssArticle> parseRssContent(const QStringList &lines);
QStringList formatRssContent(const QList<RssArticle> &articles);

// The article list of the RSS function, shown on the page "RSS": number, "제목", "내용", "읽음",
// "URL". Numbers are what each row was given: rows added by one fetch count 1, 2, … whatever stands
// above them, and deleting a row leaves the other numbers as they are.
class RssArticleList : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NumberColumn, TitleColumn, DescriptionColumn, ReadColumn, LinkColumn, ColumnCount };

    explicit RssArticleList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<RssArticle> &articles() const { return m_articles; }
    const RssArticle &article(int row) const { return m_articles.at(row); }
    int count() const { return int(m_articles.size()); }
    bool isEmpty() const { return m_articles.isEmpty(); }
    // True when an article has exactly this title (letter case counts).
    bool containsTitle(const QString &title) const;

    void setArticles(const QList<RssArticle> &articles);
    void append(const RssArticle &article);
    void append(const QList<RssArticle> &articles);
    void setReadCount(int row, int count);
    void remove(int row);
    void clear();

    // rsscontent.lst: a missing file leaves the list as it was (false).
    bool load(const QString &path);
    bool save(const QString &path, QString *error = nullptr) const;

private:
    QList<RssArticle> m_articles;
};
