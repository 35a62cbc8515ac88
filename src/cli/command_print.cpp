#include "cli/cli_command.h"
#include "cli/terminal.h"

#include "document/error.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "document/output_check.h"
#include "print/print_report.h"
#include "print/report_renderer.h"
#include "print/resume_lines.h"

namespace velmora::cli {

int runPrint(std::span<const std::string> args)
{
    std::vector<std::string> rest(args.begin(), args.end());
    const std::string templateOption = takeOption(rest, "--template");
    if (rest.size() != 2) {
        printErr("usage: velmora-cli print FORM.lrm OUT.pdf [--template RMBPrint.rmf]\n");
        return kExitBadInput;
    }

    const QString formPath = pathArgument(rest[0]);
    const QString templatePath =
        templateOption.empty() ? findDataFile(kPrintTemplateName) : pathArgument(templateOption);
    std::vector<QString> inputs = formInputs(formPath);
    inputs.push_back(templatePath);
    if (const auto refused = refuseOutput(refusedOutput(pathArgument(rest[1]), {".pdf"}, inputs)))
        return *refused;

    MemoryForm form;
    const QString warning = lrmLoadWarning(LoadLrmFile(form, formPath));
    if (!warning.isEmpty())
        printErr(shownPath(rest[0]) + ": warning: " + warning.toStdString() + "\n");

    // Without a window the resume box is laid out at its designed size.
    const int resumeLines = MeasureResumeLines(form.text("MemJianLi"));
    const report::Report report = PreparePrintReport(form, resumeLines, templatePath);
    report::SaveReportPdf(report, pathArgument(rest[1]), form.caption());
    printOut(shownPath(rest[1]) + ": " + std::to_string(report.pages.size()) + " pages, resume " +
             std::to_string(resumeLines) + " lines\n");
    return kExitOk;
}

} // namespace velmora::cli
