#pragma once

class QWidget;

namespace velmora {

class FormDocument;

// "保存", "另存为" and the question before a changed form closes, with the
// dialogs and messages they show over `parent`.

/// "保存": true when the form was written. A form whose file did not load
/// completely is saved under another name only; a file changed on disk by
/// someone else is overwritten only when the user says so.
bool saveForm(QWidget* parent, FormDocument& document);
/// "另存为": true when the form was written.
bool saveFormAs(QWidget* parent, FormDocument& document);
/// Asks whether to save a changed form before it closes; false keeps it
/// open.
bool maySaveBeforeClosing(QWidget* parent, FormDocument& document);

} // namespace velmora
