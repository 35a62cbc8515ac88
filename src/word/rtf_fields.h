#pragma once

#include <string>
#include <string_view>

namespace velmora {

/// The RTF with every field that reads another file or URL (INCLUDEPICTURE,
/// INCLUDETEXT, LINK, IMPORT, the SHAPE fields of linked pictures) turned
/// into a QUOTE field, which only shows its text: LibreOffice would fetch
/// what they name.
std::string rtfWithoutIncludedFiles(std::string_view rtf);

} // namespace velmora
