#pragma once

#include <QWidget>

struct TSettings;
class QCheckBox;
class QLineEdit;
class QToolButton;

// "일정": the alarm sound of schedule reminders. listArea is where the schedule list goes.
class PageSchedule : public QWidget
{
    Q_OBJECT

public:
    explicit PageSchedule(QWidget *parent = nullptr);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    // The user's own sound needs its file box; without the option the box is emptied and greyed.
    void ckbScheduleSoundClick();

    QCheckBox *ckbScheduleSound = nullptr;
    QLineEdit *edAlarmMusic = nullptr;
    QToolButton *sbtnSelectAlarmMusic = nullptr;
    QWidget *listArea = nullptr;

private:
    void sbtnSelectAlarmMusicClick();
};
