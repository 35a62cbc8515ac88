#include "word/word_template.h"

#include "base/error.h"
#include "files/file_system.h"
#include "word/inline_picture.h"
#include "word/xml_part.h"

#include <mutex>
#include <stdexcept>

namespace velmora {

namespace {

constexpr std::string_view kDocumentContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// A processing instruction that the part's bytes do not hold: where they
// are cut.
std::string unusedMarker(const std::string& bytes)
{
    for (int n = 0;; ++n)
        if (std::string marker = "<?velmora-cut-" + std::to_string(n) + "?>";
            bytes.find(marker) == std::string::npos)
            return marker;
}

pugi::xml_node insertMarker(pugi::xml_node parent, pugi::xml_node before, const std::string& marker)
{
    pugi::xml_node node =
        before ? parent.insert_child_before(pugi::node_pi, before) : parent.append_child(pugi::node_pi);
    node.set_name(marker.substr(2, marker.size() - 4).c_str());
    return node;
}

std::vector<std::string> splitAt(const std::string& bytes, const std::string& marker)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = bytes.find(marker, from)) != std::string::npos; from = at + marker.size())
        pieces.push_back(bytes.substr(from, at - from));
    pieces.push_back(bytes.substr(from));
    return pieces;
}

} // namespace

std::shared_ptr<const WordTemplate> WordTemplate::load(const QString& path)
{
    // A batch makes every document from the same template: it is read and
    // cut once while its file stays the same.
    struct Cached {
        QString path;
        FileStatus status;
        std::shared_ptr<const WordTemplate> made;
    };
    static std::mutex mutex;
    static Cached cached;

    const FileStatus before = fileStatus(path);
    {
        const std::lock_guard lock(mutex);
        if (cached.made && cached.path == path && cached.status.unchangedAs(before))
            return cached.made;
    }
    WordDocument prototype(OoxmlPackage::load(path));
    prototype.package_.setOverrideContentType(prototype.mainPart_, kDocumentContentType);
    auto made = std::make_shared<const WordTemplate>(std::move(prototype));
    // Kept only when the file did not change while it was read.
    if (before.unchangedAs(fileStatus(path))) {
        const std::lock_guard lock(mutex);
        cached = {path, before, made};
    }
    return made;
}

WordTemplate::WordTemplate(WordDocument prototype)
    : prototype_(std::move(prototype)), mainPart_(prototype_.mainPart_)
{
    // Every cell Word counts in the top-level tables, in the text's order.
    std::vector<pugi::xml_node> nodes;
    for (int table = 1, tables = prototype_.tableCount(); table <= tables; ++table)
        for (int row = 1, rows = prototype_.rowCount(table); row <= rows; ++row)
            for (int column = 1, columns = prototype_.cellCount(table, row); column <= columns; ++column) {
                pugi::xml_node node;
                try {
                    node = prototype_.cell(table, row, column).node();
                } catch (const Error&) {
                    continue; // continues a vertical merge: Word hands out no such cell
                }
                indices_[{table, row, column}] = nodes.size();
                nodes.push_back(node);
            }

    // The part written with markers after the root's start tag and around
    // every cell, then cut there; the markers go again.
    pugi::xml_document& main = *prototype_.main_;
    const pugi::xml_node root = main.document_element();
    const std::string whole = serializeXmlPart(main);
    const std::string marker = unusedMarker(whole);
    std::vector<pugi::xml_node> markers{insertMarker(root, root.first_child(), marker)};
    for (pugi::xml_node node : nodes) {
        markers.push_back(insertMarker(node.parent(), node, marker));
        markers.push_back(insertMarker(node.parent(), node.next_sibling(), marker));
    }
    std::vector<std::string> pieces = splitAt(serializeXmlPart(main), marker);
    for (pugi::xml_node node : markers)
        node.parent().remove_child(node);

    head_ = head(root, false);
    std::string joined;
    for (const std::string& piece : pieces)
        joined += piece;
    if (pieces.size() != 2 * nodes.size() + 2 || pieces[0] != head_ || joined != whole)
        throw std::logic_error("the template's main part was not cut at its cells");
    between_.push_back(std::move(pieces[1]));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        cells_.push_back({nodes[i], std::move(pieces[2 + 2 * i]), highestDrawingId(nodes[i])});
        between_.push_back(std::move(pieces[3 + 2 * i]));
    }
    drawingIdOutsideCells_ = highestDrawingId(root, nodes);
    mainPartSize_ = whole.size();

    // The main part's bytes are made for each document.
    prototype_.package_.setPart(mainPart_, {});
    picturePackage_ = prototype_.package_;
    PicturePart picture = addPicturePart(picturePackage_, mainPart_, {});
    picturePart_ = std::move(picture.name);
    pictureRelationship_ = std::move(picture.relationship);
    pictureHead_ = head(root, true);
}

std::string WordTemplate::head(pugi::xml_node root, bool withPictureNamespaces)
{
    pugi::xml_document document;
    pugi::xml_node copy = document.append_child(root.name());
    for (pugi::xml_attribute attribute : root.attributes())
        copy.append_attribute(attribute.name()) = attribute.value();
    if (withPictureNamespaces)
        declarePictureNamespaces(copy);
    const std::string marker = "<?x?>";
    insertMarker(copy, {}, marker);
    const std::string bytes = serializeXmlPart(document);
    return bytes.substr(0, bytes.rfind(marker));
}

std::size_t WordTemplate::cellIndex(int table, int row, int column) const
{
    if (const auto found = indices_.find({table, row, column}); found != indices_.end())
        return found->second;
    prototype_.cell(table, row, column); // throws Word's error for it
    throw std::logic_error("a cell of the template was not cut out");
}

} // namespace velmora
