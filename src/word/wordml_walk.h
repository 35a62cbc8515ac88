#pragma once

// Walks over WordprocessingML content that look through the containers Word
// does not count: content controls (w:sdt) and custom XML (w:customXml)
// around tables, rows, cells and paragraphs.

#include "word/xml_part.h"

#include <pugixml.hpp>

#include <string_view>

namespace velmora::wordml {

inline bool isNamed(pugi::xml_node node, std::string_view name)
{
    return node.type() == pugi::node_element && name == node.name();
}

/// Calls `visit` for every child of `parent` named `name`, in document
/// order, looking through w:sdt/w:sdtContent and w:customXml.
template <typename Visit>
void forEachChild(pugi::xml_node parent, std::string_view name, Visit&& visit, int depth = 0)
{
    CheckXmlDepth(depth);
    for (pugi::xml_node child : parent.children()) {
        if (isNamed(child, name))
            visit(child);
        else if (isNamed(child, "w:sdt"))
            forEachChild(child.child("w:sdtContent"), name, visit, depth + 1);
        else if (isNamed(child, "w:customXml"))
            forEachChild(child, name, visit, depth + 1);
    }
}

/// The `index`-th (from 1) such child, or an empty node.
inline pugi::xml_node nthChild(pugi::xml_node parent, std::string_view name, int index)
{
    pugi::xml_node found;
    int count = 0;
    forEachChild(parent, name, [&](pugi::xml_node child) {
        if (++count == index)
            found = child;
    });
    return index >= 1 ? found : pugi::xml_node();
}

} // namespace velmora::wordml
