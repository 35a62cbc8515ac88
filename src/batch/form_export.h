#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

class MemoryForm;

/// Marks `form`, read from `path`, as opened in the program on the day
/// `today` (YYYYMMDD): what an export names its document after.
void OpenAsInProgram(MemoryForm& form, const QString& path, const QString& today);

/// The document name that "导出Word" proposes for each form (read on all
/// cores), opened on the day `today` (YYYYMMDD), with `extension`, made
/// distinct from one another; a form that cannot be read has none.
std::vector<std::optional<QString>> ExportDocumentNames(const QStringList& forms, const QString& today,
                                                        const QString& extension);

/// Writes the form at `form` as the Word document `document`, as if opened
/// in the program on the day `today`; the export's messages are left out.
/// Returns why it failed, or nothing. Never throws; safe to call from
/// several threads at once.
std::optional<QString> ExportFormDocument(const QString& form, const QString& document, const QString& today);

} // namespace velmora
