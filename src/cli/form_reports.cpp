/*
 * Judges many forms in parallel, then reports on them in order from one thread. Each worker fills
 * the slot of its own form, either with what `judge` returns or with the text of the exception.
 * Once workOnForms() has returned, a single loop turns the slots into both outputs and the exit
 * code. Errors go to stderr as the loop meets them, while the text or the JSON is printed in one
 * piece at the end.
 */
#include "cli/form_reports.h"

#include "cli/exit_code.h"
#include "cli/form_batch.h"
#include "cli/terminal.h"

#include "document/lrm_file.h"
#include "document/memory_form.h"

#include <exception>
#include <vector>

namespace velmora::cli {

int reportOnForms(const QStringList& paths, bool headed, bool json,
                  const std::function<FormReport(MemoryForm&)>& judge)
{
    // Sized before the work starts: each worker writes only reports[i], so the threads need no
    // lock.
    std::vector<FormReport> reports(std::size_t(paths.size()));
    workOnForms(paths, [&](std::size_t i) {
        try {
            MemoryForm form;
            loadLrmTexts(form, paths[qsizetype(i)]);
            reports[i] = judge(form);
        } catch (const std::exception& error) {
            reports[i].error = error.what();
        }
    });

    int exitCode = kExitOk;
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    std::string text;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        FormReport& report = reports[i];
        const std::string shown = shownPath(paths[qsizetype(i)]);
        nlohmann::ordered_json result = {{"file", shown}};
        if (report.error) {
            exitCode = kExitBadInput;
            printErr(shown + ": " + *report.error + "\n");
            result["error"] = *report.error;
            results.push_back(std::move(result));
            continue;
        }
        // A fault never replaces kExitBadInput, so the result does not depend on which form comes
        // first.
        if (report.faulty && exitCode == kExitOk)
            exitCode = kExitFault;
        result.update(std::move(report.json));
        results.push_back(std::move(result));
        if (headed)
            text += shown + "\n";
        text += report.text + "\n";
    }
    printOut(json ? results.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n" : text);
    return exitCode;
}

} // namespace velmora::cli
