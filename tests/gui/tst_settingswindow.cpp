/*
 * Drives the settings window through Qt Test, with a fake host and fake dialogs standing in for
 * the rest of the program, and checks its layout, captions, drop-down items, value ranges and
 * behaviour. Each test slot builds its own FakeHost, FakeDialogs and window, so no state carries
 * from one test to the next. FakeHost logs every request the window makes into calls and
 * visibility, so tests can assert both order and count, for example writeLists, then saveSettings,
 * then settingsSaved. fullRecord supplies a record with every field set away from its default.
 * That record serves both as input to settingsToControls and as the expected result of
 * controlsToSettings. Controls are reached by object name through child(), which aborts the run
 * when a name is missing.
 */
#include "bottomstrip.h"
#include "dialogs.h"
#include "muSAPI.h"
#include "pagegeneral.h"
#include "pagemp3ment.h"
#include "pagenetwork.h"
#include "pagerss.h"
#include "pageschedule.h"
#include "pagesentences.h"
#include "pagespecial.h"
#include "pagetime.h"
#include "pagevoicecommand.h"
#include "mqttsettings.h"
#include "settings.h"
#include "settingsrecord.h"
#include "settingswindowhost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Records what the settings window asks of the program, in order.
class FakeHost final : public SettingsWindowHost
{
public:
    // Returns a reference to record, so the window reads and writes the test's own copy; tests
    // fill host.record before building the window and compare it afterwards.
    TSettings &settings() override { return record; }
    MqttSettings &mqttSettings() override { return mqtt; }
    QString localIP() const override { return ip; }
    QString fileVersion() const override { return version; }
    // Each request appends a fixed tag to calls, and tests compare the whole list, so an extra,
    // missing or reordered request fails.
    void writeLists() override { calls << u"writeLists"_s; }
    bool saveSettings() override
    {
        // Logs first, then runs onSave so a test can look at the window and the record at the very
        // moment of saving, then returns saveResult; false stands for a failed write.
        calls << u"saveSettings"_s;
        if (onSave)
            onSave();
        return saveResult;
    }
    void settingsSaved() override { calls << u"settingsSaved"_s; }
    // The argument goes into the tag, so a test can see which language number was passed, e.g.
    // "previewTime 0" when no language is selected.
    void previewTime(int languageChoice) override { calls << u"previewTime %1"_s.arg(languageChoice); }
    // The brackets keep leading and trailing blanks visible, showing whether the sponsor text
    // reaches the preview untrimmed.
    void previewSponsor(const QString &sponsorName) override { calls << u"previewSponsor ["_s + sponsorName + u']'; }
    void showEventsList() override { calls << u"showEventsList"_s; }
    void openVoiceSettings() override { calls << u"openVoiceSettings"_s; }
    void sendMessageOverNet() override { calls << u"sendMessageOverNet"_s; }
    // Kept apart from calls, so tests about saving see no visibility entries in their call list.
    void settingsWindowShown(bool shown) override { visibility << shown; }

    TSettings record;
    MqttSettings mqtt;
    // What localIP() returns; tests expect this text to land in edServerIP on activation and from
    // the local-IP button.
    QString ip = u"192.168.0.7"_s;
    // The window title is expected to be "V" followed by this text.
    QString version = u"2.0.0.38"_s;
    // Set to false to make saveSettings report a failure.
    bool saveResult = true;
    // Empty by default; the check in saveSettings skips it then.
    std::function<void()> onSave;
    QStringList calls;
    QList<bool> visibility;   // settingsWindowShown() calls
};

class FakeDialogs final : public Dialogs
{
public:
    // Keeps only the message text; question always answers yes, so any confirmation the window
    // asks for goes ahead.
    void message(const QString &text, const QString &, Icon) override { messages << text; }
    bool question(const QString &, const QString &, Icon) override { return true; }
    QStringList messages;
};

