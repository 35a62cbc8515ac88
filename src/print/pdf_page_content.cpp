/*
 * Builds a page's drawing as PDF operators in ops_, keeping its images and the glyphs used by each
 * font face beside it. The page constructor first writes a matrix that lets later calls use device
 * units with y downwards; drawing calls then append in painting order, and finish deflates the
 * result and moves it out. Shared drawing is built in a default-constructed content, taken with
 * takeFragment and appended to pages, whose matrix then applies to it. The free functions prepare
 * pictures for image().
 */
#include "print/pdf_page_content.h"

#include "print/pdf_font_face.h"
#include "print/pdf_objects.h"

#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>

namespace velmora::report {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

} // namespace

bool pdfTakesJpeg(const JpegHeader& header)
{
    // Markers C0, C1 and C2 are the baseline, extended and progressive Huffman frames.
    // Four-component JPEGs fail the component test.
    return header.precision == 8 && (header.components == 1 || header.components == 3) &&
           header.frameMarker >= 0xC0 && header.frameMarker <= 0xC2;
}

PdfImage pdfJpegImage(const QByteArray& jpeg, const JpegHeader& header)
{
    return {jpeg, header.size, header.components == 1, true};
}

PdfImage pdfPixelImage(const QImage& image)
{
    // A picture with an alpha channel counts as colour even if its pixels are gray, since it is
    // blended into an RGB image below.
    const bool gray = image.isGrayscale() && !image.hasAlphaChannel();
    QImage samples;
    if (image.hasAlphaChannel()) {
        samples = QImage(image.size(), QImage::Format_RGB888);
        samples.fill(Qt::white);
        QPainter painter(&samples);
        painter.drawImage(0, 0, image);
    } else {
        samples = image.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    }
    // QImage pads scan lines to four bytes, while PDF samples are packed by row: at width 5 in
    // RGB, 15 bytes of each 16 are taken.
    const qsizetype row = qsizetype(samples.width()) * (gray ? 1 : 3);
    QByteArray data;
    data.reserve(row * samples.height());
    for (int y = 0; y < samples.height(); ++y)
        data.append(reinterpret_cast<const char*>(samples.constScanLine(y)), row);
    return {pdfDeflate(data), samples.size(), gray, false};
}

PdfPageContent::PdfPageContent(QSizeF sizeInPoints, double dotsPerPoint)
{
    page_.size = sizeInPoints;
    ops_.reserve(64 * 1024);
    // Device units from the top-left corner, as the objects are placed.
    const double scale = 1 / dotsPerPoint;
    // Maps device units to points and turns y over. For a page 792 points high at 2 dots a point
    // it writes "0.5 0 0 -0.5 0 792 cm", so y = 100 lands at 742. The scale has 12 digits because
    // appendPdfNumber's two decimals would distort the whole page.
    ops_ += QByteArray::number(scale, 'g', 12) + " 0 0 " + QByteArray::number(-scale, 'g', 12) + " 0 ";
    number(sizeInPoints.height());
    ops_ += "cm\n";
}

void PdfPageContent::appendNumber(double value)
{
    appendPdfNumber(ops_, value);
}

void PdfPageContent::rect(const QRectF& r)
{
    number(r.x());
    number(r.y());
    number(r.width());
    number(r.height());
    ops_ += "re ";
}

void PdfPageContent::clip(const QRectF& r)
{
    rect(r);
    // W intersects with the clip in force and n ends the path unpainted. A clip can only shrink
    // until Q, so callers need save() before it.
    ops_ += "W n\n";
}

void PdfPageContent::fill(const QRectF& r, const QColor& color)
{
    // Saved and restored so that the fill colour does not carry over to text drawn later.
    ops_ += "q ";
    number(color.redF());
    number(color.greenF());
    number(color.blueF());
    ops_ += "rg ";
    rect(r);
    ops_ += "f Q\n";
}

void PdfPageContent::frame(const QRectF& r, double penWidth)
{
    // Both join and cap are set because line() leaves square caps behind: neither method restores
    // the graphics state.
    ops_ += "0 j 0 J ";
    number(penWidth);
    ops_ += "w ";
    rect(r);
    ops_ += "S\n";
}

void PdfPageContent::line(QPointF from, QPointF to, double penWidth)
{
    ops_ += "0 j 2 J ";
    number(penWidth);
    ops_ += "w ";
    number(from.x());
    number(from.y());
    ops_ += "m ";
    number(to.x());
    number(to.y());
    ops_ += "l S\n";
}

