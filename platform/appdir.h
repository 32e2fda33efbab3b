#pragma once

#include <QString>

// The folder of the running program, absolute and without a trailing separator; every data file
// lives there and is reached as programFolder() + "/" + name. A program in the root folder gets
// the empty text, so that joining still gives "/name".
// A non-empty VOKARI_APPDIR overrides it (tests, portable installs); trailing slashes are dropped.
// A program installed into a prefix (its shared data beside it in share/vokari) cannot write next
// to its binary: its program folder is the user's data folder, $XDG_DATA_HOME/Vokari.
QString programFolder();

// The read-only data an installed program ships (<prefix>/share/vokari), empty when the program
// runs from a build folder or elsewhere.
QString installedDataFolder();

// For an installed program without VOKARI_APPDIR: creates the program folder and copies into it
// what of SOUND/, DATA/ and help/ is missing, never replacing a file the user already has there.
// Does nothing elsewhere. False when a folder or file could not be created.
bool provisionProgramFolder();
