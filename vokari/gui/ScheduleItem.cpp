/*
 * A dialog that adds or modifies one weekly schedule entry: a weekday code, an hour and minute, a
 * one-line text and, when modifying, a checked mark. edit calls prepare to load the exchange and
 * starts Timer1, which keeps the title showing today's date and the current time. It then runs the
 * dialog and, on accept, builds a fresh exchange from the controls. The time changes only through
 * the spin arrows or the pmSelectTime menu, whose entries go through setTime. The text preview
 * uses a voice made from the factory on first use.
 */
#include "ScheduleItem.h"

#include "clock.h"
#include "dialogs.h"
#include "listfile.h"
#include "schedulelist.h"
#include "schedulereminders.h"
#include "settingscontrols.h"
#include "tavrin.h"
#include "voice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// One entry of the 시간 선택 menu: its caption and how many minutes from now it sets.
struct TimeItem
{
    QString caption;
    int minutes;
};
const TimeItem timeItems[] = {{u"1분 뒤에"_s, 1},      {u"3분 뒤에"_s, 3},      {u"5분 뒤에"_s, 5},
                              {u"10분 뒤에"_s, 10},    {u"15분 뒤에"_s, 15},    {u"20분 뒤에"_s, 20},
                              {u"25분 뒤에"_s, 25},    {u"30분 뒤에"_s, 30},    {u"45분 뒤에"_s, 45},
                              {u"1시간 뒤에"_s, 60},   {u"2시간 뒤에"_s, 120},  {u"3시간 뒤에"_s, 180}};

// The long time format without its time zone, which the short caption has no room for.
QString longTime(QTime time)
{
    // Every 't' is dropped from the pattern, and the leftover spacing is trimmed before
    // formatting.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(u't');
    return QLocale().toString(time, format.trimmed());
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    // A createLabel with word wrap, so the longer notes fit the dialog's width.
    QLabel *label = createLabel(text, parent);
    label->setWordWrap(true);
    return label;
}
}

