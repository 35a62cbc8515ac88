#include "cli/cli_command.h"
#include "cli/form_json.h"
#include "cli/terminal.h"

#include "base/error.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"

namespace velmora::cli {

int runShow(std::span<const std::string> args)
{
    std::vector<std::string> rest(args.begin(), args.end());
    const bool partial = takeFlag(rest, "--partial");
    if (rest.size() != 1) {
        printErr("usage: velmora-cli show FORM.lrm [--partial]\n");
        return kExitBadInput;
    }

    MemoryForm form;
    try {
        const QString warning = lrmLoadWarning(loadLrmFile(form, pathArgument(rest[0])));
        if (!warning.isEmpty())
            printErr(shownPath(rest[0]) + ": warning: " + warning.toStdString() + "\n");
    } catch (const Error& error) {
        printErr(shownPath(rest[0]) + ": " + error.what() + "\n");
        if (partial)
            printOut(formToJson(form).dump(2) + "\n");
        return kExitBadInput;
    }
    printOut(formToJson(form).dump(2) + "\n");
    return kExitOk;
}

} // namespace velmora::cli
