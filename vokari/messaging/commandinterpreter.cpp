/*
 * Turns received commands and spoken phrases into actions on the parts it is given: user
 * functions, speech, the tray menu, wave volume, the shell, power and settings. RunCommand matches
 * a fixed command vocabulary, either the whole text or a prefix and a tag found inside it.
 * RunVoiceCommand runs runVoiceRules, where rules are tried in a fixed order and the first match
 * wins. It then speaks the reply, opens a search or silences the voice. Volume and search phrases
 * go through ordered tables, and each nonempty phrase is logged when saving events is on.
 */
#include "commandinterpreter.h"

#include "clock.h"
#include "eventlog.h"
#include "power.h"
#include "poweroffschedule.h"
#include "settings.h"
#include "shell.h"
#include "speech.h"
#include "switchhost.h"
#include "tavrin.h"
#include "traymenumodel.h"
#include "userfunctions.h"
#include "voice.h"
#include "wavevolume.h"
#include "websites.h"

#include <QList>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Words = QList<QStringView>;

const QString SelectUserFunctionEntry = u"pmSelectUserFunction"_s;
const QString GoogleSearchReply = u"google_search:"_s;

// Matches a word anywhere in text as a substring, so "작게" also matches inside "제일 작게".
bool containsAny(const QString &text, const Words &words)
{
    return std::any_of(words.begin(), words.end(), [&](QStringView w) { return text.contains(w); });
}

// Unlike containsAny, the whole text must equal one of the words.
bool equalsAny(const QString &text, const Words &words)
{
    return std::any_of(words.begin(), words.end(), [&](QStringView w) { return text == w; });
}

// A whole decimal number: blanks before it and a sign are allowed, nothing after the digits.
std::optional<qint64> wholeNumber(QStringView text)
{
    // Any character at or below the space counts as a blank, control characters included.
    // Examples: "  -12" gives -12, while "12분", "" and "-" give nothing. The result lies between
    // -INT_MAX and INT_MAX.
    qsizetype i = 0;
    while (i < text.size() && text[i] <= u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size())
        return std::nullopt;
    qint64 n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        n = n * 10 + (text[i].unicode() - u'0');
        // Checked on each digit, so a long run of digits is rejected before n can overflow.
        if (n > INT_MAX)
            return std::nullopt;
    }
    return negative ? -n : n;
}

// The minutes of "3분 뒤에 알람 울려 줘" or "2시간 후에 알려 줘": the number must open the phrase.
// 0 when the phrase asks for no alarm.
int alarmMinutes(const QString &phrase)
{
    // For "3분 뒤에 알람 울려 줘", "분" is at index 1, the text before it is "3", and the result is 3. For
    // "2시간 후에 알려 줘", "시간" gives "2", and 2 times 60 is 120. Any text before the number makes
    // wholeNumber fail, which gives 0.
    qint64 minutes = 0;
    if (const qsizetype minute = phrase.indexOf(u"분"); minute >= 0)
        minutes = wholeNumber(QStringView(phrase).left(minute)).value_or(0);
    else if (const qsizetype hour = phrase.indexOf(u"시간"); hour >= 0)
        minutes = wholeNumber(QStringView(phrase).left(hour)).value_or(0) * 60;
    // Also rejects a zero or negative count, and an hour count whose product with 60 passes
    // INT_MAX.
    if (minutes < 1 || minutes > INT_MAX)
        return 0;
    // A number alone is not enough. The phrase must also hold a word from each of the three lists,
    // or the result is 0.
    if (!containsAny(phrase, {u"알람", u"알림", u"시간"}) || !containsAny(phrase, {u"뒤", u"후"})
        || !containsAny(phrase, {u"맞", u"알려", u"울려", u"설정"}))
        return 0;
    return int(minutes);
}

struct SearchRule
{
    Words test;
    Words removed;   // taken out of the phrase, in this order, to leave the search term
    QString address;
};

