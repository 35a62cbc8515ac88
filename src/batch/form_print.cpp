/*
 * Prepares one form's print report from a template path and joins the pages of several such
 * reports into one. The resume's line count is measured before the report that needs it.
 */
#include "batch/form_print.h"

#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "print/print_report.h"
#include "print/resume_lines.h"

#include <iterator>

namespace velmora {

PrintedForm PrepareFormPrint(const QString& path, const QString& templatePath)
{
    MemoryForm form;
    PrintedForm printed;
    printed.warning = lrmLoadWarning(LoadLrmFile(form, path));
    printed.resumeLines = MeasureResumeLines(form.text("MemJianLi"));
    printed.report = PreparePrintReport(form, printed.resumeLines, templatePath);
    return printed;
}

void AppendReportPages(report::Report& into, report::Report&& from)
{
    // The first report appended gives the path; later ones leave it alone.
    if (into.pages.empty())
        into.sourcePath = from.sourcePath;
    into.pages.insert(into.pages.end(), std::make_move_iterator(from.pages.begin()),
                      std::make_move_iterator(from.pages.end()));
    // The moved pages are empty shells, so they are removed.
    from.pages.clear();
}

} // namespace velmora
