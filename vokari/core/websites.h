#pragma once

#include <QString>

// The web sites Vokari knows by name: home pages opened from the tray's sample menu and by voice,
// and the hosts of the web searches. Ours, not the user's: the user's own pages are settings.
namespace WebSites {
inline const QString Twitter = QStringLiteral("https://twitter.com/");
inline const QString Facebook = QStringLiteral("https://www.facebook.com/");
inline const QString KakaoStory = QStringLiteral("https://story.kakao.com/");
inline const QString LinkedIn = QStringLiteral("https://www.linkedin.com/");
inline const QString Instagram = QStringLiteral("https://www.instagram.com/");
inline const QString Newsstand = QStringLiteral("https://newsstand.naver.com/");
inline const QString Hanmail = QStringLiteral("https://mail.daum.net/");
// "지메일" opens Google's home page, where Gmail is one click away.
inline const QString Google = QStringLiteral("https://www.google.com/");
inline const QString Outlook = QStringLiteral("https://outlook.live.com/");

// Search addresses without their term; the term follows percent-encoded.
inline const QString GoogleSearch = QStringLiteral("https://www.google.com/search?q=");
inline const QString GoogleImageSearch = QStringLiteral("https://www.google.com/search?tbm=isch&q=");
inline const QString YoutubeSearch = QStringLiteral("https://www.youtube.com/results?search_query=");
inline const QString TwitterSearch = QStringLiteral("https://twitter.com/search?q=");
inline const QString NaverSearch = QStringLiteral("https://search.naver.com/search.naver?&query=");
inline const QString DaumSearch = QStringLiteral("https://search.daum.net/search?w=tot&nil_profile=fix_similar&q=");
inline const QString BrunchSearch = QStringLiteral("https://brunch.co.kr/search?q=");
inline const QString KbenchSearch = QStringLiteral("https://www.kbench.com/?q=search/node/");
inline const QString WikipediaSearch = QStringLiteral("https://ko.wikipedia.org/wiki/");
} // namespace WebSites
