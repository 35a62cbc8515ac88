/*
 * Checks the forms named on the command line and hands each one's report, as text and as JSON, to
 * the shared batch reporting, which supplies the exit code.
 */
#include "cli/cli_command.h"
#include "cli/form_batch.h"
#include "cli/form_reports.h"
#include "cli/terminal.h"

#include "document/memory_form.h"
#include "resume/resume_checker.h"

#include <vector>

namespace velmora::cli {
namespace {

// A form is faulty when its report yields at least one message. That is settled before the
// messages are moved into the JSON.
FormReport checkForm(MemoryForm& form)
{
    const GbkString report = checkResume(form);
    std::vector<std::string> messages;
    for (const GbkString& message : checkReportMessages(report))
        messages.push_back(gbk::toUtf8(message));
    FormReport outcome{.faulty = !messages.empty(), .text = gbk::toUtf8(report)};
    outcome.json = {{"report", outcome.text}, {"messages", std::move(messages)}};
    return outcome;
}

} // namespace

int runCheck(std::span<const std::string> args)
{
    std::vector<std::string> rest(args.begin(), args.end());
    const bool json = takeFlag(rest, "--json");
    const bool recursive = takeFlag(rest, "--recursive");
    if (rest.empty() || holdsUnknownOption(rest)) {
        printErr("usage: velmora-cli check FORM.lrm...|FOLDER [--recursive] [--json]\n");
        return kExitBadInput;
    }

    // A folder stands for its forms; one form alone is checked without a heading.
    const QStringList paths = formArguments(rest, recursive);
    // A folder without forms is not an error: the notice goes to stderr and the exit code is
    // success.
    if (paths.isEmpty()) {
        printErr("velmora-cli check: 文件夹中没有LRM文件\n");
        return kExitOk;
    }
    // A folder holding a single form still gets the heading.
    return reportOnForms(paths, paths.size() > 1 || namesFolder(rest), json, checkForm);
}

} // namespace velmora::cli
