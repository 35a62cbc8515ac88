#pragma once

class QCoreApplication;

namespace velmora {

/// Makes Chinese the language of the process's locale environment when the
/// system's language is not Chinese, so that what Qt formats by the system
/// locale (the sizes and dates of its file dialogs) reads in Chinese too.
/// Call it before the application object is created. The C library keeps the
/// user's own locale unless a Chinese one is installed.
void useChineseLocaleUnlessSystemIsChinese();

/// Loads Qt's own translations (its dialogs and standard buttons) for the
/// system's language, or Chinese when the system speaks another language:
/// the form is a Chinese document and so is the program around it. Returns
/// false when no translation file was found.
bool installQtTranslations(QCoreApplication& application);

} // namespace velmora
