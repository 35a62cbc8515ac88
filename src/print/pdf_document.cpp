/*
 * Builds a PDF from finished pages, handing objects to file_ as they become complete. addPage()
 * writes a page with its images and content at once, but names fonts and the page tree by reserved
 * object numbers, because their contents are not known until the last page. Meanwhile usedGlyphs_
 * gathers the glyphs drawn in each face, and pages_ and bookmarks_ keep what the page tree and
 * outline need. finish() comes last and once: it writes the fonts, page tree, outline and catalog,
 * then closes the file.
 */
#include "print/pdf_document.h"

#include "print/pdf_font_face.h"

#include <QColorSpace>
#include <QCryptographicHash>

namespace velmora::report {

namespace {

QByteArray ref(int object)
{
    return QByteArray::number(object) + " 0 R";
}

// Pads to four digits, so 0x41 becomes 0041; the callers pass 16-bit values, which never need
// more.
QByteArray hex4(unsigned value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

// The text of a glyph as UTF-16BE hex, for the ToUnicode map.
QByteArray utf16Hex(const QString& text)
{
    QByteArray hex;
    // Goes by UTF-16 units, so a glyph that stands for two letters gives eight digits, and so does
    // a character outside the basic plane.
    for (QChar c : text)
        hex += hex4(c.unicode());
    return hex;
}

QByteArray toUnicodeMap(const PdfFontFace& face, const std::set<std::uint16_t>& glyphs)
{
    std::vector<std::pair<std::uint16_t, QByteArray>> entries;
    // A glyph without known text is left out. Entries are keyed by CID, not glyph number, because
    // the CID is what Identity-H text holds.
    for (const std::uint16_t glyph : glyphs)
        if (const QString text = face.textOf(glyph); !text.isEmpty())
            entries.emplace_back(face.cid(glyph), utf16Hex(text));
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // At most a hundred entries a block.
    for (std::size_t first = 0; first < entries.size(); first += 100) {
        // 250 entries make blocks of 100, 100 and 50; the count written must match the lines that
        // follow.
        const std::size_t count = std::min<std::size_t>(100, entries.size() - first);
        map += QByteArray::number(qsizetype(count)) + " beginbfchar\n";
        for (std::size_t i = first; i < first + count; ++i)
            map += '<' + hex4(entries[i].first) + "> <" + entries[i].second + ">\n";
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

// Widths by CID, runs of consecutive CIDs in one array each.
QByteArray widths(const PdfFontFace& face, const std::set<std::uint16_t>& glyphs)
{
    // Sorted again by CID, since glyph order need not be CID order and the runs depend on it.
    std::map<std::uint16_t, int> byCid;
    for (const std::uint16_t glyph : glyphs)
        byCid.emplace(face.cid(glyph), face.advance(glyph));
    QByteArray w = "[";
    // A negative value means that no array is open yet, and no CID can equal it. CIDs 3 and 4 with
    // widths 500 and 600, then 9 with 250, give [3 [500 600]9 [250]].
    int next = -2;
    for (const auto& [cid, advance] : byCid) {
        if (cid != next)
            w += (next >= 0 ? "]" : "") + QByteArray::number(cid) + " [";
        else
            w += ' ';
        w += QByteArray::number(advance);
        next = cid + 1;
    }
    return w + (byCid.empty() ? "]" : "]]");
}

// Six capitals that differ between subsets, as PDF readers expect of a
// subset font's name.
QByteArray subsetTag(const std::set<std::uint16_t>& glyphs)
{
    // The set is sorted, so the same glyphs give the same tag on the same platform, whatever order
    // they were used in.
    QByteArray bytes;
    for (const std::uint16_t glyph : glyphs)
        bytes.append(reinterpret_cast<const char*>(&glyph), sizeof glyph);
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    QByteArray tag;
    // The cast to uchar keeps the remainder from going negative. A hash byte of 27 gives 27 % 26 =
    // 1, the letter B.
    for (int i = 0; i < 6; ++i)
        tag += char('A' + uchar(hash[i]) % 26);
    return tag + '+';
}

QByteArray cidSet(const PdfFontFace& face, const std::set<std::uint16_t>& glyphs)
{
    // A CFF font's CIDs may run past its glyphs' count.
    int last = face.glyphCount() - 1;
    for (const std::uint16_t glyph : glyphs)
        last = qMax(last, int(face.cid(glyph)));
    // Rounds up to whole bytes for CIDs 0 to `last`: 7 needs one byte, 8 needs two.
    QByteArray bits(qsizetype(last + 8) / 8, '\0');
    for (const std::uint16_t glyph : glyphs) {
        const std::uint16_t cid = face.cid(glyph);
        // The highest bit of a byte stands for its lowest CID: CID 10 sets 0x80 >> 2 = 0x20 in
        // byte 1.
        bits[cid / 8] = char(uchar(bits[cid / 8]) | 0x80 >> (cid % 8));
    }
    return bits;
}

} // namespace

// The page tree's number is reserved now because each page names it as its parent, though finish()
// writes it last. file_ must be declared before pagesObject_, whose initializer uses it.
PdfDocumentWriter::PdfDocumentWriter(QIODevice& out, const PdfMetadata& metadata, PdfKind kind,
                                     const QDateTime& created)
    : file_(out), metadata_(metadata), kind_(kind), created_(created), pagesObject_(file_.reserve())
{
}

// Reserves a number the first time a face is asked for and returns the same one afterwards, so
// pages can refer to a font that writeFonts() has yet to write.
int PdfDocumentWriter::fontObject(int face)
{
    auto found = fontObjects_.find(face);
    if (found == fontObjects_.end())
        found = fontObjects_.emplace(face, file_.reserve()).first;
    return found->second;
}

void PdfDocumentWriter::addPage(PdfPage&& page)
{
    QByteArray resources = "/ProcSet[/PDF/Text/ImageB/ImageC]";
    if (!page.glyphs.empty()) {
        resources += "/Font<<";
        for (const auto& [face, glyphs] : page.glyphs) {
            // The page's content must select the font under this name, F and the face's index.
            resources += "/F" + QByteArray::number(face) + ' ' + ref(fontObject(face));
            usedGlyphs_[face].insert(glyphs.begin(), glyphs.end());
        }
        resources += ">>";
    }
    if (!page.images.empty()) {
        resources += "/XObject<<";
        for (std::size_t i = 0; i < page.images.size(); ++i) {
            const PdfImage& image = page.images[i];
            const int object = file_.writeStream(
                "/Type/XObject/Subtype/Image/Width " + QByteArray::number(image.size.width()) + "/Height " +
                    QByteArray::number(image.size.height()) + "/BitsPerComponent 8/ColorSpace" +
                    (image.gray ? "/DeviceGray" : "/DeviceRGB") +
                    (image.jpeg ? "/Filter/DCTDecode" : "/Filter/FlateDecode"),
                image.data);
            resources += "/I" + QByteArray::number(qsizetype(i)) + ' ' + ref(object);
        }
        resources += ">>";
    }
    // page.content must come in deflated already, as nothing here compresses it.
    const int content = file_.writeStream("/Filter/FlateDecode", page.content);
    QByteArray box = "[0 0 ";
    appendPdfNumber(box, page.size.width());
    box += ' ';
    appendPdfNumber(box, page.size.height());
    box += ']';
    pages_.push_back(file_.write("<</Type/Page/Parent " + ref(pagesObject_) + "/MediaBox" + box +
                                 "/Resources<<" + resources + ">>/Contents " + ref(content) + ">>"));
}

void PdfDocumentWriter::addBookmark(const QString& title, int page)
{
    // The page number is not checked until writeOutline(), so a bookmark may be added before its
    // page.
    bookmarks_.emplace_back(title, page);
}

void PdfDocumentWriter::writeFonts()
{
    for (const auto& [index, glyphs] : usedGlyphs_) {
        const PdfFontFace& face = PdfFontFace::at(index);
        const std::vector<std::uint16_t> sorted(glyphs.begin(), glyphs.end());
        const bool trueType = face.trueType();
        // The descriptor, the CID font and the Type0 font all carry this one name, tag included.
        const QByteArray name = subsetTag(glyphs) + face.postScriptName();
        // PDF/A wants every glyph the subset holds in its CIDSet.
        std::set<std::uint16_t> outlined;
        const QByteArray program = face.program(sorted, &outlined);
        // Length1 is the size before compression, so it is taken from `program` and not from the
        // deflated bytes.
        const int programObject =
            file_.writeStream((trueType ? "/Length1 " + QByteArray::number(program.size())
                                        : QByteArray("/Subtype/CIDFontType0C")) +
                                  "/Filter/FlateDecode",
                              pdfDeflate(program));
        QByteArray descriptor = "<</Type/FontDescriptor/FontName/" + name;
        const PdfFontFace::Metrics metrics = face.metrics();
        // 4 marks a symbolic font, and 1 is added for fixed pitch, which makes 5.
        descriptor += "/Flags " + QByteArray::number(metrics.fixedPitch ? 5 : 4) + "/FontBBox[" +
                      QByteArray::number(metrics.box[0]) + ' ' + QByteArray::number(metrics.box[1]) + ' ' +
                      QByteArray::number(metrics.box[2]) + ' ' + QByteArray::number(metrics.box[3]) +
                      "]/ItalicAngle 0/Ascent " + QByteArray::number(metrics.ascent) + "/Descent " +
                      QByteArray::number(metrics.descent) + "/CapHeight " +
                      QByteArray::number(metrics.capHeight) + "/StemV 80" +
                      (trueType ? "/FontFile2 " : "/FontFile3 ") + ref(programObject);
        // Built from `outlined`, while the widths and the ToUnicode map use the glyphs drawn.
        descriptor +=
            "/CIDSet " + ref(file_.writeStream("/Filter/FlateDecode", pdfDeflate(cidSet(face, outlined))));
        const int descriptorObject = file_.write(descriptor + ">>");
        // A TrueType font needs a map from CID to glyph, here the identity; a CFF font's own
        // charset does that work.
        const int cidFont = file_.write(
            "<</Type/Font/Subtype/" + QByteArray(trueType ? "CIDFontType2" : "CIDFontType0") + "/BaseFont/" +
            name + "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor " +
            ref(descriptorObject) + (trueType ? "/CIDToGIDMap/Identity" : "") + "/W " + widths(face, glyphs) +
            ">>");
        const int toUnicode =
            file_.writeStream("/Filter/FlateDecode", pdfDeflate(toUnicodeMap(face, glyphs)));
        file_.write(fontObject(index), "<</Type/Font/Subtype/Type0/BaseFont/" + name +
                                           "/Encoding/Identity-H/DescendantFonts[" + ref(cidFont) +
                                           "]/ToUnicode " + ref(toUnicode) + ">>");
    }
}

// Writes a flat list of items. It needs at least one bookmark and one page, which finish() checks
// before calling: front() and the page bound below depend on it.
int PdfDocumentWriter::writeOutline()
{
    const int outline = file_.reserve();
    std::vector<int> items;
    // Reserved before the first is written, because an item names the one after it.
    for (std::size_t i = 0; i < bookmarks_.size(); ++i)
        items.push_back(file_.reserve());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A number out of range goes to the nearest page: with 10 pages, 12 becomes 9, the last
        // one counted from 0.
        const int page = qBound(0, bookmarks_[i].second, int(pages_.size()) - 1);
        QByteArray item = "<</Title " + pdfTextString(bookmarks_[i].first) + "/Parent " + ref(outline) +
                          "/Dest[" + ref(pages_[std::size_t(page)]) + "/Fit]";
        if (i > 0)
            item += "/Prev " + ref(items[i - 1]);
        if (i + 1 < items.size())
            item += "/Next " + ref(items[i + 1]);
        file_.write(items[i], item + ">>");
    }
    file_.write(outline, "<</Type/Outlines/First " + ref(items.front()) + "/Last " + ref(items.back()) +
                             "/Count " + QByteArray::number(qsizetype(items.size())) + ">>");
    return outline;
}

void PdfDocumentWriter::finish()
{
    // Has to wait for the last page, since a later page could still add glyphs to a subset.
    writeFonts();
    QByteArray kids;
    for (const int page : pages_)
        kids += ref(page) + ' ';
    file_.write(pagesObject_, "<</Type/Pages/Kids[" + kids + "]/Count " +
                                  QByteArray::number(qsizetype(pages_.size())) + ">>");

    QByteArray catalog = "<</Type/Catalog/Pages " + ref(pagesObject_);
    if (!bookmarks_.empty() && !pages_.empty())
        catalog += "/Outlines " + ref(writeOutline()) + "/PageMode/UseOutlines";
    // The XMP packet is stored without a filter, as PDF/A-1 requires of metadata.
    catalog += "/Metadata " +
               ref(file_.writeStream("/Type/Metadata/Subtype/XML", xmpPacket(metadata_, kind_, created_)));
    // PDF/A-1 allows device colours when an output intent says what they mean; the sRGB profile
    // does that for the RGB and gray images.
    if (kind_ == PdfKind::ArchivePdfA1b) {
        const QByteArray profile = QColorSpace(QColorSpace::SRgb).iccProfile();
        const int icc = file_.writeStream("/N 3/Filter/FlateDecode", pdfDeflate(profile));
        catalog +=
            "/OutputIntents[<</Type/OutputIntent/S/GTS_PDFA1/OutputConditionIdentifier(sRGB IEC61966-2.1)"
            "/Info(sRGB IEC61966-2.1)/DestOutputProfile " +
            ref(icc) + ">>]";
    }
    const int root = file_.write(catalog + ">>");
    const int info = file_.write(infoDictionary(metadata_, created_));

    // The id comes from the creation time, title and page count, so equal values give equal ids
    // even if the pages' contents differ. Both halves are the same, as is usual for a newly made
    // file.
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(created_.toString(Qt::ISODateWithMs).toUtf8());
    hash.addData(metadata_.title.toUtf8());
    hash.addData(QByteArray::number(qsizetype(pages_.size())));
    const QByteArray id = '<' + hash.result().toHex().toUpper() + '>';
    file_.finish("/Root " + ref(root) + "/Info " + ref(info) + "/ID[" + id + id + "]");
}

} // namespace velmora::report
