#pragma once

// Walks over WordprocessingML content that look through the containers Word
// does not count: content controls (w:sdt) and custom XML (w:customXml)
// around tables, rows, cells and paragraphs. Parts are read with their
// names canonicalized (see xml_namespaces.h), so "w:p" is WordprocessingML's
// paragraph whatever prefix the file used.

#include "word/xml_namespaces.h"
#include "word/xml_part.h"

#include <pugixml.hpp>

#include <string_view>

namespace velmora::wordml {

inline bool isNamed(pugi::xml_node node, std::string_view name)
{
    return node.type() == pugi::node_element && name == node.name();
}

/// True for an on/off property that is on: present, and not switched off
/// by its value ("0", "false", "off"; Strict writes "false").
inline bool isOn(pugi::xml_node property)
{
    if (!property)
        return false;
    std::string_view value = property.attribute("w:val").value();
    return value != "0" && value != "false" && value != "off";
}

/// The branch of an `mc:AlternateContent` that we read, as Word reads one:
/// the first `mc:Choice` whose required namespaces are all known to us,
/// else the `mc:Fallback` (an empty node when there is none). Only one
/// branch is ever read, so a shape given twice counts once.
inline pugi::xml_node chosenBranch(pugi::xml_node alternateContent)
{
    for (pugi::xml_node choice : alternateContent.children("mc:Choice")) {
        std::string_view required = choice.attribute("Requires").value();
        bool understood = true;
        while (!required.empty() && understood) {
            std::size_t space = required.find(' ');
            std::string_view prefix = required.substr(0, space);
            understood = prefix.empty() || isKnownNamespacePrefix(prefix);
            required = space == std::string_view::npos ? std::string_view() : required.substr(space + 1);
        }
        if (understood)
            return choice;
    }
    return alternateContent.child("mc:Fallback");
}

/// True for a table row that a tracked change deleted: accepting every
/// change removes it.
inline bool isDeletedRow(pugi::xml_node row)
{
    return bool(row.child("w:trPr").child("w:del"));
}

/// True for a cell that takes no number of its own: one that a tracked
/// change deleted, or one that continues a horizontal merge written the
/// old way (`w:hMerge`), which Word shows as part of the cell before it.
inline bool isUnnumberedCell(pugi::xml_node cell)
{
    pugi::xml_node properties = cell.child("w:tcPr");
    if (properties.child("w:cellDel"))
        return true;
    pugi::xml_node merge = properties.child("w:hMerge");
    return merge && std::string_view(merge.attribute("w:val").value()) != "restart";
}

/// True for a cell that continues a vertical merge: it keeps its number,
/// but Word hands out only the merged cell where it begins.
inline bool continuesVerticalMerge(pugi::xml_node cell)
{
    pugi::xml_node merge = cell.child("w:tcPr").child("w:vMerge");
    if (!merge)
        return false;
    std::string_view value = merge.attribute("w:val").value();
    return value.empty() || value == "continue";
}

/// True for a row or cell that Word counts: not one that isDeletedRow or
/// isUnnumberedCell passes over.
inline bool isCounted(pugi::xml_node node)
{
    return !(isNamed(node, "w:tr") && isDeletedRow(node)) &&
           !(isNamed(node, "w:tc") && isUnnumberedCell(node));
}

/// The first child of `parent` named `name` that Word counts and `stop`
/// takes, in document order, looking through w:sdt/w:sdtContent and
/// w:customXml; an empty node when `stop` takes none.
template <typename Stop>
pugi::xml_node findChild(pugi::xml_node parent, std::string_view name, Stop&& stop, int depth = 0)
{
    checkXmlDepth(depth);
    for (pugi::xml_node child : parent.children()) {
        pugi::xml_node found;
        if (isNamed(child, name)) {
            if (isCounted(child) && stop(child))
                found = child;
        } else if (isNamed(child, "w:sdt")) {
            found = findChild(child.child("w:sdtContent"), name, stop, depth + 1);
        } else if (isNamed(child, "w:customXml")) {
            found = findChild(child, name, stop, depth + 1);
        }
        if (found)
            return found;
    }
    return {};
}

/// Calls `visit` for every child that findChild() passes over.
template <typename Visit> void forEachChild(pugi::xml_node parent, std::string_view name, Visit&& visit)
{
    findChild(parent, name, [&](pugi::xml_node child) {
        visit(child);
        return false;
    });
}

/// The `index`-th (from 1) such child, or an empty node; the walk ends
/// there, which matters for the cells of a form, looked up one by one.
inline pugi::xml_node nthChild(pugi::xml_node parent, std::string_view name, int index)
{
    if (index < 1)
        return {};
    int count = 0;
    return findChild(parent, name, [&](pugi::xml_node) { return ++count == index; });
}

} // namespace velmora::wordml
