/*
 * Describes the tray menu as data: voiceCommandSamples holds the sample voice commands, and
 * buildTrayMenu feeds entries, submenus and separators into a TrayMenuModel. Each addEntry call
 * returns an id that later calls pass as the parent of that submenu's entries. The sample submenu
 * is filled from voiceCommandSamples, so adding a sample to the list adds its menu entry.
 */
#include "traymenu.h"

#include "traymenumodel.h"
#include "websites.h"

using namespace Qt::StringLiterals;

const QList<VoiceCommandSample> &voiceCommandSamples()
{
    // A function-local static: it is built on the first call and returned by reference for the
    // rest of the program, so every caller sees the same list.
    static const QList<VoiceCommandSample> samples{
        {u"pmSampleToday"_s, u"오늘은 며칠이지?"_s, u"today"_s, {}},
        {u"pmSampleTime"_s, u"지금 몇 시야?"_s, u"time"_s, {}},
        {u"pmSampleAlarm"_s, u"3분 뒤에 알람 울려 줘!"_s, u"schedule:<after>1</after>"_s, {}},
        {u"pmSampleReadText"_s, u"문장 읽기 시작해"_s, u"userfunction:<text>"_s, {}},
        {u"pmSampleSchedule"_s, u"일정 알려줘"_s, u"userfunction:<schedule>"_s, {}},
        {u"pmSampleMP3Ment"_s, u"MP3 멘트( 또는 음악) 시작해"_s, u"userfunction:<mp3ment>"_s, {}},
        {u"pmSampleRSS"_s, u"RSS 시작해"_s, u"userfunction:<rss>"_s, {}},
        {u"pmSampleEmptySchedule"_s, u"일정 목록 모두 지워!"_s, u"schedule:<empty>"_s, {}},
        {u"pmSampleDisableAll"_s, u"기능 모두 꺼"_s, u"userfunction:<disableall>"_s, {}},
        {u"pmSampleReserveShutdown"_s, u"OO(아), 컴퓨터 끄기 예약해"_s, {}, {}, true, true},
        {u"pmSampleShutdownNow"_s, u"OO(아) 컴퓨터 지금 꺼"_s, {}, {}},
        {u"pmSampleHomepage"_s, u"내 홈페이지 열어"_s, u"browse:<homepage>"_s, {}, true, true},
        {u"pmSampleWeather"_s, u"날씨 알려 줘"_s, u"browse:<weather>"_s, {}},
        {u"pmSampleEmail"_s, u"이메일 사이트 열어"_s, u"browse:<email>"_s, {}},
        {u"pmSampleTwitter"_s, u"트위터"_s, {}, WebSites::Twitter},
        {u"pmSampleFacebook"_s, u"페이스북"_s, {}, WebSites::Facebook},
        {u"pmSampleInstagram"_s, u"인스타그램"_s, {}, WebSites::Instagram},
        {u"pmSampleNewsstand"_s, u"신문가게"_s, {}, WebSites::Newsstand},
        {u"pmSampleGoogle"_s, u"구글 OO 검색"_s, {}, {}, false, true},
        {u"pmSampleYoutube"_s, u"유튜브 OO 검색"_s, {}, {}, false},
        {u"pmSampleDaum"_s, u"다음 OO 검색"_s, {}, {}, false},
        {u"pmSampleBrunch"_s, u"브런치 OO 검색"_s, {}, {}, false},
        {u"pmSampleWiki"_s, u"위키 OO 검색"_s, {}, {}, false},
    };
    return samples;
}

