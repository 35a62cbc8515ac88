#pragma once

#include "print/pdf_metadata.h"
#include "print/pdf_objects.h"
#include "print/pdf_page_content.h"

#include <QDateTime>

#include <map>
#include <set>
#include <vector>

namespace velmora::report {

/// Writes a PDF of finished pages as they come, in their order, and at the
/// end the fonts (subset to the glyphs the pages used), the bookmarks, the
/// document's Info and XMP metadata, and for an archive copy its PDF/A-1b
/// output intent.
class PdfDocumentWriter {
public:
    PdfDocumentWriter(QIODevice& out, const PdfMetadata& metadata, PdfKind kind, const QDateTime& created);

    void addPage(PdfPage&& page);
    int pageCount() const { return int(pages_.size()); }
    /// A bookmark to the page `page` (from 0), in the order they are added.
    void addBookmark(const QString& title, int page);

    /// Writes what follows the pages. Throws velmora::WriteError when the
    /// PDF could not be written.
    void finish();

private:
    int fontObject(int face);
    void writeFonts();
    int writeOutline();

    PdfFileWriter file_;
    PdfMetadata metadata_;
    PdfKind kind_;
    QDateTime created_;
    int pagesObject_;
    std::vector<int> pages_;
    std::map<int, int> fontObjects_;                    // by face
    std::map<int, std::set<std::uint16_t>> usedGlyphs_; // by face
    std::vector<std::pair<QString, int>> bookmarks_;
};

} // namespace velmora::report
