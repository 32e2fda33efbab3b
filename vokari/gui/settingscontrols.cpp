/*
 * Makes the settings pages' widgets, each with its object name, and copies values between them and
 * the record. Drop-down positions are stored 1-based, so selectChoice and choiceOf shift by one.
 * The spin box's inner line edit is found with findChild so it can be renamed and given a spoken
 * name. Enter handling is an event filter owned by the widget it watches, and keepMemoOneLine is
 * built on it.
 */
#include "settingscontrols.h"

#include "tavrin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

void selectChoice(QComboBox *box, qint32 choice)
{
    // Choice 1 selects index 0, and choice equal to count selects the last item. Choice 0, a
    // negative value or count+1 gives -1, which means no selection.
    box->setCurrentIndex(choice >= 1 && choice <= box->count() ? choice - 1 : -1);
}

qint32 choiceOf(const QComboBox *box)
{
    // No selection is index -1, which becomes 0, matching what selectChoice takes for none.
    return box->currentIndex() + 1;
}

QString trimmedText(const QLineEdit *edit)
{
    return trimBlanks(edit->text());
}

QCheckBox *createCheckBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QComboBox *createDropDown(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

QLineEdit *createEdit(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Only a positive length is applied; 0 or less keeps QLineEdit's default limit.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QSpinBox *createUpDown(const QString &name, const QString &editName, int minimum, int maximum, int step,
                       QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setAlignment(Qt::AlignRight);
    // Without an inner line edit the edit name is simply not given.
    if (QLineEdit *edit = box->findChild<QLineEdit *>())
        edit->setObjectName(editName);
    return box;
}

QToolButton *createSpeedButton(const QString &name, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QLabel *createLabel(const QString &text, QWidget *parent)
{
    // Captions such as "<음성 명령> 기능은 …" would otherwise be taken for markup and vanish.
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *createLabelFor(const QString &text, QWidget *control, QWidget *parent)
{
    QLabel *label = createLabel(text, parent);
    label->setBuddy(control);
    // Qt reads the caption for the counter, but not for the edit box inside it.
    if (auto *box = qobject_cast<QSpinBox *>(control)) {
        if (QLineEdit *edit = box->findChild<QLineEdit *>())
            edit->setAccessibleName(text);
    }
    return label;
}

void nameUpDown(QSpinBox *box, const QString &name)
{
    box->setAccessibleName(name);
    if (QLineEdit *edit = box->findChild<QLineEdit *>())
        edit->setAccessibleName(name);
}

void chainTabOrder(std::initializer_list<QWidget *> widgets)
{
    // Each widget follows the one before it; a list of zero or one widgets changes nothing.
    QWidget *previous = nullptr;
    for (QWidget *widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

namespace {
class EnterFilter final : public QObject
{
public:
    EnterFilter(std::function<void()> action, QObject *parent)
        : QObject(parent)
        , m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // Only key presses get this far, and those are QKeyEvent.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_action();
        // Returning true consumes the key, so the widget never handles Enter itself.
        return true;
    }

private:
    std::function<void()> m_action;
};
}

void onEnterKey(QWidget *widget, std::function<void()> action)
{
    // The filter is a child of widget and is deleted with it. If this is called twice, the filter
    // installed later runs first and consumes the key, so only the latest action runs.
    widget->installEventFilter(new EnterFilter(std::move(action), widget));
}

void keepMemoOneLine(QPlainTextEdit *memo, int maxLength)
{
    // The empty action swallows Enter, so no line break can be typed.
    onEnterKey(memo, [] {});
    if (maxLength <= 0)
        return;
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const QString text = memo->toPlainText();
        if (text.size() <= maxLength)
            return;
        // The blocker keeps setPlainText from firing textChanged again into this slot. For
        // example, with maxLength 10 and 14 characters pasted, the first 10 are kept and the
        // cursor goes to the end.
        QSignalBlocker block(memo);
        memo->setPlainText(text.left(maxLength));
        memo->moveCursor(QTextCursor::End);
    });
}
