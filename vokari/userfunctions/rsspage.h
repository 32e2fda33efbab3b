#pragma once

#include "rssarticlelist.h"

#include <QString>

// The article page: a yellow title cell per article, linking to the article in the browser window
// "vokariRSS", with the description under it. Titles are escaped, links are written only when they
// are web addresses, and descriptions keep their formatting but lose everything active.
QString buildRssPage(const QList<RssArticle> &articles);
