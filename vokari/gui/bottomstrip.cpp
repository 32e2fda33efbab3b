/*
 * Builds the strip of global switches under the settings pages and copies them to and from a
 * TSettings record. The layout has four titled groups side by side, with the start-with-functions
 * checkbox and the save button beneath. Each switch maps to one settings field. controlsToSettings
 * also rewrites clipboardTTSCopy from the clipboard switch.
 */
#include "bottomstrip.h"

#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BottomStrip::BottomStrip(QWidget *parent)
    : QWidget(parent)
{
    ckbTimeAlarm = createCheckBox(u"ckbTimeAlarm"_s, u"시간 알림"_s, this);
    ckbSponserTimer = createCheckBox(u"ckbSponserTimer"_s, u"시보 알림"_s, this);
    // The list entries have a fixed order; selectChoice and choiceOf convert between this list and
    // settings.userFunction.
    cbUserFunctionType = createDropDown(u"cbUserFunctionType"_s,
                                        {u"<사용 안함>"_s, u"문장 읽기"_s, u"일정"_s, u"MP3 멘트"_s, u"RSS"_s}, this);
    ckbClipboardTTSmode = createCheckBox(u"ckbClipboardTTSmode"_s, u"클립보드 TTS mode"_s, this);
    ckbAppMessageMode = createCheckBox(u"ckbAppMessageMode"_s, u"어플리케이션 수신 mode"_s, this);
    ckbServerMode = createCheckBox(u"ckbServerMode"_s, u"네트워크 수신 mode"_s, this);
    ckbTossMode = createCheckBox(u"ckbTossMode"_s, u"네트워크 전달 mode"_s, this);
    ckbShutdown = createCheckBox(u"ckbShutdown"_s, u"컴퓨터 끄기 예약 "_s, this);
    ckbStartWithFunctions =
        createCheckBox(u"ckbStartWithFunctions"_s, u"프로그램 시작할 때 선택한 기능 시작하기"_s, this);
    btnSaveCfg = new QPushButton(u"설정 저장"_s, this);
    btnSaveCfg->setObjectName(u"btnSaveCfg"_s);
    btnSaveCfg->setMinimumSize(110, 28);

    auto *timeGroup = new QGroupBox(u"시간 알림 기능"_s, this);
    auto *timeLayout = new QVBoxLayout(timeGroup);
    timeLayout->addWidget(ckbTimeAlarm);
    timeLayout->addWidget(ckbSponserTimer);

    auto *userGroup = new QGroupBox(u"사용자 기능"_s, this);
    auto *userLayout = new QVBoxLayout(userGroup);
    userLayout->addWidget(cbUserFunctionType);
    userLayout->addStretch();

    auto *messageGroup = new QGroupBox(u"메세지 수신 / 전달 기능"_s, this);
    auto *messageLayout = new QGridLayout(messageGroup);
    messageLayout->addWidget(ckbClipboardTTSmode, 0, 0);
    messageLayout->addWidget(ckbAppMessageMode, 0, 1);
    messageLayout->addWidget(ckbServerMode, 1, 0);
    messageLayout->addWidget(ckbTossMode, 1, 1);

    auto *specialGroup = new QGroupBox(u"특수 기능"_s, this);
    auto *specialLayout = new QVBoxLayout(specialGroup);
    specialLayout->addWidget(ckbShutdown);
    specialLayout->addStretch();

    auto *groups = new QHBoxLayout;
    groups->setSpacing(6);
    groups->addWidget(timeGroup);
    groups->addWidget(userGroup);
    // Stretch factor 1 gives the spare width to the messaging group, the only one laid out as a
    // two-by-two grid; the other groups keep their natural width.
    groups->addWidget(messageGroup, 1);
    groups->addWidget(specialGroup);

    auto *save = new QHBoxLayout;
    save->addWidget(ckbStartWithFunctions);
    save->addStretch();
    save->addWidget(btnSaveCfg);

    auto *layout = new QVBoxLayout(this);
    // No margins, so the strip adds no border of its own inside the layout that holds it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(groups);
    layout->addLayout(save);
}

void BottomStrip::settingsToControls(const TSettings &settings)
{
    ckbStartWithFunctions->setChecked(settings.startWithFunctions);
    ckbClipboardTTSmode->setChecked(settings.clipboardTTS);
    ckbTimeAlarm->setChecked(settings.timeAnnouncement);
    ckbSponserTimer->setChecked(settings.sponsorSignal);
    selectChoice(cbUserFunctionType, settings.userFunction);
    ckbAppMessageMode->setChecked(settings.appMessageMode);
    ckbServerMode->setChecked(settings.serverMode);
    ckbTossMode->setChecked(settings.relayMode);
    ckbShutdown->setChecked(settings.shutdownScheduled);
}

void BottomStrip::controlsToSettings(TSettings &settings) const
{
    // This writes only the fields the strip shows and leaves the rest of the record as it was, so
    // the caller can pass a record the pages have already filled.
    settings.startWithFunctions = ckbStartWithFunctions->isChecked();
    settings.clipboardTTS = ckbClipboardTTSmode->isChecked();
    // The copy always follows the checkbox here; the strip has no separate control for it.
    settings.clipboardTTSCopy = settings.clipboardTTS;
    settings.timeAnnouncement = ckbTimeAlarm->isChecked();
    settings.sponsorSignal = ckbSponserTimer->isChecked();
    settings.userFunction = choiceOf(cbUserFunctionType);
    settings.appMessageMode = ckbAppMessageMode->isChecked();
    settings.serverMode = ckbServerMode->isChecked();
    settings.relayMode = ckbTossMode->isChecked();
    settings.shutdownScheduled = ckbShutdown->isChecked();
}
