#include "pageschedule.h"

#include "dialogs.h"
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
    ckbScheduleSound = createCheckBox(u"ckbScheduleSound"_s, u"알람 음 / 노래"_s, this);
    edAlarmMusic = createEdit(u"edAlarmMusic"_s, 250, this);
    edAlarmMusic->setToolTip(u"Wav/MP3 파일을 따로 지정하지 않으면 기본 알람음이 울립니다."_s);
    sbtnSelectAlarmMusic = createSpeedButton(u"sbtnSelectAlarmMusic"_s, u"..."_s, QString(), this);
    createListArea();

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
    SpeedButton5 = createSpeedButton(u"SpeedButton5"_s, QString(), QString(), listArea);
    SpeedButton5->setArrowType(Qt::UpArrow);
    SpeedButton5->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SpeedButton6 = createSpeedButton(u"SpeedButton6"_s, QString(), QString(), listArea);
    SpeedButton6->setArrowType(Qt::DownArrow);
    SpeedButton6->setToolButtonStyle(Qt::ToolButtonIconOnly);

    ListViewSchedule = new QTreeView(listArea);
    ListViewSchedule->setObjectName(u"ListViewSchedule"_s);
    ListViewSchedule->setRootIsDecorated(false);
    ListViewSchedule->setUniformRowHeights(true);
    ListViewSchedule->setAllColumnsShowFocus(true);
    ListViewSchedule->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewSchedule->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewSchedule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewSchedule->setContextMenuPolicy(Qt::CustomContextMenu);

    pmSchedule = new QMenu(this);
    pmSchedule->setObjectName(u"pmSchedule"_s);
    QAction *modify = pmSchedule->addAction(u"수정"_s);
    modify->setObjectName(u"N5"_s);
    QAction *remove = pmSchedule->addAction(u"삭제"_s);
    remove->setObjectName(u"N6"_s);
    pmSchedule->addSeparator();
    QAction *empty = pmSchedule->addAction(u"목록 비우기"_s);
    empty->setObjectName(u"pmEmptyScheduleList"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbtnAddSchedule);
    buttons->addWidget(sbtnModifySchedule);
    buttons->addWidget(sbtnDeleteSchedule);

    auto *arrows = new QVBoxLayout;
    arrows->addWidget(SpeedButton5);
    arrows->addWidget(SpeedButton6);
    arrows->addStretch();
    auto *list = new QHBoxLayout;
    list->addWidget(ListViewSchedule, 1);
    list->addLayout(arrows);

    auto *layout = new QVBoxLayout(listArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addLayout(list, 1);

    connect(sbtnAddSchedule, &QToolButton::clicked, this, &PageSchedule::sbtnAddScheduleClick);
    connect(sbtnModifySchedule, &QToolButton::clicked, this, &PageSchedule::sbtnModifyScheduleClick);
    connect(modify, &QAction::triggered, this, &PageSchedule::sbtnModifyScheduleClick);
    connect(ListViewSchedule, &QTreeView::doubleClicked, this, &PageSchedule::sbtnModifyScheduleClick);
    connect(sbtnDeleteSchedule, &QToolButton::clicked, this, &PageSchedule::sbtnDeleteScheduleClick);
    connect(remove, &QAction::triggered, this, &PageSchedule::sbtnDeleteScheduleClick);
    connect(SpeedButton5, &QToolButton::clicked, this, &PageSchedule::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &PageSchedule::SpeedButton6Click);
    connect(empty, &QAction::triggered, this, &PageSchedule::pmEmptyScheduleListClick);
    connect(ListViewSchedule, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmSchedule->popup(ListViewSchedule->viewport()->mapToGlobal(at)); });
}

void PageSchedule::attach(ScheduleList &list, Dialogs &dialogs, EntryEditor editEntry)
{
    m_list = &list;
    m_dialogs = &dialogs;
    m_editEntry = std::move(editEntry);
    ListViewSchedule->setModel(&list);
    ListViewSchedule->header()->setStretchLastSection(false);
    const int widths[] = {48, 80, 35, 35, 280, 40};
    for (int column = 0; column < ScheduleList::ColumnCount; ++column)
        ListViewSchedule->setColumnWidth(column, widths[column]);
}

int PageSchedule::selectedRow() const
{
    if (!ListViewSchedule->selectionModel())
        return -1;
    const QModelIndexList rows = ListViewSchedule->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void PageSchedule::selectRow(int row)
{
    const QModelIndex index = m_list->index(row, 0);
    ListViewSchedule->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListViewSchedule->setCurrentIndex(index);
}

void PageSchedule::sbtnAddScheduleClick()
{
    const std::optional<ScheduleDialogExchange> x = m_editEntry(ScheduleDialogExchange{});
    if (!x)
        return;
    m_list->append({weekdayPhrase(x->weekdayCode), QString::number(x->hour), QString::number(x->minute), x->text,
                    QString()});
}

void PageSchedule::sbtnModifyScheduleClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const ScheduleEntry &entry = m_list->entry(row);
    ScheduleDialogExchange in;
    in.mode = ScheduleDialogExchange::Modify;
    in.weekdayCode = weekdayCode(entry.weekday);
    in.hour = entry.hour.toInt();
    in.minute = entry.minute.toInt();
    in.text = entry.text;
    in.check = entry.check;
    const std::optional<ScheduleDialogExchange> x = m_editEntry(in);
    if (!x)
        return;
    m_list->setEntry(row, {weekdayPhrase(x->weekdayCode), QString::number(x->hour), QString::number(x->minute),
                           x->text, x->check});
}

void PageSchedule::sbtnDeleteScheduleClick()
{
    const int row = selectedRow();
    if (row < 0) {
        m_dialogs->message(u"삭제할 일정을 선택하세요!"_s);
        return;
    }
    m_list->remove(row);
}

void PageSchedule::SpeedButton5Click()
{
    const int row = selectedRow();
    if (row > 0 && m_list->swapWithNext(row - 1))
        selectRow(row - 1);
}

void PageSchedule::SpeedButton6Click()
{
    const int row = selectedRow();
    if (row >= 0 && m_list->swapWithNext(row))
        selectRow(row + 1);
}

void PageSchedule::pmEmptyScheduleListClick()
{
    if (m_dialogs->question(u"<일정 확인> 목록을 비우시겠습니까?"_s, u"확인"_s))
        m_list->clear();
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
