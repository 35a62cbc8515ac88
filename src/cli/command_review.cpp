/*
 * Reviews whole forms and reports what the rules find, as text or JSON. runReview settles the
 * options and the list of paths, then hands reportOnForms a callback that reviews one loaded form.
 * reviewOne runs the review once and derives the verdict, the text and the JSON from the same
 * findings, so the three agree.
 */
#include "cli/cli_command.h"
#include "cli/form_batch.h"
#include "cli/form_reports.h"
#include "cli/terminal.h"

#include "document/memory_form.h"
#include "review/form_review.h"

#include <QDate>

#include <nlohmann/json.hpp>

#include <vector>

namespace velmora::cli {
namespace {

nlohmann::ordered_json findingsJson(const std::vector<review::Finding>& findings)
{
    // Made as an array explicitly: a default json value is null, and a form without findings must
    // give [] instead. The same holds for the fields of a finding below.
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

FormReport reviewOne(const MemoryForm& form, const review::ReviewOptions& options)
{
    const std::vector<review::Finding> findings = review::reviewForm(form, options);
    // Errors alone make a form faulty; findings of other severities are still reported.
    return {.faulty = review::countFindings(findings).errors > 0,
            .text = review::reviewReport(findings).toStdString(),
            .json = {{"findings", findingsJson(findings)}}};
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
    // A --today that is no real date, such as 20240230, parses to an invalid QDate and ends here
    // with the usage.
    if (rest.empty() || holdsUnknownOption(rest) || !options.today.isValid()) {
        printErr("usage: velmora-cli review FORM.lrm...|FOLDER [--recursive] [--json] [--today YYYYMMDD]\n");
        return kExitBadInput;
    }

    const QStringList paths = formArguments(rest, recursive);
    // A folder without forms is no failure: it gets a message and kExitOk.
    if (paths.isEmpty()) {
        printErr("velmora-cli review: 文件夹中没有LRM文件\n");
        return kExitOk;
    }
    return reportOnForms(paths, paths.size() > 1 || namesFolder(rest), json,
                         [&](MemoryForm& form) { return reviewOne(form, options); });
}

} // namespace velmora::cli
