/*
 * Builds the "--version" line from the version compiled in as VOKARI_VERSION, and answers --help,
 * -h or --version for programs that take no other arguments.
 */
#include "commandline.h"

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

QString versionLine(const QString &program)
{
    return program + u' ' + QStringLiteral(VOKARI_VERSION);
}

std::optional<int> answerHelpOrVersion(int argc, char **argv, const QString &program, const QString &summary)
{
    // The first of these arguments found wins, and any arguments after it are not looked at. Help
    // prints a usage line and then the summary.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        QString out;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            out = u"Usage: "_s + program + u" [--help] [--version]\n"_s + summary + u"\n"_s;
        else if (std::strcmp(arg, "--version") == 0)
            out = versionLine(program) + u"\n"_s;
        else
            continue;
        std::fputs(out.toLocal8Bit().constData(), stdout);
        return 0;
    }
    return std::nullopt;
}
