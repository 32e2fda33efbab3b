// The command language and the Korean phrases, with the user functions, the schedule and the MP3
// announcements faked and every system service recorded: what each command does, what it says,
// and which rule wins where phrases overlap.
#include "../userfunctions/rig.h"

#include "commandinterpreter.h"
#include "cp949.h"
#include "fakewavevolume.h"
#include "hangle.h"
#include "power.h"
#include "poweroffschedule.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Records each power-off together with how many texts the voice had been given by then, so a test
// sees whether the spoken notice came first.
class RecordingPower final : public Power
{
public:
    // Keeps a reference to the voice instead of a copy, so that each power-off reads the voice's
    // spoken list as it stands at that moment.
    explicit RecordingPower(const FakeVoice &voice)
        : m_voice(voice)
    {
    }
    // The count is taken when the power-off happens. "poweroff after 1 spoken" therefore shows
    // that the notice was handed to the voice first, and "after 0" shows that nothing was said.
    void powerOff() override { calls.append(u"poweroff after %1 spoken"_s.arg(m_voice.spoken().size())); }
    QStringList calls;

private:
    // The Fixture declares rig before power, so the voice this refers to is built first and
    // outlives this object.
    const FakeVoice &m_voice;
};

// The interpreter over the user-function rig. Each row's setup is a few words:
// "quiet" (voice feedback off), "name N" (assistant name), "volume L R", "unidentified N",
// "running K" (user function K started before the command), "reserve A H M" (power-off time),
// "no-corners" (the announcement list is empty).
struct Fixture
{
    // The defaults every row starts from: voice feedback on, unidentified reaction 1 (the "no
    // reaction" rows), and three example URLs that the browse commands and the phrases open.
    Fixture()
    {
        rig.settings.assistantName = u"나비"_s;
        rig.settings.voiceFeedback = true;
        rig.settings.unidentifiedCommand = 1;
        rig.settings.homepageURL = u"https://home.example/"_s;
        rig.settings.weatherURL = u"https://weather.example/"_s;
        rig.settings.emailURL = u"https://mail.example/"_s;
        // Computed from the default name here, and again by setUp when a row renames the
        // assistant, so the called form always follows the current name.
        vocativeName = vocative(rig.settings.assistantName);
    }

    void setUp(const QString &setup)
    {
        // Items are separated by commas and words by single spaces. An unrecognised item records a
        // test failure through qFail, and the loop goes on.
        for (const QString &item : setup.split(u',', Qt::SkipEmptyParts)) {
            const QStringList w = item.trimmed().split(u' ');
            if (w[0] == u"quiet") {
                rig.settings.voiceFeedback = false;
            } else if (w[0] == u"name") {
                rig.settings.assistantName = w[1];
                vocativeName = vocative(w[1]);
            } else if (w[0] == u"volume") {
                volume.setValue(FakeWaveVolume::stereo(w[1].toUShort(), w[2].toUShort()));
            } else if (w[0] == u"unidentified") {
                rig.settings.unidentifiedCommand = w[1].toInt();
            } else if (w[0] == u"no-corners") {
                rig.mp3.empty = true;
            } else if (w[0] == u"running") {
                // Starts the function through the rig itself, before the interpreter sees
                // anything. Its traces are then erased below, so only the command's own effects
                // are compared.
                rig.functions.StartUserFunction(UserFunctionKind(w[1].toInt()));
            } else if (w[0] == u"reserve") {
                rig.settings.shutdownAmPm = w[1].toInt();
                rig.settings.shutdownHour = w[2].toInt();
                rig.settings.shutdownMinute = w[3].toInt();
            } else {
                QTest::qFail(qPrintable(u"unknown setup "_s + item), __FILE__, __LINE__);
            }
        }
        // Snapshots the function and its menu caption after setup, so effects() reports a function
        // or caption only when the command changed it.
        startKind = rig.settings.userFunction;
        startCaption = rig.entry(u"pmSelectUserFunction"_s).caption;
        // Clears the logs that setup may have filled, for example by starting the MP3 function, so
        // a row's expectations hold only what the command caused.
        rig.schedule.log.clear();
        rig.mp3.log.clear();
        rig.voice.clear();
    }

