#pragma once

#include <QList>
#include <QString>

class TrayMenuModel;

// Ids of the tray entries that have no name of their own in the original menu.
namespace TrayIds {
inline const QString OtherFunctions = QStringLiteral("pmOtherFunctions");
inline const QString RssBrowse = QStringLiteral("pmRSSBrowse");
inline const QString RssTitlesAgain = QStringLiteral("pmRSSTitlesAgain");
inline const QString ShutdownNow = QStringLiteral("pmShutdownNow");
inline const QString VoiceCommandSamples = QStringLiteral("pmVoiceCommandSamples");
inline const QString QuickSettings = QStringLiteral("pmQuickSettings");
inline const QString TossOptions = QStringLiteral("pmTossOptions");
}

// An entry of the "음성 명령 Samples" submenu: it either hands a command to the interpreter, opens
// a fixed web site, or only shows sample wording (both empty).
struct VoiceCommandSample
{
    QString id;
    QString phrase;     // the caption without its quotes
    QString command;    // for the interpreter
    QString url;        // a fixed site
    bool enabled = true;
    bool separatorBefore = false;   // a separator line stands above it
};

const QList<VoiceCommandSample> &voiceCommandSamples();

// Fills an empty model with the whole tray menu, top to bottom, with its captions, separators
// and submenus; check marks all off, "환경설정" the default entry.
void buildTrayMenu(TrayMenuModel &model);
