#include "appdir.h"
#include "application.h"
#include "commandline.h"
#include "displayplatform.h"
#include "messageboxdialogs.h"
#include "singleinstance.h"
#include "systeminfo.h"
#include "services.h"
#include "terminationsignals.h"
#include "trayicon.h"
#include "trace.h"

#include <QApplication>
#include <QIcon>

#include <utility>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (const auto code = answerHelpOrVersion(argc, argv, u"vokari"_s,
                                              u"Speaking assistant in the system tray; its settings open from the tray menu."_s))
        return *code;

    // Without a desktop, or when the desktop cannot be reached, Vokari still serves as a speaking
    // message server on the offscreen platform.
    chooseDisplayPlatform(WithoutDisplay::Offscreen);

    raiseOpenFileLimit();
    Trace trace = Trace::fromEnvironment();
    // The system services before Qt: their volume check asks the sound server's mixer on a thread
    // of its own, and the start-up waits for its answer; begun here, it runs while Qt starts.
    SystemServices services = createSystemServices(trace);
    QApplication app(argc, argv);
    // From here on a termination signal ends the program through its destructors, whatever box
    // is open; before the program is built there is nothing to write.
    Application *vokari = nullptr;
    onTerminationSignals(&app, [&vokari] {
        if (vokari)
            vokari->terminate();
        else
            QCoreApplication::exit(0);
    });
    const bool headless = QGuiApplication::platformName() == u"offscreen";
    Q_INIT_RESOURCE(vokari);   // the icons live in a static library, which the linker would drop
    QApplication::setApplicationName(u"Vokari"_s);
    // No display name: Qt would append it to every window title ("Vokari V2.0.0.1 — Vokari").
    QApplication::setQuitOnLastWindowClosed(false);
    // Windows show the icon on a display only; decoding it would only hold up a headless start.
    if (!headless)
        QApplication::setWindowIcon(vokariIcon());
    // Wayland matches the window to its menu entry by this name.
    QGuiApplication::setDesktopFileName(u"vokari"_s);

    SingleInstance instance;
    if (!instance.acquire()) {
        createDialogs(trace)->message(u"Vokari is already running!"_s, u"OK"_s, Dialogs::Icon::Information);
        return 0;
    }

    // An installed Vokari keeps its record, lists and sounds in the user's data folder; the first
    // start fills it from the shipped data. A folder that cannot be made shows up later, as the
    // record or a list that cannot be saved.
    provisionProgramFolder();

    Application application(trace, std::move(services), headless);
    vokari = &application;
    application.start();
    // A signal during start-up has ended every loop already; exec() would start a fresh one.
    if (application.terminating())
        return 0;
    return app.exec();
}
