/*
 * Reads the command line in two passes. The first looks at the raw argv for the information
 * options and needs no QApplication; the second takes the arguments left after QApplication and
 * sorts forms from options. Both stop looking for options at "--".
 */
#include "app/main/command_line.h"

#include <velmora_version.h>

#include <cstdio>
#include <string_view>

namespace velmora {

namespace {

constexpr std::string_view kUsage = "usage: velmora [FORM.lrm]...\n"
                                    "\n"
                                    "Opens every form given, in the running Velmora when there is one.\n"
                                    "\n"
                                    "options:\n"
                                    "  --version    print the version and exit\n"
                                    "  --help       print this help and exit\n"
                                    "  --           end the options: every argument after it is a form\n";

} // namespace

std::optional<int> answerInformationOptions(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        // Other arguments are passed over, not judged, so "a.lrm --version" still prints the
        // version.
        const std::string_view argument = argv[i];
        if (argument == "--")
            break;
        if (argument == "--version") {
            std::printf("velmora %s (built %s)\n", kVersion, kBuildDate);
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<QStringList> formsToOpen(const QStringList& arguments)
{
    QStringList forms;
    bool options = true;
    for (const QString& argument : arguments) {
        // Only the first "--" is dropped; a later one counts as a form. Thus "-- -x.lrm" yields
        // the form "-x.lrm".
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        // A lone "-" has size 1 and is kept as a form. An option after a form is refused too, and
        // the forms gathered so far are dropped.
        if (options && argument.size() > 1 && argument.front() == QLatin1Char('-')) {
            std::fprintf(stderr, "velmora: unknown option \"%s\"\n", qPrintable(argument));
            std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
            return std::nullopt;
        }
        forms << argument;
    }
    return forms;
}

} // namespace velmora