// runSearchRule tries these in order, and the first rule with a test word in the phrase wins. So
// "구글 이미지 검색" goes to the Google rule, with "이미지" left in the term. An empty removed list means
// the test words themselves are removed.
const QList<SearchRule> &searchRules()
{
    static const QList<SearchRule> rules{
        {{u"구글", u"구굴", u"Google", u"google"}, {}, WebSites::GoogleSearch},
        {{u"이미지", u"사진"}, {}, WebSites::GoogleImageSearch},
        {{u"유튜브", u"유투브", u"유투부", u"Youtube"}, {}, WebSites::YoutubeSearch},
        {{u"트위터"}, {}, WebSites::TwitterSearch},
        {{u"네이버", u"내이버", u"Naver"}, {}, WebSites::NaverSearch},
        {{u"다음", u"다움"}, {}, WebSites::DaumSearch},
        {{u"브런치", u"brunch"}, {}, WebSites::BrunchSearch},
        {{u"케이벤치"}, {}, WebSites::KbenchSearch},
        // "위키피디아" goes first, or removing "위키" would leave "피디아" in the term.
        {{u"위키", u"윅키", u"Wikipedia"}, {u"위키피디아", u"위키", u"윅키", u"Wikipedia"}, WebSites::WikipediaSearch},
    };
    return rules;
}

struct VolumeRule
{
    Words words;
    int channel;   // the new value of each channel, or one of the steps below
};
// The step markers are below zero, apart from every fixed channel value in the table;
// runVolumeRule tells them apart by sign.
constexpr int StepDown = -1;
constexpr int StepUp = -2;
// One twentieth of the range, rounded down as the percentages are.
constexpr int Step = 3276;

const QList<VolumeRule> &volumeRules()
{
    // The first rule with a word in the phrase wins. That is why the "제일 작게" and "제일 크게" rules sit
    // above the step rules, whose "작게" and "크게" they contain. The fixed values are the percentage
    // of 65535 rounded down: 10% is 6553.5, which gives 6553.
    static const QList<VolumeRule> rules{
        {{u"볼륨 10%", u"볼륨 10 프로"}, 6553},
        {{u"볼륨 20%", u"볼륨 20 프로"}, 13107},
        {{u"볼륨 30%", u"볼륨 30 프로"}, 19660},
        {{u"볼륨 40%", u"볼륨 40 프로"}, 26214},
        {{u"볼륨 50%", u"볼륨 50 프로"}, 32767},
        {{u"제일 작게", u"젤작게", u"잴작게", u"가장작게", u"최소한 작게", u"최소화"}, 1},
        {{u"제일 크게", u"젤크게", u"잴크게", u"가장 크게", u"최대한 크게", u"최대화"}, 65535},
        {{u"내려", u"줄워", u"낮춰", u"작게"}, StepDown},
        {{u"올려", u"키워", u"높여", u"크게"}, StepUp},
    };
    return rules;
}

struct Site
{
    Words names;
    QString address;
};

const QList<Site> &sites()
{
    // Matched with equalsAny, so the phrase must be one listed name and nothing else.
    static const QList<Site> table{
        {{u"페이스북", u"패이스북"}, WebSites::Facebook},
        {{u"트워터", u"트윗"}, WebSites::Twitter},
        {{u"카카오스토리", u"카카오 스토리"}, WebSites::KakaoStory},
        {{u"링크드인"}, WebSites::LinkedIn},
        {{u"인스타그램"}, WebSites::Instagram},
        {{u"신문가게"}, WebSites::Newsstand},
        {{u"한메일", u"한매일", u"한멜", u"한맬"}, WebSites::Hanmail},
        {{u"지메일", u"gmail"}, WebSites::Google},
        {{u"아웃룩", u"아울룩", u"아운눅"}, WebSites::Outlook},
    };
    return table;
}

// The answers to "what time is it" and "what is the date", for commands and phrases alike.
QString timeReply(const Clock &clock)
{
    return u"지금 시각은 "_s + koreanTime(clock.now().time(), false) + u" 입니다."_s;
}

QString dateReply(const Clock &clock)
{
    return u"오늘은 "_s + koreanDate(clock.now().date()) + u" 입니다."_s;
}

