/*
 * Runs the RSS function. It loads and saves the address list (rsslist.lst, in the system encoding)
 * and the article list. It starts a fetch of every address that is not a comment, and when the
 * fetcher finishes it merges the collected feeds into the list and reads new articles aloud. Feeds
 * are gathered in m_fetched as each arrives and are consumed by applyFetch, so FetchAndReadRSS
 * does not start a second fetch while one runs. Reading raises an article's read count, so later
 * passes skip it.
 */
#include "rssreader.h"

#include "dialogs.h"
#include "feedhtml.h"
#include "filewriting.h"
#include "rssarticlelist.h"
#include "rsspage.h"
#include "settings.h"
#include "shell.h"
#include "speech.h"
#include "tavrin.h"
#include "textlines.h"
#include "userfunctioncontrols.h"
#include "voice.h"

#include <QFile>
#include <QStringConverter>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString Silence = u"<SILENCE MSEC=\"1000\"/>"_s;

// Feed text inside the voice's markup: only our own silence is markup, whatever the feed wrote.
QString speechText(QStringView text)
{
    // Escaped one character at a time, so an ampersand that was added is never escaped again.
    // Example: "a<b & c" becomes "a&lt;b &amp; c".
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else
            out += c;
    }
    return out;
}

bool isComment(const QString &line)
{
    // Leading blanks are allowed before the "//".
    return trimBlanks(line).startsWith(u"//"_s);
}

} // namespace

bool KeywordMatch(const QString &keywordText, const QString &title)
{
    // Example: keywords "경제,날씨" and title "오늘 날씨" match on the second part. Matching is
    // case-sensitive, and empty parts are ignored, so empty keyword text matches no title.
    QString rest = trimBlanks(keywordText);
    QStringList parts;
    for (qsizetype comma = rest.indexOf(u','); comma >= 0; comma = rest.indexOf(u',')) {
        parts.append(rest.left(comma));
        rest.remove(0, comma + 1);
    }
    parts.append(trimBlanks(rest));
    for (const QString &part : parts)
        if (!part.isEmpty() && title.contains(part))
            return true;
    return false;
}

std::optional<QStringList> readAddressFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened or read fully gives nullopt; loadLists then starts with no
    // addresses.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringConverter::Encoding encoding = QStringConverter::System;
    qsizetype skip = 0;
    // Only a byte order mark names the encoding; without one it is the system's.
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
        bom && (*bom == QStringConverter::Utf8 || *bom == QStringConverter::Utf16LE
                || *bom == QStringConverter::Utf16BE)) {
        encoding = *bom;
        // A UTF-8 mark is 3 bytes and a UTF-16 mark is 2; they are cut off before decoding.
        skip = *bom == QStringConverter::Utf8 ? 3 : 2;
    }
    // The whole content is decoded in one call, so no state has to carry over.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString text = decoder(QByteArrayView(bytes).sliced(skip));
    return splitLines(text);
}

QString writeAddressFile(const QString &path, const QStringList &lines)
{
    // The system encoding, LF endings and no mark: readAddressFile takes a file without a mark as
    // system-encoded, so a saved list reads back the same.
    QStringEncoder encoder(QStringConverter::System);
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encoder(line);
        bytes += '\n';
    }
    // Empty on success, otherwise the reason, as saveLists checks.
    return replaceFileAtomically(path, bytes);
}