void buildTrayMenu(TrayMenuModel &m)
{
    // An empty id stands as the parent of every top-level entry and separator.
    const QString top;
    m.addEntry(top, u"pmTimeOnOff"_s, u"시간 알림"_s, true);
    m.addEntry(top, u"pmSponserOnOff"_s, u"시보 알림"_s, true);
    // Each group ends with a separator on the same parent as its entries.
    m.addSeparator(top);

    // The returned id is the parent for the user-function submenu below.
    const QString user = m.addEntry(top, u"pmSelectUserFunction"_s, u"사용자 기능"_s);
    m.addEntry(user, u"pmUserReadText"_s, u"문장 읽기"_s, true);
    m.addEntry(user, u"pmUserSchedule"_s, u"일정"_s, true);
    m.addEntry(user, u"pmUserMP3Ment"_s, u"MP3 멘트"_s, true);
    m.addEntry(user, u"pmUserRSS"_s, u"RSS 읽기"_s, true);
    m.addSeparator(user);
    m.addEntry(user, u"pmUserDisableAll"_s, u"사용자 기능 끄기"_s, true);
    m.addEntry(top, u"pmStartStopUserFunction"_s, u"멈춤 / 다시 시작"_s);
    m.addEntry(top, u"pmDoActionNow"_s, u"<다음 순서 지금 작동하기>"_s);
    m.addSeparator(top);

    m.addEntry(top, u"pmClipboardTTS"_s, u"클립보드 TTS mode"_s, true);
    m.addEntry(top, u"pmAppMessageOnOff"_s, u"어플리케이션 수신 mode"_s, true);
    m.addEntry(top, u"pmServerOnOff"_s, u"네트워크 수신 mode"_s, true);
    m.addEntry(top, u"pmTossOnOff"_s, u"네트워크 전달 mode"_s, true);
    m.addSeparator(top);

    const QString other = m.addEntry(top, TrayIds::OtherFunctions, u"기타 기능"_s);
    m.addEntry(other, u"pmDisableAllFunctions"_s, u"Vokari의 모든 기능 끄기"_s);
    m.addSeparator(other);
    m.addEntry(other, TrayIds::RssBrowse, u"RSS를 브라우저로 모아 보기"_s);
    m.addEntry(other, TrayIds::RssTitlesAgain, u"RSS 제목 다시 읽기"_s);
    m.addSeparator(other);
    m.addEntry(other, u"N24"_s, u"네트워크로 메세지 보내기"_s);
    m.addSeparator(other);
    m.addEntry(other, u"pmShutdownOnOff"_s, u"컴퓨터 종료 예약하기"_s, true);
    m.addEntry(other, TrayIds::ShutdownNow, u"컴퓨터 지금 종료"_s);
    m.addSeparator(other);
    m.addEntry(other, u"pmOpenControlPanelApplet"_s, u"제어판 음성 애플릿 열기"_s);
    m.addSeparator(other);
    m.addEntry(other, u"pmEventsList"_s, u"이벤트 목록 보기"_s);

    const QString samples = m.addEntry(top, TrayIds::VoiceCommandSamples, u"음성 명령 Samples"_s);
    for (const VoiceCommandSample &s : voiceCommandSamples()) {
        // Flagged samples start a new group in the submenu, with a separator before them.
        if (s.separatorBefore)
            m.addSeparator(samples);
        // Built as an Entry directly, which lets the sample's enabled flag be copied over.
        TrayMenuModel::Entry e;
        e.id = s.id;
        e.parentId = samples;
        // The caption shows the phrase in double quotes: 지금 몇 시야? appears as "지금 몇 시야?".
        e.caption = u'"' + s.phrase + u'"';
        e.enabled = s.enabled;
        m.add(e);
    }

    TrayMenuModel::Entry stop;
    // No caption or parent is set here.
    stop.id = u"pmStopSaying"_s;
    stop.visible = false;   // shown only while the voice speaks
    m.add(stop);
    m.addSeparator(top);

    TrayMenuModel::Entry config;
    config.id = u"pmConfig"_s;
    config.caption = u"환경설정"_s;
    // Marked as the default entry; like pmStopSaying, it gets no parent here.
    config.isDefault = true;
    m.add(config);
    const QString quick = m.addEntry(top, TrayIds::QuickSettings, u"빠른 설정"_s);
    m.addEntry(quick, u"IPPort1"_s, u"메세지를 받는 컴퓨터의 IP와 Port 바꾸기"_s);
    // A submenu inside the quick-settings submenu: its two entries, N21 and N22, carry the
    // captions of relayOption's two values, forward only and read and forward.
    const QString options = m.addEntry(quick, TrayIds::TossOptions, u"[네트워크 전달 모드]  옵션 바꾸기"_s);
    m.addEntry(options, u"N21"_s, u"메세지를 받으면 읽지 않고 전달만 하기"_s);
    m.addEntry(options, u"N22"_s, u"메세지를 받으면 읽고 전달하기"_s);
    m.addSeparator(top);

    m.addEntry(top, u"pmAbout"_s, u"Vokari에 대하여"_s);
    m.addEntry(top, u"pmHomepage"_s, u"Vokari 홈페이지"_s);
    m.addEntry(top, u"Brevia1"_s, u"Brevia 프로젝트에 대하여"_s);
    m.addSeparator(top);
    m.addEntry(top, u"pmTerminate"_s, u"Vokari 종료"_s);
}
