#pragma once

#include "word/legacy_conversion.h"
#include "word/word_document.h"

#include <QString>

namespace velmora {

/// Opens a Word document by its content, whatever its name says: an OOXML
/// package as it stands; a binary .doc, RTF, HTML, a MIME HTML archive or
/// a Word XML document through LibreOffice; a package whose body is an
/// `w:altChunk` by converting the chunk through LibreOffice. An encrypted
/// document is refused; for a file that is no document of these kinds the
/// error says what it is ("不是Word文档：“报告.doc”是一个压缩包"). Throws
/// velmora::Error.
WordDocument openWordFile(const QString& path, const ConversionOptions& conversion = {});

/// Saves a .docx package's bytes as they are, or as a legacy .doc through
/// LibreOffice when the path ends in ".doc". The target is written
/// atomically and only when the whole document could be made. Throws
/// velmora::Error.
void saveWordFile(const std::string& package, const QString& path, const ConversionOptions& conversion = {});

/// True for a path whose extension is ".doc", in any letter case.
bool isLegacyWordPath(const QString& path);

} // namespace velmora
