#pragma once

#include <string>
#include <string_view>

namespace velmora {

/// Whether the text is Word's single-file XML document: a package whose
/// parts stand inline (`pkg:package` of the xmlPackage namespace).
bool isFlatPackage(std::string_view bytes);

/// The zip archive of the package such a file holds: each `pkg:part` as an
/// entry of its name, XML parts as written, binary parts decoded from
/// base64, and their content types gathered into `[Content_Types].xml`.
/// Throws velmora::Error when the XML is malformed or too large.
std::string zipFromFlatPackage(std::string_view bytes);

} // namespace velmora
