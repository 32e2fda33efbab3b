#pragma once

#include <QString>

#include <optional>

// "--help" and "--version" for the programs that otherwise take no arguments. Looks only for those
// two (and "-h"), before any window exists, so they work without a display; every other argument is
// left to Qt. Prints to standard output and gives the exit code when one of them was asked for.
std::optional<int> answerHelpOrVersion(int argc, char **argv, const QString &program, const QString &summary);

// "<program> <version>", the line --version prints.
QString versionLine(const QString &program);
