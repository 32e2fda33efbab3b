/*
 * Gives a drop-down a hidden buddy label that carries its name. A follower owned by the drop-down
 * watches it, and whenever the drop-down gets a new parent, moves the label under that same parent
 * and hides it again.
 */
#include "dropdownlabel.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace {

class LabelFollower final : public QObject
{
public:
    LabelFollower(QComboBox *box, QLabel *label)
        : QObject(box)
        , m_label(label)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange && m_label) {
            m_label->setParent(static_cast<QWidget *>(watched)->parentWidget());
            m_label->hide();
        }
        return false;
    }

private:
    // QPointer becomes null if the label is deleted first, and the filter then leaves it alone.
    QPointer<QLabel> m_label;
};

} // namespace

void labelDropDown(QComboBox *box, const QString &name)
{
    // Other platforms' bridges read the name itself.
    box->setAccessibleName(name);
    auto *label = new QLabel(name, box->parentWidget());
    label->setTextFormat(Qt::PlainText);
    label->hide();
    label->setBuddy(box);
    new LabelFollower(box, label);
}
