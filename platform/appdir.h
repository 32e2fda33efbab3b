#pragma once

#include <QString>

// The folder of the running program, without a trailing separator; every data file lives there.
// VOKARI_APPDIR overrides it (tests, portable installs).
QString programFolder();