    // Everything done besides speaking, grouped by service.
    QStringList effects() const
    {
        QStringList e;
        // Services appear in a fixed order: opened targets, volume sets, switch-offs, power-offs,
        // schedule, MP3, function, caption, reservation. A row's expected list must follow this
        // order, whatever order the interpreter acted in.
        for (const QString &target : rig.shell.opened())
            e.append(u"open "_s + target);
        for (quint32 v : volume.sets())
            e.append(u"volume %1 %2"_s.arg(v & 0xFFFF).arg(v >> 16));
        e += switchOffs;
        e += power.calls;
        for (const QString &entry : rig.schedule.log)
            e.append(u"schedule "_s + entry);
        for (const QString &entry : rig.mp3.log)
            if (!entry.startsWith(u"stop"))   // every start stops the announcements first
                e.append(u"mp3 "_s + entry);
        if (rig.settings.userFunction != startKind)
            e.append(u"function %1"_s.arg(rig.settings.userFunction));
        if (const QString caption = rig.entry(u"pmSelectUserFunction"_s).caption; caption != startCaption)
            e.append(u"caption "_s + caption);
        // Reported only when a reservation is set. It also reports whether the power-off menu
        // entry was ticked at that point.
        if (rig.settings.shutdownScheduled)
            e.append(u"power-off reserved, entry %1"_s.arg(rig.entry(u"pmShutdownOnOff"_s).checked ? u"ticked"_s : u"not ticked"_s));
        return e;
    }

    // The members are built in declaration order. rig, volume and power come before powerOff and
    // interpreter, which are handed references to them, so this order must stay.
    Rig rig;
    // Both channels start at 30000. The percentage and extreme rows use this default, and the step
    // rows override it with "volume L R".
    FakeWaveVolume volume{FakeWaveVolume::stereo(30000, 30000)};
    RecordingPower power{rig.voice};
    QString vocativeName;
    quint32 savedWaveVolume = 0;
    QStringList switchOffs;
    int startKind = 0;
    QString startCaption;
    PowerOffSchedule powerOff{rig.settings, rig.clock, power, rig.menu, rig.host};
    CommandInterpreter interpreter{CommandInterpreter::Parts{
        rig.settings, rig.clock, rig.speech, rig.functions, powerOff, rig.menu, rig.host, rig.shell, volume, power,
        vocativeName, savedWaveVolume, [this](bool keep) {
            switchOffs.append(keep ? u"switch off, network kept"_s : u"switch off, network too"_s);
        }}};
};

const QString Time = u"지금 시각은 3시 5분 입니다."_s;                  // the rig's clock: 2024-03-05 15:05
const QString Date = u"오늘은 2024년 3월 5일, \"화\"요일 입니다."_s;
// The voice-log entry the rows expect when a phrase acts without a reply, or gets no reaction. It
// comes before the reply when one follows.
const QString Purge = u"purge"_s;

// Builds the voice-log form of a spoken text, so the rows can list what was said as plain
// sentences.
QString speak(const QString &text)
{
    return u"speak "_s + text;
}

} // namespace

class TestCommandInterpreter : public QObject
{
    Q_OBJECT

private slots:
    // command() covers the text commands through RunCommand. phrase() covers the spoken phrases
    // through RunVoiceCommand. Both are driven by the same four columns.
    void command_data();
    void command();
    void phrase_data();
    void phrase();
    void replyCutsInAndPhraseIsLogged();
    void quietPhrasesStillAct();
};

