/*
 * Builds the MP3 announcement tab: a start-delay spin box, shuffle and repeat boxes, and a corner
 * list with add, edit, delete, move and empty commands. attach binds the list view to an
 * Mp3MentList model and supplies the dialogs and the corner editor. It must be called before any
 * handler runs, since they use m_list, m_dialogs or m_editCorner. The edit buttons, the context
 * menu, Enter and double-click all lead to the same handlers, which change the model through the
 * editor and the shared row-list helpers.
 */
#include "pagemp3ment.h"

#include "dialogs.h"
#include "rowlistcontrols.h"
#include "mp3mentlist.h"
#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PageMP3Ment::PageMP3Ment(QWidget *parent)
    : QWidget(parent)
{
    // The delay runs from 0 to 100 minutes in steps of 1.
    UpDownStartMP3MentAfter =
        createUpDown(u"UpDownStartMP3MentAfter"_s, u"edStartMP3MentAfter"_s, 0, 100, 1, this);
    ckbShuffleMP3 = createCheckBox(u"ckbShuffleMP3"_s, u"무작위 재생"_s, this);
    ckbRepeatMP3 = createCheckBox(u"ckbRepeatMP3"_s, u"반복하기"_s, this);
    createListArea();

    auto *options = new QHBoxLayout;
    UpDownStartMP3MentAfter->setMinimumWidth(56);
    options->addWidget(UpDownStartMP3MentAfter);
    options->addWidget(createLabelFor(u"분 후에 시작합니다."_s, UpDownStartMP3MentAfter, this));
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

void PageMP3Ment::createListArea()
{
    listArea = new QWidget(this);
    listArea->setObjectName(u"mp3MentListArea"_s);
    listArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    sbtnNewCorner = createSpeedButton(u"sbtnNewCorner"_s, u"추가"_s, QString(), listArea);
    sbtnModifyCorner = createSpeedButton(u"sbtnModifyCorner"_s, u"수정"_s, QString(), listArea);
    sbtnDeleteCorner = createSpeedButton(u"sbtnDeleteCorner"_s, u"삭제"_s, QString(), listArea);
    SpeedButton1 = createArrowButton(u"SpeedButton1"_s, Qt::UpArrow, listArea);
    SpeedButton2 = createArrowButton(u"SpeedButton2"_s, Qt::DownArrow, listArea);

    ListViewMP3Ment = createRowListView(u"ListViewMP3Ment"_s, u"MP3 멘트 목록"_s, listArea);
    // Enter on the list opens the selected corner for editing, as a double click or the edit
    // button does.
    onEnterKey(ListViewMP3Ment, [this] { sbtnModifyCornerClick(); });

    const RowListMenu menu =
        createRowListMenu(ListViewMP3Ment, u"pmMP3Ment"_s, u"N3"_s, u"N4"_s, u"pmEmptyMP3List"_s, this);
    // Only the menu is kept as a member; its edit, delete and empty actions are wired below.
    pmMP3Ment = menu.menu;

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbtnNewCorner);
    buttons->addWidget(sbtnModifyCorner);
    buttons->addWidget(sbtnDeleteCorner);

    QHBoxLayout *list = listWithArrows(ListViewMP3Ment, SpeedButton1, SpeedButton2);

    auto *layout = new QVBoxLayout(listArea);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(buttons);
    layout->addLayout(list, 1);

    connect(sbtnNewCorner, &QToolButton::clicked, this, &PageMP3Ment::sbtnNewCornerClick);
    connect(sbtnModifyCorner, &QToolButton::clicked, this, &PageMP3Ment::sbtnModifyCornerClick);
    connect(menu.modify, &QAction::triggered, this, &PageMP3Ment::sbtnModifyCornerClick);
    connect(ListViewMP3Ment, &QTreeView::doubleClicked, this, &PageMP3Ment::sbtnModifyCornerClick);
    connect(sbtnDeleteCorner, &QToolButton::clicked, this, &PageMP3Ment::sbtnDeleteCornerClick);
    connect(menu.remove, &QAction::triggered, this, &PageMP3Ment::sbtnDeleteCornerClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &PageMP3Ment::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &PageMP3Ment::SpeedButton2Click);
    connect(menu.empty, &QAction::triggered, this, &PageMP3Ment::pmEmptyMP3ListClick);
}

void PageMP3Ment::attach(Mp3MentList &list, Dialogs &dialogs, CornerEditor editCorner)
{
    m_list = &list;
    m_dialogs = &dialogs;
    m_editCorner = std::move(editCorner);
    ListViewMP3Ment->setModel(&list);
    ListViewMP3Ment->header()->setStretchLastSection(true);
    // Column widths are set after the model so the header has the model's columns; the last column
    // stretches to the remaining width.
    ListViewMP3Ment->setColumnWidth(Mp3MentList::Number, 48);
    ListViewMP3Ment->setColumnWidth(Mp3MentList::Path, 270);
    ListViewMP3Ment->setColumnWidth(Mp3MentList::Text, 200);
}

int PageMP3Ment::selectedRow() const
{
    return ::selectedRow(ListViewMP3Ment);
}

void PageMP3Ment::selectRow(int row)
{
    ::selectRow(ListViewMP3Ment, row);
}

void PageMP3Ment::sbtnNewCornerClick()
{
    // nullopt asks the editor for a new corner; the list grows only when the editor returns one,
    // so cancelling changes nothing.
    if (const auto corner = m_editCorner(std::nullopt))
        m_list->append(*corner);
}

void PageMP3Ment::sbtnModifyCornerClick()
{
    const int row = selectedRow();
    // Without a selected row nothing happens; otherwise the editor starts from that row's corner
    // and its result replaces the same row.
    if (row < 0)
        return;
    if (const auto corner = m_editCorner(m_list->corner(row)))
        m_list->setCorner(row, *corner);
}

void PageMP3Ment::sbtnDeleteCornerClick()
{
    deleteSelectedRow(ListViewMP3Ment, *m_list, *m_dialogs, u"삭제할 코너를 선택하세요!"_s);
}

void PageMP3Ment::SpeedButton1Click()
{
    // -1 moves the selected row one place up; SpeedButton2Click passes +1 for one place down.
    moveSelectedRow(ListViewMP3Ment, *m_list, -1);
}

void PageMP3Ment::SpeedButton2Click()
{
    moveSelectedRow(ListViewMP3Ment, *m_list, +1);
}

void PageMP3Ment::pmEmptyMP3ListClick()
{
    emptyAfterQuestion(*m_list, *m_dialogs, u"<MP3 멘트> 목록을 비우시겠습니까?"_s);
}

void PageMP3Ment::settingsToControls(const TSettings &settings)
{
    UpDownStartMP3MentAfter->setValue(settings.mp3MentStartAfterMinutes);
    ckbShuffleMP3->setChecked(settings.shuffleMP3);
    ckbRepeatMP3->setChecked(settings.repeatMP3);
    // Repeat is greyed while shuffle is on, the same rule ckbShuffleMP3Click keeps, because
    // setChecked here emits no clicked to run that handler.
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
    // For example, with repeat off, turning shuffle on gives repeat on and greyed; turning shuffle
    // off again leaves repeat on but editable.
    if (ckbShuffleMP3->isChecked())
        ckbRepeatMP3->setChecked(true);
    ckbRepeatMP3->setEnabled(!ckbShuffleMP3->isChecked());
}