// Removes the first occurrence only; text is unchanged when word is absent.
void removeFirst(QString &text, QStringView word)
{
    if (const qsizetype at = text.indexOf(word); at >= 0)
        text.remove(at, word.size());
}

} // namespace

CommandInterpreter::CommandInterpreter(const Parts &parts)
    : m(parts)
{
}

void CommandInterpreter::startFunction(UserFunctionKind kind, const QString &caption, bool statusAfterCaption)
{
    // Starting shows the status balloon itself; the caption comes after it, so some callers show
    // the balloon once more.
    m.userFunctions.StartUserFunction(kind);
    m.menu.setCaption(SelectUserFunctionEntry, caption);
    if (statusAfterCaption)
        m.host.showStatusBalloon();
}

void CommandInterpreter::feedback(const QString &reply)
{
    // An empty reply is not passed to speech.
    if (!reply.isEmpty())
        m.speech.feedback(reply);
}

void CommandInterpreter::RunCommand(const QString &command)
{
    if (command.isEmpty())
        return;

    // "today", "time" and the two switch-off commands are compared whole. The others are found by
    // a prefix such as "schedule:" anywhere in the text and then by a tag inside it. A command
    // matching none of them does nothing.
    if (command == u"today") {
        m.speech.sayRoutine(dateReply(m.clock));
    } else if (command == u"time") {
        m.speech.sayRoutine(timeReply(m.clock));
    } else if (command.contains(u"schedule:")) {
        if (command.contains(u"<after>")) {
            // The text tagExtract gives for "after" must be a whole number; otherwise the command
            // ends with no answer. The reply of AddAlarmAfterMinutes is spoken after the function
            // has started.
            const std::optional<qint64> minutes = wholeNumber(tagExtract(command, u"after"));
            if (!minutes)
                return;
            const QString reply = m.userFunctions.AddAlarmAfterMinutes(int(*minutes));
            startFunction(ufSchedule, u"사용자 기능 (일정)"_s, true);
            feedback(reply);
        } else if (command.contains(u"<empty>")) {
            // Read before emptying, so the schedule function is stopped only if it was the one
            // running.
            const bool scheduleWasActive = m.settings.userFunction == ufSchedule;
            m.userFunctions.emptySchedule();
            if (scheduleWasActive)
                m.userFunctions.StartUserFunction(ufDisabled);
            feedback(scheduleWasActive ? u"일정 목록을 모두 비웠습니다! 작동 중이던 스케줄 기능을 멈추었습니다!"_s
                                       : u"일정 목록을 모두 비웠습니다!"_s);
        }
    } else if (command.contains(u"userfunction:")) {
        // Checked before the start tags, so a command holding both turns everything off.
        if (command.contains(u"<disableall>")) {
            m.switchOffEverything(true);
            feedback(u"모든 기능을 껐습니다!"_s);
            return;
        }
        struct Start
        {
            QStringView tag;
            UserFunctionKind kind;
            QString reply;
        };
        const Start starts[] = {
            {u"<text>", ufReadText, u"문장 읽기 기능을 시작합니다!"_s},
            {u"<schedule>", ufSchedule, u"일정 기능을 시작합니다!"_s},
            {u"<mp3ment>", ufMP3Ment, u"MP3 멘트 기능을 시작합니다!"_s},
            {u"<rss>", ufRSS, u"RSS 기능을 시작합니다!"_s},
        };
        // The first tag in table order that the command holds decides; a command with none of them
        // does nothing.
        for (const Start &start : starts) {
            if (command.contains(start.tag)) {
                m.userFunctions.StartUserFunction(start.kind);
                feedback(start.reply);
                return;
            }
        }
    } else if (command == u"turnoffallfeatures") {
        m.switchOffEverything(false);
        feedback(u"보카리의 모든 기능을 껐습니다!"_s);
    } else if (command == u"shutdownsystemnow") {
        // The notice goes to speech before the power-off call.
        feedback(u"지금 컴퓨터를 종료합니다!"_s);
        m.power.powerOff();
    } else if (command.contains(u"browse:")) {
        // The three addresses come from the settings; with no known tag nothing opens.
        if (command.contains(u"<homepage>"))
            m.shell.open(m.settings.homepageURL);
        else if (command.contains(u"<weather>"))
            m.shell.open(m.settings.weatherURL);
        else if (command.contains(u"<email>"))
            m.shell.open(m.settings.emailURL);
    }
}

