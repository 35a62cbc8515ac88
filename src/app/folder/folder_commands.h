#pragma once

// The commands of the folder view on the forms chosen in it, in the order
// of the table; without forms they do nothing. Each works on worker threads
// behind a progress dialog that can be cancelled, and names the forms it
// could not read.

#include "batch/form_record.h"
#include "batch/roster.h"
#include "print/report.h"

#include <optional>
#include <vector>

class QWidget;

namespace velmora {

/// "检查简历": one report of all the forms, each under its name.
void checkFormResumes(QWidget* parent, const std::vector<FormRecord>& forms);

/// "审核全表": one report of the review of all the forms, each under its name.
void reviewForms(QWidget* parent, const std::vector<FormRecord>& forms);

/// "导出Word": asks for a folder and writes a document per form there, named
/// as "导出Word" proposes; a name that another form of the batch or a file
/// already in the folder has gets a suffix, so nothing is replaced.
void exportFormDocuments(QWidget* parent, const std::vector<FormRecord>& forms);

/// "打印": the forms filled into one report, two pages each in their order;
/// nothing when cancelled or when none could be read. Throws velmora::Error
/// when the report template is missing or incomplete.
std::optional<report::Report> prepareFormsPrint(QWidget* parent, const std::vector<FormRecord>& forms);

/// "导出花名册": asks for a file and writes the roster of the forms there.
void writeFormRoster(QWidget* parent, const std::vector<FormRecord>& forms, const RosterOptions& options);

} // namespace velmora
