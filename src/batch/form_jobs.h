#pragma once

#include "base/gbk.h"
#include "document/memory_form.h"
#include "print/report.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

// What work on many forms does to each form: every function here reads its
// form itself and may run on any thread, many at once.

/// Loads a form with its photo as the program opens one for export: in
/// "edit" mode, tied to `path`, TodayText being `today` (YYYYMMDD). Throws
/// velmora::Error as loadLrmFile does.
void loadFormForExport(MemoryForm& form, const QString& path, const GbkString& today);

/// Writes the form at `path` into the Word document `document` (.docx, or
/// .doc through LibreOffice) as "导出Word" writes it, silently; the reason
/// (UTF-8) when the form cannot be read or the document not written.
std::optional<QString> exportFormDocument(const QString& path, const QString& document,
                                          const GbkString& today);

/// The document names of the forms for one folder of exported documents,
/// as "导出Word" proposes them (exportDocumentName) and made distinct
/// (distinctFileNames); nothing for a form that cannot be read.
std::vector<std::optional<QString>> exportDocumentNames(const QStringList& forms, const GbkString& today,
                                                        const QString& extension);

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
