#pragma once

#include "shell.h"

// Opens targets with the desktop's registered application (xdg-open and the like) and starts
// programs directly, each parameter text as one argument.
class DesktopShell final : public Shell
{
public:
    void open(const QString &target) override;
    void runWithParameters(const QString &file, const QString &params) override;
};
