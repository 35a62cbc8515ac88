/*
 * Cuts a parsed template's main part into its head, its cells and the bytes between them, for
 * later documents to be put together from. The constructor does the work in a fixed order: it
 * serialises with temporary markers, keeps the pieces, notes the drawing ids, then empties the
 * main part in the package and prepares a second package with a picture part. An index from
 * cellIndex() is a place in cells_, and between_ holds one entry more than cells_.
 */
#include "word/word_template.h"

#include "base/error.h"
#include "word/inline_picture.h"
#include "word/xml_part.h"

#include <algorithm>
#include <stdexcept>

namespace velmora {

namespace {

// An empty `before` appends. The node's name is the marker without its first and last two
// characters, so that the serialiser writes exactly the marker's bytes.
pugi::xml_node insertMarker(pugi::xml_node parent, pugi::xml_node before, const std::string& marker)
{
    pugi::xml_node node =
        before ? parent.insert_child_before(pugi::node_pi, before) : parent.append_child(pugi::node_pi);
    node.set_name(marker.substr(2, marker.size() - 4).c_str());
    return node;
}

// Empty pieces are kept, so the number of pieces is that of the markers found plus one.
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

WordTemplate::WordTemplate(WordDocument prototype)
    : prototype_(std::move(prototype)), mainPart_(prototype_.mainPart_)
{
    // Every cell that WordDocument::cell hands out, in the text's order.
    std::vector<pugi::xml_node> nodes;
    for (const auto& [address, cell] : prototype_.cells()) {
        indices_[address] = nodes.size();
        nodes.push_back(cell.node());
    }

    // The part written with markers after the root's start tag and around
    // every cell, then cut there; the markers go again. A marker that the
    // part held already would cut it more often: the next one is tried.
    pugi::xml_document& main = *prototype_.main_;
    const pugi::xml_node root = main.document_element();
    std::vector<std::string> pieces;
    // One marker for the root and two for each cell: two cells make five cuts and six pieces, [0]
    // the head, [1] what precedes the first cell, [2] that cell, [3] what lies between, [4] the
    // second cell, [5] the rest.
    for (int n = 0; pieces.size() != 2 * nodes.size() + 2; ++n) {
        const std::string marker = "<?velmora-cut-" + std::to_string(n) + "?>";
        std::vector<pugi::xml_node> markers{insertMarker(root, root.first_child(), marker)};
        for (pugi::xml_node node : nodes) {
            markers.push_back(insertMarker(node.parent(), node, marker));
            markers.push_back(insertMarker(node.parent(), node.next_sibling(), marker));
        }
        pieces = splitAt(serializeXmlPart(main), marker);
        for (pugi::xml_node node : markers)
            node.parent().remove_child(node);
    }
    head_ = head(root, false);
    if (pieces[0] != head_)
        throw std::logic_error("the template's main part was not cut after its root's start tag");
    // Summed here because the pieces are moved away below.
    mainPartSize_ = 0;
    for (const std::string& piece : pieces)
        mainPartSize_ += piece.size();
    between_.push_back(std::move(pieces[1]));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        cells_.push_back({nodes[i], std::move(pieces[2 + 2 * i])});
        between_.push_back(std::move(pieces[3 + 2 * i]));
    }

    // The drawing ids, in the cells and outside them.
    std::map<pugi::xml_node, std::size_t> cellOf;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        cellOf[nodes[i]] = i;
    for (const pugi::xpath_node& found : main.select_nodes("//wp:docPr")) {
        const unsigned id = found.node().attribute("id").as_uint();
        pugi::xml_node node = found.node();
        // A drawing in a nested table climbs to the outer cell; one outside the cells ends at an
        // empty node.
        while (node && !cellOf.contains(node))
            node = node.parent();
        unsigned& highest = node ? cells_[cellOf[node]].drawingId : drawingIdOutsideCells_;
        highest = std::max(highest, id);
    }

    // The main part's bytes are made for each document.
    prototype_.package_.setPart(mainPart_, {});
    // Copied after the main part was emptied, so that it does not carry those bytes, and before
    // the picture is added, so that prototype_ stays without one.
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
    // With a child the root cannot be written as a self-closing tag, and the cut falls right after
    // its start tag.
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
