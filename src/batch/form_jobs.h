#pragma once

#include "base/gbk.h"
#include "document/memory_form.h"
#include "print/report.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

// What printing many forms does to each form: it reads its form itself and
// may run on any thread, many at once.

/// A form read and filled for print: its report (two pages), the resume's
/// line count it was styled for, and the warning of reading it, if any.
struct PrintedForm {
    report::Report report;
    int resumeLines = 0;
    QString warning;
};

/// Reads the form with its photo and fills the print template with it, the
/// resume laid out at the resume box's designed size. Needs a
/// QGuiApplication (fonts); before it runs on several threads, call
/// installSongFontSubstitution() once on the main thread, as Qt's font
/// substitutions may not be changed while other threads read them. `blank`
/// is the print template, loaded once (loadReportTemplate) and only read.
/// Throws velmora::Error.
PrintedForm prepareFormPrint(const QString& path, const report::Report& blank);

} // namespace velmora