void TestCommandInterpreter::command_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("effects");
    QTest::addColumn<QStringList>("voice");

    const QStringList none;
    // Time and date are answered even with voice feedback off, unlike the other replies, which the
    // quiet rows show going silent.
    QTest::newRow("today, even quiet") << u"quiet"_s << u"today"_s << none << QStringList{speak(Date)};
    QTest::newRow("time, even quiet") << u"quiet"_s << u"time"_s << none << QStringList{speak(Time)};
    // A command must match exactly. "Time" in another letter case, or "today" with a trailing
    // blank, gets no effect and no reply.
    QTest::newRow("letter case differs") << QString() << u"Time"_s << none << none;
    QTest::newRow("trailing blank") << QString() << u"today "_s << none << none;
    QTest::newRow("empty") << QString() << QString() << none << none;
    QTest::newRow("unknown word") << QString() << u"nextsong"_s << none << none;

    const QStringList alarm90{u"schedule alarm 90"_s, u"function 3"_s, u"caption 사용자 기능 (일정)"_s};
    QTest::newRow("alarm") << QString() << u"schedule:<after>90</after>"_s << alarm90 << QStringList{speak(u"alarm in 90"_s)};
    QTest::newRow("alarm, quiet") << u"quiet"_s << u"schedule:<after>90</after>"_s << alarm90 << none;
    // The interpreter looks for the schedule keyword before the userfunction one, even though
    // userfunction comes first in the text. So the alarm is set, and the <rss> tag is never acted
    // on.
    QTest::newRow("schedule keyword before userfunction")
        << QString() << u"userfunction:<rss>schedule:<after>5</after>"_s
        << QStringList{u"schedule alarm 5"_s, u"function 3"_s, u"caption 사용자 기능 (일정)"_s}
        << QStringList{speak(u"alarm in 5"_s)};
    // The minutes between the tags must be a plain number. A unit after the number, or a missing
    // closing tag, drops the whole command.
    QTest::newRow("alarm, not a number") << QString() << u"schedule:<after>5분</after>"_s << none << none;
    QTest::newRow("alarm, no closing tag") << QString() << u"schedule:<after>5"_s << none << none;
    QTest::newRow("schedule, nothing asked") << QString() << u"schedule:"_s << none << none;
    // Emptying the schedule while the schedule function (3) runs also stops that function, which
    // falls back to 1, and the reply says both.
    QTest::newRow("empty schedule while it runs")
        << u"running 3"_s << u"schedule:<empty>"_s << QStringList{u"schedule empty"_s, u"function 1"_s}
        << QStringList{speak(u"일정 목록을 모두 비웠습니다! 작동 중이던 스케줄 기능을 멈추었습니다!"_s)};
    // While the MP3 function (4) runs, emptying the schedule leaves that function alone and gives
    // the shorter reply.
    QTest::newRow("empty schedule while MP3 runs")
        << u"running 4"_s << u"schedule:<empty>"_s << QStringList{u"schedule empty"_s}
        << QStringList{speak(u"일정 목록을 모두 비웠습니다!"_s)};

    QTest::newRow("disable all keeps the server")
        << QString() << u"userfunction:<disableall>"_s << QStringList{u"switch off, network kept"_s}
        << QStringList{speak(u"모든 기능을 껐습니다!"_s)};
    // With several tags, the first one in the interpreter's own table wins, not the first one in
    // the text. Here <text> (function 2) beats <rss>, which comes earlier in the string.
    QTest::newRow("first tag in table order") << QString() << u"userfunction:<rss><text>"_s
                                               << QStringList{u"function 2"_s} << QStringList{speak(u"문장 읽기 기능을 시작합니다!"_s)};
    QTest::newRow("schedule function") << QString() << u"userfunction:<schedule>"_s << QStringList{u"function 3"_s}
                                       << QStringList{speak(u"일정 기능을 시작합니다!"_s)};
    // Starting the MP3 function starts the announcements. Their preceding stop is filtered out by
    // effects().
    QTest::newRow("MP3 function") << QString() << u"userfunction:<mp3ment>"_s
                                   << QStringList{u"mp3 started"_s, u"function 4"_s}
                                   << QStringList{speak(u"MP3 멘트 기능을 시작합니다!"_s)};
    QTest::newRow("RSS, quiet") << u"quiet"_s << u"userfunction:<rss>"_s << QStringList{u"function 5"_s} << none;
    QTest::newRow("userfunction, nothing asked") << QString() << u"userfunction:<all>"_s << none << none;

    // The full switch-off takes the network down too, unlike disableall, which keeps the server.
    QTest::newRow("turn off all features") << QString() << u"turnoffallfeatures"_s
                                           << QStringList{u"switch off, network too"_s}
                                           << QStringList{speak(u"보카리의 모든 기능을 껐습니다!"_s)};
    // The notice is spoken before the power-off, as the recorded count of 1 shows. With quiet, the
    // power-off comes with nothing said.
    QTest::newRow("shut down now, notice first")
        << QString() << u"shutdownsystemnow"_s << QStringList{u"poweroff after 1 spoken"_s}
        << QStringList{speak(u"지금 컴퓨터를 종료합니다!"_s)};
    QTest::newRow("shut down now, quiet") << u"quiet"_s << u"shutdownsystemnow"_s
                                          << QStringList{u"poweroff after 0 spoken"_s} << none;

    // The homepage tag comes earlier in the table than the weather tag, so the homepage opens.
    // Browse commands open their page without any reply.
    QTest::newRow("first browse tag in table order")
        << QString() << u"browse:<weather><homepage>"_s << QStringList{u"open https://home.example/"_s} << none;
    QTest::newRow("weather") << QString() << u"browse:<weather>"_s << QStringList{u"open https://weather.example/"_s} << none;
    QTest::newRow("email") << QString() << u"browse:<email>"_s << QStringList{u"open https://mail.example/"_s} << none;
    QTest::newRow("browse, nothing asked") << QString() << u"browse:"_s << none << none;
}

