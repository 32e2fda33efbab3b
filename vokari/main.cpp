#include "application.h"
#include "messageboxdialogs.h"
#include "singleinstance.h"
#include "terminationsignals.h"
#include "trace.h"

#include <QApplication>
#include <QIcon>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // Without a desktop Vokari still serves as a speaking message server.
    const bool headless = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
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
