#include "word/word_document.h"

#include "base/error.h"
#include "files/file_system.h"
#include "word/hidden_styles.h"
#include "word/wordml_walk.h"
#include "word/xml_part.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace velmora {

namespace {

constexpr std::string_view kDocumentContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

bool continuesVerticalMerge(pugi::xml_node cell)
{
    pugi::xml_node merge = cell.child("w:tcPr").child("w:vMerge");
    if (!merge)
        return false;
    std::string_view value = merge.attribute("w:val").value();
    return value.empty() || value == "continue";
}

constexpr std::string_view kStylesRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

constexpr std::string_view kTrackedChanges[] = {
    "w:ins",        "w:del",           "w:moveFrom",        "w:moveTo",        "w:rPrChange",
    "w:pPrChange",  "w:sectPrChange",  "w:tblPrChange",     "w:tblPrExChange", "w:trPrChange",
    "w:tcPrChange", "w:tblGridChange", "w:numberingChange", "w:cellIns",       "w:cellDel",
    "w:cellMerge"};

} // namespace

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
        if (std::optional<std::string> part = OoxmlPackage::resolveTarget(mainPart_, relationship);
            part && package_.hasPart(*part)) {
            pugi::xml_document styles;
            parseXmlPart(styles, package_.part(*part), *part);
            markStyleHiddenText(body(), styles);
        }
        break;
    }
}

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

WordDocument::WordDocument(const WordDocument& other)
    : package_(other.package_), mainPart_(other.mainPart_), main_(std::make_unique<pugi::xml_document>())
{
    main_->reset(*other.main_);
}

WordDocument WordDocument::createFromTemplate(const QString& templatePath)
{
    // A batch makes every document from the same template: its file is read
    // once while it stays the same. The first document is made from the bytes
    // straight away and the second parses the prototype that it and every
    // later one copy, so that one export alone copies nothing.
    struct Template {
        QString path;
        FileStatus status;
        std::shared_ptr<const std::string> bytes;
        std::shared_ptr<const WordDocument> prototype;
    };
    static std::mutex mutex;
    static Template cached;

    const FileStatus before = fileStatus(templatePath);
    std::shared_ptr<const std::string> bytes;
    std::shared_ptr<const WordDocument> prototype;
    {
        const std::lock_guard lock(mutex);
        if (cached.bytes && cached.path == templatePath && cached.status.unchangedAs(before)) {
            bytes = cached.bytes;
            prototype = cached.prototype;
        }
    }
    if (prototype)
        return WordDocument(*prototype);
    const auto made = [](const std::string& package) {
        WordDocument document(OoxmlPackage::fromBytes(package));
        document.package_.setOverrideContentType(document.mainPart_, kDocumentContentType);
        return document;
    };
    if (bytes) {
        prototype = std::make_shared<const WordDocument>(made(*bytes));
        const std::lock_guard lock(mutex);
        if (cached.bytes == bytes)
            cached.prototype = prototype;
        return WordDocument(*prototype);
    }
    bytes = std::make_shared<const std::string>(readFileBytes(templatePath, ZipLimits{}.maxFileBytes));
    WordDocument document = made(*bytes);
    // Kept only when the file did not change while it was read.
    if (before.unchangedAs(fileStatus(templatePath))) {
        const std::lock_guard lock(mutex);
        cached = {templatePath, before, bytes, nullptr};
    }
    return document;
}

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
    if (pugi::xml_node rowNode = tableNode ? wordml::nthChild(tableNode, "w:tr", row) : pugi::xml_node())
        wordml::forEachChild(rowNode, "w:tc", [&](pugi::xml_node) { ++count; });
    return count;
}

WordCell WordDocument::cell(int table, int row, int column) const
{
    pugi::xml_node tableNode = wordml::nthChild(body(), "w:tbl", table);
    pugi::xml_node rowNode = tableNode ? wordml::nthChild(tableNode, "w:tr", row) : pugi::xml_node();
    pugi::xml_node cellNode = rowNode ? wordml::nthChild(rowNode, "w:tc", column) : pugi::xml_node();
    // A cell that continues a vertical merge keeps its number, but Word hands
    // out only the merged cell where it begins.
    if (!cellNode || continuesVerticalMerge(cellNode))
        throw Error(std::string(kNoSuchMember) + "（表格 " + std::to_string(table) + "，第 " +
                    std::to_string(row) + " 行，第 " + std::to_string(column) + " 列）");
    return WordCell(cellNode);
}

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
        if (!part || !package_.hasPart(*part))
            return std::nullopt;
        return ReferencedPart{*part, package_.contentType(*part), package_.part(*part)};
    }
    return std::nullopt;
}

void WordDocument::storeMainPart()
{
    package_.setPart(mainPart_, serializeXmlPart(*main_));
}

std::string WordDocument::toBytes()
{
    storeMainPart();
    return package_.toBytes();
}

void WordDocument::saveAs(const QString& path)
{
    storeMainPart();
    package_.save(path);
}

} // namespace velmora