RssReader::RssReader(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_articles(std::make_unique<RssArticleList>())
    , m_fetcher(parts.http, parts.feedTimeoutMs)
{
    // Each feed's result is kept as it arrives; the merge waits for finished.
    connect(&m_fetcher, &FeedFetcher::feedFetched, this, [this](const FeedFetch &fetch) { m_fetched.append(fetch); });
    connect(&m_fetcher, &FeedFetcher::finished, this, &RssReader::applyFetch);
}

RssReader::~RssReader() = default;

QString RssReader::addressListPath() const
{
    return m_parts.appDir + u"/rsslist.lst"_s;
}

QString RssReader::contentListPath() const
{
    return m_parts.appDir + u"/rsscontent.lst"_s;
}

QString RssReader::pagePath() const
{
    return m_parts.appDir + u"/vokari_rss_list.html"_s;
}

void RssReader::loadLists()
{
    // Cleared first: a missing address file leaves no addresses, while a missing content file
    // leaves the articles as they were.
    m_addressLines.clear();
    if (const std::optional<QStringList> lines = readAddressFile(addressListPath()))
        m_addressLines = *lines;
    emit addressLinesLoaded();
    m_articles->load(contentListPath());
}

void RssReader::saveLists()
{
    // Both files are saved even when the first fails; each failure gets its own dialog.
    const QString error = writeAddressFile(addressListPath(), m_addressLines);
    if (!error.isEmpty())
        m_parts.dialogs.message(error, u"Vokari"_s, Dialogs::Icon::Error);
    QString contentError;
    if (!m_articles->save(contentListPath(), &contentError))
        m_parts.dialogs.message(contentError, u"Vokari"_s, Dialogs::Icon::Error);
}

void RssReader::FetchAndReadRSS()
{
    // One fetch at a time: a second request while one runs is dropped.
    if (m_fetcher.isRunning())
        return;
    if (m_addressLines.isEmpty()) {
        // Choice 2 replaces the list on each fetch, so it is emptied even when there is nothing to
        // fetch.
        if (m_parts.settings.rssArticleChoice == 2)
            m_articles->clear();
        if (m_parts.settings.voiceFeedback)
            m_parts.speech.voice().speak(u"RSS 주소가 없습니다!"_s);
        // With nothing added this only says, when the guide is on, that there is no new article.
        readAfterFetch(false);
        emit fetchApplied();
        return;
    }
    QStringList urls;
    for (const QString &line : std::as_const(m_addressLines))
        if (!isComment(line))
            urls.append(line);   // as written: a blank line is a bad address
    // Only this run's feeds are merged at finished.
    m_fetched.clear();
    m_fetcher.start(urls);
}

void RssReader::applyFetch(bool ok)
{
    // Takes the gathered feeds and leaves m_fetched empty for the next run.
    const QList<FeedFetch> fetched = std::exchange(m_fetched, {});
    const TSettings &s = m_parts.settings;
    if (s.rssArticleChoice == 2)
        m_articles->clear();
    // Rows of the feeds before a failure stay: each feed's items count once it has come in.
    const QString keywords = m_parts.controls.rssKeywordsText();
    int added = 0;
    QString error;
    for (const FeedFetch &fetch : fetched) {
        if (!fetch.result.ok) {
            // The first failed feed stops the merge: feeds after it are dropped, and the message
            // gives its address and reason split by CR.
            error = fetch.url + u"\r"_s + fetch.result.error;
            break;
        }
        for (const FeedItem &item : fetch.result.items) {
            // Titles already in the list are skipped, including ones added earlier in this same
            // fetch.
            if (m_articles->containsTitle(item.title))
                continue;
            if (s.rssKeywordsOnly && !KeywordMatch(keywords, item.title))
                continue;
            // Numbers start at 1 for each fetch, whatever stands above.
            m_articles->append(RssArticle{added + 1, item.title, item.description, 0, item.link});
            ++added;
        }
    }
    // A failed fetch shows the error and reads nothing, but keeps the rows already merged.
    if (!ok) {
        m_parts.dialogs.message(error.isEmpty() ? u"RSS를 가져오지 못했습니다."_s : error, u"Vokari"_s,
                                Dialogs::Icon::Error);
        emit fetchApplied();
        return;
    }
    readAfterFetch(!m_articles->isEmpty() && added > 0);
    emit fetchApplied();
}

void RssReader::readAfterFetch(bool added)
{
    const TSettings &s = m_parts.settings;
    if (added) {
        if (s.rssReadGuide && s.voiceFeedback) {
            const QString guide = s.rssKeywordsOnly ? s.rssKeywords + u"에 대한 새로운 기사가 올라왔습니다."_s
                                                    : u"새로운 글을 가져왔습니다."_s;
            m_parts.speech.interrupt(guide);
        }
        // Reading follows the chosen mode, which skips articles already read.
        ReadRSSArticles(s.rssReadMode);
    } else if (s.rssReadGuide && s.voiceFeedback) {
        m_parts.speech.voice().speak(u"새로 올라온 글이 아직 없습니다!"_s);
    }
}

void RssReader::ReadRSSArticles(int mode)
{
    if (m_articles->isEmpty()) {
        m_parts.speech.feedback(u"RSS 목록이 비어 있습니다!"_s);
        return;
    }
    // Mode 1 keeps new articles unread.
    if (mode == 1)
        return;
    for (int row = 0; row < m_articles->count(); ++row) {
        const RssArticle &article = m_articles->article(row);
        const int count = article.readCount;
        // Articles read before are skipped, except in mode 10, which reads every title again.
        if (count != 0 && mode != 10)
            continue;
        QString text;
        switch (mode) {
        case 2:
        case 10:
            text = Silence + speechText(article.title);
            break;
        case 3:
            text = Silence + speechText(htmlToPlainText(article.description));
            break;
        case 4:
            text = Silence + speechText(article.title) + Silence + speechText(htmlToPlainText(article.description));
            break;
        // An unknown mode stops at the first article that would be read, and reads nothing.
        default:
            return;
        }
        // The voice queues every text at once, so nothing has to wait between two articles.
        m_parts.speech.voice().speak(text);
        // Example: in mode 10 an article read twice now counts 3.
        m_articles->setReadCount(row, count + 1);
    }
}

void RssReader::BuildRSSPage()
{
    if (m_articles->isEmpty()) {
        m_parts.speech.feedback(u"RSS 목록이 비어 있어, 브라우저로 볼 수 없습니다!"_s);
        return;
    }
    // Written as UTF-8 to match the page's meta charset, and the whole page at once.
    const QString error = replaceFileAtomically(pagePath(), (buildRssPage(m_articles->articles()) + u"\r\n"_s).toUtf8());
    if (!error.isEmpty()) {
        m_parts.dialogs.message(error, u"Vokari"_s, Dialogs::Icon::Error);
        return;
    }
    m_parts.shell.open(pagePath());
}

void RssReader::deleteArticle(int row)
{
    // Rows outside the list are ignored.
    if (row >= 0 && row < m_articles->count())
        m_articles->remove(row);
}

void RssReader::openArticle(int row)
{
    if (row < 0 || row >= m_articles->count())
        return;
    // A feed's link could name a local file or program, which the shell would open or start.
    const QString link = m_articles->article(row).link;
    if (!isWebAddress(link)) {
        m_parts.dialogs.message(u"이 기사의 주소는 웹 주소(http, https)가 아니어서 열지 않습니다.\r"_s + link,
                                u"Vokari"_s, Dialogs::Icon::Warning);
        return;
    }
    // Trimmed like the page's href, so both open the same address.
    m_parts.shell.open(link.trimmed());
}

void RssReader::sbEmptyArticleListClick()
{
    // The list is emptied only when the user answers yes; the file follows at the next save.
    if (m_parts.dialogs.question(u"RSS 기사 목록을 비우시겠습니까?"_s, u"확인"_s))
        m_articles->clear();
}

void RssReader::SpeedButton7Click()
{
    // The program has no web site: the help beside it lists where feed addresses are found.
    QUrl help = QUrl::fromLocalFile(m_parts.appDir + u"/help/index.html"_s);
    // The "rss" fragment opens the help at its RSS section; full encoding turns characters such as
    // spaces in the folder path into percent escapes.
    help.setFragment(u"rss"_s);
    m_parts.shell.open(help.toString(QUrl::FullyEncoded));
}
