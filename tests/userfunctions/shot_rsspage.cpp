// Writes the article page for the items of the given feed files, as the tray entry
// "RSS를 브라우저로 모아 보기" would, so it can be looked at in a browser
// (scripts/screenshot-rss-page.sh):
//   shot_rsspage OUT.html FEED.xml...
#include "feedparser.h"
#include "filewriting.h"
#include "rsspage.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: shot_rsspage OUT.html FEED.xml...\n");
        return 2;
    }
    QList<RssArticle> articles;
    for (const QString &path : args.mid(2)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return 1;
        }
        const FeedParseResult feed = parseFeed(file.readAll());
        if (!feed.ok) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(feed.error));
            return 1;
        }
        for (const FeedItem &item : feed.items)
            articles.append({int(articles.size()) + 1, item.title, item.description, 0, item.link});
    }
    const QString error = replaceFileAtomically(args[1], (buildRssPage(articles) + u"\r\n"_s).toUtf8());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
