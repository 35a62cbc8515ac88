/*
 * Holds an Office document package as a list of named parts and edits its XML bookkeeping in
 * place. Content types and relationships are not cached: a query parses the part concerned, and a
 * change serializes it and stores it again. parts_ and packed_ run in parallel, index by index,
 * and a changed part loses its packed form so that toBytes writes the new data. Loading strips
 * leading slashes from names and puts the content types first; later lookups ignore ASCII case.
 */
#include "word/ooxml_package.h"

#include "base/error.h"
#include "word/ascii_text.h"
#include "word/xml_namespaces.h"
#include "word/xml_part.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// Keeps the trailing slash: "word/document.xml" gives "word/", and a name without a slash gives an
// empty folder.
std::string_view folderOf(std::string_view part)
{
    std::size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
}

std::string_view extensionOf(std::string_view part)
{
    std::size_t dot = part.rfind('.');
    std::size_t slash = part.rfind('/');
    // A dot before the last slash belongs to a folder name: "a.b/c" has no extension, while
    // "_rels/.rels" has "rels".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return part.substr(dot + 1);
}

// Percent-decodes a relationship target; "%2F" and the like stay as they are
// harmless inside a name that we only compare.
std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto hex = ascii::hexDigit;
        // "%20" becomes 2 * 16 + 0 = 32, a space. A '%' without two hex digits behind it is copied
        // as it stands.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string_view localName(std::string_view name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view trimmed(std::string_view text)
{
    // The cast matters where char is signed: bytes of 0x80 and above would be negative there and
    // be trimmed as if they were blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// "scheme:" before any slash (http:, file:, smb:, a drive letter) or a path
// that starts with two slashes of either kind: a place outside the package.
bool leadsOutside(std::string_view target)
{
    target = trimmed(target);
    if (target.size() >= 2 && (target[0] == '/' || target[0] == '\\') &&
        (target[1] == '/' || target[1] == '\\'))
        return true;
    const std::size_t colon = target.find(':');
    // "C:\x" has no slash before its colon and leads outside; "media/a:b.png" has one, so its
    // colon is just part of a name.
    return colon != std::string_view::npos &&
           target.substr(0, colon).find_first_of("/\\") == std::string_view::npos;
}

pugi::xml_document parsed(const OoxmlPackage& package, std::string_view name)
{
    pugi::xml_document document;
    parseXmlPart(document, package.part(name), name);
    return document;
}

} // namespace

std::string relationshipsPartName(std::string_view source)
{
    // "word/document.xml" gives "word/_rels/document.xml.rels"; the empty source, the package
    // itself, gives "_rels/.rels".
    std::string_view folder = folderOf(source);
    return std::string(folder) + "_rels/" + std::string(source.substr(folder.size())) + ".rels";
}

OoxmlPackage OoxmlPackage::load(const QString& path, const ZipLimits& limits)
{
    return fromBytes(readFileBytes(path, limits.maxFileBytes), limits);
}

OoxmlPackage OoxmlPackage::fromBytes(const std::string& bytes, const ZipLimits& limits)
{
    OoxmlPackage package;
    package.parts_ = readZipArchive(bytes, limits, package.packed_, kPackedPartBytes);
    // Lookups expect names without the slash, so this has to come before the hasPart check below.
    for (ZipEntry& entry : package.parts_)
        if (!entry.name.empty() && entry.name.front() == '/')
            entry.name.erase(0, 1);
    if (!package.hasPart(kContentTypesPart))
        throw Error("不是Word文档包：其中没有内容类型表（[Content_Types].xml）");
    // The content types first, as most readers expect to find them there.
    const auto types = std::find_if(package.parts_.begin(), package.parts_.end(),
                                    [](const ZipEntry& entry) { return entry.name == kContentTypesPart; });
    if (types != package.parts_.end()) {
        const auto at = types - package.parts_.begin();
        std::rotate(package.parts_.begin(), types, types + 1);
        // Both vectors are rotated over the same range, or packed_[i] would no longer belong to
        // parts_[i]. A, B, T, C becomes T, A, B, C: the other parts keep their order.
        std::rotate(package.packed_.begin(), package.packed_.begin() + at, package.packed_.begin() + at + 1);
    }
    return package;
}

const ZipEntry* OoxmlPackage::find(std::string_view name) const
{
    // A linear search; of two entries with the same name the first is found.
    auto it = std::find_if(parts_.begin(), parts_.end(), [&](const ZipEntry& entry) {
        return ascii::equalsIgnoringCase(entry.name, name);
    });
    return it == parts_.end() ? nullptr : &*it;
}

ZipEntry* OoxmlPackage::find(std::string_view name)
{
    // as_const picks the const overload, without which this would call itself forever. Casting
    // const away is allowed because *this is not const here.
    return const_cast<ZipEntry*>(std::as_const(*this).find(name));
}

bool OoxmlPackage::hasPart(std::string_view name) const
{
    return find(name) != nullptr;
}

