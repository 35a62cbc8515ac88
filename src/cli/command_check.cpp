#include "cli/cli_command.h"
#include "cli/terminal.h"

#include "document/file_system.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "resume/resume_checker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>

namespace velmora::cli {
namespace {

struct CheckOutcome {
    std::string report;                // UTF-8, as CheckMessages holds it
    std::vector<std::string> messages; // UTF-8; empty when the resume passed
    std::optional<std::string> error;  // why the form could not be read or checked
};

CheckOutcome checkForm(const std::string& path)
{
    CheckOutcome outcome;
    try {
        MemoryForm form;
        LoadLrmTexts(form, pathArgument(path));
        const GbkString report = CheckResume(form);
        outcome.report = gbk::toUtf8(report);
        for (const GbkString& message : CheckReportMessages(report))
            outcome.messages.push_back(gbk::toUtf8(message));
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
    return outcome;
}

// Memory that the forms read at the same time may take together. Reading a
// form costs at its peak a few times its file's size (the bytes, the joined
// lines, the fields), and a thread's heap keeps what its largest form took.
constexpr std::int64_t kReadingBudgetBytes = 120 << 20;

std::int64_t readingCost(const std::string& path)
{
    constexpr std::int64_t kPerForm = 1 << 20;
    return 4 * fileStatus(pathArgument(path)).size + kPerForm;
}

// Checks every form on as many cores as the memory budget lets for the
// largest of them; the outcomes keep the order of `paths`.
std::vector<CheckOutcome> checkForms(const std::vector<std::string>& paths)
{
    std::vector<CheckOutcome> outcomes(paths.size());
    std::atomic<std::size_t> nextForm = 0;
    auto work = [&] {
        for (std::size_t i; (i = nextForm++) < paths.size();)
            outcomes[i] = checkForm(paths[i]);
    };
    std::int64_t largest = 0;
    for (const std::string& path : paths)
        largest = std::max(largest, readingCost(path));
    const std::size_t threads =
        std::min({paths.size(), std::size_t(std::max(1u, std::thread::hardware_concurrency())),
                  std::size_t(std::max<std::int64_t>(1, kReadingBudgetBytes / largest))});
    std::vector<std::jthread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    return outcomes;
}

} // namespace

int runCheck(std::span<const std::string> args)
{
    std::vector<std::string> paths(args.begin(), args.end());
    const bool json = takeFlag(paths, "--json");
    if (paths.empty() ||
        std::ranges::any_of(paths, [](const std::string& p) { return p.starts_with("--"); })) {
        printErr("usage: velmora-cli check FORM.lrm [FORM.lrm ...] [--json]\n");
        return kExitBadInput;
    }

    const std::vector<CheckOutcome> outcomes = checkForms(paths);

    int exitCode = kExitOk;
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    std::string text;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const CheckOutcome& outcome = outcomes[i];
        if (outcome.error) {
            exitCode = kExitBadInput;
            printErr(shownPath(paths[i]) + ": " + *outcome.error + "\n");
            results.push_back({{"file", shownPath(paths[i])}, {"error", *outcome.error}});
            continue;
        }
        if (!outcome.messages.empty() && exitCode == kExitOk)
            exitCode = kExitFault;
        results.push_back(
            {{"file", shownPath(paths[i])}, {"report", outcome.report}, {"messages", outcome.messages}});
        if (paths.size() > 1)
            text += shownPath(paths[i]) + "\n";
        text += outcome.report + "\n";
    }
    printOut(json ? results.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n" : text);
    return exitCode;
}

} // namespace velmora::cli