void CommandInterpreter::RunVoiceCommand(const QString &phrase)
{
    bool keepVoice = false;
    const QString reply = runVoiceRules(phrase, &keepVoice);

    // Three outcomes: an empty reply silences the voice unless a rule asked to keep it; a search
    // reply opens a Google search; any other reply is spoken.
    if (reply.isEmpty()) {
        // A command without an answer still silences whatever was being said.
        if (!keepVoice)
            m.speech.voice().purge();
    } else if (reply.contains(GoogleSearchReply)) {
        // In the reply from an unmatched phrase, the first colon is the prefix's own. Everything
        // after it, colons included, is the phrase that was heard.
        openSearch(WebSites::GoogleSearch, reply.mid(reply.indexOf(u':') + 1));
    } else if (m.settings.voiceFeedback) {
        // Spoken only when voice feedback is on; the heard phrase goes along with the reply.
        m.speech.interrupt(reply, phrase);
    }

    if (!phrase.isEmpty() && m.settings.saveEvents)
        m.speech.eventLog().log(u'"' + phrase + u"\" 받음"_s);
}

QString CommandInterpreter::runVoiceRules(const QString &p, bool *keepVoice)
{
    const TSettings &s = m.settings;

    // Rules are tried from top to bottom, and the first that matches returns. An empty reply means
    // there is nothing to say, and the caller then silences the voice unless *keepVoice was set.
    if (p == s.assistantName || p == m.vocativeName)
        return u"네~ 주인님!"_s;

    // A phrase holding both "지금" and "시간" is taken as a time question here, before the alarm rule
    // further down can see it.
    if (containsAny(p, {u"몇시", u"몇 시"}) || (p.contains(u"지금") && p.contains(u"시간")))
        return timeReply(m.clock);

    if (p.contains(u"오늘") && containsAny(p, {u"며칠", u"몇일"}))
        return dateReply(m.clock);

    if (containsAny(p, {u"문장 읽기 기능", u"문장 읽기"}) && containsAny(p, {u"시작", u"해"})) {
        startFunction(ufReadText, u"사용자 기능 (문장 읽기)"_s, true);
        return u"문장 읽기 기능을 시작합니다."_s;
    }

    if (containsAny(p, {u"스케줄", u"일정 관리", u"일정관리", u"일정"}) && containsAny(p, {u"시작", u"해", u"알려"})) {
        startFunction(ufSchedule, u"사용자 기능 (일정)"_s, true);
        return u"일정 알림 기능을 시작합니다."_s;
    }

    if (containsAny(p, {u"일정 목록", u"일정"}) && containsAny(p, {u"모두 지워", u"모두 비워", u"모두 없애"})) {
        m.userFunctions.emptySchedule();
        return u"일정 목록을 비웠습니다."_s;
    }

    if (containsAny(p, {u"RSS", u"rss", u"뉴스"}) && containsAny(p, {u"시작", u"기능 시작", u"해", u"읽어"})) {
        startFunction(ufRSS, u"사용자 기능 (RSS 읽기)"_s, true);
        return u"RSS 기능을 시작합니다."_s;
    }

    if (containsAny(p, {u"이 음악만", u"이 노래만", u"이 노래 많이", u"이 노래 만", u"이 곡만", u"이 곡 많이", u"이공만"})
        && containsAny(p, {u"계속", u"틀어줘", u"들려줘", u"반복해", u"듣고 싶어"})) {
        // When mp3RepeatCurrent reports false, the reply is empty and the voice is silenced
        // instead.
        if (m.userFunctions.mp3RepeatCurrent())
            return u"이 노래만 반복해서 들려드립니다."_s;
        return {};
    }

    if (containsAny(p, {u"처음부터", u"첨부터", u"첫 곡부터", u"1번 부터", u"1번부터"})
        && containsAny(p, {u"듣고 싶어", u"틀어줘", u"들려줘", u"틀어", u"재생"})) {
        m.userFunctions.mp3PlayInOrder();
        return {};
    }

    if ((containsAny(p, {u"음악", u"노래"}) && containsAny(p, {u"꺼", u"멈춰", u"그만", u"중지", u"중단"}))
        || containsAny(p, {u"시끄럽다", u"그만 듣자", u"그만두자", u"그만 들을래"})) {
        m.userFunctions.ToggleUserFunctionPause();
        return {};
    }

    if (containsAny(p, {u"다음곡", u"다음 곡", u"다음노래", u"다음 노래", u"다음거", u"다음 거"})) {
        m.userFunctions.mp3NextNow();
        return {};
    }

    if (containsAny(p, {u"마이뮤직", u"마이 뮤직", u"노래 듣고 싶어", u"노래 틀어 줘", u"MP3 멘트"})
        || (p.contains(u"음악") && containsAny(p, {u"틀어", u"시작", u"재생", u"듣고싶", u"듣고 싶", u"들려 줘"}))) {
        startFunction(ufMP3Ment, u"사용자 기능 (MP3 멘트)"_s, true);
        return u"MP3 멘트 기능을 시작합니다."_s;
    }

    // Any phrase naming the volume or the sound ends here, matched by a volume rule or not, so no
    // later rule sees it.
    if (containsAny(p, {u"볼륨", u"소리"})) {
        runVolumeRule(p);
        return {};
    }

    // Also true for a phrase that names a site without asking for a search, which keeps the later
    // rules from running.
    if (runSearchRule(p))
        return {};

    // Comes after the search rules, so a phrase naming a search site never reaches it.
    if (const int minutes = alarmMinutes(p); minutes >= 1) {
        const QString reply = m.userFunctions.AddAlarmAfterMinutes(minutes);
        // Unlike the other starts, this one does not show the status balloon a second time.
        startFunction(ufSchedule, u"사용자 기능 (일정)"_s, false);
        return reply;
    }

    if (p.contains(u"기능") && containsAny(p, {u"다", u"모두", u"모든", u"몽땅"})
        && containsAny(p, {u"꺼", u"멈춰", u"멈추어", u"중단", u"종료", u"그만"})) {
        m.switchOffEverything(true);
        return u"모든 기능을 멈추었습니다!"_s;
    }

    // These three need the exact phrase, not a part of it.
    if (equalsAny(p, {u"홈페이지", u"홈패이지", u"내 홈페이지", u"내 홈패이지"})) {
        m.shell.open(s.homepageURL);
        return {};
    }
    if (equalsAny(p, {u"날씨", u"날씨 알려 줘"})) {
        m.shell.open(s.weatherURL);
        return {};
    }
    if (equalsAny(p, {u"이메일", u"이매일", u"이멜", u"이맬", u"내 이메일", u"전자우편"})) {
        m.shell.open(s.emailURL);
        return {};
    }
    for (const Site &site : sites()) {
        if (equalsAny(p, site.names)) {
            m.shell.open(site.address);
            return {};
        }
    }

    // The power-off rules name the assistant by its default name, whatever it is called now.
    if (p.contains(u"나비") && containsAny(p, {u"컴퓨터", u"피씨", u"노트북"}) && p.contains(u"예약")
        && containsAny(p, {u"끄기", u"종료"})) {
        // In memory only: the reservation survives a restart only once the settings are saved.
        m.settings.shutdownScheduled = true;
        m.powerOff.applyPowerOffSwitch();
        // shutdownAmPm 1 gives the "오전" prefix, 2 gives "오후", and any other value gives none. With
        // 2, hour 11 and minute 5, the text reads "오후 11시 5분"; minutes are not zero-padded.
        const QString prefix = s.shutdownAmPm == 1 ? u"오전 "_s : s.shutdownAmPm == 2 ? u"오후 "_s : QString();
        return u"컴퓨터 예약 종료를 시작합니다! 컴퓨터는 "_s + prefix + QString::number(s.shutdownHour) + u"시 "_s
             + QString::number(s.shutdownMinute) + u"분에 자동적으로 꺼집니다..."_s;
    }

    // Checked after the reservation rule, so a phrase that also holds "예약" and "종료" is scheduled
    // rather than carried out at once.
    if (p.contains(u"나비") && p.contains(u"지금") && p.contains(u"컴퓨터") && containsAny(p, {u"꺼", u"종료"})) {
        m.switchOffEverything(true);
        if (s.voiceFeedback)
            m.speech.sayRoutine(u"지금 컴퓨터를 종료합니다!"_s);
        m.power.powerOff();
        // The notice is on its way; the closing purge would cut it off.
        *keepVoice = true;
        return {};
    }

    // For a phrase no rule matched, setting 2 asks the user to say it again, 3 speaks the phrase
    // back, and 4 marks it for a Google search in RunVoiceCommand. Any other value gives an empty
    // reply.
    switch (s.unidentifiedCommand) {
    case 2:
        return u"다시 말씀해 주세요!"_s;
    case 3:
        return p;
    case 4:
        return GoogleSearchReply + p;
    default:
        return {};
    }
}