TfrmSchedule::TfrmSchedule(const Clock &clock, Dialogs &dialogs, VoiceFactory makeVoice, QWidget *parent)
    : QDialog(parent)
    , ListBoxDoW(new QListWidget(this))
    , UpDownHour(createUpDown(u"UpDownHour"_s, u"edHour"_s, 0, 23, 1, this))
    , UpDownMin(createUpDown(u"UpDownMin"_s, u"edMin"_s, 0, 55, 5, this))
    , Memo1(new QPlainTextEdit(this))
    , ckbCheck(createCheckBox(u"ckbCheck"_s, u"일정을 알려준 다음에는 확인한 것으로 표시하기"_s, this))
    , sbtnSelectTime(createSpeedButton(u"sbtnSelectTime"_s, u"시간 선택..."_s, QString(), this))
    , sbtnPreHear(createSpeedButton(u"sbtnPreHear"_s, QString(), u"Say now"_s, this))
    , btnAddModify(new QPushButton(u"추가/저장"_s, this))
    , btnCancel(new QPushButton(u"취소"_s, this))
    , pmSelectTime(new QMenu(this))
    , m_clock(clock)
    , m_dialogs(dialogs)
    , m_makeVoice(std::move(makeVoice))
{
    setObjectName(u"frmSchedule"_s);
    setWindowTitle(u"일정"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    ListBoxDoW->setObjectName(u"ListBoxDoW"_s);
    // Codes 1 to 8 become rows 0 to 7; prepare and edit convert between the two by adding or
    // subtracting one.
    for (int code = 1; code <= 8; ++code)
        ListBoxDoW->addItem(weekdayPhrase(code));
    ListBoxDoW->setFixedWidth(110);
    for (QSpinBox *box : {UpDownHour, UpDownMin}) {
        // The text fields inside the spin boxes are read-only, so values change only by the arrows
        // or by setTime.
        box->findChild<QLineEdit *>()->setReadOnly(true);
        box->setMinimumWidth(60);
    }
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setTabChangesFocus(true);
    keepMemoOneLine(Memo1);
    Memo1->setMinimumSize(360, 90);
    sbtnPreHear->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    sbtnPreHear->setToolButtonStyle(Qt::ToolButtonIconOnly);
    sbtnPreHear->setAccessibleName(u"미리 듣기"_s);
    ListBoxDoW->setAccessibleName(u"요일"_s);
    Memo1->setAccessibleName(u"알려 줄 말"_s);
    btnAddModify->setObjectName(u"btnAddModify"_s);
    btnCancel->setObjectName(u"btnCancel"_s);
    // Enter belongs to nobody: the text is one line and the dialog does not end by surprise.
    btnAddModify->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    pmSelectTime->setObjectName(u"pmSelectTime"_s);
    for (const TimeItem &item : timeItems) {
        const int minutes = item.minutes;
        pmSelectTime->addAction(item.caption, this, [this, minutes] { setTime(minutes); });
    }
    pmSelectTime->addSeparator();
    pmSelectTime->addAction(u"현재 시간으로"_s, this, [this] { setTime(0); });

    auto *time = new QHBoxLayout;
    time->addWidget(UpDownHour);
    time->addWidget(createLabelFor(u"시"_s, UpDownHour, this));
    time->addSpacing(8);
    time->addWidget(UpDownMin);
    time->addWidget(createLabelFor(u"분"_s, UpDownMin, this));
    time->addSpacing(8);
    time->addWidget(sbtnSelectTime);
    time->addStretch();

    auto *memoRow = new QHBoxLayout;
    memoRow->addWidget(Memo1, 1);
    memoRow->addWidget(sbtnPreHear, 0, Qt::AlignTop);

    auto *right = new QVBoxLayout;
    right->addLayout(time);
    right->addLayout(memoRow, 1);
    right->addWidget(plainLabel(u"( 현재 시간을 알려주는 <time> 태그를 사용하실 수 있습니다 )"_s, this));
    right->addWidget(ckbCheck);
    right->addWidget(plainLabel(
        u"일정을 확인한 것으로 표시하게 되면, 그 일정은 목록에 남아 있어도 다시 알림을 하지는 않습니다."_s, this));

    auto *top = new QHBoxLayout;
    top->addWidget(ListBoxDoW);
    top->addLayout(right, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAddModify);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    chainTabOrder({ListBoxDoW, UpDownHour, UpDownMin, sbtnSelectTime, Memo1, sbtnPreHear, ckbCheck, btnAddModify,
                   btnCancel});

    // Every 20 seconds the title is rewritten with the current time; Timer1 runs only while edit
    // is inside exec.
    Timer1.setInterval(20000);
    connect(&Timer1, &QTimer::timeout, this, &TfrmSchedule::Timer1Timer);
    connect(btnAddModify, &QPushButton::clicked, this, &TfrmSchedule::btnAddModifyClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbtnPreHear, &QToolButton::clicked, this, &TfrmSchedule::sbtnPreHearClick);
    connect(sbtnSelectTime, &QToolButton::clicked, this, &TfrmSchedule::sbtnSelectTimeClick);
}

TfrmSchedule::~TfrmSchedule() = default;

void TfrmSchedule::prepare(const ScheduleDialogExchange &x)
{
    m_mode = x.mode;
    if (x.mode == ScheduleDialogExchange::Add) {
        btnAddModify->setText(u"추가"_s);
        ckbCheck->setChecked(false);
        // A new entry cannot start out checked: the box is cleared and disabled, and edit reads it
        // only in Modify mode.
        ckbCheck->setEnabled(false);
        ListBoxDoW->setCurrentRow(0);
        Memo1->clear();
        // Narrows again a maximum that an earlier modify of minute 56 to 59 may have widened.
        UpDownMin->setMaximum(55);
        setTime(0);
    } else {
        btnAddModify->setText(u"수정"_s);
        ckbCheck->setEnabled(true);
        // Any non-empty check string counts as checked.
        ckbCheck->setChecked(!x.check.isEmpty());
        // A code outside 1 to 8 leaves no row selected (-1), and edit would then return code 0.
        ListBoxDoW->setCurrentRow(x.weekdayCode >= 1 && x.weekdayCode <= 8 ? x.weekdayCode - 1 : -1);
        UpDownHour->setValue(x.hour);
        // The box steps by five up to 55, but an alarm set by voice can fall on any minute: a
        // loaded 56–59 widens the box rather than being clamped to 55 behind the user's back.
        UpDownMin->setMaximum(qBound(55, x.minute, 59));
        UpDownMin->setValue(x.minute);
        QString text = x.text;
        Memo1->setPlainText(text.replace(u"<br>"_s, u"\n"_s));
        Memo1->moveCursor(QTextCursor::End);
    }
    // Called once here so the title is right before the first tick, 20 seconds later.
    Timer1Timer();
    Memo1->setFocus();
}

std::optional<ScheduleDialogExchange> TfrmSchedule::edit(const ScheduleDialogExchange &exchange)
{
    prepare(exchange);
    Timer1.start();
    const int result = exec();
    Timer1.stop();   // however the dialog was closed
    if (result != QDialog::Accepted)
        return std::nullopt;
    ScheduleDialogExchange entry;
    entry.mode = m_mode;
    // Row 2, the third weekday phrase, comes back as code 3.
    entry.weekdayCode = ListBoxDoW->currentRow() + 1;
    entry.hour = UpDownHour->value();
    entry.minute = UpDownMin->value();
    entry.text = oneLineText(Memo1->toPlainText());
    // check becomes "OK" only for a checked modify; otherwise it keeps the value a
    // default-constructed exchange has.
    if (m_mode == ScheduleDialogExchange::Modify && ckbCheck->isChecked())
        entry.check = u"OK"_s;
    return entry;
}

void TfrmSchedule::Timer1Timer()
{
    const QDateTime now = m_clock.now();
    // For example, "일정 추가 <오늘> ", then the short date, then " <현재시간> " and the long time without
    // its zone.
    const QString mode = m_mode == ScheduleDialogExchange::Add ? u"일정 추가"_s : u"일정 수정"_s;
    setWindowTitle(mode + u" <오늘> "_s + QLocale().toString(now.date(), QLocale::ShortFormat) + u" <현재시간> "_s
                   + longTime(now.time()));
}

void TfrmSchedule::setTime(int minutesAfter)
{
    const QTime now = m_clock.now().time();
    // Zero means now, rounded by roundedScheduleTime; a menu offset such as 45 goes to
    // scheduleTimeAfter together with now.
    const QTime time = minutesAfter == 0 ? roundedScheduleTime(now) : scheduleTimeAfter(now, minutesAfter);
    UpDownHour->setValue(time.hour());
    UpDownMin->setValue(time.minute());
}

void TfrmSchedule::btnAddModifyClick()
{
    // A blank text keeps the dialog open with a message instead of accepting.
    if (trimBlanks(Memo1->toPlainText()).isEmpty()) {
        m_dialogs.message(u"일정을 입력하세요!"_s);
        return;
    }
    accept();
}

void TfrmSchedule::sbtnPreHearClick()
{
    // Here the text is trimmed before <time> is replaced, so a memo of only blanks returns without
    // creating the voice.
    QString text = trimBlanks(Memo1->toPlainText());
    text.replace(u"<time>"_s, koreanTime(m_clock.now().time(), true));
    if (text.isEmpty())
        return;
    if (!m_voice)
        m_voice = m_makeVoice();
    // The voice is created once and kept, and purge comes before every speak.
    m_voice->purge();
    m_voice->speak(text);
}

void TfrmSchedule::sbtnSelectTimeClick()
{
    // Pops the menu just right of the button, 3 pixels past its edge and 12 pixels below its top.
    pmSelectTime->popup(sbtnSelectTime->mapToGlobal(QPoint(sbtnSelectTime->width() + 3, 12)));
}
