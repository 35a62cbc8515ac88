#include "cli/cli_command.h"
#include "cli/form_batch.h"
#include "cli/terminal.h"

#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "resume/resume_checker.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>

namespace velmora::cli {
namespace {

struct CheckOutcome {
    std::string report;                // UTF-8, as CheckMessages holds it
    std::vector<std::string> messages; // UTF-8; empty when the resume passed
    std::optional<std::string> error;  // why the form could not be read or checked
};

CheckOutcome checkForm(const QString& path)
{
    CheckOutcome outcome;
    try {
        MemoryForm form;
        loadLrmTexts(form, path);
        const GbkString report = checkResume(form);
        outcome.report = gbk::toUtf8(report);
        for (const GbkString& message : checkReportMessages(report))
            outcome.messages.push_back(gbk::toUtf8(message));
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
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
    if (paths.isEmpty()) {
        printErr("velmora-cli check: 文件夹中没有LRM文件\n");
        return kExitOk;
    }
    std::vector<CheckOutcome> outcomes(std::size_t(paths.size()));
    workOnForms(paths, [&](std::size_t i) { outcomes[i] = checkForm(paths[qsizetype(i)]); });

    int exitCode = kExitOk;
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    std::string text;
    const bool headed = paths.size() > 1 || namesFolder(rest);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const CheckOutcome& outcome = outcomes[i];
        const std::string shown = shownPath(paths[qsizetype(i)]);
        if (outcome.error) {
            exitCode = kExitBadInput;
            printErr(shown + ": " + *outcome.error + "\n");
            results.push_back({{"file", shown}, {"error", *outcome.error}});
            continue;
        }
        if (!outcome.messages.empty() && exitCode == kExitOk)
            exitCode = kExitFault;
        results.push_back({{"file", shown}, {"report", outcome.report}, {"messages", outcome.messages}});
        if (headed)
            text += shown + "\n";
        text += outcome.report + "\n";
    }
    printOut(json ? results.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n" : text);
    return exitCode;
}

} // namespace velmora::cli
