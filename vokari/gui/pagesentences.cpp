#include "pagesentences.h"

#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PageSentences::PageSentences(QWidget *parent)
    : QWidget(parent)
{
    UpDownSentence = createUpDown(u"UpDownSentence"_s, u"edSentenceTime"_s, 1, 60, 1, this);
    ckbShuffleSentence = createCheckBox(u"ckbShuffleSentence"_s, u"무작위로 읽기"_s, this);
    ckbRepeatSentence = createCheckBox(u"ckbRepeatSentence"_s, u"반복하기"_s, this);
    ckbPopupSentence = createCheckBox(u"ckbPopupSentence"_s, u"메세지창 보기"_s, this);
    cbPopupPosition = createDropDown(u"cbPopupPosition"_s,
                                     {u"왼쪽-위"_s, u"왼쪽-중간"_s, u"왼쪽-아래"_s, u"가운데-위"_s, u"화면 중앙"_s,
                                      u"가운데-아래"_s, u"오른쪽-위"_s, u"오른쪽-중간"_s, u"오른쪽-아래"_s},
                                     this);
    listArea = new QWidget(this);
    listArea->setObjectName(u"sentenceListArea"_s);
    listArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);

    auto *options = new QHBoxLayout;
    UpDownSentence->setMinimumWidth(56);
    options->addWidget(UpDownSentence);
    options->addWidget(createLabel(u"분 마다 문장을 읽습니다."_s, this));
    options->addSpacing(16);
    options->addWidget(ckbShuffleSentence);
    options->addWidget(ckbRepeatSentence);
    options->addSpacing(16);
    options->addWidget(ckbPopupSentence);
    options->addWidget(cbPopupPosition);
    options->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 8);
    layout->addLayout(options);
    layout->addWidget(listArea, 1);

    connect(ckbShuffleSentence, &QCheckBox::clicked, this, &PageSentences::ckbShuffleSentenceClick);
}

void PageSentences::settingsToControls(const TSettings &settings)
{
    UpDownSentence->setValue(settings.sentenceEveryMinutes);
    ckbShuffleSentence->setChecked(settings.shuffleSentences);
    ckbRepeatSentence->setChecked(settings.repeatSentences);
    ckbRepeatSentence->setEnabled(!settings.shuffleSentences);
    ckbPopupSentence->setChecked(settings.popupSentence);
    selectChoice(cbPopupPosition, settings.popupPosition);
}

void PageSentences::controlsToSettings(TSettings &settings) const
{
    settings.sentenceEveryMinutes = UpDownSentence->value();
    settings.shuffleSentences = ckbShuffleSentence->isChecked();
    settings.repeatSentences = ckbRepeatSentence->isChecked();
    settings.popupSentence = ckbPopupSentence->isChecked();
    settings.popupPosition = choiceOf(cbPopupPosition);
}

// Random order never reaches an end, so it always repeats.
void PageSentences::ckbShuffleSentenceClick()
{
    const bool shuffle = ckbShuffleSentence->isChecked();
    ckbRepeatSentence->setChecked(shuffle);
    ckbRepeatSentence->setEnabled(!shuffle);
}
