#include "appdir.h"
#include "commandline.h"
#include "displayplatform.h"
#include "eventswindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

using namespace Qt::StringLiterals;

namespace {

// Vokari starts the viewer from its program folder. An installed system keeps only a link to the
// viewer there, so the folder it was started from holds the log, not the folder the link leads to.
QString startFolder(const QString &startedAs)
{
    if (!qEnvironmentVariableIsEmpty("VOKARI_APPDIR") || !startedAs.contains(u'/'))
        return programFolder();
    return QFileInfo(startedAs).absolutePath();
}

} // namespace

int main(int argc, char *argv[])
{
    if (const auto code = answerHelpOrVersion(argc, argv, u"events"_s,
                                              u"Shows Vokari's event log (the file given, else events.lst of its folder)."_s))
        return *code;
    chooseDisplayPlatform(WithoutDisplay::Fail);
    QApplication app(argc, argv);
    // No display name: Qt would append it to the title of every window but the main one.
    QApplication::setApplicationName(u"Vokari events"_s);
    QApplication::setWindowIcon(QIcon(u":/icons/vokari.png"_s));

    // Vokari passes the log's full path as the only parameter, without quotes; started from a
    // command line, a path with spaces may arrive in pieces, which are put back together.
    const QStringList arguments = QApplication::arguments();
    const QString path = arguments.size() < 2 ? startFolder(arguments.value(0)) + u"/events.lst"_s
                                              : arguments.mid(1).join(u' ');

    EventsWindow window(QFileInfo(path).absoluteFilePath());
    window.resize(820, 540);
    window.show();
    return app.exec();
}