const std::string& OoxmlPackage::part(std::string_view name) const
{
    const ZipEntry* entry = find(name);
    if (!entry)
        throw Error("文档包中没有部件“" + std::string(name) + "”");
    // The reference lasts until this part is replaced or a new one is added, since growing parts_
    // may move its entries.
    return entry->data;
}

void OoxmlPackage::setPart(std::string_view name, std::string data)
{
    if (ZipEntry* entry = find(name)) {
        entry->data = std::move(data);
        // The packed form still holds the old data; left in place, toBytes would write that
        // instead. The entry keeps the spelling of its name.
        packed_[std::size_t(entry - parts_.data())] = nullptr;
    } else {
        parts_.push_back({std::string(name), std::move(data)});
        // A new part has no packed form, but needs its slot to keep the two vectors equally long.
        packed_.push_back(nullptr);
    }
}

std::string OoxmlPackage::contentType(std::string_view name) const
{
    pugi::xml_document types = parsed(*this, kContentTypesPart);
    pugi::xml_node root = types.child("Types");
    for (pugi::xml_node node : root.children("Override"))
        if (ascii::equalsIgnoringCase(std::string_view(node.attribute("PartName").value()).substr(1), name))
            return node.attribute("ContentType").value();
    // Reached when no Override names the part: "word/media/image1.png" is then looked up as "png".
    // With no Default for it either, the result is empty.
    std::string_view extension = extensionOf(name);
    for (pugi::xml_node node : root.children("Default"))
        if (ascii::equalsIgnoringCase(node.attribute("Extension").value(), extension))
            return node.attribute("ContentType").value();
    return {};
}

void OoxmlPackage::setOverrideContentType(std::string_view name, std::string_view contentType)
{
    pugi::xml_document types = parsed(*this, kContentTypesPart);
    pugi::xml_node root = types.child("Types");
    std::string partName = "/" + std::string(name);
    // An existing entry is reused whatever its letter case, so that a part does not end up with
    // two overrides.
    pugi::xml_node override = root.find_child([&](pugi::xml_node node) {
        return std::string_view(node.name()) == "Override" &&
               ascii::equalsIgnoringCase(node.attribute("PartName").value(), partName);
    });
    if (!override) {
        override = root.append_child("Override");
        override.append_attribute("PartName") = partName.c_str();
        // Created empty so that the assignment below finds it: assigning to an absent pugixml
        // attribute does nothing.
        override.append_attribute("ContentType");
    }
    override.attribute("ContentType") = std::string(contentType).c_str();
    setPart(kContentTypesPart, serializeXmlPart(types));
}

void OoxmlPackage::ensureDefaultContentType(std::string_view extension, std::string_view contentType)
{
    pugi::xml_document types = parsed(*this, kContentTypesPart);
    pugi::xml_node root = types.child("Types");
    // An extension already listed keeps its content type, even a different one, and the package
    // stays untouched. `extension` is compared without a dot, as in "png".
    for (pugi::xml_node node : root.children("Default"))
        if (ascii::equalsIgnoringCase(node.attribute("Extension").value(), extension))
            return;
    pugi::xml_node node = root.prepend_child("Default");
    node.append_attribute("Extension") = std::string(extension).c_str();
    node.append_attribute("ContentType") = std::string(contentType).c_str();
    setPart(kContentTypesPart, serializeXmlPart(types));
}

std::vector<Relationship> OoxmlPackage::relationships(std::string_view source) const
{
    std::string relsName = relationshipsPartName(source);
    std::vector<Relationship> result;
    // A part without a .rels part simply has no relationships; this is no error.
    if (!hasPart(relsName))
        return result;
    pugi::xml_document rels = parsed(*this, relsName);
    // Types go through transitionalRelationshipType so that callers can compare them with
    // constants such as kOfficeDocumentRelationship. A missing TargetMode reads as an empty string
    // and counts as internal.
    for (pugi::xml_node node : rels.child("Relationships").children("Relationship"))
        result.push_back({node.attribute("Id").value(),
                          transitionalRelationshipType(node.attribute("Type").value()),
                          node.attribute("Target").value(),
                          ascii::equalsIgnoringCase(node.attribute("TargetMode").value(), "External")});
    return result;
}

void OoxmlPackage::removeOutsideRelationships()
{
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        ZipEntry& entry = parts_[i];
        if (!ascii::lowered(entry.name).ends_with(".rels"))
            continue;
        pugi::xml_document rels;
        parseXmlPart(rels, entry.data, entry.name);
        // Whatever its prefix, and wherever it stands: another reader may be
        // less strict than ours.
        std::vector<pugi::xml_node> outside;
        // An explicit stack in place of recursion, so deeply nested XML cannot exhaust the call
        // stack.
        std::vector<pugi::xml_node> pending{rels.document_element()};
        while (!pending.empty()) {
            const pugi::xml_node node = pending.back();
            pending.pop_back();
            if (localName(node.name()) == "Relationship" &&
                (ascii::equalsIgnoringCase(trimmed(node.attribute("TargetMode").value()), "External") ||
                 leadsOutside(node.attribute("Target").value()))) {
                // Its children are not visited, so no collected node lies inside another and the
                // removals below never meet a node already destroyed.
                outside.push_back(node); // and what it holds with it
                continue;
            }
            for (pugi::xml_node child : node.children())
                if (child.type() == pugi::node_element)
                    pending.push_back(child);
        }
        // A .rels part with nothing to remove keeps its exact bytes and its packed form.
        if (outside.empty())
            continue;
        for (pugi::xml_node node : outside)
            node.parent().remove_child(node);
        entry.data = serializeXmlPart(rels);
        packed_[i] = nullptr;
    }
}

