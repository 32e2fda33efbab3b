#include "pageschedule.h"

#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PageSchedule::PageSchedule(QWidget *parent)
    : QWidget(parent)
{
    ckbScheduleSound = createCheckBox(u"ckbScheduleSound"_s, u"알람 음 / 노래"_s, this);
    edAlarmMusic = createEdit(u"edAlarmMusic"_s, 250, this);
    edAlarmMusic->setToolTip(u"Wav/MP3 파일을 따로 지정하지 않으면 기본 알람음이 울립니다."_s);
    sbtnSelectAlarmMusic = createSpeedButton(u"sbtnSelectAlarmMusic"_s, u"..."_s, QString(), this);
    listArea = new QWidget(this);
    listArea->setObjectName(u"scheduleListArea"_s);
    listArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);

    auto *sound = new QHBoxLayout;
    sound->addWidget(ckbScheduleSound);
    sound->addWidget(edAlarmMusic, 1);
    sound->addWidget(sbtnSelectAlarmMusic);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 8);
    layout->addWidget(listArea, 1);
    layout->addLayout(sound);

    connect(ckbScheduleSound, &QCheckBox::clicked, this, &PageSchedule::ckbScheduleSoundClick);
    connect(sbtnSelectAlarmMusic, &QToolButton::clicked, this, &PageSchedule::sbtnSelectAlarmMusicClick);
}

void PageSchedule::settingsToControls(const TSettings &settings)
{
    ckbScheduleSound->setChecked(settings.alarmSound);
    edAlarmMusic->setText(settings.alarmMusic);
    edAlarmMusic->setEnabled(settings.alarmSound);
    sbtnSelectAlarmMusic->setEnabled(settings.alarmSound);
}

void PageSchedule::controlsToSettings(TSettings &settings) const
{
    settings.alarmSound = ckbScheduleSound->isChecked();
    settings.alarmMusic = trimmedText(edAlarmMusic);
}

void PageSchedule::ckbScheduleSoundClick()
{
    const bool own = ckbScheduleSound->isChecked();
    if (!own)
        edAlarmMusic->clear();
    edAlarmMusic->setEnabled(own);
    sbtnSelectAlarmMusic->setEnabled(own);
}

void PageSchedule::sbtnSelectAlarmMusicClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), edAlarmMusic->text(),
                                                      u"WAV and MP3 (*.wav *.mp3)"_s);
    if (!file.isEmpty())
        edAlarmMusic->setText(file);
}
