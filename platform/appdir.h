#pragma once

#include <QString>

// The folder of the running program, absolute and without a trailing separator; every data file
// lives there and is reached as programFolder() + "/" + name. A program in the root folder gets
// the empty text, so that joining still gives "/name".
// A non-empty VOKARI_APPDIR overrides it (tests, portable installs); trailing slashes are dropped.
QString programFolder();
