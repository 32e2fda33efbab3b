#include "filechooser.h"
#include "messageboxdialogs.h"
#include "muVokariEditor.h"
#include "trace.h"

#include <QApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Vokari Editor"_s);
    QApplication::setApplicationDisplayName(u"Vokari Editor"_s);

    Trace trace = Trace::fromEnvironment();
    QtFileChooser files;
    const std::unique_ptr<Dialogs> dialogs = createDialogs(trace);
    TfrmVokariEditor window(*dialogs, files, trace);
    files.setParent(&window);

    window.resize(window.minimumSize());
    if (const QScreen *screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