// Every field set, each to a value inside its control's range and different from the default.
TSettings fullRecord(bool on)
{
    // With on true, numbers take the upper end of their control's range and switches take one
    // pattern; with on false, numbers take the lower end and each switch takes the opposite value,
    // so the two records together exercise both states of every switch.
    TSettings s;
    // The language drop-down has a single item, so 1 is its only valid value.
    s.language = 1;
    s.voiceFeedback = on;
    s.balloonWhileSpeaking = !on;
    s.saveEvents = on;
    s.greetingAtStart = !on;
    s.startWithFunctions = on;
    // The bounds are 1 and 360; outOfRangeValues shows 0 reading back as 1.
    s.timeEveryMinutes = on ? 360 : 1;
    s.sayAmPm = !on;
    // Korean text with blanks and digits exercises encoding and trimming; the short "x" still fits
    // each field.
    s.sponsorName = on ? u"보카리 라디오 Vokari 12345"_s : u"x"_s;
    s.sentenceEveryMinutes = on ? 60 : 1;
    s.shuffleSentences = on;
    s.repeatSentences = on;
    s.popupSentence = !on;
    // Choices are stored one above the item index: 9 selects the ninth and last position item, at
    // index 8.
    s.popupPosition = on ? 9 : 1;
    s.alarmSound = on;
    s.alarmMusic = on ? u"/home/사용자/음악/Alarm Clock.MP3"_s : QString();
    // Negative values read back as 0, the lower bound.
    s.mp3MentStartAfterMinutes = on ? 100 : 0;
    s.shuffleMP3 = !on;
    s.repeatMP3 = on;
    // The RSS interval runs from 10 to 180 in steps of ten.
    s.rssEveryMinutes = on ? 180 : 10;
    s.rssArticleChoice = on ? 2 : 1;
    s.rssReadMode = on ? 4 : 1;
    s.rssKeywordsOnly = on;
    // Commas, a digit and an inner blank must all survive, since trimming applies only to the
    // ends.
    s.rssKeywords = u"날씨,Qt 6, 뉴스"_s;
    s.rssReadGuide = !on;
    s.serverIP = u"10.0.0.2"_s;
    s.serverPort = u"8080"_s;
    s.balloonOnNetworkMessage = on;
    s.relayIP = u"relay.example.org"_s;
    // Five digits fit because the relay port edit has no length limit set (see typingLimits).
    s.relayPort = u"65535"_s;
    s.relayOption = on ? 2 : 1;
    // 31 reads back as 30, the upper bound.
    s.clipboardEverySeconds = on ? 30 : 1;
    s.clipboardTTS = on;
    s.clipboardTTSCopy = on;
    s.clipboardUseProtocol = !on;
    s.clipboardVoiceCommand = on;
    s.shutdownAmPm = on ? 2 : 1;
    // The hour tops out at 12 and the minute at 55, so 13 becomes 12 and 59 becomes 55.
    s.shutdownHour = on ? 12 : 1;
    s.shutdownMinute = on ? 55 : 0;
    s.assistantName = u"나비야 Bot"_s;
    // Percent escapes must come back exactly as given.
    s.homepageURL = u"file:///opt/Vokari/help/%EB%8F%84%EC%9B%80.html"_s;
    s.weatherURL = u"https://weather.example.org/Seoul"_s;
    s.emailURL = u"https://mail.example.org/"_s;
    s.unidentifiedCommand = on ? 4 : 1;
    s.timeAnnouncement = !on;
    s.sponsorSignal = on;
    s.userFunction = on ? 5 : 1;
    s.appMessageMode = on;
    s.serverMode = !on;
    s.relayMode = on;
    s.shutdownScheduled = !on;
    return s;
}

} // namespace

