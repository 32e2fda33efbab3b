#include "appdir.h"
#include "eventswindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Vokari events"_s);
    QApplication::setApplicationDisplayName(u"Vokari 이벤트 목록"_s);
    QApplication::setWindowIcon(QIcon(u":/icons/vokari.png"_s));

    // Vokari passes the log's full path as the only parameter, without quotes; started from a
    // command line, a path with spaces may arrive in pieces, which are put back together.
    const QStringList arguments = QApplication::arguments().mid(1);
    const QString path = arguments.isEmpty() ? programFolder() + u"/events.lst"_s : arguments.join(u' ');

    EventsWindow window(QFileInfo(path).absoluteFilePath());
    window.resize(820, 540);
    window.show();
    return app.exec();
}
