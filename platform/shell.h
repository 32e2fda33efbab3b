#pragma once

#include <QString>

// Opening documents and addresses with the desktop's registered application, and starting programs.
// Never a shell command line built from text: the target and the parameter travel as they are.
class Shell
{
public:
    virtual ~Shell() = default;
    virtual void open(const QString &target) = 0;                                  // failures are silent
    virtual void runWithParameters(const QString &file, const QString &params) = 0; // params may be empty
};
