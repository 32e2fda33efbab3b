// Opens one of Vokari's windows, dialogs or its tray menu by name and keeps it open until the
// process is ended, so atspi_walk.py can read it as a screen reader does. Dialogs run modally, as
// Vokari runs them; "messagebox" is a question box as Vokari's message boxes show it.
//   open_vokari_window NAME
//   open_vokari_window --list       (the names, one a line)
#include "messageboxdialogs.h"
#include "vokariwindows.h"

#include <QApplication>
#include <QDialog>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString name = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (name == u"--list") {
        const QStringList names = VokariWindows::names() << u"messagebox"_s;
        for (const QString &each : names)
            std::printf("%s\n", qPrintable(each));
        return 0;
    }
    if (name == u"messagebox") {
        MessageBoxDialogs boxes;
        boxes.question(u"목록을 모두 지울까요?"_s, u"Vokari"_s, Dialogs::Icon::Question);
        return 0;
    }
    VokariWindows windows;
    QWidget *window = windows.create(name);
    if (!window) {
        std::fprintf(stderr, "usage: open_vokari_window NAME\nNAME: messagebox %s\n",
                     qPrintable(VokariWindows::names().join(u' ')));
        return 2;
    }
    if (auto *dialog = qobject_cast<QDialog *>(window))
        return dialog->exec();
    window->show();
    return QApplication::exec();
}
