/*
 * Starts the editor. Help and version requests are answered and exit before any display is needed.
 * The display platform is chosen before QApplication is constructed, and then the main window is
 * built with the message dialogs and file chooser and the event loop is run.
 */
#include "commandline.h"
#include "displayplatform.h"
#include "filechooser.h"
#include "messageboxdialogs.h"
#include "muVokariEditor.h"
#include "trace.h"

#include <QApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (const auto code = answerHelpOrVersion(argc, argv, u"vokari-editor"_s,
                                              u"Edits sentence lists with voice markup and exports sentence files for Vokari."_s))
        return *code;
    chooseDisplayPlatform(WithoutDisplay::Fail);
    QApplication app(argc, argv);
    TfrmVokariEditor::setApplicationIdentity();

    Trace trace = Trace::fromEnvironment();
    QtFileChooser files;
    const std::unique_ptr<Dialogs> dialogs = createDialogs(trace);
    TfrmVokariEditor window(*dialogs, files, trace);
    // The chooser has to exist before the window, which holds it by reference, so it gets the
    // window as its dialog parent only afterwards.
    files.setParent(&window);

    window.resize(window.minimumSize());
    if (const QScreen *screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
