/*
 * Rebuilds a Word document saved as one XML file into a zip package. isFlatPackage is a cheap look
 * at the opening bytes; zipFromFlatPackage checks size and element count, parses, turns the parts
 * into zip entries and writes the content type list as it goes. Bad input is reported by throwing
 * Error, while parts with no name or no data element are passed over.
 */
#include "word/flat_package.h"

#include "base/error.h"
#include "word/xml_part.h"
#include "word/zip_archive.h"

#include <QByteArray>

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace velmora {

namespace {

constexpr std::string_view kPackageNamespace = "http://schemas.microsoft.com/office/2006/xmlPackage";

// Names are matched without their prefix, so pkg:part and part are the same here and the file may
// bind another prefix.
std::string_view localName(pugi::xml_node node)
{
    std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_attribute attribute(pugi::xml_node node, std::string_view local)
{
    for (pugi::xml_attribute item : node.attributes()) {
        std::string_view name = item.name();
        const std::size_t colon = name.find(':');
        if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) == local)
            return item;
    }
    return {};
}

pugi::xml_node child(pugi::xml_node node, std::string_view local)
{
    for (pugi::xml_node item : node.children())
        if (item.type() == pugi::node_element && localName(item) == local)
            return item;
    return {};
}

// For values within double quotes, where > and ' may stand as they are. Each input character is
// handled once, so the & of an added entity is not escaped again.
std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The part's root as a document of its own, with the namespaces the
// package element declares for it.
std::string xmlPartText(pugi::xml_node data, pugi::xml_node package)
{
    pugi::xml_document part;
    pugi::xml_node root;
    for (pugi::xml_node item : data.children())
        if (item.type() == pugi::node_element)
            root = part.append_copy(item);
    if (!root)
        throw Error("Word XML文档中的部件没有内容");
    // Prefixes declared only on the package element would be unbound once the root stands alone. A
    // declaration the root has itself wins.
    for (pugi::xml_attribute declaration : package.attributes()) {
        const std::string_view name = declaration.name();
        if ((name == "xmlns" || name.starts_with("xmlns:")) && !root.attribute(declaration.name()))
            root.append_attribute(declaration.name()) = declaration.value();
    }
    std::ostringstream out;
    // Raw format adds no indentation, which could otherwise become text of the document.
    part.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + out.str();
}

} // namespace

bool isFlatPackage(std::string_view bytes)
{
    const std::string_view head = bytes.substr(0, 4096);
    // The namespace spells Package with a capital, so the second search needs the word elsewhere
    // in the head, as in the element's name.
    return head.find(kPackageNamespace) != std::string_view::npos &&
           head.find("package") != std::string_view::npos;
}

std::string zipFromFlatPackage(std::string_view bytes)
{
    // The file is held about four times over (its tree, its parts, their
    // archive, the package read from it), and every element opens with
    // '<': both bounds keep that well within memory.
    if (bytes.size() > kMaxFlatPackageBytes)
        throw Error("Word XML文档太大（超过 " + std::to_string(kMaxFlatPackageBytes) + " 字节）");
    // Counted before parsing, so that no tree is built for a file over the limit. Closing tags
    // count too, so the figure is an upper bound on the elements.
    if (static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '<')) > kMaxXmlElements)
        throw Error("Word XML文档的元素太多");
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size());
    if (!parsed)
        throw Error(std::string("Word XML文档已损坏：") + parsed.description());
    const pugi::xml_node package = document.document_element();
    if (localName(package) != "package")
        throw Error("Word XML文档中没有文档包");

    // Keeps the first place in the archive for the type list, whose text is complete only after
    // the loop.
    std::vector<ZipEntry> entries{{"[Content_Types].xml", {}}};
    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    for (pugi::xml_node part : package.children()) {
        if (part.type() != pugi::node_element || localName(part) != "part")
            continue;
        std::string name = attribute(part, "name").value();
        // Entry names carry no leading slash: /word/document.xml becomes word/document.xml, and
        // the Override below puts the slash back.
        while (name.starts_with('/'))
            name.erase(0, 1);
        if (name.empty())
            continue;
        if (pugi::xml_node data = child(part, "xmlData")) {
            entries.push_back({name, xmlPartText(data, package)});
        } else if (pugi::xml_node binary = child(part, "binaryData")) {
            const QByteArray decoded = QByteArray::fromBase64(QByteArray(binary.child_value()));
            entries.push_back({name, decoded.toStdString()});
        } else {
            continue;
        }
        // Relationship parts get their type from the rels Default added after the loop.
        if (!name.ends_with(".rels"))
            types += "<Override PartName=\"/" + escaped(name) + "\" ContentType=\"" +
                     escaped(attribute(part, "contentType").value()) + "\"/>";
    }
    types += "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/></Types>";
    entries.front().data = types;
    return buildZipArchive(entries);
}

} // namespace velmora
