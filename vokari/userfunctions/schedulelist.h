#pragma once

#include "rowlist.h"

#include <QList>
#include <QString>

// One entry of the weekly schedule. Every field is text, as the list shows it: an hour or minute
// typed into the file by hand need not be a number, and is kept as it was.
struct ScheduleEntry
{
    QString weekday;   // the weekday phrase ("매일", "수요일마다", …)
    QString hour;      // 0–23, no leading zero
    QString minute;    // 0–59, no leading zero
    QString text;      // what is said; "<time>" and "<br>" stand for the time and a line break
    QString check;     // "OK" once said: it does not ring again

    bool operator==(const ScheduleEntry &) const = default;
};

// Weekday codes: 1 every day, 2 Sunday … 8 Saturday; 0 names no day (such an entry never rings).
QString weekdayPhrase(int code);
int weekdayCode(QStringView phrase);

// One line of schedule.lst and back: the five fields in the numbered tags 1…5. A line break in a
// text is written as "<br>", so an entry always stays one line.
QString scheduleLine(const ScheduleEntry &entry);
ScheduleEntry parseScheduleLine(QStringView line);

// The schedule list that the page "일정" edits and the schedule check reads. Columns: number
// (always the row's place), weekday, hour, minute, text, check.
class ScheduleList : public RowList<ScheduleEntry>
{
    Q_OBJECT

public:
    enum Column { Number, Weekday, Hour, Minute, Text, Check, ColumnCount };

    explicit ScheduleList(QObject *parent = nullptr);

    const QList<ScheduleEntry> &entries() const { return rows(); }
    const ScheduleEntry &entry(int row) const { return this->row(row); }

    void setEntries(const QList<ScheduleEntry> &entries) { setRows(entries); }
    void setEntry(int row, const ScheduleEntry &entry) { setRow(row, entry); }
    void setCheck(int row, const QString &check);

protected:
    QString cell(int row, int column) const override;
    ScheduleEntry fromLine(const QString &line) const override { return parseScheduleLine(line); }
    QString toLine(const ScheduleEntry &entry) const override { return scheduleLine(entry); }
};
