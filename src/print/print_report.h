#pragma once

#include "document/form.h"
#include "document/printed_cells.h"
#include "files/data_files.h"
#include "print/report.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace velmora {

/// The template's file name, looked for with findDataFile: beside the
/// program's executable (not in the current folder), then in the installed
/// data folder.
inline const QString kPrintTemplateName = QStringLiteral("RMBPrint.rmf");

/// The printed resume's font size and hanging indent, in points.
struct ResumeStyle {
    double fontSize;
    double hangingIndent;
};

/// The resume's style for the number of lines the resume box shows;
/// nothing from 34 lines on, where the template's own style stays.
std::optional<ResumeStyle> resumeStyleForLines(int lineCount);

/// One memo object's text as printed (GBK, lines joined by CR LF).
struct PrintMemo {
    std::string object;
    GbkString text;
};

/// The texts of every memo object, in filling order, converted for print
/// from the form's fields.
std::vector<PrintMemo> printMemoTexts(const Form& form);

/// The form's name, the title of a PDF of many forms.
inline const QString kFormName = QStringLiteral("干部任免审批表");

/// What a PDF of the form tells about itself: the person's name and the
/// form's as its title, the appointment and removal proposed as its
/// subject, the documentAuthor() as its author.
report::PdfMetadata formPdfMetadata(const Form& form);
/// What a PDF of many forms tells: the form's name as title and subject.
report::PdfMetadata formsPdfMetadata();

/// Fills a report freshly loaded from the template with the form: the
/// photo (any failure passed over), the memo texts and the resume, whose
/// style follows `resumeLineCount`, and its PDF metadata. A template that lacks a memo object or
/// the rich-text object throws velmora::Error naming the file and every
/// missing object before anything is filled. The form is only read.
void fillPrintReport(report::Report& report, const Form& form, int resumeLineCount);

/// Loads the template afresh and fills it: what "打印(&P)" previews and
/// velmora-cli print writes. Throws velmora::Error.
report::Report preparePrintReport(const Form& form, int resumeLineCount,
                                  const QString& templatePath = findDataFile(kPrintTemplateName));

/// The same with a template loaded once (loadReportTemplate) for many forms:
/// fills a copy of it, which is the same report. `blank` is only read, so
/// that threads may share it.
report::Report preparePrintReport(const Form& form, int resumeLineCount, const report::Report& blank);

} // namespace velmora
