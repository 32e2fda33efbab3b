#pragma once

#include "settings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The byte image of TSettings as "vokari.ini" holds it: 1364 bytes, little-endian, no header.
//   int32   signed 32-bit integer
//   bool32  written as -1 (true) or 0, read as true when not 0
//   str[n]  one length byte (0..n), then the text in code page 949, then filler up to n + 1 bytes
// plus alignment pads. The offsets are fixed by files already in use; settingsrecord.cpp lists them.
inline constexpr qsizetype SettingsRecordSize = 1364;

// Reads the fields of a record. Bytes past the end of a shorter record count as 0 (a short file
// leaves what it did hold in the fields); bytes past SettingsRecordSize are ignored. A length byte
// above its field's width is read as the width.
TSettings decodeSettings(QByteArrayView record);

// Writes the fields over image (a record read earlier; zeros when it is not SettingsRecordSize
// long) and returns SettingsRecordSize bytes. Pads keep their bytes, and so does every text that
// decodes to the same string; a bool32 is always written as -1 or 0. So saving what was loaded
// reproduces the file byte for byte, but for true booleans stored as another value. A changed
// text is cut to its width without splitting a double-byte character, and its filler is zeroed so
// no trace of the old text stays behind.
QByteArray encodeSettings(const TSettings &settings, QByteArrayView image = {});

// Cuts every text to what its field can hold, with unmappable characters as '?', so the record in
// memory says exactly what the file will say. The settings window calls it after reading its boxes.
void fitSettingsTexts(TSettings &settings);

// The values a record gets when its file cannot be read; fields without a default keep theirs.
// appDir gives the default home page, the help page that ships beside the program.
void applySettingsDefaults(TSettings &settings, const QString &appDir);

// The first start without a display: nobody can open the settings window to switch anything on,
// and such a start is a speaking message server. So over the defaults, the network and local
// channels are on and kept across starts, received messages are spoken, the timed announcements
// are off, and the message port is one an ordinary user may open. Port 80, which the server asks
// for besides (only root gets it), stays on this computer: the server is reached at its own port.
void applyHeadlessDefaults(TSettings &settings);
inline constexpr int HeadlessServerPort = 7070;
