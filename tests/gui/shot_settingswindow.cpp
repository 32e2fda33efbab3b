// Shows the settings window with the default settings and saves a picture of each page, so its
// look (clipped captions, missing Korean glyphs, overlaps) can be checked by eye; then the dialog
// "문장 수정", "일정 수정" and "MP3 멘트 수정" (with a tagged MP3 made by sox) and the sentence popup in two
// places of the screen:
//   shot_settingswindow OUTDIR
#include "LineEdit.h"
#include "ProgramItem.h"
#include "ScheduleItem.h"
#include "fakeclock.h"
#include "idlesettingshost.h"
#include "mp3mentlist.h"
#include "mp3player.h"
#include "pagemp3ment.h"
#include "pageschedule.h"
#include "schedulelist.h"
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
#include "mqttsettings.h"
#include "settings.h"
#include "settingsrecord.h"
#include "settingswindowhost.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QMenu>
#include <QProcess>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

using namespace Qt::StringLiterals;

namespace {

class SilentDialogs final : public Dialogs
{
public:
    // message does nothing and question always answers false, so no dialog stops the capture run.
    void message(const QString &, const QString &, Icon) override {}
    bool question(const QString &, const QString &, Icon) override { return false; }
};

// The RSS reader needs a voice, a tray and a shell; the picture needs none of them.
class Quiet final : public Voice, public Notifier, public Shell, public UserFunctionControls
{
public:
    // None of the voice, tray or shell calls do anything; runState always reports Done.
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
    // The RSS page reads the interval as "30" and the keywords as empty.
    QString rssEveryMinutesText() const override { return u"30"_s; }
    QString rssKeywordsText() const override { return QString(); }
};
// A second of tone with Korean ID3v2 tags, for the corner dialog.
bool makeTaggedMp3(const QString &path)
{
    QProcess sox;
    // sox writes one second of a 440 Hz stereo sine at 44100 Hz to the given path.
    sox.start(u"sox"_s, {u"-n"_s, u"-r"_s, u"44100"_s, u"-c"_s, u"2"_s, path, u"synth"_s, u"1"_s, u"sine"_s, u"440"_s});
    // A timeout of 60 s, a sox that cannot start or a nonzero exit all return false before any
    // tagging.
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        return false;
    // The second argument skips reading audio properties; only the tags are needed.
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    // Passing true creates an ID3v2 tag when the file has none.
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
    const auto set = [&](const char *id, const QString &value) {
        // Frames use UTF-16 so Korean text survives, and the QString is handed over as UTF-8.
        auto *frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF16);
        frame->setText(TagLib::String(value.toStdString(), TagLib::String::UTF8));
        tag->addFrame(frame);
    };
    set("TIT2", u"봄날의 산책"_s);
    set("TPE1", u"보카리 합창단"_s);
    set("TALB", u"아침 음악"_s);
    // Only the ID3v2 tag is written; the result of save is the function's result.
    return file.save(TagLib::MPEG::File::ID3v2);
}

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
    // Both families are set on the application font, so every window below uses them.
    font.setFamilies({u"Noto Sans CJK KR"_s, u"NanumGothic"_s});
    app.setFont(font);

    IdleSettingsHost host;
    // Defaults come first; the fields set after them override those defaults.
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
    // The list includes a tagged item with <br> and an empty sentence, so the page shows both
    // kinds.
    sentences.setSentences({u"좋은 아침입니다. 오늘도 힘내세요!"_s, u"지금은 <time> 입니다."_s,
                            u"<item><text>물 한 잔<br>마실 시간</text><say><rate absspeed=\"-2\">물 한 잔 마실 시간입니다"
                            "</rate></say></item>"_s,
                            u"한 시간마다 일어나서 스트레칭을 하세요."_s, QString(), u"Hello, Vokari!"_s});
    // The edit callback returns nullopt, so editing from the page gives no result.
    window.pageSentences()->attach(sentences, dialogs, [](const QString &) { return std::nullopt; });
    QTemporaryDir rssDir;
    Trace rssTrace;
    Quiet quiet;
    SystemClock rssClock;
    TrayMenuModel menu(rssTrace);
    EventLog log(rssDir.path(), rssClock);
    Speech speech(quiet, host.record, log, quiet, menu, quiet);
    const std::unique_ptr<HttpClient> http = createHttpClient();
    // The reader gets the record, speech, dialogs, HTTP client and the Quiet stubs, and keeps its
    // files in the temporary folder.
    RssReader rss(RssReader::Parts{host.record, speech, dialogs, quiet, *http, quiet, rssDir.path()});
    window.pageRSS()->attach(rss);
    rss.setAddressLines({u"https://news.example.com/rss/all.xml"_s, u"//https://blog.example.org/feed"_s,
                         u"https://weather.example.kr/rss.xml"_s});
    // The signal is emitted by hand right after the address lines are set.
    emit rss.addressLinesLoaded();
    rss.articles().setArticles({{1, u"내일 전국에 비, 기온은 평년과 비슷"_s, u"<p>기상청은 내일 전국에 비가 오겠다고 밝혔다.</p>"_s, 1,
                                 u"https://weather.example.kr/1"_s},
                                {2, u"수출 석 달 연속 증가"_s, u"<b>경제</b> 소식"_s, 0, u"https://news.example.com/2"_s},
                                {1, u"새 도서관 문 열어"_s, u"동네 소식"_s, 0, u"https://news.example.com/3"_s}});
    ScheduleList schedule;
    schedule.setEntries({{u"매일"_s, u"7"_s, u"30"_s, u"좋은 아침입니다. 지금은 <time> 입니다."_s, u"OK"_s},
                         {u"수요일마다"_s, u"18"_s, u"5"_s, u"주간 회의<br>회의실 3"_s, QString()},
                         {u"일요일마다"_s, u"21"_s, u"0"_s, u"분리수거 하는 날"_s, QString()},
                         {u"매일"_s, u"15"_s, u"8"_s, u"시간이 되어서, 알람을 울려드립니다!"_s, QString()}});
    // As with sentences, the schedule edit callback returns nullopt.
    window.pageSchedule()->attach(schedule, dialogs, [](const ScheduleDialogExchange &) { return std::nullopt; });
    Mp3MentList corners;
    corners.setCorners({{u"/home/사용자/음악/봄날의 산책.mp3"_s, u"<time>, 아침 음악 코너입니다."_s},
                        {u"/home/사용자/음악/jazz.mp3"_s, u"<R=-2>천천히</R> 재즈 한 곡 들려드립니다."_s},
                        {u"/home/사용자/음악/없는 곡.mp3"_s, QString()}});
    window.pageMP3Ment()->attach(corners, dialogs, [](const std::optional<TfrmMP3MentAddModify::Corner> &) {
        return std::optional<TfrmMP3MentAddModify::Corner>();
    });
    // If the window never becomes exposed, the run ends with exit code 1.
    window.showForConfig();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    // Each tab is made current, given 100 ms to paint and grabbed; a failed save ends the run with
    // 1, and each saved path is printed.
    for (int page = 0; page < window.pageControl()->count(); ++page) {
        window.pageControl()->setCurrentIndex(page);
        QTest::qWait(100);
        const QString file = out.filePath(u"page%1.png"_s.arg(page));
        if (!window.grab().save(file))
            return 1;
        std::printf("%s\n", qPrintable(file));
    }
    // The screen is grabbed only when the window reports one.
    if (QScreen *screen = window.screen())
        screen->grabWindow(0).save(out.filePath(u"screen.png"_s));

    Trace trace;
    // The voice is built only through the factory lambda; Memo1 gets the tagged item, sentence 2.
    TfrmLineEdit lineEdit([&trace] { return createVoice(u"LineEdit"_s, trace); }, &window);
    lineEdit.Memo1->setPlainText(sentences.sentence(2));
    lineEdit.show();
    if (!QTest::qWaitForWindowExposed(&lineEdit))
        return 1;
    QTest::qWait(100);
    lineEdit.grab().save(out.filePath(u"lineedit.png"_s));
    lineEdit.hide();

    // A fixed clock keeps any time the dialogs show the same on every run.
    FakeClock clock(QDateTime(QDate(2024, 3, 6), QTime(14, 57, 12)));
    TfrmSchedule scheduleItem(clock, dialogs, [&trace] { return createVoice(u"ScheduleItem"_s, trace); }, &window);
    ScheduleDialogExchange entry;
    entry.mode = ScheduleDialogExchange::Modify;
    entry.weekdayCode = 5;
    entry.hour = 18;
    entry.minute = 5;
    entry.text = u"주간 회의<br>회의실 3"_s;
    entry.check = u"OK"_s;
    // The same entry is prepared twice, first as Add and then as Modify, and each picture is
    // printed with the window title, so the two modes can be compared.
    for (const auto &[mode, name] : {std::pair{ScheduleDialogExchange::Add, u"scheduleitem-add"_s},
                                     std::pair{ScheduleDialogExchange::Modify, u"scheduleitem-modify"_s}}) {
        entry.mode = mode;
        scheduleItem.prepare(entry);
        scheduleItem.show();
        if (!QTest::qWaitForWindowExposed(&scheduleItem))
            return 1;
        QTest::qWait(100);
        scheduleItem.grab().save(out.filePath(name + u".png"_s));
        std::printf("%s (%s)\n", qPrintable(out.filePath(name + u".png"_s)), qPrintable(scheduleItem.windowTitle()));
        scheduleItem.hide();
    }
    scheduleItem.show();
    QTest::qWait(100);
    // The time menu opens as its own popup, which grab() of the dialog would not include, so the
    // whole screen is grabbed after 300 ms.
    scheduleItem.sbtnSelectTime->click();
    QTest::qWait(300);
    scheduleItem.screen()->grabWindow(0).save(out.filePath(u"scheduleitem-times.png"_s));
    scheduleItem.pmSelectTime->hide();
    scheduleItem.hide();

    QTemporaryDir music;
    const QString song = music.filePath(u"봄날의 산책.mp3"_s);
    // Without sox, the run goes on and the dialog shows a path with no file behind it.
    if (!makeTaggedMp3(song))
        std::fprintf(stderr, "no tagged MP3 (sox missing?)\n");
    std::unique_ptr<Mp3Player> preview = createMp3Player(u"ProgramItem"_s, trace);
    TfrmMP3MentAddModify programItem(
        clock, dialogs, *preview, [&trace] { return createVoice(u"ProgramItem"_s, trace); },
        [](const QString &, const QString &) { return QString(); }, &window);
    programItem.prepare(TfrmMP3MentAddModify::Corner{song, u"<time>, 아침 음악 코너입니다.<br>오늘도 좋은 하루!"_s});
    programItem.show();
    if (!QTest::qWaitForWindowExposed(&programItem))
        return 1;
    QTest::qWait(100);
    programItem.grab().save(out.filePath(u"programitem.png"_s));
    std::printf("%s (%s)\n", qPrintable(out.filePath(u"programitem.png"_s)), qPrintable(programItem.windowTitle()));
    // The tag popup is also captured from the whole screen, then hidden.
    programItem.sbtnTags->click();
    QTest::qWait(300);
    programItem.screen()->grabWindow(0).save(out.filePath(u"programitem-tags.png"_s));
    programItem.popupTags->hide();
    programItem.hide();
    // Hiding the settings window leaves the screen bare for the popup pictures.
    window.hide();

    // The popup on the bare screen, at two of its nine places.
    PopupNoticeWidget popup(trace);
    const QList<std::pair<int, QString>> places{{1, u"popup-lefttop"_s}, {9, u"popup-rightbottom"_s}};
    for (const auto &[position, name] : places) {
        // Hiding before moving the popup makes each showPopup start from hidden at the new place.
        popup.hide();
        popup.setPosition(position);
        popup.showPopup(QString(), u"물 한 잔\n마실 시간"_s);
        QTest::qWait(800);   // slid in
        // Each place is captured from the whole screen and its path printed.
        popup.screen()->grabWindow(0).save(out.filePath(name + u".png"_s));
        std::printf("%s\n", qPrintable(out.filePath(name + u".png"_s)));
    }
    return 0;
}
