/*
 * Builds the general tab and copies its language choice and four check boxes to and from the
 * settings record. The start-at-login box is the exception: it reads and changes the desktop
 * session's autostart entry through Autostart directly, at construction, on each load and on each
 * click, and controlsToSettings never touches it. The two tool buttons are only created here; the
 * settings window connects them.
 */
#include "pagegeneral.h"

#include "autostart.h"
#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PageGeneral::PageGeneral(QWidget *parent)
    : QWidget(parent)
{
    // The record also knows 2 (Portuguese), which the drop-down does not offer.
    cbLang = createDropDown(u"cbLang"_s, {u"한국어"_s}, this);
    ckbUseVoiceFeedback = createCheckBox(u"ckbUseVoiceFeedback"_s, u"음성 피드백"_s, this);
    ckbBalloonWhenSpecking = createCheckBox(
        u"ckbBalloonWhenSpecking"_s,
        u"음성 기능이 작동하고 있는 도중에 새로 발생한 음성 이벤트를 풍선 도움말로 대신 표시"_s, this);
    ckbSaveEvents = createCheckBox(u"ckbSaveEvents"_s, u"음성 이벤트를 목록에 저장하기"_s, this);
    ckbSayGreetingsAtStart = createCheckBox(u"ckbSayGreetingsAtStart"_s, u"시작할 때 안내말 하기"_s, this);
    ckbStartAtLogin = createCheckBox(u"ckbStartAtLogin"_s, u"로그인할 때 Vokari 시작하기"_s, this);
    // The box shows the real autostart entry from the start, before any settings are loaded.
    ckbStartAtLogin->setChecked(Autostart::isEnabled());
    connect(ckbStartAtLogin, &QCheckBox::clicked, this, &PageGeneral::ckbStartAtLoginClick);
    sbtnShowEventsList = createSpeedButton(u"sbtnShowEventsList"_s, u" 이벤트 목록 보기"_s, QString(), this);
    // Which voice speaks, and how fast, is chosen here rather than in a system control panel.
    sbtnOpenVoiceSettings = createSpeedButton(u"sbtnOpenVoiceSettings"_s, u"음성 선택 / 속도 설정"_s,
                                              u"Vokari가 말할 때 쓰는 목소리와 빠르기를 고릅니다."_s, this);

    auto *feedbackNote =
        createLabel(u"(이 옵션을 끄면 프로그램 기능 실행과 작동 상태를 음성으로 들을 수 없습니다.)"_s, this);
    feedbackNote->setStyleSheet(u"color: gray"_s);

    auto *grid = new QGridLayout;
    // Column 0 is kept at least 20 pixels wide so widgets placed from column 1, like the feedback
    // note, sit indented under the check box above.
    grid->setColumnMinimumWidth(0, 20);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    int row = 0;
    auto *language = new QHBoxLayout;
    language->addWidget(createLabelFor(u"인터페이스 언어"_s, cbLang, this));
    language->addWidget(cbLang);
    language->addStretch();
    grid->addLayout(language, row++, 0, 1, 3);
    grid->addWidget(ckbUseVoiceFeedback, row++, 0, 1, 3);
    grid->addWidget(feedbackNote, row++, 1, 1, 2);
    grid->addWidget(ckbBalloonWhenSpecking, row++, 0, 1, 3);
    // The events box and its button share one row, so row advances only after the button is
    // placed.
    grid->addWidget(ckbSaveEvents, row, 0, 1, 2);
    grid->addWidget(sbtnShowEventsList, row++, 2, Qt::AlignLeft);
    grid->addWidget(ckbSayGreetingsAtStart, row++, 0, 1, 3);
    grid->addWidget(ckbStartAtLogin, row++, 0, 1, 3);
    grid->addWidget(sbtnOpenVoiceSettings, row++, 0, 1, 3, Qt::AlignLeft);
    // Column 2 takes the spare width, so the left-aligned events-list button stays next to its box
    // instead of drifting right.
    grid->setColumnStretch(2, 1);
    // The button stands beside the box it belongs to.
    QWidget::setTabOrder(ckbSaveEvents, sbtnShowEventsList);
    QWidget::setTabOrder(sbtnShowEventsList, ckbSayGreetingsAtStart);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 10);
    layout->addLayout(grid);
    layout->addStretch();
}

void PageGeneral::settingsToControls(const TSettings &settings)
{
    selectChoice(cbLang, settings.language);
    ckbUseVoiceFeedback->setChecked(settings.voiceFeedback);
    ckbBalloonWhenSpecking->setChecked(settings.balloonWhileSpeaking);
    ckbSaveEvents->setChecked(settings.saveEvents);
    ckbSayGreetingsAtStart->setChecked(settings.greetingAtStart);
    // The entry may have been changed by the desktop's own tools since the window was last shown.
    ckbStartAtLogin->setChecked(Autostart::isEnabled());
}

void PageGeneral::controlsToSettings(TSettings &settings) const
{
    settings.language = choiceOf(cbLang);
    settings.voiceFeedback = ckbUseVoiceFeedback->isChecked();
    settings.balloonWhileSpeaking = ckbBalloonWhenSpecking->isChecked();
    settings.saveEvents = ckbSaveEvents->isChecked();
    settings.greetingAtStart = ckbSayGreetingsAtStart->isChecked();
}

void PageGeneral::ckbStartAtLoginClick(bool checked)
{
    // The change is applied at once, not on save; the box is then re-read from the entry rather
    // than left as clicked.
    Autostart::setEnabled(checked);
    // A folder that cannot be written leaves the box as the entry really is.
    ckbStartAtLogin->setChecked(Autostart::isEnabled());
}
