#pragma once

#include "ScheduleItem.h"

#include <QWidget>

#include <functional>
#include <optional>

struct TSettings;
class Dialogs;
class QCheckBox;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;
class ScheduleList;

// "일정": the schedule list with its editing buttons, and the alarm sound of the reminders. Edits
// change the list only; it is written when the settings are saved.
class PageSchedule : public QWidget
{
    Q_OBJECT

public:
    explicit PageSchedule(QWidget *parent = nullptr);

    // Edits one entry in the dialog "일정": the entry when accepted. TfrmSchedule in the program.
    using EntryEditor = std::function<std::optional<ScheduleDialogExchange>(const ScheduleDialogExchange &)>;
    void attach(ScheduleList &list, Dialogs &dialogs, EntryEditor editEntry);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    // The user's own sound needs its file box; without the option the box is emptied and greyed.
    void ckbScheduleSoundClick();

    QCheckBox *ckbScheduleSound = nullptr;
    QLineEdit *edAlarmMusic = nullptr;
    QToolButton *sbtnSelectAlarmMusic = nullptr;
    QWidget *listArea = nullptr;
    QTreeView *ListViewSchedule = nullptr;
    QToolButton *sbtnAddSchedule = nullptr;
    QToolButton *sbtnModifySchedule = nullptr;
    QToolButton *sbtnDeleteSchedule = nullptr;
    QToolButton *SpeedButton5 = nullptr;   // up
    QToolButton *SpeedButton6 = nullptr;   // down
    QMenu *pmSchedule = nullptr;

    int selectedRow() const;   // -1 without a selection
    void selectRow(int row);

    void sbtnAddScheduleClick();
    void sbtnModifyScheduleClick();
    void sbtnDeleteScheduleClick();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void pmEmptyScheduleListClick();

private:
    void sbtnSelectAlarmMusicClick();
    void createListArea();

    ScheduleList *m_list = nullptr;
    Dialogs *m_dialogs = nullptr;
    EntryEditor m_editEntry;
};
