/*
 * Writes one roster file from many forms. The output path is checked against the forms before the
 * writer is created, so the roster cannot replace one of its own inputs. addRosterRows then gets
 * two callbacks: one reads a form into a record by its index, the other counts the record and
 * moves the progress bar.
 */
#include "cli/cli_command.h"
#include "cli/form_batch.h"
#include "cli/progress_bar.h"
#include "cli/terminal.h"

#include "batch/form_record.h"
#include "batch/roster.h"
#include "document/output_check.h"

namespace velmora::cli {

int runRoster(std::span<const std::string> args)
{
    std::vector<std::string> rest(args.begin(), args.end());
    const bool recursive = takeFlag(rest, "--recursive");
    const RosterOptions options{.withReview = takeFlag(rest, "--review")};
    const std::string output = takeOption(rest, "-o");
    if (rest.empty() || output.empty() || !RosterWriter::isRosterPath(pathArgument(output)) ||
        holdsUnknownOption(rest, "-")) {
        printErr("usage: velmora-cli roster FORM.lrm...|FOLDER [--recursive] [--review] -o "
                 "ROSTER.xlsx|ROSTER.csv\n");
        return kExitBadInput;
    }

    const QStringList forms = formArguments(rest, recursive);
    if (const auto refused = refuseOutput(refusedOutput(pathArgument(output), {".xlsx", ".csv"},
                                                        std::vector<QString>(forms.begin(), forms.end()))))
        return *refused;
    const auto writer = RosterWriter::create(pathArgument(output), options);
    int written = 0;
    int unreadable = 0;
    {
        ProgressBar progress("roster", std::size_t(forms.size()));
        addRosterRows(
            *writer, std::size_t(forms.size()),
            [&](std::size_t i) { return readFormRecord(forms[qsizetype(i)], options.withReview); },
            [&](const FormRecord& record) {
                // A form that cannot be read is named and counted, and the run goes on with the
                // next one.
                if (record.error) {
                    ++unreadable;
                    progress.err(unreadableLine(record.path, *record.error));
                } else {
                    ++written;
                }
                progress.advance();
            });
    }
    // Must come before the summary, so that a failure thrown here is not preceded by a line that
    // reports success.
    writer->finish();
    printOut(shownPath(output) + ": " + std::to_string(written) + " forms\n");
    // One unreadable form is enough for kExitFault, although the roster has been finished with the
    // others.
    return unreadable ? kExitFault : kExitOk;
}

} // namespace velmora::cli