std::string OoxmlPackage::addRelationship(std::string_view source, std::string_view type,
                                          std::string_view target)
{
    std::string relsName = relationshipsPartName(source);
    pugi::xml_document rels;
    if (hasPart(relsName)) {
        parseXmlPart(rels, part(relsName), relsName);
    } else {
        // The source had no .rels part yet: starts one with the relationships namespace as the
        // default, so the elements need no prefix.
        rels.append_child("Relationships").append_attribute("xmlns") = kRelationshipsNamespace;
    }
    pugi::xml_node root = rels.child("Relationships");
    std::string id;
    // Takes the first free number: with rIdVm1 and rIdVm2 present the new id is rIdVm3. Ids of any
    // other form cannot clash with it.
    for (int n = 1;; ++n) {
        id = "rIdVm" + std::to_string(n);
        if (!root.find_child_by_attribute("Relationship", "Id", id.c_str()))
            break;
    }
    pugi::xml_node node = root.append_child("Relationship");
    node.append_attribute("Id") = id.c_str();
    // A string_view need not end in a zero byte, hence the temporary string; pugixml copies the
    // value before it is gone.
    node.append_attribute("Type") = std::string(type).c_str();
    node.append_attribute("Target") = std::string(target).c_str();
    setPart(relsName, serializeXmlPart(rels));
    return id;
}

std::optional<std::string> OoxmlPackage::resolveTarget(std::string_view source,
                                                       const Relationship& relationship)
{
    if (relationship.external)
        return std::nullopt;
    // Decoded before the checks, so that an encoded "%2E%2E" is treated as ".." and an encoded
    // colon or backslash is noticed too.
    std::string target = percentDecoded(relationship.target);
    // A URI with a scheme ("http:", "file:", "C:") names something outside the package.
    std::size_t colon = target.find(':');
    // Without any slash find gives npos, which is greater than the colon's position, so "C:x" is
    // refused as well.
    if (colon != std::string::npos && target.find('/') > colon)
        return std::nullopt;
    if (target.empty() || target.find('\\') != std::string::npos)
        return std::nullopt;

    // A leading slash counts from the package root, anything else from the source's folder. For
    // "word/document.xml" the target "../media/a.png" becomes "word/../media/a.png", which the
    // loop reduces to "media/a.png".
    std::string path = target.front() == '/' ? target.substr(1) : std::string(folderOf(source)) + target;
    // The segments are views into `path`, which must stay unchanged until the name is put
    // together.
    std::vector<std::string_view> segments;
    std::string_view rest = path;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (segments.empty())
                return std::nullopt; // climbs out of the package
            segments.pop_back();
        } else {
            segments.push_back(segment);
        }
    }
    std::string name;
    for (std::string_view segment : segments)
        name += (name.empty() ? "" : "/") + std::string(segment);
    // Empty when nothing but the root is left, as for "/". A returned name need not exist in the
    // package; mainDocumentPart checks that with hasPart.
    return name.empty() ? std::nullopt : std::optional(name);
}

std::string OoxmlPackage::mainDocumentPart() const
{
    // A matching relationship whose target is external or absent is passed over, and the next one
    // gets its chance.
    for (const Relationship& relationship : relationships(""))
        if (relationship.type == kOfficeDocumentRelationship)
            if (std::optional<std::string> name = resolveTarget("", relationship); name && hasPart(*name))
                return *name;
    throw Error("文档包中没有主文档部件");
}

std::string OoxmlPackage::unusedPartName(std::string_view stem, std::string_view extension) const
{
    // Nothing is reserved: until setPart stores the part, another call returns the same name. Here
    // `extension` includes its dot.
    for (int n = 1;; ++n) {
        std::string name = std::string(stem) + std::to_string(n) + std::string(extension);
        if (!hasPart(name))
            return name;
    }
}

std::string OoxmlPackage::toBytes() const
{
    std::string archive;
    ZipWriter zip([&archive](std::string_view bytes) { archive += bytes; });
    for (std::size_t i = 0; i < parts_.size(); ++i)
        zip.add(parts_[i], packed_[i].get());
    // Has to come before the return: a zip archive ends with its directory of entries, and readers
    // need it to find the parts.
    zip.finish();
    return archive;
}

void OoxmlPackage::save(const QString& path) const
{
    // The whole archive is built in memory first, so an error while packing leaves the file at
    // `path` as it was.
    writeFileBytes(path, toBytes());
}

} // namespace velmora
