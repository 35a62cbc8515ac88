#include "cli/cli_command.h"
#include "cli/form_batch.h"
#include "cli/terminal.h"

#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "review/form_review.h"

#include <QDate>

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>

namespace velmora::cli {
namespace {

struct ReviewOutcome {
    std::vector<review::Finding> findings;
    std::optional<std::string> error; // why the form could not be read
};

ReviewOutcome reviewOne(const QString& path, const review::ReviewOptions& options)
{
    ReviewOutcome outcome;
    try {
        MemoryForm form;
        loadLrmTexts(form, path);
        outcome.findings = review::reviewForm(form, options);
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
    return outcome;
}

nlohmann::ordered_json findingsJson(const std::vector<review::Finding>& findings)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const review::Finding& finding : findings) {
        nlohmann::ordered_json fields = nlohmann::ordered_json::array();
        for (std::string_view field : finding.fields)
            fields.push_back(field);
        list.push_back({{"rule", finding.rule->id},
                        {"severity", review::severityName(finding.severity()).toStdString()},
                        {"fields", std::move(fields)},
                        {"message", finding.message.toStdString()}});
    }
    return list;
}

} // namespace

int runReview(std::span<const std::string> args)
{
    std::vector<std::string> rest(args.begin(), args.end());
    const bool json = takeFlag(rest, "--json");
    const bool recursive = takeFlag(rest, "--recursive");
    const std::string today = takeOption(rest, "--today");
    review::ReviewOptions options;
    if (!today.empty())
        options.today = QDate::fromString(QString::fromStdString(today), QStringLiteral("yyyyMMdd"));
    if (rest.empty() || holdsUnknownOption(rest) || !options.today.isValid()) {
        printErr("usage: velmora-cli review FORM.lrm...|FOLDER [--recursive] [--json] [--today YYYYMMDD]\n");
        return kExitBadInput;
    }

    const QStringList paths = formArguments(rest, recursive);
    if (paths.isEmpty()) {
        printErr("velmora-cli review: 文件夹中没有LRM文件\n");
        return kExitOk;
    }
    std::vector<ReviewOutcome> outcomes(std::size_t(paths.size()));
    workOnForms(paths, [&](std::size_t i) { outcomes[i] = reviewOne(paths[qsizetype(i)], options); });

    // A form that cannot be read outweighs a form with a fault, as for check.
    int exitCode = kExitOk;
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    std::string text;
    const bool headed = paths.size() > 1 || namesFolder(rest);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const ReviewOutcome& outcome = outcomes[i];
        const std::string shown = shownPath(paths[qsizetype(i)]);
        if (outcome.error) {
            exitCode = kExitBadInput;
            printErr(shown + ": " + *outcome.error + "\n");
            results.push_back({{"file", shown}, {"error", *outcome.error}});
            continue;
        }
        if (review::countFindings(outcome.findings).errors > 0 && exitCode == kExitOk)
            exitCode = kExitFault;
        if (json) {
            results.push_back({{"file", shown}, {"findings", findingsJson(outcome.findings)}});
            continue;
        }
        if (headed)
            text += shown + "\n";
        text += review::reviewReport(outcome.findings).toStdString() + "\n";
    }
    printOut(json ? results.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n" : text);
    return exitCode;
}

} // namespace velmora::cli
