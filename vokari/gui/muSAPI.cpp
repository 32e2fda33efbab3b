/*
 * Builds the settings window: a top band, a tab control with nine pages and a bottom strip, and
 * routes their buttons and check boxes to its handlers. Values move only through the host.
 * showForConfig copies the host's settings and MQTT settings into every page and then runs
 * FormActivate. btnSaveCfgClick checks two RSS choices, copies the controls back into the same
 * host records, saves and hides. Show and hide events that come from code, not from the window
 * manager, tell the host whether the window is up, and the bottom strip's check boxes turn to the
 * page that holds their details.
 */
#include "muSAPI.h"

#include "bottomstrip.h"
#include "dialogs.h"
#include "mqttsettings.h"
#include "pagegeneral.h"
#include "pagemp3ment.h"
#include "pagenetwork.h"
#include "pagerss.h"
#include "pageschedule.h"
#include "pagesentences.h"
#include "pagespecial.h"
#include "pagetime.h"
#include "pagevoicecommand.h"
#include "settings.h"
#include "settingscontrols.h"
#include "settingsrecord.h"
#include "settingswindowhost.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimise or
// maximise buttons, so the window is left through the save button (see closeEvent).
TfrmVokari::TfrmVokari(SettingsWindowHost &host, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_host(host)
    , m_dialogs(dialogs)
{
    setObjectName(u"frmVokari"_s);
    setWindowTitle(u"Vokari"_s);
    // The pages are laid out for this fixed size; the network page packs its groups tightly to fit
    // it.
    setFixedSize(714, 492);
    QFont windowFont = font();
    windowFont.setPixelSize(12);
    setFont(windowFont);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    // Tabs are not scrolled, so no tab hides behind scroll arrows and all nine stay in view at
    // once.
    PageControl1->setUsesScrollButtons(false);
    m_general = new PageGeneral;
    m_time = new PageTime;
    m_sentences = new PageSentences;
    m_schedule = new PageSchedule;
    m_mp3Ment = new PageMP3Ment;
    m_rss = new PageRSS;
    m_network = new PageNetwork;
    m_special = new PageSpecial;
    m_voiceCommand = new PageVoiceCommand;
    m_general->setObjectName(u"TabSheetGeneral"_s);
    m_time->setObjectName(u"TabSheetTime"_s);
    m_sentences->setObjectName(u"TabSheetSentences"_s);
    m_schedule->setObjectName(u"TabSheetSchedule"_s);
    m_mp3Ment->setObjectName(u"TabSheetMP3Ment"_s);
    m_rss->setObjectName(u"TabSheetRSS"_s);
    m_network->setObjectName(u"TabSheetNetwork"_s);
    m_special->setObjectName(u"TabSheetSpecial"_s);
    m_voiceCommand->setObjectName(u"TabSheetVoiceCommand"_s);
    // The order of addTab must match the Page enum, because FormActivate, cbUserFunctionTypeChange
    // and the check-box handlers turn pages by those indexes.
    PageControl1->addTab(m_general, u"일반 설정"_s);
    PageControl1->addTab(m_time, u"시간 알림"_s);
    PageControl1->addTab(m_sentences, u"문장 읽기"_s);
    PageControl1->addTab(m_schedule, u"일정"_s);
    PageControl1->addTab(m_mp3Ment, u"MP3 멘트"_s);
    PageControl1->addTab(m_rss, u"RSS"_s);
    PageControl1->addTab(m_network, u"메세지 수신 / 전달"_s);
    PageControl1->addTab(m_special, u"특수 기능"_s);
    PageControl1->addTab(m_voiceCommand, u"음성 명령"_s);

    m_bottom = new BottomStrip(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(createTopBand());
    layout->addWidget(PageControl1, 1);
    layout->addWidget(m_bottom);

    connect(m_bottom->btnSaveCfg, &QPushButton::clicked, this, &TfrmVokari::btnSaveCfgClick);
    connect(m_time->sbtnPreviewTime, &QToolButton::clicked, this, &TfrmVokari::sbtnPreviewTimeClick);
    connect(m_time->sbtnPreviewSponser, &QToolButton::clicked, this, &TfrmVokari::sbtnPreviewSponserClick);
    connect(m_general->sbtnShowEventsList, &QToolButton::clicked, this, &TfrmVokari::sbtnShowEventsListClick);
    connect(m_general->sbtnOpenVoiceSettings, &QToolButton::clicked, this,
            &TfrmVokari::sbtnOpenVoiceSettingsClick);
    connect(m_network->sbtnGetLocalIP, &QToolButton::clicked, this, &TfrmVokari::sbtnGetLocalIPClick);
    connect(m_network->sbtnTossServerTest, &QToolButton::clicked, this, &TfrmVokari::sbtnTossServerTestClick);
    // These handlers use clicked, which setChecked does not emit, so loading settings into the
    // strip does not turn pages.
    connect(m_bottom->ckbTimeAlarm, &QCheckBox::clicked, this, &TfrmVokari::ckbTimeAlarmClick);
    connect(m_bottom->ckbSponserTimer, &QCheckBox::clicked, this, &TfrmVokari::ckbSponserTimerClick);
    connect(m_bottom->ckbClipboardTTSmode, &QCheckBox::clicked, this, &TfrmVokari::ckbClipboardTTSmodeClick);
    connect(m_bottom->ckbAppMessageMode, &QCheckBox::clicked, this, &TfrmVokari::ckbAppMessageModeClick);
    connect(m_bottom->ckbServerMode, &QCheckBox::clicked, this, &TfrmVokari::ckbServerModeClick);
    connect(m_bottom->ckbTossMode, &QCheckBox::clicked, this, &TfrmVokari::ckbTossModeClick);
    connect(m_bottom->ckbShutdown, &QCheckBox::clicked, this, &TfrmVokari::ckbShutdownClick);
    // activated, not currentIndexChanged: copying the settings in must not turn the page.
    connect(m_bottom->cbUserFunctionType, &QComboBox::activated, this, &TfrmVokari::cbUserFunctionTypeChange);
}

QWidget *TfrmVokari::createTopBand()
{
    auto *band = new QWidget(this);
    auto *icon = new QLabel(band);
    // Without an application icon, the style's computer icon is shown at the same 32×32 size.
    const QIcon windowIcon = QGuiApplication::windowIcon().isNull()
                                 ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                 : QGuiApplication::windowIcon();
    icon->setPixmap(windowIcon.pixmap(32, 32));
    icon->setFixedSize(32, 32);

    auto *title = createLabel(u"환경설정"_s, band);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPixelSize(14);
    title->setFont(titleFont);
    auto *note = createLabel(
        u"( 환경설정을 하기 위해 작동 중이던 기능을 멈추었습니다. [설정 저장]을 누르면 새로 작동합니다. )"_s, band);
    note->setStyleSheet(u"color: gray"_s);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(title);
    texts->addWidget(note);
    auto *layout = new QHBoxLayout(band);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(icon);
    layout->addLayout(texts, 1);
    return band;
}

void TfrmVokari::showForConfig()
{
    settingsToControls(m_host.settings());
    m_network->mqttToControls(m_host.mqttSettings());
    // Centred only while hidden, so a second call while the window is up leaves it where the user
    // moved it; before the first show screen() may be null, hence the primary screen, and with no
    // screen at all the window is not moved.
    if (!isVisible()) {
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    show();
    // FormActivate reads the user-function drop-down and the RSS and schedule check boxes, so it
    // has to run after settingsToControls has filled them.
    FormActivate();
    raise();
    activateWindow();
}

void TfrmVokari::settingsToControls(const TSettings &settings)
{
    // Each page copies only its own fields from the one record; the bottom strip comes last.
    m_general->settingsToControls(settings);
    m_time->settingsToControls(settings);
    m_sentences->settingsToControls(settings);
    m_schedule->settingsToControls(settings);
    m_mp3Ment->settingsToControls(settings);
    m_rss->settingsToControls(settings);
    m_network->settingsToControls(settings);
    m_special->settingsToControls(settings);
    m_voiceCommand->settingsToControls(settings);
    m_bottom->settingsToControls(settings);
}

void TfrmVokari::controlsToSettings(TSettings &settings) const
{
    // Every page writes its own fields into the same record; fitSettingsTexts runs after the last
    // of them so each text is cut, whichever page wrote it.
    m_general->controlsToSettings(settings);
    m_time->controlsToSettings(settings);
    m_sentences->controlsToSettings(settings);
    m_schedule->controlsToSettings(settings);
    m_mp3Ment->controlsToSettings(settings);
    m_rss->controlsToSettings(settings);
    m_network->controlsToSettings(settings);
    m_special->controlsToSettings(settings);
    m_voiceCommand->controlsToSettings(settings);
    m_bottom->controlsToSettings(settings);
    // A box holds more than its field when it is full of double-byte letters; the record in memory
    // must say what the file will say after the next load.
    fitSettingsTexts(settings);
}

void TfrmVokari::FormActivate()
{
    // Index 0 shows the general tab and index n above 0 shows tab n + 1, so function 1 opens
    // SentencesPage (2) and function 5 opens NetworkPage (6); -1, no choice, leaves the current
    // tab.
    const int function = m_bottom->cbUserFunctionType->currentIndex();
    if (function == 0)
        PageControl1->setCurrentIndex(GeneralPage);
    else if (function > 0)
        PageControl1->setCurrentIndex(function + 1);
    // Calling the handlers directly brings the dependent controls' enabled state in line with the
    // loaded check boxes, since setChecked does not emit clicked.
    m_rss->ckbKeywordsRSSOnlyClick();
    m_schedule->ckbScheduleSoundClick();
    // The receive address is replaced by the host's local address each time the window is
    // activated, whatever the record held.
    m_network->edServerIP->setText(m_host.localIP());
    setWindowTitle(u"Vokari V"_s + m_host.fileVersion());
}

// The window has no close button; a window manager's close (Alt+F4) would otherwise hide it
// without saving and leave the paused features paused. Leaving is "설정 저장" only.
void TfrmVokari::closeEvent(QCloseEvent *event)
{
    // Only closes from the window system are ignored; a close() called from code still hides the
    // window and, through hideEvent, tells the host.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TfrmVokari::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())            // not when the window manager maps it again
        m_host.settingsWindowShown(true);
}

void TfrmVokari::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())            // not when it is minimised
        m_host.settingsWindowShown(false);
}

void TfrmVokari::btnSaveCfgClick()
{
    // Both RSS drop-downs must hold a choice before anything is written; otherwise a message is
    // shown and the window stays open with nothing saved.
    if (m_rss->cbRSSArticleList->currentIndex() < 0) {
        m_dialogs.message(u"RSS 목록의 어떤 글을 읽어야 하는지 결정하세요!"_s);
        return;
    }
    if (m_rss->cbRSSReadMode->currentIndex() < 0) {
        m_dialogs.message(u"RSS 읽기 방법을 선택하세요!"_s);
        return;
    }
    // The lists are written first, then the controls overwrite the host's records in memory; if
    // saveSettings fails the window stays open but those in-memory records already hold the new
    // values.
    m_host.writeLists();
    controlsToSettings(m_host.settings());
    m_network->controlsToMqtt(m_host.mqttSettings());
    if (!m_host.saveSettings())
        return;
    // Hiding first makes hideEvent report the window as gone before the host hears that settings
    // were saved.
    hide();
    m_host.settingsSaved();
}

void TfrmVokari::sbtnPreviewTimeClick()
{
    // The preview uses the language chosen on the page now, even if it has not been saved.
    m_host.previewTime(choiceOf(m_general->cbLang));
}

void TfrmVokari::sbtnPreviewSponserClick()
{
    // The sponsor text is previewed as typed, before any save.
    m_host.previewSponsor(m_time->edSponser->text());
}

void TfrmVokari::sbtnShowEventsListClick()
{
    m_host.showEventsList();
}

void TfrmVokari::sbtnOpenVoiceSettingsClick()
{
    m_host.openVoiceSettings();
}

void TfrmVokari::sbtnGetLocalIPClick()
{
    // Refills the receive address the same way FormActivate does.
    m_network->edServerIP->setText(m_host.localIP());
}

void TfrmVokari::sbtnTossServerTestClick()
{
    m_host.sendMessageOverNet();
}

void TfrmVokari::ckbTimeAlarmClick()
{
    // The bottom-strip check boxes only turn to the tab holding their details; their checked state
    // is read when saving.
    PageControl1->setCurrentIndex(TimePage);
}

void TfrmVokari::ckbSponserTimerClick()
{
    PageControl1->setCurrentIndex(TimePage);
}

void TfrmVokari::ckbClipboardTTSmodeClick()
{
    PageControl1->setCurrentIndex(SpecialPage);
}

void TfrmVokari::ckbAppMessageModeClick()
{
    PageControl1->setCurrentIndex(NetworkPage);
}

void TfrmVokari::ckbServerModeClick()
{
    PageControl1->setCurrentIndex(NetworkPage);
}

void TfrmVokari::ckbTossModeClick()
{
    PageControl1->setCurrentIndex(NetworkPage);
}

void TfrmVokari::ckbShutdownClick()
{
    PageControl1->setCurrentIndex(SpecialPage);
}

void TfrmVokari::cbUserFunctionTypeChange(int index)
{
    // Same mapping as FormActivate: choice 0 shows the general tab, choice 3 shows tab 4
    // (MP3MentPage).
    PageControl1->setCurrentIndex(index == 0 ? GeneralPage : index + 1);
}
