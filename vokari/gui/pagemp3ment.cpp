#include "pagemp3ment.h"

#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PageMP3Ment::PageMP3Ment(QWidget *parent)
    : QWidget(parent)
{
    UpDownStartMP3MentAfter =
        createUpDown(u"UpDownStartMP3MentAfter"_s, u"edStartMP3MentAfter"_s, 0, 100, 1, this);
    ckbShuffleMP3 = createCheckBox(u"ckbShuffleMP3"_s, u"무작위 재생"_s, this);
    ckbRepeatMP3 = createCheckBox(u"ckbRepeatMP3"_s, u"반복하기"_s, this);
    listArea = new QWidget(this);
    listArea->setObjectName(u"mp3MentListArea"_s);
    listArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);

    auto *options = new QHBoxLayout;
    UpDownStartMP3MentAfter->setMinimumWidth(56);
    options->addWidget(UpDownStartMP3MentAfter);
    options->addWidget(createLabel(u"분 후에 시작합니다."_s, this));
    options->addSpacing(16);
    options->addWidget(ckbShuffleMP3);
    options->addWidget(ckbRepeatMP3);
    options->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 8);
    layout->addLayout(options);
    layout->addWidget(listArea, 1);

    connect(ckbShuffleMP3, &QCheckBox::clicked, this, &PageMP3Ment::ckbShuffleMP3Click);
}

void PageMP3Ment::settingsToControls(const TSettings &settings)
{
    UpDownStartMP3MentAfter->setValue(settings.mp3MentStartAfterMinutes);
    ckbShuffleMP3->setChecked(settings.shuffleMP3);
    ckbRepeatMP3->setChecked(settings.repeatMP3);
    ckbRepeatMP3->setEnabled(!settings.shuffleMP3);
}

void PageMP3Ment::controlsToSettings(TSettings &settings) const
{
    settings.mp3MentStartAfterMinutes = UpDownStartMP3MentAfter->value();
    settings.shuffleMP3 = ckbShuffleMP3->isChecked();
    settings.repeatMP3 = ckbRepeatMP3->isChecked();
}

// Random order always repeats; leaving it keeps the repeat the user then had.
void PageMP3Ment::ckbShuffleMP3Click()
{
    if (ckbShuffleMP3->isChecked())
        ckbRepeatMP3->setChecked(true);
    ckbRepeatMP3->setEnabled(!ckbShuffleMP3->isChecked());
}
