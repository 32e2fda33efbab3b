#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class Dialogs;
class QCheckBox;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class Voice;

// What the schedule dialog is given and gives back.
struct ScheduleDialogExchange
{
    enum Mode { Add = 1, Modify = 2 };
    Mode mode = Add;
    int weekdayCode = 1;   // 1 every day, 2 Sunday … 8 Saturday
    int hour = 0;
    int minute = 0;
    QString text;          // one line: line breaks come back as "<br>"
    QString check;         // "OK" or empty
};

// "일정 추가" / "일정 수정": one schedule entry. The caption shows today's date and the time and is
// refreshed every 20 s while the dialog is open. Its pre-hear button speaks through the dialog's
// own voice, made on the first use.
class TfrmSchedule : public QDialog
{
    Q_OBJECT

public:
    using VoiceFactory = std::function<std::unique_ptr<Voice>()>;
    TfrmSchedule(const Clock &clock, Dialogs &dialogs, VoiceFactory makeVoice, QWidget *parent = nullptr);
    ~TfrmSchedule() override;

    // Shows the dialog modally; the entry as accepted, nothing on "취소". In add mode the returned
    // check is always empty: a new entry is never confirmed.
    std::optional<ScheduleDialogExchange> edit(const ScheduleDialogExchange &exchange);
    // Fills the controls as edit() does, without showing the dialog.
    void prepare(const ScheduleDialogExchange &exchange);

    QListWidget *ListBoxDoW;
    QSpinBox *UpDownHour;
    QSpinBox *UpDownMin;
    QPlainTextEdit *Memo1;
    QCheckBox *ckbCheck;
    QToolButton *sbtnSelectTime;
    QToolButton *sbtnPreHear;
    QPushButton *btnAddModify;
    QPushButton *btnCancel;
    QMenu *pmSelectTime;
    QTimer Timer1;

private:
    void Timer1Timer();
    void btnAddModifyClick();
    void sbtnPreHearClick();
    void sbtnSelectTimeClick();
    void setTime(int minutesAfter);   // 0: the rounded current time

    const Clock &m_clock;
    Dialogs &m_dialogs;
    VoiceFactory m_makeVoice;
    std::unique_ptr<Voice> m_voice;
    ScheduleDialogExchange::Mode m_mode = ScheduleDialogExchange::Add;
};