void TestCommandInterpreter::command()
{
    QFETCH(QString, setup);
    QFETCH(QString, command);
    QFETCH(QStringList, effects);
    QFETCH(QStringList, voice);

    // A fresh Fixture for every row, so no settings, logs or running function carry over between
    // rows.
    Fixture f;
    f.setUp(setup);
    f.interpreter.RunCommand(command);
    QCOMPARE(f.effects(), effects);
    QCOMPARE(f.rig.voice.log(), voice);
}

void TestCommandInterpreter::phrase_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QStringList>("effects");
    QTest::addColumn<QStringList>("voice");

    const QStringList none;
    const QStringList purged{Purge};
    const QString yes = u"네~ 주인님!"_s;

    QTest::newRow("the name") << QString() << u"나비"_s << none << QStringList{speak(yes)};
    QTest::newRow("the name called") << QString() << u"나비야"_s << none << QStringList{speak(yes)};
    QTest::newRow("renamed") << u"name 유리"_s << u"유리"_s << none << QStringList{speak(yes)};
    QTest::newRow("renamed, called") << u"name 유리"_s << u"유리야"_s << none << QStringList{speak(yes)};
    // Only the current name answers. After a rename, the old name is an unrecognised phrase and
    // gets only the purge.
    QTest::newRow("renamed, old name") << u"name 유리"_s << u"나비"_s << none << purged;

    // The time phrase is matched even without spaces, but the sentence-reading phrase is not, as
    // the row with its spaces removed shows.
    QTest::newRow("time without spaces") << QString() << u"지금몇시야"_s << none << QStringList{speak(Time)};
    QTest::newRow("time, now and hour") << QString() << u"지금 시간 알려 줘"_s << none << QStringList{speak(Time)};
    QTest::newRow("date") << QString() << u"오늘은 며칠이지?"_s << none << QStringList{speak(Date)};

    QTest::newRow("sentences") << QString() << u"문장 읽기 시작해"_s
                               << QStringList{u"function 2"_s, u"caption 사용자 기능 (문장 읽기)"_s}
                               << QStringList{speak(u"문장 읽기 기능을 시작합니다."_s)};
    QTest::newRow("sentences without spaces") << QString() << u"문장읽기시작해"_s << none << purged;
    QTest::newRow("schedule told before emptied")
        << QString() << u"일정 알려 줘"_s << QStringList{u"function 3"_s, u"caption 사용자 기능 (일정)"_s}
        << QStringList{speak(u"일정 알림 기능을 시작합니다."_s)};
    // Unlike the schedule:<empty> command, the spoken request empties the list and leaves the
    // running schedule function on.
    QTest::newRow("schedule emptied, function goes on")
        << u"running 3"_s << u"일정 목록 모두 지워 줘"_s << QStringList{u"schedule empty"_s}
        << QStringList{speak(u"일정 목록을 비웠습니다."_s)};
    QTest::newRow("news") << QString() << u"뉴스 읽어 줘"_s
                          << QStringList{u"function 5"_s, u"caption 사용자 기능 (RSS 읽기)"_s}
                          << QStringList{speak(u"RSS 기능을 시작합니다."_s)};

    QTest::newRow("repeat this song") << u"running 4"_s << u"이 노래만 계속 들려줘"_s << QStringList{u"mp3 repeatCurrent"_s}
                                      << QStringList{speak(u"이 노래만 반복해서 들려드립니다."_s)};
    QTest::newRow("in order again") << u"running 4"_s << u"처음부터 틀어줘"_s << QStringList{u"mp3 playInOrder"_s} << purged;
    QTest::newRow("music off pauses") << u"running 4"_s << u"음악 꺼"_s << QStringList{u"mp3 paused"_s} << purged;
    // A phrase that begins with the word used for the Daum search still goes to the MP3 rule here,
    // as "next song".
    QTest::newRow("next song, not Daum") << u"running 4"_s << u"다음 곡"_s << QStringList{u"mp3 forceNext"_s} << purged;
    // The announcement operations leave another active function alone, and need corners.
    for (const QString &setup : {u"running 2"_s, u"no-corners, running 4"_s}) {
        QTest::addRow("repeat this song, %s", qPrintable(setup)) << setup << u"이 노래만 계속 들려줘"_s << none << purged;
        QTest::addRow("in order again, %s", qPrintable(setup)) << setup << u"처음부터 틀어줘"_s << none << purged;
        QTest::addRow("next song, %s", qPrintable(setup)) << setup << u"다음 곡"_s << none << purged;
    }
    QTest::newRow("music on") << QString() << u"음악 틀어 줘"_s
                              << QStringList{u"mp3 started"_s, u"function 4"_s, u"caption 사용자 기능 (MP3 멘트)"_s}
                              << QStringList{speak(u"MP3 멘트 기능을 시작합니다."_s)};

    // Per the expected values, each step moves a channel by 3276 and clamps it: 2000 + 3276 =
    // 5276, while 64000 + 3276 stops at 65535. Going down gives 64000 − 3276 = 60724, and 2000
    // stops at 0.
    QTest::newRow("volume up stops at the top") << u"volume 64000 2000"_s << u"볼륨 올려"_s
                                                << QStringList{u"volume 65535 5276"_s} << purged;
    QTest::newRow("volume down stops at 0") << u"volume 64000 2000"_s << u"볼륨 내려"_s
                                            << QStringList{u"volume 60724 0"_s} << purged;
    // A percentage is taken of 65535 and truncated: 30% gives 19660 and 50% gives 32767, on both
    // channels. Both the "%" sign and the spoken word for percent are accepted.
    QTest::newRow("volume 30%") << QString() << u"볼륨 30%"_s << QStringList{u"volume 19660 19660"_s} << purged;
    QTest::newRow("volume 50 프로") << QString() << u"볼륨 50 프로"_s << QStringList{u"volume 32767 32767"_s} << purged;
    // The rule for smallest is tried before the rule for smaller, so the level is set to 1 instead
    // of being lowered by one step.
    QTest::newRow("smallest before smaller") << QString() << u"소리 제일 작게"_s << QStringList{u"volume 1 1"_s} << purged;
    QTest::newRow("largest") << QString() << u"볼륨최대화"_s << QStringList{u"volume 65535 65535"_s} << purged;
    QTest::newRow("volume, no such word") << QString() << u"소리 줄여 줘"_s << none << purged;

    // The Google rule is tried before the image rule, so a plain Google search opens, without the
    // tbm=isch image parameter used below. The image word stays in the search term.
    QTest::newRow("Google before images") << QString() << u"구글 이미지 고양이 검색"_s
                                          << QStringList{u"open https://www.google.com/search?q=%EC%9D%B4%EB%AF%B8%EC%A7%80%20%EA%B3%A0%EC%96%91%EC%9D%B4"_s}
                                          << purged;
    QTest::newRow("Daum") << QString() << u"다음에 고양이 검색"_s
                          << QStringList{u"open https://search.daum.net/search?w=tot&nil_profile=fix_similar&q=%EC%97%90%20%EA%B3%A0%EC%96%91%EC%9D%B4"_s}
                          << purged;
    QTest::newRow("Wikipedia") << QString() << u"위키피디아 고양이 검색"_s
                               << QStringList{u"open https://ko.wikipedia.org/wiki/%EA%B3%A0%EC%96%91%EC%9D%B4"_s} << purged;
    // The search term is percent-encoded, so "+", "&", "#" and the blanks cannot break the query
    // string.
    QTest::newRow("term is encoded") << QString() << u"네이버 C++ & Qt #6 검색"_s
                                     << QStringList{u"open https://search.naver.com/search.naver?&query=C%2B%2B%20%26%20Qt%20%236"_s}
                                     << purged;
    QTest::newRow("YouTube image search") << QString() << u"유튜브사진검색"_s
                                          << QStringList{u"open https://www.google.com/search?tbm=isch&q=%EC%9C%A0%ED%8A%9C%EB%B8%8C"_s}
                                          << purged;
    // A site name with no search word opens nothing.
    QTest::newRow("site name only") << QString() << u"유튜브"_s << none << purged;

    const QStringList alarm3{u"schedule alarm 3"_s, u"function 3"_s, u"caption 사용자 기능 (일정)"_s};
    QTest::newRow("alarm without spaces") << QString() << u"3분뒤에알람울려줘"_s << alarm3
                                          << QStringList{speak(u"alarm in 3"_s)};
    // Hours are converted to minutes: 2 hours gives an alarm in 120.
    QTest::newRow("alarm in hours") << QString() << u"2시간 후에 알려 줘"_s
                                    << QStringList{u"schedule alarm 120"_s, u"function 3"_s, u"caption 사용자 기능 (일정)"_s}
                                    << QStringList{speak(u"alarm in 120"_s)};
    // The alarm needs its number first, a single unit, and more than zero. Otherwise the phrase is
    // treated as unrecognised.
    QTest::newRow("alarm, number not first") << QString() << u"알람 3분 뒤에"_s << none << purged;
    QTest::newRow("alarm, hours and minutes") << QString() << u"1시간 30분 뒤에 알람"_s << none << purged;
    QTest::newRow("alarm, zero minutes") << QString() << u"0분 뒤에 알람 울려"_s << none << purged;

    QTest::newRow("all off") << QString() << u"기능모두꺼"_s << QStringList{u"switch off, network kept"_s}
                             << QStringList{speak(u"모든 기능을 멈추었습니다!"_s)};
    QTest::newRow("home page") << QString() << u"내 홈페이지"_s << QStringList{u"open https://home.example/"_s} << purged;
    QTest::newRow("weather") << QString() << u"날씨"_s << QStringList{u"open https://weather.example/"_s} << purged;
    QTest::newRow("e-mail") << QString() << u"전자우편"_s << QStringList{u"open https://mail.example/"_s} << purged;
    // A site word opens its page only when it is the whole phrase. One more word, and nothing
    // opens.
    QTest::newRow("weather, more words") << QString() << u"날씨 어때"_s << none << purged;
    QTest::newRow("known site") << QString() << u"패이스북"_s << QStringList{u"open https://www.facebook.com/"_s} << purged;
    QTest::newRow("gmail") << QString() << u"gmail"_s << QStringList{u"open https://www.google.com/"_s} << purged;

    // The reply reads the reservation time back from the settings set by "reserve", and the
    // power-off menu entry is ticked.
    QTest::newRow("reserve power-off")
        << u"reserve 2 11 5"_s << u"나비야, 컴퓨터 끄기 예약해"_s << QStringList{u"power-off reserved, entry ticked"_s}
        << QStringList{speak(u"컴퓨터 예약 종료를 시작합니다! 컴퓨터는 오후 11시 5분에 자동적으로 꺼집니다..."_s)};
    // Shutting down by phrase first switches off with the network kept. Its notice is spoken
    // without a purge and comes before the power-off.
    QTest::newRow("shut down now, notice not purged")
        << QString() << u"나비야 컴퓨터 지금 꺼"_s
        << QStringList{u"switch off, network kept"_s, u"poweroff after 1 spoken"_s}
        << QStringList{speak(u"지금 컴퓨터를 종료합니다!"_s)};
    // This phrase only works with the default name. After a rename, "유리야" with the same words does
    // nothing.
    QTest::newRow("shut down needs the default name") << u"name 유리"_s << u"유리야 컴퓨터 지금 꺼"_s << none << purged;

    // The unidentified setting picks the reaction: 1 none, 2 ask again, 3 repeat the phrase, 4
    // search Google for it without a purge. Any other value, like 7, behaves as 1.
    QTest::newRow("unrecognised, no reaction") << QString() << u"고양이"_s << none << purged;
    QTest::newRow("unrecognised, ask again") << u"unidentified 2"_s << u"고양이"_s << none
                                             << QStringList{speak(u"다시 말씀해 주세요!"_s)};
    QTest::newRow("unrecognised, repeated") << u"unidentified 3"_s << u"고양이가좋아"_s << none
                                            << QStringList{speak(u"고양이가좋아"_s)};
    QTest::newRow("unrecognised, searched") << u"unidentified 4"_s << u"고양이 & 개"_s
                                            << QStringList{u"open https://www.google.com/search?q=%EA%B3%A0%EC%96%91%EC%9D%B4%20%26%20%EA%B0%9C"_s}
                                            << none;
    // Even an empty phrase is searched, with an empty query.
    QTest::newRow("empty phrase, searched") << u"unidentified 4"_s << QString()
                                            << QStringList{u"open https://www.google.com/search?q="_s} << none;
    QTest::newRow("unrecognised, unknown reaction") << u"unidentified 7"_s << u"고양이"_s << none << purged;
}

