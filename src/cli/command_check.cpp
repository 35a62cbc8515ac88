#include "cli/cli_command.h"
#include "cli/form_batch.h"
#include "cli/terminal.h"

#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "files/file_system.h"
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

// Memory that the forms read at the same time may take together. Reading a
// form costs at its peak a few times its file's size (the bytes, the joined
// lines, the fields), and a thread's heap keeps what its largest form took.
constexpr std::int64_t kReadingBudgetBytes = 120 << 20;

std::int64_t readingCost(const QString& path)
{
    constexpr std::int64_t kPerForm = 1 << 20;
    return 4 * fileStatus(path).size + kPerForm;
}

// Checks every form on as many cores as the memory budget lets for the
// largest of them; the outcomes keep the order of `paths`.
std::vector<CheckOutcome> checkForms(const QStringList& paths)
{
    const std::size_t count = std::size_t(paths.size());
    std::vector<CheckOutcome> outcomes(count);
    std::atomic<std::size_t> nextForm = 0;
    auto work = [&] {
        for (std::size_t i; (i = nextForm++) < count;)
            outcomes[i] = checkForm(paths[qsizetype(i)]);
    };
    std::int64_t largest = 0;
    for (const QString& path : paths)
        largest = std::max(largest, readingCost(path));
    const std::size_t threads =
        std::min({count, std::size_t(std::max(1u, std::thread::hardware_concurrency())),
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
    const std::vector<CheckOutcome> outcomes = checkForms(paths);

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
