/*
 * Prints a form as indented JSON, read from a file or from standard input. Warnings and errors go
 * through printErr, so that they stay out of the JSON. An unreadable form gives kExitBadInput,
 * with or without --partial.
 */
#include "cli/cli_command.h"
#include "cli/form_json.h"
#include "cli/terminal.h"

#include "base/error.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"

#include <cstdio>

namespace velmora::cli {

namespace {

// "-": the form's record from standard input, as large as a form file may
// be; a form read so has no photo.
void loadFormFromStandardInput(MemoryForm& form)
{
    std::string record;
    char buffer[64 * 1024];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, stdin)) {
        record.append(buffer, read);
        // Checked after each chunk, so an endless input is stopped at most one 64 KiB buffer
        // beyond the limit. A record of exactly kMaxLrmFileBytes is still accepted.
        if (record.size() > std::size_t(kMaxLrmFileBytes))
            throw Error("standard input holds more than " + std::to_string(kMaxLrmFileBytes) +
                        " bytes: no form");
    }
    parseLrmText(form, record);
}

} // namespace

int runShow(std::span<const std::string> args)
{
    std::vector<std::string> rest(args.begin(), args.end());
    const bool partial = takeFlag(rest, "--partial");
    if (rest.size() != 1) {
        printErr("usage: velmora-cli show FORM.lrm|- [--partial]\n");
        return kExitBadInput;
    }

    // Declared outside the try block so that the handler can still print it: with --partial, the
    // output is whatever the load had put into the form before it threw.
    MemoryForm form;
    try {
        if (rest[0] == "-") {
            loadFormFromStandardInput(form);
        } else {
            const QString warning = lrmLoadWarning(loadLrmFile(form, pathArgument(rest[0])));
            if (!warning.isEmpty())
                printErr(shownPath(rest[0]) + ": warning: " + warning.toStdString() + "\n");
        }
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
