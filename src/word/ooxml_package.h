#pragma once

#include "word/zip_archive.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

/// A relationship of a part, as its .rels part lists it.
struct Relationship {
    std::string id;
    std::string type;
    std::string target;
    bool external = false; ///< TargetMode="External": a link, never followed
};

/// An Open Packaging Conventions package (.docx, .dotx) held in memory:
/// its parts by name, their content types and their relationships. Part
/// names are written without the leading '/', e.g. "word/document.xml",
/// and compared without regard to ASCII letter case, as the conventions
/// say.
class OoxmlPackage {
public:
    /// Reads a package file under the given limits; throws velmora::Error.
    static OoxmlPackage load(const QString& path, const ZipLimits& limits = {});
    static OoxmlPackage fromBytes(const std::string& bytes, const ZipLimits& limits = {});

    bool hasPart(std::string_view name) const;
    /// The part's bytes; throws velmora::Error when it is missing.
    const std::string& part(std::string_view name) const;
    /// Adds or replaces a part.
    void setPart(std::string_view name, std::string data);

    /// The content type of a part: its override, else its extension's default.
    std::string contentType(std::string_view name) const;
    void setOverrideContentType(std::string_view name, std::string_view contentType);
    void ensureDefaultContentType(std::string_view extension, std::string_view contentType);

    /// The relationships of `source` ("" for the package itself).
    std::vector<Relationship> relationships(std::string_view source) const;
    /// Adds a relationship to an internal target (relative to the source's
    /// folder) and returns its new id.
    std::string addRelationship(std::string_view source, std::string_view type, std::string_view target);

    /// The part an internal relationship of `source` points to, or nothing
    /// when the target is external or lies outside the package.
    static std::optional<std::string> resolveTarget(std::string_view source,
                                                    const Relationship& relationship);

    /// The main part: the target of the package's officeDocument relationship.
    std::string mainDocumentPart() const;

    /// A part name not used yet, e.g. "word/media/image3.jpeg" for
    /// ("word/media/image", ".jpeg").
    std::string unusedPartName(std::string_view stem, std::string_view extension) const;

    /// Removes from every .rels part the relationships that lead out of the
    /// package: those marked TargetMode="External" and those whose target
    /// is an absolute URL or a network path. For a package handed to a
    /// program that would follow them (LibreOffice).
    void removeOutsideRelationships();

    /// The package file's bytes.
    std::string toBytes() const;
    /// Writes the package atomically; throws velmora::Error.
    void save(const QString& path) const;

private:
    const ZipEntry* find(std::string_view name) const;
    ZipEntry* find(std::string_view name);

    std::vector<ZipEntry> parts_; // [Content_Types].xml and .rels parts included
    // Part by part, the small ones as the file held them while unchanged:
    // a template's parts that a document leaves alone are copied, not
    // deflated again.
    std::vector<std::shared_ptr<const PackedEntry>> packed_;
    static constexpr std::uint64_t kPackedPartBytes = 64 * 1024;
};

inline constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
inline constexpr std::string_view kOfficeDocumentRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view kImageRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

/// The .rels part that holds the relationships of `source`.
std::string relationshipsPartName(std::string_view source);

} // namespace velmora
