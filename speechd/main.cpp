// sd_vokari: a Speech Dispatcher output module that speaks with Vokari's voice, so that every
// program speaking through Speech Dispatcher (Orca, spd-say, browsers) gets its Korean front end.
//   sd_vokari [CONFIGFILE]
// Speech Dispatcher starts it with the path of its configuration file and talks to it over
// standard input and output; standard error is the module's log.

#include "protocolwriter.h"
#include "speechdmodule.h"
#include "trace.h"

#include <QCoreApplication>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"sd_vokari"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(VOKARI_VERSION));
    // A server that went away shows as the end of input; writing to it must not kill us first.
    std::signal(SIGPIPE, SIG_IGN);

    Trace trace = Trace::fromEnvironment();
    ProtocolWriter writer(STDOUT_FILENO);
    SpeechdModule module(writer, trace);
    const QStringList arguments = QCoreApplication::arguments();
    return module.run(arguments.size() > 1 ? arguments[1] : QString(), stdin);
}
