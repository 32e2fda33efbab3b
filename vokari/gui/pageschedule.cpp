/*
 * Builds the schedule page: the schedule list with add, modify, delete, up and down buttons and a
 * context menu, and under it the alarm-sound option with its file box. attach supplies the
 * ScheduleList model, the Dialogs for messages and questions, and the function that runs the entry
 * dialog. The list handlers use these without null checks, so attach has to come before any of
 * them runs. The list keeps each entry as text fields, while the dialog exchange carries a weekday
 * code and integer hour and minute, so adding and modifying convert between the two forms.
 */
#include "pageschedule.h"

#include "dialogs.h"
#include "rowlistcontrols.h"
#include "schedulelist.h"
#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PageSchedule::PageSchedule(QWidget *parent)
    : QWidget(parent)
{
    // Made in the order they stand, top to bottom, which is the order Tab takes.
    createListArea();
    ckbScheduleSound = createCheckBox(u"ckbScheduleSound"_s, u"알람 음 / 노래"_s, this);
    edAlarmMusic = createEdit(u"edAlarmMusic"_s, 250, this);
    edAlarmMusic->setToolTip(u"Wav/MP3 파일을 따로 지정하지 않으면 기본 알람음이 울립니다."_s);
    edAlarmMusic->setAccessibleName(u"알람 음 / 노래 파일"_s);
    sbtnSelectAlarmMusic = createSpeedButton(u"sbtnSelectAlarmMusic"_s, u"..."_s, QString(), this);
    sbtnSelectAlarmMusic->setAccessibleName(u"알람 음 / 노래 파일 고르기"_s);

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

void PageSchedule::createListArea()
{
    listArea = new QWidget(this);
    listArea->setObjectName(u"scheduleListArea"_s);
    listArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    sbtnAddSchedule = createSpeedButton(u"sbtnAddSchedule"_s, u"추가"_s, QString(), listArea);
    sbtnModifySchedule = createSpeedButton(u"sbtnModifySchedule"_s, u"수정"_s, QString(), listArea);
    sbtnDeleteSchedule = createSpeedButton(u"sbtnDeleteSchedule"_s, u"삭제"_s, QString(), listArea);
    SpeedButton5 = createArrowButton(u"SpeedButton5"_s, Qt::UpArrow, listArea);
    SpeedButton6 = createArrowButton(u"SpeedButton6"_s, Qt::DownArrow, listArea);

    ListViewSchedule = createRowListView(u"ListViewSchedule"_s, u"일정 목록"_s, listArea);

    // The helper returns the menu with its modify, remove and empty actions, which are wired below
    // to the same handlers as the buttons.
    const RowListMenu menu =
        createRowListMenu(ListViewSchedule, u"pmSchedule"_s, u"N5"_s, u"N6"_s, u"pmEmptyScheduleList"_s, this);
    pmSchedule = menu.menu;

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbtnAddSchedule);
    buttons->addWidget(sbtnModifySchedule);
    buttons->addWidget(sbtnDeleteSchedule);

    QHBoxLayout *list = listWithArrows(ListViewSchedule, SpeedButton5, SpeedButton6);

    auto *layout = new QVBoxLayout(listArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addLayout(list, 1);

    connect(sbtnAddSchedule, &QToolButton::clicked, this, &PageSchedule::sbtnAddScheduleClick);
    connect(sbtnModifySchedule, &QToolButton::clicked, this, &PageSchedule::sbtnModifyScheduleClick);
    connect(menu.modify, &QAction::triggered, this, &PageSchedule::sbtnModifyScheduleClick);
    connect(ListViewSchedule, &QTreeView::doubleClicked, this, &PageSchedule::sbtnModifyScheduleClick);
    connect(sbtnDeleteSchedule, &QToolButton::clicked, this, &PageSchedule::sbtnDeleteScheduleClick);
    connect(menu.remove, &QAction::triggered, this, &PageSchedule::sbtnDeleteScheduleClick);
    connect(SpeedButton5, &QToolButton::clicked, this, &PageSchedule::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &PageSchedule::SpeedButton6Click);
    connect(menu.empty, &QAction::triggered, this, &PageSchedule::pmEmptyScheduleListClick);
}

void PageSchedule::attach(ScheduleList &list, Dialogs &dialogs, EntryEditor editEntry)
{
    m_list = &list;
    m_dialogs = &dialogs;
    m_editEntry = std::move(editEntry);
    ListViewSchedule->setModel(&list);
    ListViewSchedule->header()->setStretchLastSection(false);
    // One width per column up to ScheduleList::ColumnCount, so the array needs at least that many
    // entries.
    const int widths[] = {48, 80, 35, 35, 280, 40};
    for (int column = 0; column < ScheduleList::ColumnCount; ++column)
        ListViewSchedule->setColumnWidth(column, widths[column]);
}

int PageSchedule::selectedRow() const
{
    return ::selectedRow(ListViewSchedule);
}

void PageSchedule::selectRow(int row)
{
    ::selectRow(ListViewSchedule, row);
}

void PageSchedule::sbtnAddScheduleClick()
{
    // A new entry starts from a default exchange; an empty result means the dialog was cancelled,
    // and the list is left as it is.
    const std::optional<ScheduleDialogExchange> x = m_editEntry(ScheduleDialogExchange{});
    if (!x)
        return;
    // The fifth field, the check, starts empty for an added entry.
    m_list->append({weekdayPhrase(x->weekdayCode), QString::number(x->hour), QString::number(x->minute), x->text,
                    QString()});
}

void PageSchedule::sbtnModifyScheduleClick()
{
    const int row = selectedRow();
    // Without a selection selectedRow gives -1 and nothing happens.
    if (row < 0)
        return;
    const ScheduleEntry &entry = m_list->entry(row);
    ScheduleDialogExchange in;
    in.mode = ScheduleDialogExchange::Modify;
    // The stored text is turned into the dialog's form: QString::toInt gives 0 for text that is
    // not a number, and the number written back drops leading zeros, so an hour stored as 07
    // returns as 7.
    in.weekdayCode = weekdayCode(entry.weekday);
    in.hour = entry.hour.toInt();
    in.minute = entry.minute.toInt();
    in.text = entry.text;
    in.check = entry.check;
    const std::optional<ScheduleDialogExchange> x = m_editEntry(in);
    if (!x)
        return;
    // Replaces the entry in the same row, only when the dialog was accepted, keeping the check the
    // dialog returned.
    m_list->setEntry(row, {weekdayPhrase(x->weekdayCode), QString::number(x->hour), QString::number(x->minute),
                           x->text, x->check});
}

void PageSchedule::sbtnDeleteScheduleClick()
{
    deleteSelectedRow(ListViewSchedule, *m_list, *m_dialogs, u"삭제할 일정을 선택하세요!"_s);
}

void PageSchedule::SpeedButton5Click()
{
    moveSelectedRow(ListViewSchedule, *m_list, -1);
}

void PageSchedule::SpeedButton6Click()
{
    moveSelectedRow(ListViewSchedule, *m_list, +1);
}

void PageSchedule::pmEmptyScheduleListClick()
{
    emptyAfterQuestion(*m_list, *m_dialogs, u"<일정 확인> 목록을 비우시겠습니까?"_s);
}

void PageSchedule::settingsToControls(const TSettings &settings)
{
    // The file box is filled and enabled directly rather than through ckbScheduleSoundClick, which
    // would clear a stored file name while the option is off.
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
    // Turning the option off empties the file name, so the next controlsToSettings saves an empty
    // alarmMusic.
    if (!own)
        edAlarmMusic->clear();
    edAlarmMusic->setEnabled(own);
    sbtnSelectAlarmMusic->setEnabled(own);
}

void PageSchedule::sbtnSelectAlarmMusicClick()
{
    // The dialog opens at the current file name; on cancel it returns an empty string, and the box
    // keeps its text.
    const QString file = QFileDialog::getOpenFileName(this, QString(), edAlarmMusic->text(),
                                                      u"WAV and MP3 (*.wav *.mp3)"_s);
    if (!file.isEmpty())
        edAlarmMusic->setText(file);
}
