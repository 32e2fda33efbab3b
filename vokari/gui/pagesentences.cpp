#include "pagesentences.h"

#include "sentencefile.h"
#include "textlines.h"

#include "dialogs.h"
#include "sentencelist.h"
#include "settings.h"
#include "settingscontrols.h"
#include "tavrin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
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
    listArea = createListArea();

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

namespace {

QToolButton *createSpeedButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

QWidget *PageSentences::createListArea()
{
    auto *area = new QWidget(this);
    area->setObjectName(u"sentenceListArea"_s);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    edNewSentence = new QLineEdit(area);
    edNewSentence->setObjectName(u"edNewSentence"_s);
    sbtnAddNew = createSpeedButton(u"sbtnAddNew"_s, u"추가"_s, area);
    sbtnModify = createSpeedButton(u"sbtnModify"_s, u"수정"_s, area);
    sbtnDelete = createSpeedButton(u"sbtnDelete"_s, u"삭제"_s, area);
    sbtnOpenSentenceFile = createSpeedButton(u"sbtnOpenSentenceFile"_s, u" 문장 파일"_s, area);
    sbtnOpenSentenceFile->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    sbtnOpenSentenceFile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton3 = createSpeedButton(u"SpeedButton3"_s, QString(), area);
    SpeedButton3->setArrowType(Qt::UpArrow);
    SpeedButton3->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButton4 = createSpeedButton(u"SpeedButton4"_s, QString(), area);
    SpeedButton4->setArrowType(Qt::DownArrow);
    SpeedButton4->setToolButtonStyle(Qt::ToolButtonIconOnly);

    ListViewSentence = new QTreeView(area);
    ListViewSentence->setObjectName(u"ListViewSentence"_s);
    ListViewSentence->setRootIsDecorated(false);
    ListViewSentence->setUniformRowHeights(true);
    ListViewSentence->setAllColumnsShowFocus(true);
    ListViewSentence->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewSentence->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewSentence->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewSentence->setContextMenuPolicy(Qt::CustomContextMenu);
    onEnterKey(ListViewSentence, [this] { sbtnModifyClick(); });

    pmSentence = new QMenu(this);
    pmSentence->setObjectName(u"pmSentence"_s);
    QAction *modify = pmSentence->addAction(u"수정"_s);
    modify->setObjectName(u"N10"_s);
    QAction *remove = pmSentence->addAction(u"삭제"_s);
    remove->setObjectName(u"N11"_s);
    pmSentence->addSeparator();
    QAction *empty = pmSentence->addAction(u"목록 비우기"_s);
    empty->setObjectName(u"pmEmptySentenceList"_s);

    auto *entry = new QHBoxLayout;
    entry->addWidget(edNewSentence, 1);
    entry->addWidget(sbtnAddNew);
    entry->addWidget(sbtnModify);
    entry->addWidget(sbtnDelete);
    entry->addSpacing(12);
    entry->addWidget(sbtnOpenSentenceFile);

    auto *arrows = new QVBoxLayout;
    arrows->addWidget(SpeedButton3);
    arrows->addWidget(SpeedButton4);
    arrows->addStretch();
    auto *list = new QHBoxLayout;
    list->addWidget(ListViewSentence, 1);
    list->addLayout(arrows);

    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(entry);
    layout->addLayout(list, 1);

    connect(sbtnAddNew, &QToolButton::clicked, this, &PageSentences::sbtnAddNewClick);
    connect(edNewSentence, &QLineEdit::returnPressed, this, &PageSentences::sbtnAddNewClick);
    connect(sbtnModify, &QToolButton::clicked, this, &PageSentences::sbtnModifyClick);
    connect(modify, &QAction::triggered, this, &PageSentences::sbtnModifyClick);
    connect(ListViewSentence, &QTreeView::doubleClicked, this, &PageSentences::sbtnModifyClick);
    connect(sbtnDelete, &QToolButton::clicked, this, &PageSentences::sbtnDeleteClick);
    connect(remove, &QAction::triggered, this, &PageSentences::sbtnDeleteClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &PageSentences::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &PageSentences::SpeedButton4Click);
    connect(empty, &QAction::triggered, this, &PageSentences::pmEmptySentenceListClick);
    connect(sbtnOpenSentenceFile, &QToolButton::clicked, this, &PageSentences::sbtnOpenSentenceFileClick);
    connect(ListViewSentence, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmSentence->popup(ListViewSentence->viewport()->mapToGlobal(at)); });
    return area;
}

void PageSentences::attach(SentenceList &list, Dialogs &dialogs, LineEditor editLine)
{
    m_list = &list;
    m_dialogs = &dialogs;
    m_editLine = std::move(editLine);
    ListViewSentence->setModel(&list);
    ListViewSentence->header()->setStretchLastSection(false);
    ListViewSentence->setColumnWidth(0, 48);
    ListViewSentence->setColumnWidth(1, 450);
}

int PageSentences::selectedRow() const
{
    if (!ListViewSentence->selectionModel())
        return -1;
    const QModelIndexList rows = ListViewSentence->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void PageSentences::selectRow(int row)
{
    const QModelIndex index = m_list->index(row, 0);
    ListViewSentence->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListViewSentence->setCurrentIndex(index);
}

void PageSentences::sbtnAddNewClick()
{
    const QString text = trimBlanks(edNewSentence->text());
    if (text.isEmpty()) {
        m_dialogs->message(u"문장을 입력하세요!"_s);
        return;
    }
    m_list->append(text);
    edNewSentence->clear();
}

void PageSentences::sbtnModifyClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    if (const std::optional<QString> text = m_editLine(m_list->sentence(row)))
        m_list->setSentence(row, *text);
}

void PageSentences::sbtnDeleteClick()
{
    const int row = selectedRow();
    if (row < 0) {
        m_dialogs->message(u"삭제할 문장을 선택하세요!"_s);
        return;
    }
    m_list->remove(row);
}

void PageSentences::SpeedButton3Click()
{
    const int row = selectedRow();
    if (row > 0 && m_list->swapWithNext(row - 1))
        selectRow(row - 1);
}

void PageSentences::SpeedButton4Click()
{
    const int row = selectedRow();
    if (row >= 0 && m_list->swapWithNext(row))
        selectRow(row + 1);
}

void PageSentences::pmEmptySentenceListClick()
{
    if (m_dialogs->question(u"<문장 읽기> 목록을 비우시겠습니까?"_s, u"확인"_s))
        m_list->clear();
}

void PageSentences::setSentenceFiles(const QString &dataFolder, FileChooser chooseFile)
{
    m_dataFolder = dataFolder;
    m_chooseFile = std::move(chooseFile);
}

// The import replaces the list in the window only; text.lst follows at the next "설정 저장".
void PageSentences::sbtnOpenSentenceFileClick()
{
    if (!m_list || !m_chooseFile)
        return;
    const QString path = m_chooseFile(m_dataFolder, u"문장 파일 (*.vksf)"_s);
    if (path.isEmpty())
        return;
    if (!m_dialogs->question(u"지금 이 문장 파일을 불러 올까요?"_s, u"확인"_s))
        return;
    m_list->clear();
    const TextLinesRead read = readSentenceFile(path);
    if (!read.ok) {
        m_dialogs->message(read.error, QString(), Dialogs::Icon::Error);
        return;
    }
    m_list->setSentences(read.lines);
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
