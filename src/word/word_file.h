#pragma once

#include "word/legacy_conversion.h"
#include "word/word_document.h"

#include <QString>

namespace velmora {

/// Opens a Word document by its content: an OOXML package as it stands; an
/// encrypted document (an OLE compound file holding an encrypted package)
/// is refused; a legacy .doc, or any other file with a name that is not an
/// OOXML one, is converted by LibreOffice first. Throws velmora::Error.
WordDocument OpenWordFile(const QString& path, const ConversionOptions& conversion = {});

/// Saves as a .docx package, or as a legacy .doc through LibreOffice when
/// the path ends in ".doc". The target is written atomically and only when
/// the whole document could be made. Throws velmora::Error.
void SaveWordFile(WordDocument& document, const QString& path, const ConversionOptions& conversion = {});

/// True for a path whose extension is ".doc", in any letter case.
bool IsLegacyWordPath(const QString& path);

} // namespace velmora
