#pragma once

#include "document/form.h"

#include <QString>
#include <QStringList>

namespace velmora {

/// The file name of a form's document in a folder of exported documents:
/// what "导出Word" proposes (proposedWordFileName: TodayText, then the
/// name), then `extension` (".docx" or ".doc"). Characters that no file name
/// may hold become "_"; a form without a name is named after its LRM file
/// (`fallback`, the file's base name). A long name is cut to stay within the
/// 255 bytes of a file name, with room for distinctFileNames' suffix.
QString exportDocumentName(const Form& form, const QString& fallback, const QString& extension);

/// `names` with every name that an earlier one already took (letter case
/// ignored, as on Windows) given a suffix before its extension: the second
/// "a.docx" becomes "a (2).docx", the third "a (3).docx", never one that is
/// already in the list.
QStringList distinctFileNames(const QStringList& names);

} // namespace velmora
