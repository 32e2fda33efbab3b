/*
 * Builds the sentence-reading page: interval, random order, repeat and popup options on top, and
 * below them an entry box with add, modify, delete and import buttons over the sentence list with
 * up and down buttons and a context menu. attach supplies the SentenceList model, the Dialogs and
 * the line editor; setSentenceFiles supplies the folder and chooser for imports. The list handlers
 * use the model and dialogs without null checks, so attach has to come first. Shuffle and repeat
 * are tied: random order forces repeat on and greys it.
 */
#include "pagesentences.h"

#include "sentencefile.h"
#include "textlines.h"

#include "dialogs.h"
#include "dropdownlabel.h"
#include "rowlistcontrols.h"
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
    labelDropDown(cbPopupPosition, u"메세지창 위치"_s);
    // createListArea builds the area together with the list's controls and member pointers, so it
    // runs before the layout adds the area.
    listArea = createListArea();

    auto *options = new QHBoxLayout;
    UpDownSentence->setMinimumWidth(56);
    options->addWidget(UpDownSentence);
    options->addWidget(createLabelFor(u"분 마다 문장을 읽습니다."_s, UpDownSentence, this));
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

    // Connected to clicked, which setChecked does not emit, so settingsToControls sets the repeat
    // box's state on its own.
    connect(ckbShuffleSentence, &QCheckBox::clicked, this, &PageSentences::ckbShuffleSentenceClick);
}

QWidget *PageSentences::createListArea()
{
    auto *area = new QWidget(this);
    area->setObjectName(u"sentenceListArea"_s);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    edNewSentence = createEdit(u"edNewSentence"_s, 0, area);
    edNewSentence->setAccessibleName(u"새 문장"_s);
    sbtnAddNew = createSpeedButton(u"sbtnAddNew"_s, u"추가"_s, QString(), area);
    sbtnModify = createSpeedButton(u"sbtnModify"_s, u"수정"_s, QString(), area);
    sbtnDelete = createSpeedButton(u"sbtnDelete"_s, u"삭제"_s, QString(), area);
    sbtnOpenSentenceFile = createSpeedButton(u"sbtnOpenSentenceFile"_s, u" 문장 파일"_s, QString(), area);
    sbtnOpenSentenceFile->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    sbtnOpenSentenceFile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton3 = createArrowButton(u"SpeedButton3"_s, Qt::UpArrow, area);
    SpeedButton4 = createArrowButton(u"SpeedButton4"_s, Qt::DownArrow, area);

    ListViewSentence = createRowListView(u"ListViewSentence"_s, u"문장 목록"_s, area);
    // Enter in the list opens the editor for the selected sentence, as a double click and the
    // menu's modify action do.
    onEnterKey(ListViewSentence, [this] { sbtnModifyClick(); });

    const RowListMenu menu =
        createRowListMenu(ListViewSentence, u"pmSentence"_s, u"N10"_s, u"N11"_s, u"pmEmptySentenceList"_s, this);
    pmSentence = menu.menu;

    auto *entry = new QHBoxLayout;
    entry->addWidget(edNewSentence, 1);
    entry->addWidget(sbtnAddNew);
    entry->addWidget(sbtnModify);
    entry->addWidget(sbtnDelete);
    entry->addSpacing(12);
    entry->addWidget(sbtnOpenSentenceFile);

    QHBoxLayout *list = listWithArrows(ListViewSentence, SpeedButton3, SpeedButton4);

    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(entry);
    layout->addLayout(list, 1);

    connect(sbtnAddNew, &QToolButton::clicked, this, &PageSentences::sbtnAddNewClick);
    // Return in the entry box adds the sentence, the same as the add button.
    connect(edNewSentence, &QLineEdit::returnPressed, this, &PageSentences::sbtnAddNewClick);
    connect(sbtnModify, &QToolButton::clicked, this, &PageSentences::sbtnModifyClick);
    connect(menu.modify, &QAction::triggered, this, &PageSentences::sbtnModifyClick);
    connect(ListViewSentence, &QTreeView::doubleClicked, this, &PageSentences::sbtnModifyClick);
    connect(sbtnDelete, &QToolButton::clicked, this, &PageSentences::sbtnDeleteClick);
    connect(menu.remove, &QAction::triggered, this, &PageSentences::sbtnDeleteClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &PageSentences::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &PageSentences::SpeedButton4Click);
    connect(menu.empty, &QAction::triggered, this, &PageSentences::pmEmptySentenceListClick);
    connect(sbtnOpenSentenceFile, &QToolButton::clicked, this, &PageSentences::sbtnOpenSentenceFileClick);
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
    return ::selectedRow(ListViewSentence);
}

void PageSentences::selectRow(int row)
{
    ::selectRow(ListViewSentence, row);
}

void PageSentences::sbtnAddNewClick()
{
    // Blanks are trimmed first, so a box holding only spaces counts as empty: the message is
    // shown, nothing is added and the box keeps its text.
    const QString text = trimBlanks(edNewSentence->text());
    if (text.isEmpty()) {
        m_dialogs->message(u"문장을 입력하세요!"_s);
        return;
    }
    m_list->append(text);
    // The box is cleared only after a sentence was added, ready for the next one.
    edNewSentence->clear();
}

void PageSentences::sbtnModifyClick()
{
    const int row = selectedRow();
    // Without a selection selectedRow gives -1 and nothing happens.
    if (row < 0)
        return;
    // The editor gets the current sentence and returns nothing when cancelled; only an accepted
    // text replaces the row.
    if (const std::optional<QString> text = m_editLine(m_list->sentence(row)))
        m_list->setSentence(row, *text);
}

void PageSentences::sbtnDeleteClick()
{
    deleteSelectedRow(ListViewSentence, *m_list, *m_dialogs, u"삭제할 문장을 선택하세요!"_s);
}

void PageSentences::SpeedButton3Click()
{
    moveSelectedRow(ListViewSentence, *m_list, -1);
}

void PageSentences::SpeedButton4Click()
{
    moveSelectedRow(ListViewSentence, *m_list, +1);
}

void PageSentences::pmEmptySentenceListClick()
{
    emptyAfterQuestion(*m_list, *m_dialogs, u"<문장 읽기> 목록을 비우시겠습니까?"_s);
}

void PageSentences::setSentenceFiles(const QString &dataFolder, FileChooser chooseFile)
{
    m_dataFolder = dataFolder;
    m_chooseFile = std::move(chooseFile);
}

// The import replaces the list in the window only; text.lst follows at the next "설정 저장".
void PageSentences::sbtnOpenSentenceFileClick()
{
    // The import needs both attach and setSentenceFiles; until both have run, the click does
    // nothing.
    if (!m_list || !m_chooseFile)
        return;
    const QString path = m_chooseFile(m_dataFolder, u"문장 파일 (*.vksf)"_s);
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return;
    if (!m_dialogs->question(u"지금 이 문장 파일을 불러 올까요?"_s, u"확인"_s, Dialogs::Icon::Information))
        return;
    // The list is emptied before the file is read, so after a read error it stays empty and only
    // the error message is shown.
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
    // Same rule as ckbShuffleSentenceClick, but the stored repeat value is shown as it is rather
    // than forced to match shuffle.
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
    // Repeat follows shuffle both ways: turning shuffle on checks and greys repeat, and turning it
    // off unchecks repeat and enables it again.
    ckbRepeatSentence->setChecked(shuffle);
    ckbRepeatSentence->setEnabled(!shuffle);
}
