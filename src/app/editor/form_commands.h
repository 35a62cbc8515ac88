#pragma once

class QWidget;

namespace velmora {

class FormDocument;

// "检查简历" and "导出Word" of one form, with what they show over `parent`.

/// Checks the resume and shows the report in a message box.
void checkFormResume(QWidget* parent, FormDocument& document);
/// Asks for a Word document beside the form and writes the form into it.
void exportFormToWord(QWidget* parent, const FormDocument& document);

} // namespace velmora
