#include "rsspage.h"

#include "feedhtml.h"

using namespace Qt::StringLiterals;

QString buildRssPage(const QList<RssArticle> &articles)
{
    // The page says how it is encoded: a local file has no server to tell the browser.
    QString page = u"<html><head><meta charset=\"utf-8\"><title>RSS Articles - Vokari</title></head><body><center>"
                   u"<table valign=\"top\" align=\"center\" width=\"95%\"><tr><td height=\"30\" align=\"center\">"
                   u"<font size=\"8\"><b>Vokari RSS View</b></font></td></tr><tr></tr>"_s;
    for (const RssArticle &a : articles) {
        // A link that is not a web address gets an anchor without href: the title shows but leads
        // nowhere.
        const QString anchor = isWebAddress(a.link)
                                   ? u"<a href=\""_s + escapeHtml(a.link.trimmed()) + u"\" target=\"vokariRSS\">"_s
                                   : u"<a target=\"vokariRSS\">"_s;
        // The title is escaped, so markup in it shows as text, while the description keeps its
        // tags after sanitizeHtml.
        page += u"<tr><td height=20></td></tr>"
                u"<tr>"
                u"<td font size=10px align=center height=40 bgcolor=\"#fff956\">"
                u"    <b>"_s
              + anchor + escapeHtml(a.title)
              + u"</a></b>"
                u"</td>"
                u"</tr><tr>"
                u"<td valign=\"top\">"_s
              + sanitizeHtml(a.description)
              + u"</td>"
                u"</tr>"
                u"<tr><td height=20> <br></td></tr>"_s;
    }
    page += u"</table>"
            u"<br>"
            u"RSS View - Powered by Vokari"
            u"<br>"
            u"기사의 제목과 내용은 각 사이트에서 가져온 것이며, 저작권은 원래의 글쓴이에게 있습니다."
            u"</center>"
            u"</body></html>"_s;
    // Returned without a final line break; BuildRSSPage adds one before writing.
    return page;
}
