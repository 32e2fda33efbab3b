#include "messageboxdialogs.h"

#include <QApplication>
#include <QMessageBox>

MessageBoxDialogs::MessageBoxDialogs(QWidget *parent)
    : m_parent(parent)
{
}

static QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information: return QMessageBox::Information;
    case Dialogs::Icon::Warning: return QMessageBox::Warning;
    case Dialogs::Icon::Error: return QMessageBox::Critical;
    case Dialogs::Icon::Question: return QMessageBox::Question;
    case Dialogs::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

void MessageBoxDialogs::message(const QString &text, const QString &caption, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
                    QMessageBox::Ok, m_parent);
    box.exec();
}

bool MessageBoxDialogs::question(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? QApplication::applicationDisplayName() : caption,
                    text, QMessageBox::Yes | QMessageBox::No, m_parent);
    return box.exec() == QMessageBox::Yes;
}

std::unique_ptr<Dialogs> createDialogs(Trace &trace, QWidget *parent)
{
    if (auto answering = answeringDialogsFromEnvironment(trace))
        return answering;
    return std::make_unique<MessageBoxDialogs>(parent);
}
