/*
 * Implements Dialogs with modal QMessageBox windows, and chooses which Dialogs a program gets.
 * message and question map the icon, use the application's display name when the caption is empty,
 * and block in exec until the box closes. createDialogs first tries answers taken from the
 * environment, then the headless dialogs on the offscreen platform, and only then these boxes.
 */
#include "messageboxdialogs.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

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
    // Icon::None, and any value outside the listed ones, gets no icon.
    return QMessageBox::NoIcon;
}

void MessageBoxDialogs::message(const QString &text, const QString &caption, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
                    QMessageBox::Ok, m_parent);
    box.exec();
}

bool MessageBoxDialogs::question(const QString &text, const QString &caption, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption.isEmpty() ? QApplication::applicationDisplayName() : caption,
                    text, QMessageBox::Yes | QMessageBox::No, m_parent);
    // Any result other than Yes, however the box was closed, gives false.
    return box.exec() == QMessageBox::Yes;
}

std::unique_ptr<Dialogs> createDialogs(Trace &trace, QWidget *parent)
{
    // Qt's offscreen platform is what a program gets without a display: a box there would wait
    // for a click that can never come.
    const bool headless = QGuiApplication::platformName() == u"offscreen"_s;
    if (auto answering = answeringDialogsFromEnvironment(trace, headless))
        return answering;
    if (headless)
        return headlessDialogs(trace);
    return std::make_unique<MessageBoxDialogs>(parent);
}
