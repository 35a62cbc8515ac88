/*
 * Keeps a Word package together with its main part parsed into an XML tree, and answers requests
 * by walking that tree afresh each time. Cells handed out are handles into the same tree, so a
 * change made through one changes the document itself. A picture's bytes enter the package at
 * once, but the package's main part stays as loaded until toBytes or takePackage serializes the
 * tree into it. takePackage also frees the tree, after which neither the document nor its cells
 * may be used.
 */
#include "word/word_document.h"

#include "base/error.h"
#include "word/hidden_styles.h"
#include "word/inline_picture.h"
#include "word/wordml_walk.h"
#include "word/xml_part.h"

#include <algorithm>
#include <memory>

namespace velmora {

namespace {

constexpr std::string_view kDocumentContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

constexpr std::string_view kStylesRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

constexpr std::string_view kTrackedChanges[] = {
    "w:ins",        "w:del",           "w:moveFrom",        "w:moveTo",        "w:rPrChange",
    "w:pPrChange",  "w:sectPrChange",  "w:tblPrChange",     "w:tblPrExChange", "w:trPrChange",
    "w:tcPrChange", "w:tblGridChange", "w:numberingChange", "w:cellIns",       "w:cellDel",
    "w:cellMerge"};

} // namespace

// The initializers depend on the members' declaration order: package_ must be in place before
// mainPart_ is looked up in it.
WordDocument::WordDocument(OoxmlPackage package)
    : package_(std::move(package)), mainPart_(package_.mainDocumentPart()),
      main_(std::make_unique<pugi::xml_document>())
{
    parseXmlPart(*main_, package_.part(mainPart_), mainPart_);
    if (!body())
        throw Error("主文档部件“" + mainPart_ + "”不是Word文档");
    for (const Relationship& relationship : package_.relationships(mainPart_)) {
        if (relationship.type != kStylesRelationship)
            continue;
        // A styles part that does not resolve or is absent from the package is no error; the body
        // is then simply left unmarked.
        if (std::optional<std::string> part = OoxmlPackage::resolveTarget(mainPart_, relationship);
            part && package_.hasPart(*part)) {
            pugi::xml_document styles;
            parseXmlPart(styles, package_.part(*part), *part);
            markStyleHiddenText(body(), styles);
        }
        // Only the first styles relationship counts, whether or not its part was found.
        break;
    }
}

// The tree lives on the heap behind a unique_ptr, so cells obtained before a move stay valid as
// long as the new owner keeps it.
WordDocument::WordDocument(WordDocument&&) noexcept = default;
WordDocument& WordDocument::operator=(WordDocument&&) noexcept = default;
WordDocument::~WordDocument() = default;

WordDocument WordDocument::open(const QString& path, const ZipLimits& limits)
{
    return WordDocument(OoxmlPackage::load(path, limits));
}

WordDocument WordDocument::fromPackage(OoxmlPackage package)
{
    return WordDocument(std::move(package));
}

WordDocument WordDocument::fromTemplate(const std::string& templateBytes)
{
    WordDocument document(OoxmlPackage::fromBytes(templateBytes));
    // Only the declared content type changes, not the content; without this the result would still
    // announce its main part with the template's type.
    document.package_.setOverrideContentType(document.mainPart_, kDocumentContentType);
    return document;
}

// pugixml returns a null node for a child of a null node, so a foreign root element gives a null
// body, which the constructor rejects.
pugi::xml_node WordDocument::body() const
{
    return main_->child("w:document").child("w:body");
}

int WordDocument::tableCount() const
{
    int count = 0;
    wordml::forEachChild(body(), "w:tbl", [&](pugi::xml_node) { ++count; });
    return count;
}

int WordDocument::rowCount(int table) const
{
    int count = 0;
    if (pugi::xml_node tableNode = wordml::nthChild(body(), "w:tbl", table))
        wordml::forEachChild(tableNode, "w:tr", [&](pugi::xml_node) { ++count; });
    return count;
}

int WordDocument::cellCount(int table, int row) const
{
    int count = 0;
    pugi::xml_node tableNode = wordml::nthChild(body(), "w:tbl", table);
    // A null row node, from a missing table or row, leaves the count at 0.
    if (pugi::xml_node rowNode = tableNode ? wordml::nthChild(tableNode, "w:tr", row) : pugi::xml_node())
        wordml::forEachChild(rowNode, "w:tc", [&](pugi::xml_node) { ++count; });
    return count;
}

// Each level is looked up only if the one above exists, so a bad table, row or column number ends
// in the same error, which names all three.
WordCell WordDocument::cell(int table, int row, int column) const
{
    pugi::xml_node tableNode = wordml::nthChild(body(), "w:tbl", table);
    pugi::xml_node rowNode = tableNode ? wordml::nthChild(tableNode, "w:tr", row) : pugi::xml_node();
    pugi::xml_node cellNode = rowNode ? wordml::nthChild(rowNode, "w:tc", column) : pugi::xml_node();
    // A cell that continues a vertical merge keeps its number, but Word hands
    // out only the merged cell where it begins.
    if (!cellNode || wordml::continuesVerticalMerge(cellNode))
        throw Error(std::string(kNoSuchMember) + "（表格 " + std::to_string(table) + "，第 " +
                    std::to_string(row) + " 行，第 " + std::to_string(column) + " 列）");
    return WordCell(cellNode);
}

std::vector<std::pair<std::array<int, 3>, WordCell>> WordDocument::cells() const
{
    std::vector<std::pair<std::array<int, 3>, WordCell>> cells;
    int table = 0;
    wordml::forEachChild(body(), "w:tbl", [&](pugi::xml_node tableNode) {
        int row = 0;
        ++table;
        wordml::forEachChild(tableNode, "w:tr", [&](pugi::xml_node rowNode) {
            int column = 0;
            ++row;
            wordml::forEachChild(rowNode, "w:tc", [&](pugi::xml_node cell) {
                // Counted before the merge test, so skipped cells still use up a number: if the
                // first cell of row 2 continues a merge, the row's first entry is (table, 2, 2),
                // the address that cell accepts.
                ++column;
                if (!wordml::continuesVerticalMerge(cell))
                    cells.emplace_back(std::array{table, row, column}, WordCell(cell));
            });
        });
    });
    return cells;
}

// Climbs from the shape to the root comparing nodes, so a shape in a table nested within the cell
// is held by it too. Both arguments must come from the same document's tree.
bool WordDocument::holds(const WordCell& cell, const WordShape& shape)
{
    for (pugi::xml_node node = shape.node; node; node = node.parent())
        if (node == cell.node())
            return true;
    return false;
}

bool WordDocument::hasTrackedChanges() const
{
    // find_node walks without recursion, whatever the nesting.
    return bool(body().find_node([](pugi::xml_node node) {
        // Names are compared with their prefix, so changes are recognized only under the usual
        // "w:" prefix.
        return node.type() == pugi::node_element &&
               std::find(std::begin(kTrackedChanges), std::end(kTrackedChanges), node.name()) !=
                   std::end(kTrackedChanges);
    }));
}

std::optional<ReferencedPart> WordDocument::altChunk() const
{
    if (tableCount() >= 2)
        return std::nullopt;
    std::string id;
    wordml::forEachChild(body(), "w:altChunk", [&](pugi::xml_node chunk) {
        // The walk visits every chunk, and this test keeps the first id that is not empty.
        if (id.empty())
            id = chunk.attribute("r:id").value();
    });
    return id.empty() ? std::nullopt : referencedPart(id);
}

std::optional<ReferencedPart> WordDocument::referencedPart(std::string_view relationshipId) const
{
    for (const Relationship& relationship : package_.relationships(mainPart_)) {
        if (relationship.id != relationshipId)
            continue;
        std::optional<std::string> part = OoxmlPackage::resolveTarget(mainPart_, relationship);
        // An id whose target is not a part of the package yields nothing rather than an error.
        if (!part || !package_.hasPart(*part))
            return std::nullopt;
        return ReferencedPart{*part, package_.contentType(*part), package_.part(*part)};
    }
    return std::nullopt;
}

void WordDocument::putInlinePicture(const WordCell& cell, const std::string& jpegBytes, double widthPoints,
                                    double heightPoints)
{
    // Checked before anything is touched, so a refused picture leaves no stray part in the
    // package.
    if (jpegBytes.empty())
        throw Error("没有可放入单元格的图片");
    const PicturePart part = addPicturePart(package_, mainPart_, jpegBytes);
    const pugi::xml_node root = main_->document_element();
    declarePictureNamespaces(root);
    // The new drawing's id is one above the highest in the whole main part, not just the cell, so
    // it clashes with none there.
    velmora::putInlinePicture(cell.node(), part.relationship, highestDrawingId(root) + 1, widthPoints,
                              heightPoints);
}

std::string WordDocument::toBytes()
{
    // The tree is kept, so the document can be edited further and serialized again.
    package_.setPart(mainPart_, serializeXmlPart(*main_));
    return package_.toBytes();
}

OoxmlPackage WordDocument::takePackage() &&
{
    // The text must be serialized before the tree is freed, and the tree freed before the package
    // leaves.
    std::string main = serializeXmlPart(*main_);
    main_.reset();
    package_.setPart(mainPart_, std::move(main));
    return std::move(package_);
}

} // namespace velmora
