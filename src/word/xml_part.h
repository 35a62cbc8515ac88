#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

/// Most elements a part may hold; pugixml keeps some 50 bytes for each, so
/// a part of millions of tiny elements is refused before it is parsed.
inline constexpr std::size_t kMaxXmlElements = 1'000'000;

/// Parses one XML part of a package, its names brought to the usual prefix
/// of their namespace (see canonicalizeNamespaces). Whitespace-only text
/// stays (a run's `<w:t xml:space="preserve"> </w:t>`); DTD entities are
/// never expanded, pugixml does not know them. Throws velmora::Error naming
/// the part when the XML is malformed.
void parseXmlPart(pugi::xml_document& document, std::string_view bytes, std::string_view partName);

/// The part's bytes as we write them: UTF-8 with a standalone declaration.
std::string serializeXmlPart(const pugi::xml_document& document);

/// Deepest element nesting our walks over a part follow; deeper parts are
/// refused rather than walked recursively.
inline constexpr int kMaxXmlDepth = 256;

/// Throws velmora::Error when `depth` passes kMaxXmlDepth.
void checkXmlDepth(int depth);

} // namespace velmora
