#pragma once

// A Word template made ready for many documents, and a document made from
// it. The template is parsed once and its main part's bytes are cut at
// every cell of its top-level tables. A document made from it copies out
// only the cells it writes and serialises only those: the rest of its main
// part is the template's own bytes. A node's bytes depend on what it holds
// alone (no indentation is written), so the document's bytes are those of
// the template's tree with the same cells written.

#include "word/word_document.h"

#include <QString>

#include <pugixml.hpp>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class WordTemplate {
public:
    /// The template's tree, parsed (WordDocument::fromTemplate).
    explicit WordTemplate(WordDocument prototype);

private:
    friend class TemplateDocument;

    struct Cell {
        pugi::xml_node node;    ///< in the prototype's tree
        std::string bytes;      ///< as the main part writes it
        unsigned drawingId = 0; ///< its highest drawing object id
    };

    /// The index in cells_ of Word's cell (table, row, column); throws
    /// WordDocument::cell's error for a cell that is not there.
    std::size_t cellIndex(int table, int row, int column) const;

    /// The main part's first bytes: the declaration and the root's start
    /// tag, with or without the namespaces a picture's drawing declares.
    static std::string head(pugi::xml_node root, bool withPictureNamespaces);

    WordDocument prototype_;
    std::string mainPart_; // its name
    std::map<std::array<int, 3>, std::size_t> indices_;
    std::vector<Cell> cells_; // in the order of the text
    std::string head_;
    std::vector<std::string> between_; // before the first cell, between cells, after the last
    unsigned drawingIdOutsideCells_ = 0;
    std::size_t mainPartSize_ = 0;

    // A document with a picture has its part, the relationship to it and
    // the namespaces of its drawing: the same for every such document.
    OoxmlPackage picturePackage_;
    std::string picturePart_;
    std::string pictureRelationship_;
    std::string pictureHead_;
};

/// A document made from a WordTemplate, for writing: the text of some of
/// its cells replaced and a picture put into one. Cells are counted as
/// WordDocument::cell counts them, and the same error is thrown for a cell
/// that is not there.
class TemplateDocument {
public:
    /// A new document from the template at the path. The file is read once
    /// while it stays the same: the first document is written in the
    /// template's own tree, the second cuts the template (WordTemplate) that
    /// it and every later one are made from. Throws velmora::Error.
    explicit TemplateDocument(const QString& templatePath);

    /// As WordCell::setText.
    void setCellText(int table, int row, int column, const QString& value);

    /// Replaces the cell's content by an inline picture of the given size.
    void putInlinePicture(int table, int row, int column, const std::string& jpegBytes, double widthPoints,
                          double heightPoints);

    /// The .docx package's bytes; the document is spent by it, so that
    /// the one made in the template's own tree lets its tree go before
    /// the package is packed.
    std::string toBytes() &&;

private:
    WordCell wholeCell(int table, int row, int column) const;
    pugi::xml_node writtenCell(int table, int row, int column);
    std::string mainPart() const;

    std::optional<WordDocument> whole_; // the first document: the template's tree, written in place
    std::map<std::array<int, 3>, WordCell> wholeCells_; // its cells, by (table, row, column)
    std::shared_ptr<const WordTemplate> template_;
    pugi::xml_document written_;         // copies of the cells written
    std::vector<pugi::xml_node> copies_; // by the template's cell index; empty where not written
    std::string picture_;                // the JPEG, where one was put
};

} // namespace velmora