void TestCommandInterpreter::phrase()
{
    QFETCH(QString, setup);
    QFETCH(QString, phrase);
    QFETCH(QStringList, effects);
    QFETCH(QStringList, voice);

    Fixture f;
    f.setUp(setup);
    // The spoken path, as opposed to RunCommand above. Its rows include the purge that RunCommand
    // never logs.
    f.interpreter.RunVoiceCommand(phrase);
    QCOMPARE(f.effects(), effects);
    QCOMPARE(f.rig.voice.log(), voice);
}

// Checks that a reply purges the voice before speaking, even mid-speech, and that the event log
// records each phrase.
void TestCommandInterpreter::replyCutsInAndPhraseIsLogged()
{
    Fixture f;
    // Events are written to the log file only with this setting on.
    f.rig.settings.saveEvents = true;
    // The voice is busy, so the name's reply must cut in. Per the expected log, that means a purge
    // first, then the reply.
    f.rig.voice.setState(Voice::RunState::Speaking);
    f.interpreter.RunVoiceCommand(u"나비"_s);
    f.rig.voice.setState(Voice::RunState::Done);
    f.interpreter.RunVoiceCommand(u"볼륨 올려"_s);

    QCOMPARE(f.rig.voice.log(), (QStringList{Purge, speak(u"네~ 주인님!"_s), Purge}));
    QFile file(f.rig.app.path() + u"/events.lst"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The log is stored in CP949, with CRLF line ends.
    const QString log = fromCp949(file.readAll());
    // The reply is logged under the phrase that asked for it, then the phrase as received.
    const QStringList lines = log.split(u"\r\n"_s, Qt::SkipEmptyParts);
    // Three lines in this order: the reply, logged under "나비"; then "나비" as received; then the
    // volume phrase as received. The volume phrase produces no reply line.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].contains(u"<say>나비</say>"_s), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(u"<say>\"나비\" 받음</say>"_s), qPrintable(lines[1]));
    QVERIFY2(lines[2].contains(u"<say>\"볼륨 올려\" 받음</say>"_s), qPrintable(lines[2]));
}

// With voice feedback off, phrases still act. The schedule is started and an alarm is set, and
// nothing is spoken, not even a purge.
void TestCommandInterpreter::quietPhrasesStillAct()
{
    Fixture f;
    f.setUp(u"quiet"_s);
    f.interpreter.RunVoiceCommand(u"일정 시작해"_s);
    f.interpreter.RunVoiceCommand(u"3분 뒤에 알람 맞춰"_s);
    QCOMPARE(f.effects(), (QStringList{u"schedule alarm 3"_s, u"function 3"_s, u"caption 사용자 기능 (일정)"_s}));
    QVERIFY(f.rig.voice.log().isEmpty());

    // The reservation by voice is kept in memory only: nothing is saved for it.
    const QStringList before = f.rig.events;
    // A different wording from the reservation row also reserves the power-off. The events list
    // must stay unchanged.
    f.interpreter.RunVoiceCommand(u"나비 피씨 예약 종료"_s);
    QVERIFY(f.rig.settings.shutdownScheduled);
    QCOMPARE(f.rig.events, before);
    QVERIFY(f.rig.voice.log().isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandInterpreter)
#include "tst_commandinterpreter.moc"
