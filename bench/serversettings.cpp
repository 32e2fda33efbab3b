// Writes the settings record a message server benchmark starts Vokari with: network receive mode
// on the given address (port 80) and port (all interfaces), voice feedback and the event log on,
// nothing timed that could speak in between.
//   bench_serversettings APPDIR ADDRESS PORT

#include "settingsrecord.h"

#include <QFile>
#include <QString>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s APPDIR ADDRESS PORT\n", argv[0]);
        return 2;
    }
    const QString appDir = QString::fromLocal8Bit(argv[1]);
    TSettings s;
    applySettingsDefaults(s, appDir);
    s.startWithFunctions = true;
    s.timeAnnouncement = s.sponsorSignal = false;
    s.greetingAtStart = false;
    s.serverMode = s.voiceFeedback = s.saveEvents = true;
    s.serverIP = QString::fromLocal8Bit(argv[2]);
    s.serverPort = QString::fromLocal8Bit(argv[3]);

    QFile file(appDir + u"/vokari.ini"_s);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(encodeSettings(s)) != SettingsRecordSize) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    return 0;
}