// Glyphs go into TJ arrays that stay open while they share a baseline. An array is closed for a
// new y or for an /ActualText span, and the next glyph is then placed by a fresh matrix.
void PdfPageContent::glyphs(const QGlyphRun& run, QPointF origin, bool bold, QString& readBack,
                            std::span<const std::optional<QString>> texts)
{
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    if (indexes.isEmpty())
        return;
    const QRawFont font = run.rawFont();
    if (!lastFace_ || font != lastFont_) {
        lastFace_ = &PdfFontFace::of(font);
        lastFont_ = font;
    }
    const PdfFontFace& face = *lastFace_;
    const double size = font.pixelSize();
    std::vector<std::uint16_t>& used = used_[face.index()];
    const bool embolden = bold && !face.bold();

    // Text mode 2 fills and strokes, with a pen of 1/24 of the size: 1 unit at size 24. The q here
    // and the Q at the end keep both settings off later text.
    if (embolden) {
        ops_ += "q ";
        number(size / 24);
        ops_ += "w 2 Tr ";
    }
    ops_ += "BT /F" + QByteArray::number(face.index()) + ' ';
    number(size);
    ops_ += "Tf\n";
    bool open = false; // within a TJ array
    double penX = 0;
    double lineY = 0;
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const std::uint16_t glyph = std::uint16_t(indexes[i]);
        const QPointF at = origin + positions.value(i);
        QString text = face.textOf(glyph);
        const std::optional<QString> actual =
            std::size_t(i) < texts.size() ? texts[std::size_t(i)] : std::nullopt;
        // A glyph past the end of `texts`, or one with no known text, gets no span and reads as
        // the face says.
        const bool spanned = actual && *actual != text;
        if (spanned) {
            // A span of its own, begun outside a TJ array and placed anew.
            if (open)
                ops_ += "]TJ\n";
            open = false;
            ops_ += "/Span<</ActualText<FEFF";
            for (const QChar c : *actual)
                for (int shift = 12; shift >= 0; shift -= 4)
                    ops_ += kHex[c.unicode() >> shift & 15];
            ops_ += ">>>BDC\n";
            text = *actual;
        }
        if (!open || at.y() != lineY) {
            if (open)
                ops_ += "]TJ\n";
            // The negative fourth entry turns glyphs upright again, as the page matrix has flipped
            // y.
            ops_ += "1 0 0 -1 ";
            number(at.x());
            number(at.y());
            ops_ += "Tm[";
            open = true;
            lineY = at.y();
        } else if (const double shift = (penX - at.x()) * 1000 / size; shift >= 0.005 || shift <= -0.005) {
            // TJ offsets are thousandths of the font size and are subtracted: at size 10 with the
            // pen at 50 and the glyph at 51, -100 moves it right by 1. Shifts below 0.005 would
            // round to 0 and are skipped.
            appendNumber(shift);
        }
        const std::uint16_t cid = face.cid(glyph);
        ops_ += '<';
        ops_ += kHex[cid >> 12];
        ops_ += kHex[cid >> 8 & 15];
        ops_ += kHex[cid >> 4 & 15];
        ops_ += kHex[cid & 15];
        ops_ += '>';
        // Where the reader's pen stands after this glyph: an advance of 500 at size 12 adds 6
        // units.
        penX = at.x() + face.advance(glyph) * size / 1000;
        used.push_back(glyph);
        readBack += text;
        if (spanned) {
            ops_ += "]TJ EMC\n";
            open = false;
        }
    }
    ops_ += open ? "]TJ ET\n" : "ET\n";
    if (embolden)
        ops_ += "Q\n";
}

void PdfPageContent::image(const QRectF& target, PdfImage image)
{
    // Maps the unit square onto the target. Its origin goes to the bottom edge and its height runs
    // upwards, which keeps the picture upright in the flipped page. The name is the index the
    // image gets by the push below.
    ops_ += "q ";
    number(target.width());
    ops_ += "0 0 ";
    number(-target.height());
    number(target.x());
    number(target.bottom());
    ops_ += "cm /I" + QByteArray::number(qsizetype(page_.images.size())) + " Do Q\n";
    page_.images.push_back(std::move(image));
}

// Images stay behind: a name such as /I0 refers to this content's own list and would mean another
// picture elsewhere. The clears put the moved-from members into a known empty state.
PdfFragment PdfPageContent::takeFragment()
{
    PdfFragment fragment{std::move(ops_), std::move(used_)};
    ops_.clear();
    used_.clear();
    return fragment;
}

void PdfPageContent::append(const PdfFragment& fragment)
{
    ops_ += fragment.ops;
    for (const auto& [face, glyphs] : fragment.glyphs) {
        std::vector<std::uint16_t>& used = used_[face];
        used.insert(used.end(), glyphs.begin(), glyphs.end());
    }
}

PdfPage PdfPageContent::finish()
{
    page_.content = pdfDeflate(ops_);
    // Glyphs were recorded at each use, in drawing order. Sorting has to come first, as unique
    // drops only neighbouring repeats.
    for (auto& [face, glyphs] : used_) {
        std::sort(glyphs.begin(), glyphs.end());
        glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    }
    page_.glyphs = std::move(used_);
    return std::move(page_);
}

} // namespace velmora::report
