#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;
class QWidget;

// Building blocks of the settings pages and the rules for copying values between them and the
// settings record, so every page treats drop-downs, counters and texts the same way.

// Drop-downs store the 1-based position of their item, 0 for none. A value outside the list
// leaves the drop-down without a selection rather than guessing an item.
void selectChoice(QComboBox *box, qint32 choice);
qint32 choiceOf(const QComboBox *box);

// The box's text as the record takes it, trimmed of blanks and control characters (trimBlanks).
QString trimmedText(const QLineEdit *edit);

QCheckBox *createCheckBox(const QString &name, const QString &caption, QWidget *parent);
QComboBox *createDropDown(const QString &name, const QStringList &items, QWidget *parent);
// maxLength 0 leaves typing unlimited.
QLineEdit *createEdit(const QString &name, int maxLength, QWidget *parent);
// A counter with its edit box: the spin box carries the up-down's name, its line edit the edit's.
// Values set from the record are clamped into [minimum, maximum]. Renamed, the edit box shows in
// the accessibility tree as a control of its own, so it is named with its counter (nameUpDown,
// or createLabelFor, which names both).
QSpinBox *createUpDown(const QString &name, const QString &editName, int minimum, int maximum, int step,
                       QWidget *parent);
QToolButton *createSpeedButton(const QString &name, const QString &caption, const QString &hint, QWidget *parent);
QLabel *createLabel(const QString &text, QWidget *parent);
// A caption tied to the control it names (its buddy), so a screen reader announces the control by it.
// The two must end up with the same parent widget: Qt looks for the label among the control's siblings.
QLabel *createLabelFor(const QString &text, QWidget *control, QWidget *parent);
// What a screen reader calls a counter from createUpDown that has no caption of its own.
void nameUpDown(QSpinBox *box, const QString &name);

// Tab goes through the widgets in the order given, for layouts whose reading order differs from
// the order their controls were made in.
void chainTabOrder(std::initializer_list<QWidget *> widgets);

// Enter (or the keypad's Enter) on widget runs action instead of its usual work, as a list's
// double click does.
void onEnterKey(QWidget *widget, std::function<void()> action);

// A memo whose text stays one line: Enter types nothing, and text past maxLength characters, typed
// or pasted, is cut off with the cursor at the end. maxLength 0 leaves the length unlimited.
void keepMemoOneLine(QPlainTextEdit *memo, int maxLength = 0);
