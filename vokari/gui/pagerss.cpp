/*
 * Builds the RSS page: the fetch interval, which articles are read and how, the keyword filter,
 * and an area with the feed addresses and the article list that stays empty until attach hands
 * over an RssReader. After attach the article view shows the reader's article model, and the three
 * buttons call the reader's slots directly. The address memo mirrors the reader's address lines
 * both ways: loads come in through showAddressLines, typing goes out through mmRSSListChange, and
 * m_showingLines keeps one from feeding the other. settingsToControls and controlsToSettings copy
 * the plain options to and from TSettings.
 */
#include "pagerss.h"

#include "dropdownlabel.h"
#include "rssarticlelist.h"
#include "rssreader.h"
#include "rowlistcontrols.h"
#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>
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
    labelDropDown(cbRSSArticleList, u"읽을 RSS 글"_s);
    labelDropDown(cbRSSReadMode, u"RSS 읽기 방법"_s);
    ckbRSSReadGuide = createCheckBox(u"ckbRSSReadGuide"_s, u"안내말 포함하여"_s, this);
    ckbKeywordsRSSOnly = createCheckBox(u"ckbKeywordsRSSOnly"_s, u"관심어로 검색한 기사만 가져오기"_s, this);
    edKeywordsRSS = createEdit(u"edKeywordsRSS"_s, 80, this);
    edKeywordsRSS->setToolTip(u"키워드는 쉼표(,)로 구분합니다"_s);
    edKeywordsRSS->setAccessibleName(u"관심어"_s);
    // createListArea sets listArea and every control inside it, so it has to run before the layout
    // below adds listArea.
    createListArea();

    auto *reading = new QHBoxLayout;
    UpDownRSS->setMinimumWidth(64);
    reading->addWidget(UpDownRSS);
    // "분마다" alone would not say what comes every so many minutes.
    nameUpDown(UpDownRSS, u"RSS를 읽는 간격, 분마다"_s);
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

    // Connected to clicked, which Qt emits for user clicks and not for setChecked, so
    // settingsToControls calls the handler itself after loading the check box.
    connect(ckbKeywordsRSSOnly, &QCheckBox::clicked, this, &PageRSS::ckbKeywordsRSSOnlyClick);
}

void PageRSS::createListArea()
{
    listArea = new QWidget(this);
    listArea->setObjectName(u"rssListArea"_s);
    listArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    mmRSSList = new QPlainTextEdit(listArea);
    mmRSSList->setObjectName(u"mmRSSList"_s);
    mmRSSList->setToolTip(u"// 로 시작하는 주소는 무시합니다. (주석 기능)"_s);
    mmRSSList->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmRSSList->setFixedHeight(64);
    SpeedButton7 = createSpeedButton(u"SpeedButton7"_s, u"주소 모음"_s, QString(), listArea);
    sbtnBrowseRSS = createSpeedButton(u"sbtnBrowseRSS"_s, u"아래 RSS 기사를 브라우저로 모아 보기"_s, QString(), listArea);
    sbEmptyArticleList = createSpeedButton(u"sbEmptyArticleList"_s, u"아래 RSS 기사 목록 비우기"_s, QString(), listArea);

    ListViewRSS = createRowListView(u"ListViewRSS"_s, u"RSS 기사 목록"_s, listArea);

    // The menu pops up over the article list only, and both of its actions work on the selected
    // row through selectedRow, not on the row under the cursor.
    pmRSS = new QMenu(this);
    pmRSS->setObjectName(u"pmRSS"_s);
    QAction *remove = pmRSS->addAction(u"삭제"_s);
    remove->setObjectName(u"N26"_s);
    QAction *open = pmRSS->addAction(u"이 기사 보기"_s);
    open->setObjectName(u"N29"_s);

    auto *addressSide = new QVBoxLayout;
    addressSide->addWidget(createLabelFor(u"RSS 주소"_s, mmRSSList, listArea));
    addressSide->addWidget(SpeedButton7);
    addressSide->addStretch();
    auto *addresses = new QHBoxLayout;
    addresses->addLayout(addressSide);
    addresses->addWidget(mmRSSList, 1);
    auto *articleHead = new QHBoxLayout;
    articleHead->addWidget(sbtnBrowseRSS);
    articleHead->addStretch();
    articleHead->addWidget(sbEmptyArticleList);

    auto *layout = new QVBoxLayout(listArea);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(addresses);
    layout->addLayout(articleHead);
    layout->addWidget(ListViewRSS, 1);
    // The button stands left of the addresses, under their caption.
    QWidget::setTabOrder(SpeedButton7, mmRSSList);
    QWidget::setTabOrder(mmRSSList, sbtnBrowseRSS);

    connect(mmRSSList, &QPlainTextEdit::textChanged, this, &PageRSS::mmRSSListChange);
    connect(remove, &QAction::triggered, this, &PageRSS::N26Click);
    connect(open, &QAction::triggered, this, &PageRSS::N29Click);
    // For a scroll area the requested position is in viewport coordinates, so it is mapped from
    // the viewport, not from the view itself.
    connect(ListViewRSS, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmRSS->popup(ListViewRSS->viewport()->mapToGlobal(at)); });
}

