/*
 * Builds the "special features" settings page, with one group for reading the clipboard aloud and
 * one for the scheduled power-off time (AM/PM, hour, minute). The constructor creates the six
 * public controls first and then places them in the two group boxes. settingsToControls copies
 * TSettings fields into the controls and controlsToSettings copies the same fields back, so a
 * field added to one of the two methods has to be added to the other as well.
 */
#include "pagespecial.h"

#include "dropdownlabel.h"
#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PageSpecial::PageSpecial(QWidget *parent)
    : QWidget(parent)
{
    // The controls are made with the page as parent; adding them later to a layout installed on a
    // group box reparents them to that box.
    UpDownEverySecondSayFromClipboard = createUpDown(u"UpDownEverySecondSayFromClipboard"_s,
                                                     u"edEverySecondSayFromClipboard"_s, 1, 30, 1, this);
    ckbUseProtocolSayFromClipboard = createCheckBox(u"ckbUseProtocolSayFromClipboard"_s, u"프로토콜 사용"_s, this);
    ckbUseVoiceCommandSayFromClipboard =
        createCheckBox(u"ckbUseVoiceCommandSayFromClipboard"_s, u"음성 명령으로 사용"_s, this);
    cbAMPMShutdown = createDropDown(u"cbAMPMShutdown"_s, {u"오전"_s, u"오후"_s}, this);
    labelDropDown(cbAMPMShutdown, u"컴퓨터를 끄는 시각, 오전 또는 오후"_s);
    UpDownShutDownHour = createUpDown(u"UpDownShutDownHour"_s, u"edHourShutdown"_s, 1, 12, 1, this);
    UpDownShutDownMin = createUpDown(u"UpDownShutDownMin"_s, u"edMinShutdown"_s, 0, 55, 5, this);

    auto *clipboardGroup = new QGroupBox(u"클립보드 TTS mode"_s, this);
    auto *interval = new QHBoxLayout;
    // The box keeps at least 56 pixels, and the stretch at the row's end takes any extra width so
    // the box does not grow.
    UpDownEverySecondSayFromClipboard->setMinimumWidth(56);
    interval->addWidget(UpDownEverySecondSayFromClipboard);
    // The caption comes after the box and is tied to it, so the row reads as one sentence: "<N>
    // seconds ... reads the clipboard".
    interval->addWidget(createLabelFor(u"초마다 클립보드의 텍스트를 읽습니다."_s, UpDownEverySecondSayFromClipboard, clipboardGroup));
    interval->addStretch();
    auto *options = new QHBoxLayout;
    options->addWidget(ckbUseProtocolSayFromClipboard);
    options->addSpacing(16);
    options->addWidget(ckbUseVoiceCommandSayFromClipboard);
    options->addStretch();
    auto *note =
        createLabel(u"(이 기능을 사용할 때는 클립보드의 내용을 다른 프로그램에서 사용할 수 없습니다.)"_s, clipboardGroup);
    // Gray marks the note as a remark and not as a control.
    note->setStyleSheet(u"color: gray"_s);
    // Constructing the layout with the group as parent installs it on the group, so widgets added
    // through it belong to the group box.
    auto *clipboardLayout = new QVBoxLayout(clipboardGroup);
    clipboardLayout->setSpacing(8);
    clipboardLayout->addLayout(interval);
    clipboardLayout->addLayout(options);
    clipboardLayout->addWidget(note);

    auto *shutdownGroup = new QGroupBox(u"컴퓨터 끄기 예약"_s, this);
    auto *shutdown = new QHBoxLayout(shutdownGroup);
    UpDownShutDownHour->setMinimumWidth(52);
    UpDownShutDownMin->setMinimumWidth(52);
    shutdown->addWidget(cbAMPMShutdown);
    shutdown->addWidget(UpDownShutDownHour);
    shutdown->addWidget(createLabel(u"시"_s, shutdownGroup));
    shutdown->addWidget(UpDownShutDownMin);
    shutdown->addWidget(createLabelFor(u"분에 자동으로 컴퓨터를 끕니다."_s, UpDownShutDownMin, shutdownGroup));
    // The captions "시" and "분에 …" follow the boxes; alone they would not say what the hour is for.
    nameUpDown(UpDownShutDownHour, u"컴퓨터를 끄는 시각, 시"_s);
    shutdown->addStretch();

    // The stretch at the bottom keeps both groups at the top of the page when the page is taller
    // than their contents.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 10);
    layout->setSpacing(14);
    layout->addWidget(clipboardGroup);
    layout->addWidget(shutdownGroup);
    layout->addStretch();
}

void PageSpecial::settingsToControls(const TSettings &settings)
{
    // QSpinBox::setValue clamps to the box's range, so a stored number outside the range appears
    // clamped and is saved that way by the next controlsToSettings.
    UpDownEverySecondSayFromClipboard->setValue(settings.clipboardEverySeconds);
    ckbUseProtocolSayFromClipboard->setChecked(settings.clipboardUseProtocol);
    ckbUseVoiceCommandSayFromClipboard->setChecked(settings.clipboardVoiceCommand);
    selectChoice(cbAMPMShutdown, settings.shutdownAmPm);
    UpDownShutDownHour->setValue(settings.shutdownHour);
    UpDownShutDownMin->setValue(settings.shutdownMinute);
}

void PageSpecial::controlsToSettings(TSettings &settings) const
{
    // Reads back the same fields that settingsToControls fills, in the same order.
    settings.clipboardEverySeconds = UpDownEverySecondSayFromClipboard->value();
    settings.clipboardUseProtocol = ckbUseProtocolSayFromClipboard->isChecked();
    settings.clipboardVoiceCommand = ckbUseVoiceCommandSayFromClipboard->isChecked();
    settings.shutdownAmPm = choiceOf(cbAMPMShutdown);
    settings.shutdownHour = UpDownShutDownHour->value();
    settings.shutdownMinute = UpDownShutDownMin->value();
}
