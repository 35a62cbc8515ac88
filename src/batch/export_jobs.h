#pragma once

#include "base/gbk.h"
#include "document/memory_form.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

// Word export of many forms: each form is read once, its texts for the
// documents' names and then its photo for its own document.

/// Loads a form with its photo as the program opens one for export: in
/// "edit" mode, tied to `path`, TodayText being `today` (YYYYMMDD). Throws
/// velmora::Error as loadLrmFile does.
void loadFormForExport(MemoryForm& form, const QString& path, const GbkString& today);

/// A form of a batch export, its texts read: the form and its document's
/// name, or why it cannot be read.
struct ExportForm {
    QString path;
    std::optional<MemoryForm> form;
    QString documentName; ///< as "导出Word" proposes it (exportDocumentName)
    QString failure;      ///< UTF-8 reason when `form` is empty
};

/// Reads the texts of every form, on all cores, and names their documents
/// as "导出Word" proposes them, made distinct (distinctFileNames) after the
/// names in `taken` (the folder's files, say), which no document takes.
std::vector<ExportForm> readFormsForExport(const QStringList& forms, const GbkString& today,
                                           const QString& extension, const QStringList& taken = {});

/// Reads the photo of a form read by readFormsForExport and writes it into
/// the Word document `document` (.docx, or .doc through LibreOffice) as
/// "导出Word" writes it, silently; the reason (UTF-8) when the form could not
/// be read or the document not written. The form is let go of once written.
/// May run on any thread, many at once.
std::optional<QString> exportFormDocument(ExportForm& form, const QString& document);

} // namespace velmora
