#include "application.h"
#include "messageboxdialogs.h"
#include "singleinstance.h"
#include "systeminfo.h"
#include "terminationsignals.h"
#include "trace.h"

#include <QApplication>
#include <QIcon>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // Without a desktop, or when the desktop cannot be reached, Vokari still serves as a speaking
    // message server: Qt tries the platforms in order and ends on the offscreen one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "wayland;xcb;offscreen");
        else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
        else
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    raiseOpenFileLimit();
    QApplication app(argc, argv);
    const bool headless = QGuiApplication::platformName() == u"offscreen";
    Q_INIT_RESOURCE(vokari);   // the icons live in a static library, which the linker would drop
    QApplication::setApplicationName(u"Vokari"_s);
    QApplication::setApplicationDisplayName(u"Vokari"_s);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(u":/icons/vokari.png"_s));

    Trace trace = Trace::fromEnvironment();

    SingleInstance instance;
    if (!instance.acquire()) {
        createDialogs(trace)->message(u"Vokari is already running!"_s, u"OK"_s, Dialogs::Icon::Information);
        return 0;
    }

    quitOnTerminationSignals(&app);
    Application vokari(trace, headless);
    vokari.start();
    return app.exec();
}
