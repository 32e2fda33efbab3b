#pragma once

#include "feedfetcher.h"
#include "otherfunctions.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Dialogs;
class HttpClient;
class RssArticleList;
class Shell;
class Speech;
class UserFunctionControls;
struct TSettings;

// True when the title holds one of the comma-separated keywords (letter case counts). The text is
// trimmed as a whole; the parts before the last comma are taken as written, the last one trimmed.
// Empty parts, and so an empty text, match nothing.
bool KeywordMatch(const QString &keywordText, const QString &title);

// rsslist.lst in the platform's text encoding; a byte-order mark selects UTF-8 or UTF-16. A final
// line end opens no further line. nullopt when the file is missing or unreadable.
std::optional<QStringList> readAddressFile(const QString &path);
QString writeAddressFile(const QString &path, const QStringList &lines);   // the reason on failure

// The RSS function: the feed addresses and the article list, the tick that fetches the feeds and
// reads what is new, reading again, and the article page.
//
// The feeds are fetched on a worker thread, so the program goes on answering while the network
// takes its time; when the last feed is in, everything the fetch changes (the list, the guide, the
// reading, an error) happens at once on this thread. A tick that comes while a fetch runs is
// skipped.
class RssReader : public QObject, public RssFunction
{
    Q_OBJECT

public:
    struct Parts
    {
        TSettings &settings;
        Speech &speech;
        Dialogs &dialogs;
        Shell &shell;
        HttpClient &http;
        const UserFunctionControls &controls;   // edKeywordsRSS
        QString appDir;
        int feedTimeoutMs = 10000;
    };

    explicit RssReader(const Parts &parts, QObject *parent = nullptr);
    ~RssReader() override;

    // RssFunction.
    void loadLists() override;
    void saveLists() override;
    void FetchAndReadRSS() override;

    // Speaks articles by read mode: 1 nothing, 2 titles, 3 descriptions, 4 both, of the articles
    // not read yet; 10 every title again. Each reading counts.
    void ReadRSSArticles(int mode);
    // Writes the article page and opens it in the browser.
    void BuildRSSPage();

    RssArticleList &articles() const { return *m_articles; }
    // The feed address memo, one address a line; "//" lines are comments.
    const QStringList &addressLines() const { return m_addressLines; }
    void setAddressLines(const QStringList &lines) { m_addressLines = lines; }
    bool fetching() const { return m_fetcher.isRunning(); }

    // The page's actions. Row is -1 without a selection.
    void deleteArticle(int row);                // "삭제"
    void openArticle(int row);                  // "이 기사 보기"
    void sbEmptyArticleListClick();
    void SpeedButton7Click();                   // "주소 모음"

    QString addressListPath() const;   // AppDir + "/rsslist.lst"
    QString contentListPath() const;   // AppDir + "/rsscontent.lst"
    QString pagePath() const;          // AppDir + "/vokari_rss_list.html"

signals:
    // The memo was read from its file: the page shows the new lines.
    void addressLinesLoaded();
    // A fetch was applied (after the reading was queued).
    void fetchApplied();

private:
    void applyFetch(bool ok);
    void readAfterFetch(bool added);

    Parts m_parts;
    std::unique_ptr<RssArticleList> m_articles;
    QStringList m_addressLines;
    FeedFetcher m_fetcher;
    QList<FeedFetch> m_fetched;
};
