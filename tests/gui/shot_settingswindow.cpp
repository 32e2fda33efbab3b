// Shows the settings window with the default settings and saves a picture of each page, so its
// look (clipped captions, missing Korean glyphs, overlaps) can be checked by eye; then the dialog
// "문장 수정" and the sentence popup in two places of the screen:
//   shot_settingswindow OUTDIR
#include "LineEdit.h"
#include "dialogs.h"
#include "muSAPI.h"
#include "clock.h"
#include "eventlog.h"
#include "httpclient.h"
#include "notifier.h"
#include "pagerss.h"
#include "pagesentences.h"
#include "rssarticlelist.h"
#include "rssreader.h"
#include "shell.h"
#include "speech.h"
#include "traymenumodel.h"
#include "userfunctioncontrols.h"
#include "popupnoticewidget.h"
#include "sentencelist.h"
#include "trace.h"
#include "voice.h"
#include "settings.h"
#include "settingsrecord.h"
#include "settingswindowhost.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class IdleHost final : public SettingsWindowHost
{
public:
    TSettings &settings() override { return record; }
    QString localIP() const override { return u"192.168.0.7"_s; }
    QString fileVersion() const override { return QStringLiteral(VOKARI_VERSION); }
    void writeLists() override {}
    bool saveSettings() override { return true; }
    void settingsSaved() override {}
    void previewTime(int) override {}
    void previewSponsor(const QString &) override {}
    void showEventsList() override {}
    void openVoiceSettings() override {}
    void sendMessageOverNet() override {}

    TSettings record;
};

class SilentDialogs final : public Dialogs
{
public:
    void message(const QString &, const QString &, Icon) override {}
    bool question(const QString &, const QString &) override { return false; }
};

// The RSS reader needs a voice, a tray and a shell; the picture needs none of them.
class Quiet final : public Voice, public Notifier, public Shell, public UserFunctionControls
{
public:
    void speak(const QString &) override {}
    void purge() override {}
    RunState runState() const override { return RunState::Done; }
    void setProfileOverride(const std::optional<VoiceProfile> &) override {}
    void balloon(const QString &, const QString &, int) override {}
    void open(const QString &) override {}
    void runWithParameters(const QString &, const QString &) override {}
    bool shuffleSentences() const override { return false; }
    bool repeatSentences() const override { return false; }
    bool popupSentence() const override { return false; }
    QString rssEveryMinutesText() const override { return u"30"_s; }
    QString rssKeywordsText() const override { return QString(); }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shot_settingswindow OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    // The program asks for these families; fontconfig falls back to them for Hangul anyway.
    QFont font = app.font();
    font.setFamilies({u"Noto Sans CJK KR"_s, u"NanumGothic"_s});
    app.setFont(font);

    IdleHost host;
    applySettingsDefaults(host.record, u"/opt/vokari"_s);
    host.record.greetingAtStart = true;
    host.record.startWithFunctions = true;
    host.record.clipboardEverySeconds = 3;
    host.record.relayOption = 2;
    host.record.popupPosition = 9;
    host.record.alarmMusic = u"/home/사용자/음악/알람.mp3"_s;
    SilentDialogs dialogs;
    TfrmVokari window(host, dialogs);
    SentenceList sentences;
    sentences.setSentences({u"좋은 아침입니다. 오늘도 힘내세요!"_s, u"지금은 <time> 입니다."_s,
                            u"<item><text>물 한 잔<br>마실 시간</text><say><rate absspeed=\"-2\">물 한 잔 마실 시간입니다"
                            "</rate></say></item>"_s,
                            u"한 시간마다 일어나서 스트레칭을 하세요."_s, QString(), u"Hello, Vokari!"_s});
    window.pageSentences()->attach(sentences, dialogs, [](const QString &) { return std::nullopt; });
    QTemporaryDir rssDir;
    Trace rssTrace;
    Quiet quiet;
    SystemClock clock;
    TrayMenuModel menu(rssTrace);
    EventLog log(rssDir.path(), clock);
    Speech speech(quiet, host.record, log, quiet, menu, quiet);
    const std::unique_ptr<HttpClient> http = createHttpClient();
    RssReader rss(RssReader::Parts{host.record, speech, dialogs, quiet, *http, quiet, rssDir.path()});
    window.pageRSS()->attach(rss);
    rss.setAddressLines({u"https://news.example.com/rss/all.xml"_s, u"//https://blog.example.org/feed"_s,
                         u"https://weather.example.kr/rss.xml"_s});
    emit rss.addressLinesLoaded();
    rss.articles().setArticles({{1, u"내일 전국에 비, 기온은 평년과 비슷"_s, u"<p>기상청은 내일 전국에 비가 오겠다고 밝혔다.</p>"_s, 1,
                                 u"https://weather.example.kr/1"_s},
                                {2, u"수출 석 달 연속 증가"_s, u"<b>경제</b> 소식"_s, 0, u"https://news.example.com/2"_s},
                                {1, u"새 도서관 문 열어"_s, u"동네 소식"_s, 0, u"https://news.example.com/3"_s}});
    window.showForConfig();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    for (int page = 0; page < window.pageControl()->count(); ++page) {
        window.pageControl()->setCurrentIndex(page);
        QTest::qWait(100);
        const QString file = out.filePath(u"page%1.png"_s.arg(page));
        if (!window.grab().save(file))
            return 1;
        std::printf("%s\n", qPrintable(file));
    }
    if (QScreen *screen = window.screen())
        screen->grabWindow(0).save(out.filePath(u"screen.png"_s));

    Trace trace;
    TfrmLineEdit lineEdit([&trace] { return createVoice(u"LineEdit"_s, trace); }, &window);
    lineEdit.Memo1->setPlainText(sentences.sentence(2));
    lineEdit.show();
    if (!QTest::qWaitForWindowExposed(&lineEdit))
        return 1;
    QTest::qWait(100);
    lineEdit.grab().save(out.filePath(u"lineedit.png"_s));
    lineEdit.hide();
    window.hide();

    // The popup on the bare screen, at two of its nine places.
    PopupNoticeWidget popup(trace);
    const QList<std::pair<int, QString>> places{{1, u"popup-lefttop"_s}, {9, u"popup-rightbottom"_s}};
    for (const auto &[position, name] : places) {
        popup.hide();
        popup.setPosition(position);
        popup.showPopup(QString(), u"물 한 잔\n마실 시간"_s);
        QTest::qWait(800);   // slid in
        popup.screen()->grabWindow(0).save(out.filePath(name + u".png"_s));
        std::printf("%s\n", qPrintable(out.filePath(name + u".png"_s)));
    }
    return 0;
}