void PageRSS::attach(RssReader &reader)
{
    // m_reader stays null until here; the memo handler and both menu actions test it and do
    // nothing before attach.
    m_reader = &reader;
    ListViewRSS->setModel(&reader.articles());
    ListViewRSS->header()->setStretchLastSection(false);
    // The loop reads one width per column up to RssArticleList::ColumnCount, so this array needs
    // at least that many entries.
    const int widths[] = {30, 300, 100, 40, 160};
    for (int column = 0; column < RssArticleList::ColumnCount; ++column)
        ListViewRSS->setColumnWidth(column, widths[column]);
    connect(&reader, &RssReader::addressLinesLoaded, this, &PageRSS::showAddressLines);
    connect(SpeedButton7, &QToolButton::clicked, &reader, &RssReader::SpeedButton7Click);
    connect(sbtnBrowseRSS, &QToolButton::clicked, &reader, &RssReader::BuildRSSPage);
    connect(sbEmptyArticleList, &QToolButton::clicked, &reader, &RssReader::sbEmptyArticleListClick);
    // The signal covers later loads only; this call fills the memo with the lines the reader
    // already holds.
    showAddressLines();
}

void PageRSS::showAddressLines()
{
    // setPlainText emits textChanged, which would run mmRSSListChange and hand the same lines
    // straight back to the reader; the flag makes that handler return at once.
    m_showingLines = true;
    const QStringList &lines = m_reader->addressLines();
    mmRSSList->setPlainText(lines.join(u'\n'));
    m_showingLines = false;
}

// The memo's lines as a memo counts them: a line end at the very end opens no further line.
void PageRSS::mmRSSListChange()
{
    if (m_showingLines || !m_reader)
        return;
    QString text = mmRSSList->toPlainText();
    // An empty memo gives no lines at all, where split would give one empty line.
    if (text.isEmpty()) {
        m_reader->setAddressLines({});
        return;
    }
    // Example: the text a, line end, b, line end is chopped to a, line end, b and splits into the
    // two lines a and b; a memo holding only a single line end becomes empty here and splits into
    // one empty line.
    if (text.endsWith(u'\n'))
        text.chop(1);
    m_reader->setAddressLines(text.split(u'\n'));
}

int PageRSS::selectedRow() const
{
    return ::selectedRow(ListViewRSS);
}

void PageRSS::N26Click()
{
    // selectedRow gives -1 without a selection, and that value is passed on to the reader
    // unchanged, as in N29Click.
    if (m_reader)
        m_reader->deleteArticle(selectedRow());
}

void PageRSS::N29Click()
{
    if (m_reader)
        m_reader->openArticle(selectedRow());
}

void PageRSS::settingsToControls(const TSettings &settings)
{
    UpDownRSS->setValue(settings.rssEveryMinutes);
    selectChoice(cbRSSArticleList, settings.rssArticleChoice);
    selectChoice(cbRSSReadMode, settings.rssReadMode);
    ckbKeywordsRSSOnly->setChecked(settings.rssKeywordsOnly);
    edKeywordsRSS->setText(settings.rssKeywords);
    ckbRSSReadGuide->setChecked(settings.rssReadGuide);
    // The setChecked above emits no clicked signal, so the keyword box's enabled state is set here
    // from the loaded value.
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
