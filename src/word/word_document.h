#pragma once

#include "picture/picture_geometry.h"
#include "word/ooxml_package.h"

#include <QString>

#include <pugixml.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

/// One cell of a table in the main text, as the document layer hands it out.
class WordCell {
public:
    explicit WordCell(pugi::xml_node cell) : cell_(cell) {}

    /// The text as Word hands it: paragraphs joined by CR, ended by the
    /// end-of-cell mark CR BEL; a manual line break is the vertical tab (11),
    /// a tab a tab, a field its result.
    QString text() const;

    /// Replaces the content by the value's lines as paragraphs (CR LF, CR and
    /// LF each break), keeping the formatting of the first paragraph and of
    /// its first run. A tab, a vertical tab (a manual line break), U+001E
    /// (a non-breaking hyphen) and U+001F (an optional hyphen) become Word's
    /// elements for them; other control characters are left out.
    void setText(const QString& value);

    /// A copy of the cell appended to `parent`, holding `value` as setText
    /// would leave it; what setText removes is not copied.
    WordCell copyWithText(pugi::xml_node parent, const QString& value) const;

    /// True for a character that setText writes: a line break, one of the
    /// control characters above, or any character XML can hold.
    static bool canHold(QChar c);

    pugi::xml_node node() const { return cell_; }

private:
    pugi::xml_node cell_;
};

/// A drawing object of the main text: a floating shape (`wp:anchor`, a VML
/// shape positioned absolutely) or an inline one (`wp:inline`, an inline
/// VML picture).
struct WordShape {
    pugi::xml_node node;
    /// The relationship id of its own embedded picture, if it has one: a
    /// picture shape's blip or a VML shape's image data.
    std::string pictureRelationship;
    /// How the shape shows that picture: its crop, flips and rotation.
    PictureView view;
};

/// The bytes of a part the main text refers to: a shape's embedded image,
/// or the content of an `w:altChunk`.
struct ReferencedPart {
    std::string partName;
    std::string contentType;
    std::string bytes;
};
using ShapePicture = ReferencedPart;

/// A Word document over an OOXML package: what import and export ask of
/// Word, in Word's own numbering, and nothing of Word's inner working.
/// Every failed request throws velmora::Error.
class WordDocument {
public:
    /// Opens a .docx (or .dotx) package.
    static WordDocument open(const QString& path, const ZipLimits& limits = {});
    static WordDocument fromPackage(OoxmlPackage package);
    /// A new document made from a template package's bytes: its main part
    /// is a document's.
    static WordDocument fromTemplate(const std::string& templateBytes);

    WordDocument(WordDocument&&) noexcept;
    WordDocument& operator=(WordDocument&&) noexcept;
    ~WordDocument();

    /// The number of top-level tables of the main text.
    int tableCount() const;
    /// The rows of a top-level table, and the cells of one of its rows (0
    /// where there is no such table or row), counted as `cell` counts them.
    int rowCount(int table) const;
    int cellCount(int table, int row) const;
    /// Cell (row, column) of table `table`, all counted from 1 as Word counts.
    WordCell cell(int table, int row, int column) const;
    /// Every cell that `cell` hands out, in the text's order, with its
    /// (table, row, column): one walk where looking each up walks again.
    std::vector<std::pair<std::array<int, 3>, WordCell>> cells() const;

    /// Floating shapes in Word's Shapes order: back of the z-order first.
    std::vector<WordShape> floatingShapes() const;
    /// Inline shapes in text order.
    std::vector<WordShape> inlineShapes() const;
    /// The shape's own embedded image, or nothing: a shape without picture,
    /// or one whose image is linked, is never fetched.
    std::optional<ShapePicture> picture(const WordShape& shape) const;

    /// True when the shape lies inside the cell, inline in it or anchored there.
    static bool holds(const WordCell& cell, const WordShape& shape);

    /// True when the main text holds tracked changes: insertions, deletions,
    /// moves or changed formatting not yet accepted or rejected.
    bool hasTrackedChanges() const;

    /// The content a body of `w:altChunk`s brings in (HTML, RTF, …: the
    /// chunk's own part, which Word converts on opening): the first chunk
    /// of a body that holds fewer tables than the form's two. Nothing for
    /// any other document, or for a chunk whose part is not in the package.
    std::optional<ReferencedPart> altChunk() const;

    /// Replaces the cell's content by an inline picture of the given size.
    void putInlinePicture(const WordCell& cell, const std::string& jpegBytes, double widthPoints,
                          double heightPoints);

    /// The .docx package's bytes.
    std::string toBytes();
    /// The package with the main text written into it; the parsed text is
    /// let go before the package is handed out, so that packing it reuses
    /// the parse's memory rather than growing the heap.
    OoxmlPackage takePackage() &&;

    const OoxmlPackage& package() const { return package_; }

private:
    friend class WordTemplate; // cuts a template's main part at its cells

    explicit WordDocument(OoxmlPackage package);
    pugi::xml_node body() const;
    /// The internal part a relationship of the main part points to.
    std::optional<ReferencedPart> referencedPart(std::string_view relationshipId) const;

    OoxmlPackage package_;
    std::string mainPart_;
    std::unique_ptr<pugi::xml_document> main_;
};

/// Word's own words for a table, row or cell that does not exist; the error
/// adds the address asked for.
inline constexpr const char* kNoSuchMember = "集合中所需的成员不存在。";

} // namespace velmora
