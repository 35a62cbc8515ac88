/*
 * Loads one form and fills its print report from the caller's blank one. The resume is measured
 * first, because the report is prepared with its line count.
 */
#include "batch/form_jobs.h"

#include "document/lrm_file.h"
#include "print/print_report.h"
#include "print/resume_lines.h"

namespace velmora {

PrintedForm prepareFormPrint(const QString& path, const report::Report& blank)
{
    MemoryForm form;
    PrintedForm printed;
    printed.warning = lrmLoadWarning(loadLrmFile(form, path));
    printed.resumeLines = measureResumeLines(form.text("MemJianLi"));
    printed.report = preparePrintReport(form, printed.resumeLines, blank);
    return printed;
}

} // namespace velmora
