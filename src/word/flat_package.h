#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

/// Largest single-file XML document read.
inline constexpr std::size_t kMaxFlatPackageBytes = 16 * 1024 * 1024;

/// Whether the text is Word's single-file XML document: a package whose
/// parts stand inline (`pkg:package` of the xmlPackage namespace).
bool isFlatPackage(std::string_view bytes);

/// The zip archive of the package such a file holds: each `pkg:part` as an
/// entry of its name, XML parts as written, binary parts decoded from
/// base64, and their content types gathered into `[Content_Types].xml`.
/// Throws velmora::Error when the XML is malformed, larger than
/// kMaxFlatPackageBytes or of more than kMaxXmlElements elements.
std::string zipFromFlatPackage(std::string_view bytes);

} // namespace velmora
