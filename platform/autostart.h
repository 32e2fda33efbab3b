#pragma once

#include <QString>

// Starting Vokari with the desktop session. The state lives only in the session's own autostart
// entry, never in the settings record: what the user changes with the desktop's tools is what
// Vokari shows.
namespace Autostart {

// $XDG_CONFIG_HOME/autostart/vokari.desktop (~/.config when unset).
QString entryPath();

// Whether the entry exists and is not hidden (desktops switch an entry off with Hidden=true).
bool isEnabled();

// Writes the entry, starting the program that runs now, or removes it. False when the file could
// not be written or removed.
bool setEnabled(bool enabled);

} // namespace Autostart