void CommandInterpreter::runVolumeRule(const QString &phrase)
{
    for (const VolumeRule &rule : volumeRules()) {
        if (!containsAny(phrase, rule.words))
            continue;
        // Fixed rules set both channels to the same value; a step rule reads the current volume
        // first.
        if (rule.channel >= 0) {
            setWaveVolume(quint32(rule.channel), quint32(rule.channel));
        } else {
            m.savedWaveVolume = m.volume.get();
            const int delta = rule.channel == StepUp ? Step : -Step;
            // The low 16 bits are the left channel and the high 16 the right. For 0x20004000, a
            // step up turns left 16384 and right 8192 into 19660 and 11468. Clamping keeps 65535
            // plus a step at 65535, and 1000 minus a step at 0.
            const int left = std::clamp(int(m.savedWaveVolume & 0xFFFF) + delta, 0, 0xFFFF);
            const int right = std::clamp(int(m.savedWaveVolume >> 16) + delta, 0, 0xFFFF);
            setWaveVolume(quint32(left), quint32(right));
        }
        // Only the first matching rule acts; with none, the volume is left alone.
        return;
    }
}

void CommandInterpreter::setWaveVolume(quint32 left, quint32 right)
{
    // Packs left into the low 16 bits and right into the high 16, the layout runVolumeRule
    // unpacks. The packed value is kept in savedWaveVolume as well as set.
    m.savedWaveVolume = left | (right << 16);
    m.volume.set(m.savedWaveVolume);
}

bool CommandInterpreter::runSearchRule(const QString &phrase)
{
    for (const SearchRule &rule : searchRules()) {
        if (!containsAny(phrase, rule.test))
            continue;
        QString term = phrase;
        // Each word is removed once at most, with blanks trimmed after each. For "유튜브 고양이 검색", the
        // Youtube rule removes "유튜브" and leaves "고양이 검색". "검색" is then removed, and "고양이" is
        // searched.
        for (QStringView word : rule.removed.isEmpty() ? rule.test : rule.removed) {
            removeFirst(term, word);
            term = trimBlanks(term);
        }
        // Without "검색" the phrase only named the site: the rule has matched and does nothing.
        if (term.contains(u"검색")) {
            removeFirst(term, u"검색");
            openSearch(rule.address, trimBlanks(term));
        }
        return true;
    }
    return false;
}

void CommandInterpreter::openSearch(const QString &searchAddress, const QString &term)
{
    // The term is percent-encoded and appended straight to the address, with no separator added.
    m.shell.open(searchAddress + QString::fromLatin1(QUrl::toPercentEncoding(term)));
}