class TestSettingsWindow : public QObject
{
    Q_OBJECT

private:
    // findChild searches all descendants by object name. A miss calls qFatal, which stops the
    // whole test binary rather than failing one row, and names the class through staticMetaObject;
    // because of that, T must be a QObject subclass with Q_OBJECT.
    template<typename T>
    T *child(const TfrmVokari &window, const QString &name)
    {
        T *found = window.findChild<T *>(name);
        if (!found)
            qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return found;
    }

private slots:
    void windowShape()
    {
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        // The window has a fixed size: minimum equals maximum, so it cannot be resized. It also
        // has no close, minimise/maximise or system-menu buttons.
        QCOMPARE(window.size(), QSize(714, 492));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(window.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(!(window.windowFlags() & Qt::WindowSystemMenuHint));

        const QStringList captions{u"일반 설정"_s, u"시간 알림"_s,        u"문장 읽기"_s,
                                   u"일정"_s,      u"MP3 멘트"_s,         u"RSS"_s,
                                   u"메세지 수신 / 전달"_s, u"특수 기능"_s, u"음성 명령"_s};
        QTabWidget *pages = child<QTabWidget>(window, u"PageControl1"_s);
        // Tab positions matter elsewhere: other tests refer to page 1 (time), pages 2 to 5 (the
        // user-function pages), 6 (network), 7 (special) and 8 (voice command) by index.
        QCOMPARE(pages->count(), captions.size());
        for (int i = 0; i < pages->count(); ++i)
            QCOMPARE(pages->tabText(i), captions.at(i));
    }

    // Names and captions are what tools and the other windows find the controls by.
    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const QList<std::pair<QString, QString>> rows{
            {u"ckbUseVoiceFeedback"_s, u"음성 피드백"_s},
            {u"ckbBalloonWhenSpecking"_s,
             u"음성 기능이 작동하고 있는 도중에 새로 발생한 음성 이벤트를 풍선 도움말로 대신 표시"_s},
            {u"ckbSaveEvents"_s, u"음성 이벤트를 목록에 저장하기"_s},
            {u"ckbSayGreetingsAtStart"_s, u"시작할 때 안내말 하기"_s},
            {u"sbtnShowEventsList"_s, u" 이벤트 목록 보기"_s},
            {u"ckbSayAMPM"_s, u"\"오전\", \"오후\"를 붙여 시간을 말하기"_s},
            {u"ckbShuffleSentence"_s, u"무작위로 읽기"_s},
            {u"ckbRepeatSentence"_s, u"반복하기"_s},
            {u"ckbPopupSentence"_s, u"메세지창 보기"_s},
            {u"ckbScheduleSound"_s, u"알람 음 / 노래"_s},
            {u"ckbShuffleMP3"_s, u"무작위 재생"_s},
            {u"ckbRepeatMP3"_s, u"반복하기"_s},
            {u"ckbKeywordsRSSOnly"_s, u"관심어로 검색한 기사만 가져오기"_s},
            {u"ckbRSSReadGuide"_s, u"안내말 포함하여"_s},
            {u"ckbShowBalloonIPReceive"_s, u"메세지를 받을 때 풍선 알림말도 표시"_s},
            {u"sbtnTossServerTest"_s, u"시험하기"_s},
            {u"ckbUseProtocolSayFromClipboard"_s, u"프로토콜 사용"_s},
            {u"ckbUseVoiceCommandSayFromClipboard"_s, u"음성 명령으로 사용"_s},
            {u"ckbTimeAlarm"_s, u"시간 알림"_s},
            {u"ckbSponserTimer"_s, u"시보 알림"_s},
            {u"ckbClipboardTTSmode"_s, u"클립보드 TTS mode"_s},
            {u"ckbAppMessageMode"_s, u"어플리케이션 수신 mode"_s},
            {u"ckbServerMode"_s, u"네트워크 수신 mode"_s},
            {u"ckbTossMode"_s, u"네트워크 전달 mode"_s},
            {u"ckbShutdown"_s, u"컴퓨터 끄기 예약 "_s},
            {u"ckbStartWithFunctions"_s, u"프로그램 시작할 때 선택한 기능 시작하기"_s},
            {u"btnSaveCfg"_s, u"설정 저장"_s},
        };
        // Each row is named after its object name, so a failure report points straight at the
        // control.
        for (const auto &[name, caption] : rows)
            QTest::newRow(qPrintable(name)) << name << caption;
    }

    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        // QAbstractButton covers check boxes, tool buttons and push buttons alike. Texts are
        // compared exactly, including the leading and trailing blanks some captions carry.
        QCOMPARE(child<QAbstractButton>(window, name)->text(), caption);
    }

    void labels()
    {
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        QStringList texts;
        // Collects label texts from every page; the checks below test only membership, not where a
        // label sits or how often it appears.
        for (const QLabel *label : window.findChildren<QLabel *>())
            texts << label->text();
        for (const QString &expected :
             {u"( 환경설정을 하기 위해 작동 중이던 기능을 멈추었습니다. [설정 저장]을 누르면 새로 작동합니다. )"_s,
              u"환경설정"_s, u"(이 옵션을 끄면 프로그램 기능 실행과 작동 상태를 음성으로 들을 수 없습니다.)"_s,
              u"분마다 시간을 알려줍니다."_s, u"제공 시보, [3시, 6시, 9시, 12시]를 알려드립니다!"_s, u"시"_s,
              u"분에 자동으로 컴퓨터를 끕니다."_s,
              u"<음성 명령> 기능은 [네트워크에서 메세지 받기] 기능을 쓸 때에만 작동합니다."_s})
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        // Both preview buttons show the same tooltip.
        QCOMPARE(child<QToolButton>(window, u"sbtnPreviewTime"_s)->toolTip(), u"Say now"_s);
        QCOMPARE(child<QToolButton>(window, u"sbtnPreviewSponser"_s)->toolTip(), u"Say now"_s);
    }

    // Stored choices are item positions, so the order of the items is part of the file format.
    void dropDownItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        // One item only, so a stored language of 2 has no item to select.
        QTest::newRow("cbLang") << u"cbLang"_s << QStringList{u"한국어"_s};
        QTest::newRow("cbPopupPosition")
            << u"cbPopupPosition"_s
            << QStringList{u"왼쪽-위"_s,   u"왼쪽-중간"_s,  u"왼쪽-아래"_s,   u"가운데-위"_s, u"화면 중앙"_s,
                           u"가운데-아래"_s, u"오른쪽-위"_s, u"오른쪽-중간"_s, u"오른쪽-아래"_s};
        QTest::newRow("cbRSSArticleList") << u"cbRSSArticleList"_s
                                          << QStringList{u"새 글만"_s, u"목록에 있는 글 전체를"_s};
        QTest::newRow("cbRSSReadMode")
            << u"cbRSSReadMode"_s
            << QStringList{u"<읽지 않기>"_s, u"제목만 읽기"_s, u"내용만 읽기"_s, u"제목과 내용 모두 읽기"_s};
        QTest::newRow("cbTossMode") << u"cbTossMode"_s
                                    << QStringList{u"메세지를 받으면 읽지 않고 전달만 하기"_s,
                                                   u"메세지를 받으면 읽고 전달하기"_s};
        QTest::newRow("cbAMPMShutdown") << u"cbAMPMShutdown"_s << QStringList{u"오전"_s, u"오후"_s};
        QTest::newRow("cbUnidentified")
            << u"cbUnidentified"_s
            << QStringList{u"반응 없음"_s, u"못 들었다는 피드백"_s, u"따라하기"_s, u"구글 검색"_s};
        QTest::newRow("cbUserFunctionType")
            << u"cbUserFunctionType"_s
            << QStringList{u"<사용 안함>"_s, u"문장 읽기"_s, u"일정"_s, u"MP3 멘트"_s, u"RSS"_s};
    }

    void dropDownItems()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        QComboBox *box = child<QComboBox>(window, name);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        // Comparing the whole list catches inserted, dropped and reordered items.
        QCOMPARE(shown, items);
    }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("on");
        // Running both rows covers upper and lower range ends and both states of every switch.
        QTest::newRow("upper ends, switches one way") << true;
        QTest::newRow("lower ends, switches the other way") << false;
    }

    void roundTrip()
    {
        QFETCH(bool, on);
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        const TSettings original = fullRecord(on);
        // Copies the record into the controls and back into a default record. QCOMPARE uses
        // TSettings equality, so any field lost, clamped or shifted on the way fails.
        window.settingsToControls(original);
        TSettings read;
        window.controlsToSettings(read);
        QCOMPARE(read, original);
    }

    // A symmetric off-by-one would survive the round trip; the items shown must be the stored ones.
    void choicesShowTheirItem()
    {
        // Checks the shown item directly, because a shift applied the same way in both directions
        // would cancel out in roundTrip.
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        TSettings s = fullRecord(true);
        window.settingsToControls(s);
        // Stored 1 shows index 0; likewise 9 shows the last position, 4 the last read mode and 5
        // the last function type.
        QCOMPARE(child<QComboBox>(window, u"cbLang"_s)->currentText(), u"한국어"_s);
        QCOMPARE(child<QComboBox>(window, u"cbPopupPosition"_s)->currentText(), u"오른쪽-아래"_s);
        QCOMPARE(child<QComboBox>(window, u"cbRSSArticleList"_s)->currentText(), u"목록에 있는 글 전체를"_s);
        QCOMPARE(child<QComboBox>(window, u"cbRSSReadMode"_s)->currentText(), u"제목과 내용 모두 읽기"_s);
        QCOMPARE(child<QComboBox>(window, u"cbTossMode"_s)->currentText(), u"메세지를 받으면 읽고 전달하기"_s);
        QCOMPARE(child<QComboBox>(window, u"cbAMPMShutdown"_s)->currentText(), u"오후"_s);
        QCOMPARE(child<QComboBox>(window, u"cbUnidentified"_s)->currentText(), u"구글 검색"_s);
        QCOMPARE(child<QComboBox>(window, u"cbUserFunctionType"_s)->currentText(), u"RSS"_s);

        // Going the other way, index 0 must be stored as 1.
        child<QComboBox>(window, u"cbRSSReadMode"_s)->setCurrentIndex(0);
        child<QComboBox>(window, u"cbUserFunctionType"_s)->setCurrentIndex(0);
        window.controlsToSettings(s);
        QCOMPARE(s.rssReadMode, 1);
        QCOMPARE(s.userFunction, 1);
    }

    void outOfRangeValues()
    {
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        TSettings s = fullRecord(true);
        // Drop-down values past their item count select nothing. Spin-box values outside their
        // range are clamped to the nearest bound.
        s.language = 2;
        s.popupPosition = 10;
        s.rssArticleChoice = 0;
        s.relayOption = -1;
        s.userFunction = 6;
        s.timeEveryMinutes = 0;
        s.sentenceEveryMinutes = 61;
        s.mp3MentStartAfterMinutes = -5;
        s.rssEveryMinutes = 5;
        s.clipboardEverySeconds = 31;
        s.shutdownHour = 13;
        s.shutdownMinute = 59;
        window.settingsToControls(s);
        // With one language item, stored 2 would be index 1, which does not exist, so nothing is
        // selected.
        QCOMPARE(child<QComboBox>(window, u"cbLang"_s)->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(window, u"cbUserFunctionType"_s)->currentIndex(), -1);

        TSettings read;
        window.controlsToSettings(read);
        // No selection is index -1, and -1 plus 1 is stored as 0 for every drop-down here.
        QCOMPARE(read.language, 0);
        QCOMPARE(read.popupPosition, 0);
        QCOMPARE(read.rssArticleChoice, 0);
        QCOMPARE(read.relayOption, 0);
        QCOMPARE(read.userFunction, 0);
        // Each spin box clamps: 0 to 1, 61 to 60, -5 to 0, 5 to 10, 31 to 30, 13 to 12 and 59 to
        // 55.
        QCOMPARE(read.timeEveryMinutes, 1);
        QCOMPARE(read.sentenceEveryMinutes, 60);
        QCOMPARE(read.mp3MentStartAfterMinutes, 0);
        QCOMPARE(read.rssEveryMinutes, 10);
        QCOMPARE(read.clipboardEverySeconds, 30);
        QCOMPARE(read.shutdownHour, 12);
        QCOMPARE(read.shutdownMinute, 55);
    }

    void arrowSteps_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("next");
        // Each row checks a spin box's single step; the row at 55 shows that the step cannot pass
        // the maximum.
        QTest::newRow("RSS interval in tens") << u"UpDownRSS"_s << 30 << 40;
        QTest::newRow("power-off minute in fives") << u"UpDownShutDownMin"_s << 50 << 55;
        QTest::newRow("power-off minute stops at 55") << u"UpDownShutDownMin"_s << 55 << 55;
        QTest::newRow("time interval in ones") << u"UpDownClock"_s << 10 << 11;
    }

    void arrowSteps()
    {
        QFETCH(QString, name);
        QFETCH(int, from);
        QFETCH(int, next);
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        QSpinBox *box = child<QSpinBox>(window, name);
        box->setValue(from);
        // stepUp adds one single step and stops at the maximum.
        box->stepUp();
        QCOMPARE(box->value(), next);
    }

    void typingLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("limit");
        QTest::newRow("edSponser") << u"edSponser"_s << 30;
        QTest::newRow("edAlarmMusic") << u"edAlarmMusic"_s << 250;
        QTest::newRow("edKeywordsRSS") << u"edKeywordsRSS"_s << 80;
        QTest::newRow("edServerIP") << u"edServerIP"_s << 25;
        QTest::newRow("edServerPort") << u"edServerPort"_s << 6;
        QTest::newRow("edTossIP") << u"edTossIP"_s << 25;
        // 32767 is the QLineEdit default, meaning no limit was set for this edit.
        QTest::newRow("edTossPort unlimited") << u"edTossPort"_s << 32767;
        QTest::newRow("edVokariName") << u"edVokariName"_s << 10;
        QTest::newRow("edURLHomepage") << u"edURLHomepage"_s << 250;
        QTest::newRow("edURLWeather") << u"edURLWeather"_s << 250;
        QTest::newRow("edURLEmail") << u"edURLEmail"_s << 250;
    }

    void typingLimits()
    {
        QFETCH(QString, name);
        QFETCH(int, limit);
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        QCOMPARE(child<QLineEdit>(window, name)->maxLength(), limit);
    }

    // What the window leaves in the record is what the file gives back after a reload.
    void textsTrimmedAndCutToTheirField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // A typed value is trimmed at both ends of blanks and control characters, then cut by
        // encoded length in code page 949, where a Korean letter takes two bytes.
        QTest::newRow("blanks and control characters trimmed")
            << u"edSponser"_s << u" \t보카리 라디오\r\n"_s << u"보카리 라디오"_s;
        // U+3000 is not trimmed.
        QTest::newRow("ideographic space is text") << u"edKeywordsRSS"_s << u"\u3000뉴스"_s << u"\u3000뉴스"_s;
        // The sponsor field holds 30 bytes: 15 Korean letters at two bytes each.
        QTest::newRow("20 Korean letters keep 15")
            << u"edSponser"_s << u"가나다라마바사아자차카타파하거너더러머버"_s << u"가나다라마바사아자차카타파하거"_s;
        // The name field holds 10 bytes, so 5 letters.
        QTest::newRow("6 Korean letters of the name keep 5") << u"edVokariName"_s << u"가나다라마바"_s
                                                             << u"가나다라마"_s;
        // Six bytes: "12" takes 2, and 가 and 나 take 4 more; 다 would need 2 bytes beyond the field,
        // so the whole letter is dropped rather than split.
        QTest::newRow("a letter never split: 4 bytes of room")
            << u"edServerPort"_s << u"12가나다"_s << u"12가나"_s;
        // Characters the code page cannot encode are stored as "?".
        QTest::newRow("letters outside code page 949 become ?") << u"edURLEmail"_s << u"mail 😀 丟"_s
                                                                << u"mail ? ?"_s;
    }

    void textsTrimmedAndCutToTheirField()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        // Loads a full record first, so every other field already holds a valid value and only the
        // edited edit changes.
        window.settingsToControls(fullRecord(true));
        child<QLineEdit>(window, name)->setText(typed);
        TSettings read;
        window.controlsToSettings(read);
        // These five fields cover every edit named in the rows; the stored text must show up in
        // one of them.
        const QStringList texts{read.sponsorName, read.rssKeywords, read.assistantName, read.serverPort,
                                read.emailURL};
        QVERIFY(texts.contains(stored));
        // The record the window leaves must survive encoding and decoding unchanged, so nothing
        // more is lost on reload.
        QCOMPARE(decodeSettings(encodeSettings(read)), read);
    }

    void homepageLowersOnlyWhatIsTyped()
    {
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        QLineEdit *edit = child<QLineEdit>(window, u"edURLHomepage"_s);
        // Text set by code is kept as is; only keystrokes are lowered.
        edit->setText(u"https://Example.ORG/"_s);
        QCOMPARE(edit->text(), u"https://Example.ORG/"_s);
        // Moves the cursor to the end without selecting, so the typed keys are appended.
        edit->end(false);
        QTest::keyClicks(edit, u"News/ÄB"_s);
        // Lowering covers non-ASCII letters too (Ä to ä), and the text before the cursor stays as
        // it was.
        QCOMPARE(edit->text(), u"https://Example.ORG/news/äb"_s);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, u"X"_s);
        // The cursor stays just after the typed letter.
        QCOMPARE(edit->text(), u"xhttps://Example.ORG/news/äb"_s);
        QCOMPARE(edit->cursorPosition(), 1);
    }

    void rssChoicesMustBeMade_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("article choice") << u"cbRSSArticleList"_s << u"RSS 목록의 어떤 글을 읽어야 하는지 결정하세요!"_s;
        QTest::newRow("read mode") << u"cbRSSReadMode"_s << u"RSS 읽기 방법을 선택하세요!"_s;
    }

    void rssChoicesMustBeMade()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        FakeHost host;
        // The window reads its record from the host, so this must be set before construction and
        // showForConfig.
        host.record = fullRecord(true);
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        window.showForConfig();
        // Index -1 clears the choice.
        child<QComboBox>(window, name)->setCurrentIndex(-1);
        // Unticking relay mode makes a copy into the record detectable: had the controls been
        // copied, relayMode would no longer match fullRecord(true).
        child<QCheckBox>(window, u"ckbTossMode"_s)->setChecked(false);
        child<QPushButton>(window, u"btnSaveCfg"_s)->click();
        QCOMPARE(dialogs.messages, QStringList{message});
        // The failed check stops everything: no host call is made, the record stays unchanged and
        // the window stays open.
        QCOMPARE(host.calls, QStringList());
        QCOMPARE(host.record, fullRecord(true));
        QVERIFY(window.isVisible());
    }

    void saveWritesListsThenRecordThenRestarts()
    {
        FakeHost host;
        host.record = fullRecord(true);
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        window.showForConfig();
        // This change lets onSave tell whether the controls were already copied into the record
        // when saving began.
        child<QCheckBox>(window, u"ckbTossMode"_s)->setChecked(false);
        bool visibleWhileSaving = false;
        bool copiedBeforeSaving = false;
        // Captures by reference; the window and the flags outlive the click that runs this.
        host.onSave = [&] {
            visibleWhileSaving = window.isVisible();
            copiedBeforeSaving = !host.record.relayMode;
        };
        child<QPushButton>(window, u"btnSaveCfg"_s)->click();
        // Lists are written before the record, and settingsSaved comes only after a successful
        // save.
        QCOMPARE(host.calls, (QStringList{u"writeLists"_s, u"saveSettings"_s, u"settingsSaved"_s}));
        QVERIFY(copiedBeforeSaving);
        QVERIFY(visibleWhileSaving);
        // The window is hidden after saving, although it was still visible during the save itself.
        QVERIFY(!window.isVisible());
        QVERIFY(dialogs.messages.isEmpty());
    }

    void failedSaveKeepsTheWindowOpen()
    {
        FakeHost host;
        host.record = fullRecord(true);
        host.saveResult = false;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        window.showForConfig();
        child<QPushButton>(window, u"btnSaveCfg"_s)->click();
        // When the save fails, settingsSaved is not called and the window remains shown.
        QCOMPARE(host.calls, (QStringList{u"writeLists"_s, u"saveSettings"_s}));
        QVERIFY(window.isVisible());
    }

    void quickSwitchesTurnToTheirPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("page");
        QTest::newRow("ckbTimeAlarm") << u"ckbTimeAlarm"_s << 1;
        QTest::newRow("ckbSponserTimer") << u"ckbSponserTimer"_s << 1;
        QTest::newRow("ckbAppMessageMode") << u"ckbAppMessageMode"_s << 6;
        QTest::newRow("ckbServerMode") << u"ckbServerMode"_s << 6;
        QTest::newRow("ckbTossMode") << u"ckbTossMode"_s << 6;
        QTest::newRow("ckbClipboardTTSmode") << u"ckbClipboardTTSmode"_s << 7;
        QTest::newRow("ckbShutdown") << u"ckbShutdown"_s << 7;
    }

    void quickSwitchesTurnToTheirPage()
    {
        QFETCH(QString, name);
        QFETCH(int, page);
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        QTabWidget *pages = child<QTabWidget>(window, u"PageControl1"_s);
        // Starts on page 8, which no row expects, so each expected move is visible.
        pages->setCurrentIndex(8);
        QCheckBox *box = child<QCheckBox>(window, name);
        box->click();
        QCOMPARE(pages->currentIndex(), page);
        QVERIFY(box->isChecked());
        // Ticking a quick switch only checks it and turns to its page; the host is not told.
        QVERIFY(host.calls.isEmpty());
    }

    void userFunctionChoiceTurnsToItsPage()
    {
        FakeHost host;
        // userFunction starts at 1, so loading fullRecord(true) below changes the choice
        // programmatically.
        host.record = fullRecord(false);
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        window.show();
        QTabWidget *pages = child<QTabWidget>(window, u"PageControl1"_s);
        QComboBox *box = child<QComboBox>(window, u"cbUserFunctionType"_s);
        pages->setCurrentIndex(8);
        window.settingsToControls(fullRecord(true));
        QCOMPARE(pages->currentIndex(), 8);   // copying the record in is no choice of the user

        box->setCurrentIndex(0);
        const QList<int> expected{2, 3, 4, 5};
        for (int page : expected) {
            // Only choices made by the user turn the page: item indexes 1 to 4 open pages 2 to 5,
            // and Home goes back to index 0 and page 0.
            QTest::keyClick(box, Qt::Key_Down);
            QCOMPARE(pages->currentIndex(), page);
        }
        QTest::keyClick(box, Qt::Key_Home);
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(pages->currentIndex(), 0);
    }

    void formActivate_data()
    {
        QTest::addColumn<int>("userFunction");
        QTest::addColumn<int>("page");
        // Stored 0 means no selection, so activation leaves page 8 alone; 1 opens page 0, and 2 to
        // 5 open the page of the same number.
        QTest::newRow("none chosen: page unchanged") << 0 << 8;
        QTest::newRow("<사용 안함>") << 1 << 0;
        QTest::newRow("문장 읽기") << 2 << 2;
        QTest::newRow("일정") << 3 << 3;
        QTest::newRow("MP3 멘트") << 4 << 4;
        QTest::newRow("RSS") << 5 << 5;
    }

    void formActivate()
    {
        QFETCH(int, userFunction);
        QFETCH(int, page);
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        TSettings s = fullRecord(true);
        s.userFunction = userFunction;
        window.settingsToControls(s);
        child<QTabWidget>(window, u"PageControl1"_s)->setCurrentIndex(8);
        // Activation also sets the title from fileVersion() and fills edServerIP from localIP().
        window.FormActivate();
        QCOMPARE(child<QTabWidget>(window, u"PageControl1"_s)->currentIndex(), page);
        QCOMPARE(window.windowTitle(), u"Vokari V2.0.0.38"_s);
        QCOMPARE(child<QLineEdit>(window, u"edServerIP"_s)->text(), u"192.168.0.7"_s);
    }

    void dependentControlsFollowTheirCheckBoxes()
    {
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        TSettings s = fullRecord(true);
        // With alarm sound off, the alarm edit is shown empty even though the record holds a path.
        s.alarmSound = false;
        s.rssKeywordsOnly = false;
        window.settingsToControls(s);
        window.FormActivate();
        QLineEdit *alarm = child<QLineEdit>(window, u"edAlarmMusic"_s);
        QLineEdit *keywords = child<QLineEdit>(window, u"edKeywordsRSS"_s);
        QVERIFY(alarm->text().isEmpty());
        QVERIFY(!alarm->isEnabled());
        QVERIFY(!child<QToolButton>(window, u"sbtnSelectAlarmMusic"_s)->isEnabled());
        // A disabled keyword edit still keeps its text.
        QVERIFY(!keywords->isEnabled());
        QCOMPARE(keywords->text(), s.rssKeywords);

        child<QCheckBox>(window, u"ckbScheduleSound"_s)->click();
        child<QCheckBox>(window, u"ckbKeywordsRSSOnly"_s)->click();
        QVERIFY(alarm->isEnabled());
        QVERIFY(child<QToolButton>(window, u"sbtnSelectAlarmMusic"_s)->isEnabled());
        QVERIFY(keywords->isEnabled());
        child<QCheckBox>(window, u"ckbKeywordsRSSOnly"_s)->click();
        QVERIFY(!keywords->isEnabled());
        QCOMPARE(keywords->text(), s.rssKeywords);
    }

    void shuffleForcesRepeat()
    {
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        // In this record, sentence shuffle and repeat are both off; MP3 shuffle is on and MP3
        // repeat is off.
        window.settingsToControls(fullRecord(false));
        QCheckBox *shuffle = child<QCheckBox>(window, u"ckbShuffleSentence"_s);
        QCheckBox *repeat = child<QCheckBox>(window, u"ckbRepeatSentence"_s);
        shuffle->click();
        // Shuffle forces repeat on and locks it; leaving shuffle restores repeat's earlier state
        // and unlocks it.
        QVERIFY(repeat->isChecked());
        QVERIFY(!repeat->isEnabled());
        shuffle->click();
        QVERIFY(!repeat->isChecked());
        QVERIFY(repeat->isEnabled());

        QCheckBox *shuffleMp3 = child<QCheckBox>(window, u"ckbShuffleMP3"_s);   // on in this record
        QCheckBox *repeatMp3 = child<QCheckBox>(window, u"ckbRepeatMP3"_s);
        QVERIFY(!repeatMp3->isEnabled());
        shuffleMp3->click();
        QVERIFY(repeatMp3->isEnabled());
        QVERIFY(!repeatMp3->isChecked());   // the record had it off
        // Repeat is turned on while unlocked. Shuffling and unshuffling must then hand that state
        // back, not the record's.
        repeatMp3->click();
        shuffleMp3->click();
        shuffleMp3->click();
        QVERIFY(repeatMp3->isChecked());   // leaving random order keeps repeat as it was
    }

    void buttonsAskTheHost()
    {
        FakeHost host;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        TSettings s = fullRecord(true);
        // 2 selects no language, so the first preview passes 0; after index 0 is chosen, the
        // preview passes 1.
        s.language = 2;
        window.settingsToControls(s);
        // The preview receives the text as typed, blanks included.
        child<QLineEdit>(window, u"edSponser"_s)->setText(u" 새 스폰서 "_s);
        child<QToolButton>(window, u"sbtnPreviewTime"_s)->click();
        child<QComboBox>(window, u"cbLang"_s)->setCurrentIndex(0);
        child<QToolButton>(window, u"sbtnPreviewTime"_s)->click();
        child<QToolButton>(window, u"sbtnPreviewSponser"_s)->click();
        child<QToolButton>(window, u"sbtnShowEventsList"_s)->click();
        child<QToolButton>(window, u"sbtnTossServerTest"_s)->click();
        child<QLineEdit>(window, u"edServerIP"_s)->clear();
        // The local-IP button fills the edit from localIP(), which logs no call.
        child<QToolButton>(window, u"sbtnGetLocalIP"_s)->click();
        QCOMPARE(host.calls, (QStringList{u"previewTime 0"_s, u"previewTime 1"_s, u"previewSponsor [ 새 스폰서 ]"_s,
                                          u"showEventsList"_s, u"sendMessageOverNet"_s}));
        QCOMPARE(child<QLineEdit>(window, u"edServerIP"_s)->text(), u"192.168.0.7"_s);
    }

    void showForConfigCopiesTheRecordIn()
    {
        FakeHost host;
        host.record = fullRecord(true);
        host.record.clipboardTTS = false;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        window.showForConfig();
        QVERIFY(window.isVisible());
        QCOMPARE(child<QCheckBox>(window, u"ckbClipboardTTSmode"_s)->isChecked(), false);
        QCOMPARE(window.windowTitle(), u"Vokari V2.0.0.38"_s);
        // Page 5 follows from userFunction 5 in the record.
        QCOMPARE(child<QTabWidget>(window, u"PageControl1"_s)->currentIndex(), 5);

        host.record.clipboardTTS = true;   // switched from the tray while the window was hidden
        window.hide();
        // Each showForConfig copies the record in again, so changes made while the window was
        // hidden show up.
        window.showForConfig();
        QCOMPARE(child<QCheckBox>(window, u"ckbClipboardTTSmode"_s)->isChecked(), true);
    }

    // The program keeps what the window shows current only while it is shown; asked to show
    // again while shown, it is told nothing new.
    void hostIsToldWhileTheWindowIsShown()
    {
        FakeHost host;
        host.record = fullRecord(true);
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        // Building the window reports nothing; a second show while already visible reports nothing
        // new; the hide after saving reports false.
        QVERIFY(host.visibility.isEmpty());
        window.showForConfig();
        window.showForConfig();
        QCOMPARE(host.visibility, QList<bool>{true});
        child<QPushButton>(window, u"btnSaveCfg"_s)->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(host.visibility, (QList<bool>{true, false}));
    }

    // The broker connection goes in and out with the record, though it is kept apart from it.
    void mqttRoundTripBesideTheRecord()
    {
        FakeHost host;
        host.record = fullRecord(true);
        host.mqtt.enabled = true;
        host.mqtt.host = u"broker.lan"_s;
        host.mqtt.port = 8883;
        host.mqtt.tls = true;
        host.mqtt.caFile = u"/etc/ssl/school.pem"_s;
        host.mqtt.user = u"school"_s;
        host.mqtt.password = u" pass word "_s;   // blanks belong to a password
        host.mqtt.name = u"room7"_s;
        host.mqtt.prefix = u"school/vokari"_s;
        const MqttSettings shown = host.mqtt;
        FakeDialogs dialogs;
        TfrmVokari window(host, dialogs);
        window.showForConfig();
        // The password edit hides what is typed, and the CA file edit is enabled while MQTT and
        // TLS are on.
        QCOMPARE(child<QLineEdit>(window, u"edMqttPassword"_s)->echoMode(), QLineEdit::Password);
        QVERIFY(child<QLineEdit>(window, u"edMqttCAFile"_s)->isEnabled());
        // Clearing the host's copy proves that the save writes every field back from the controls,
        // with the password untrimmed.
        host.mqtt = MqttSettings();
        child<QPushButton>(window, u"btnSaveCfg"_s)->click();
        QCOMPARE(host.mqtt, shown);

        // Off, the boxes are greyed; a port that is no number falls back to the default of TLS.
        window.showForConfig();
        // Unticking MQTT greys the broker edits.
        child<QCheckBox>(window, u"ckbMqtt"_s)->setChecked(false);
        QVERIFY(!child<QLineEdit>(window, u"edMqttHost"_s)->isEnabled());
        child<QLineEdit>(window, u"edMqttPort"_s)->setText(u"mqtts"_s);
        // The port "mqtts" is not a number, so with TLS still on the port falls back to 8883.
        child<QPushButton>(window, u"btnSaveCfg"_s)->click();
        QCOMPARE(host.mqtt.enabled, false);
        QCOMPARE(host.mqtt.port, 8883);
    }
};

// QTEST_MAIN creates the application object and runs each slot, feeding every row from its _data
// function. The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
