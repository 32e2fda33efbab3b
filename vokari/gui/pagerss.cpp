#include "pagerss.h"

#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PageRSS::PageRSS(QWidget *parent)
    : QWidget(parent)
{
    UpDownRSS = createUpDown(u"UpDownRSS"_s, u"edRSSEveryMin"_s, 10, 180, 10, this);
    // Only the arrows change the interval, so it stays on the steps of ten.
    if (auto *edit = UpDownRSS->findChild<QLineEdit *>())
        edit->setReadOnly(true);
    cbRSSArticleList = createDropDown(u"cbRSSArticleList"_s, {u"새 글만"_s, u"목록에 있는 글 전체를"_s}, this);
    cbRSSReadMode = createDropDown(u"cbRSSReadMode"_s,
                                   {u"<읽지 않기>"_s, u"제목만 읽기"_s, u"내용만 읽기"_s, u"제목과 내용 모두 읽기"_s},
                                   this);
    ckbRSSReadGuide = createCheckBox(u"ckbRSSReadGuide"_s, u"안내말 포함하여"_s, this);
    ckbKeywordsRSSOnly = createCheckBox(u"ckbKeywordsRSSOnly"_s, u"관심어로 검색한 기사만 가져오기"_s, this);
    edKeywordsRSS = createEdit(u"edKeywordsRSS"_s, 80, this);
    edKeywordsRSS->setToolTip(u"키워드는 쉼표(,)로 구분합니다"_s);
    listArea = new QWidget(this);
    listArea->setObjectName(u"rssListArea"_s);
    listArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);

    auto *reading = new QHBoxLayout;
    UpDownRSS->setMinimumWidth(64);
    reading->addWidget(UpDownRSS);
    reading->addWidget(createLabel(u"분마다"_s, this));
    reading->addSpacing(8);
    reading->addWidget(cbRSSArticleList);
    reading->addWidget(cbRSSReadMode);
    reading->addSpacing(8);
    reading->addWidget(ckbRSSReadGuide);
    reading->addStretch();

    auto *keywords = new QHBoxLayout;
    keywords->addWidget(ckbKeywordsRSSOnly);
    keywords->addWidget(edKeywordsRSS, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 8);
    layout->addLayout(reading);
    layout->addLayout(keywords);
    layout->addWidget(listArea, 1);

    connect(ckbKeywordsRSSOnly, &QCheckBox::clicked, this, &PageRSS::ckbKeywordsRSSOnlyClick);
}

void PageRSS::settingsToControls(const TSettings &settings)
{
    UpDownRSS->setValue(settings.rssEveryMinutes);
    selectChoice(cbRSSArticleList, settings.rssArticleChoice);
    selectChoice(cbRSSReadMode, settings.rssReadMode);
    ckbKeywordsRSSOnly->setChecked(settings.rssKeywordsOnly);
    edKeywordsRSS->setText(settings.rssKeywords);
    ckbRSSReadGuide->setChecked(settings.rssReadGuide);
    ckbKeywordsRSSOnlyClick();
}

void PageRSS::controlsToSettings(TSettings &settings) const
{
    settings.rssEveryMinutes = UpDownRSS->value();
    settings.rssArticleChoice = choiceOf(cbRSSArticleList);
    settings.rssReadMode = choiceOf(cbRSSReadMode);
    settings.rssKeywordsOnly = ckbKeywordsRSSOnly->isChecked();
    settings.rssKeywords = trimmedText(edKeywordsRSS);
    settings.rssReadGuide = ckbRSSReadGuide->isChecked();
}

void PageRSS::ckbKeywordsRSSOnlyClick()
{
    edKeywordsRSS->setEnabled(ckbKeywordsRSSOnly->isChecked());
}
