#pragma once

class QCoreApplication;

namespace velmora {

/// Loads Qt's own translations (its dialogs and standard buttons) for the
/// system's language, or Chinese when the system speaks another language:
/// the form is a Chinese document and so is the program around it. Returns
/// false when no translation file was found.
bool installQtTranslations(QCoreApplication& application);

} // namespace velmora
