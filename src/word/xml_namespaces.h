#pragma once

// Namespace prefixes are the writer's choice ("w:p", "ns0:p", a default
// namespace), so a parsed part is brought to one spelling before anything
// reads it: every element and attribute of a namespace we know gets that
// namespace's usual prefix, the Strict OOXML namespaces included, and the
// declarations move to the root. Code that reads a part can then name
// "w:p" and mean WordprocessingML's paragraph, whatever the file wrote.

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace velmora {

/// Renames every element and attribute to the usual prefix of its namespace
/// (Strict namespaces to their transitional twins), rewrites the prefixes
/// named in markup-compatibility attributes, and declares every namespace
/// used once, on the root element. A namespace we do not know keeps its
/// prefix where that is free. Walks without recursion.
void canonicalizeNamespaces(pugi::xml_document& document);

/// True for a usual prefix of a namespace we know ("w", "wps", "v" …):
/// what an `mc:Choice` may require for us to take it.
bool isKnownNamespacePrefix(std::string_view prefix);

/// A Strict OOXML relationship type spelled as its transitional twin; any
/// other type as it stands.
std::string transitionalRelationshipType(std::string_view type);

} // namespace velmora
