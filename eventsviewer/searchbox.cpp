/*
 * Combines QLineEdit's committed text with the input method's preedit string at the cursor, and
 * emits searchChanged only when that combination differs from the last one reported, whether it
 * changed by typing, clearing or composing.
 */
#include "searchbox.h"

#include <QInputMethodEvent>

SearchBox::SearchBox(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &SearchBox::report);
}

QString SearchBox::search() const
{
    QString result = text();
    result.insert(qBound(0, cursorPosition(), int(result.size())), m_preedit);
    return result;
}

void SearchBox::inputMethodEvent(QInputMethodEvent *event)
{
    QLineEdit::inputMethodEvent(event);
    m_preedit = event->preeditString();
    report();
}

void SearchBox::report()
{
    const QString current = search();
    if (current == m_reported)
        return;
    m_reported = current;
    emit searchChanged(current);
}
