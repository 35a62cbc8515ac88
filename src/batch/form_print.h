#pragma once

#include "print/report.h"

#include <QString>

namespace velmora {

/// One form filled into the report template, as printing many forms needs it.
struct PrintedForm {
    report::Report report;
    int resumeLines = 0; ///< the lines of its resume box at its designed size
    QString warning;     ///< what loading the form warned of; empty for none
};

/// Reads the form at `path` with its photo and fills the template at
/// `templatePath` with it, the resume laid out as the editor window shows
/// it at its designed size. Throws velmora::Error. Safe to call from several
/// threads at once.
PrintedForm PrepareFormPrint(const QString& path, const QString& templatePath);

/// Moves the pages of `from` to the end of `into`: many forms in one preview.
void AppendReportPages(report::Report& into, report::Report&& from);

} // namespace velmora
