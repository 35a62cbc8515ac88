#pragma once

#include "picture/photo_jpeg.h"

#include <QByteArray>
#include <QColor>
#include <QGlyphRun>
#include <QRawFont>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

class QImage;

namespace velmora::report {

class PdfFontFace;

/// A picture as a PDF's image object takes it.
struct PdfImage {
    QByteArray data;
    QSize size;
    bool gray = false;
    bool jpeg = false; ///< data is a JPEG (DCTDecode), else deflated samples
};

/// Whether a PDF takes these JPEG bytes as they are, as a DCT stream: 8 bits
/// a sample, gray or colour (one or three components), baseline, extended or
/// progressive Huffman coding.
bool pdfTakesJpeg(const JpegHeader& header);
/// The JPEG's bytes as they are; pdfTakesJpeg must have taken them.
PdfImage pdfJpegImage(const QByteArray& jpeg, const JpegHeader& header);
/// The pixels, deflated: any transparency laid over white paper.
PdfImage pdfPixelImage(const QImage& image);

/// One page as the PDF's writer takes it: its drawing deflated, the images
/// it draws, and the glyphs of each font face it used.
struct PdfPage {
    QSizeF size; ///< points
    QByteArray content;
    std::vector<PdfImage> images;                     ///< drawn as /I0, /I1...
    std::map<int, std::vector<std::uint16_t>> glyphs; ///< by PdfFontFace::index, sorted, unique
};

/// A piece of drawing made once and put into many pages: the texts that
/// every form of a template shows alike.
struct PdfFragment {
    QByteArray ops;
    std::map<int, std::vector<std::uint16_t>> glyphs; ///< by PdfFontFace::index
};

/// Builds the drawing of one page, on any thread, in device units of
/// `dotsPerPoint` from its top-left corner, y downwards, as QPainter draws.
class PdfPageContent {
public:
    PdfPageContent(QSizeF sizeInPoints, double dotsPerPoint);
    /// A content for a fragment, in the device units of the page it goes into.
    PdfPageContent() = default;

    void save() { ops_ += "q\n"; }
    void restore() { ops_ += "Q\n"; }
    /// Clips what follows, up to its restore(), to the rect.
    void clip(const QRectF& rect);
    void fill(const QRectF& rect, const QColor& color);
    /// The rect's outline, the pen centred on it, mitred corners.
    void frame(const QRectF& rect, double penWidth);
    /// A line with square caps.
    void line(QPointF from, QPointF to, double penWidth);
    /// The glyphs of a run laid out from `origin`; `bold` emboldens a face
    /// that is not bold itself, as Qt does on screen. `texts`, when given,
    /// holds the text each glyph stands for here (none where not known): a
    /// glyph whose ToUnicode entry (PdfFontFace::textOf) reads otherwise,
    /// as a missing glyph does, is drawn in a span whose /ActualText is that
    /// text. Appends to `readBack` the text a reader takes from the glyphs.
    void glyphs(const QGlyphRun& run, QPointF origin, bool bold, QString& readBack,
                std::span<const std::optional<QString>> texts = {});
    /// How much has been drawn, for a later undraw().
    qsizetype drawn() const { return ops_.size(); }
    /// Takes back what was drawn since `drawn()` gave `mark`.
    void undraw(qsizetype mark) { ops_.truncate(mark); }
    void image(const QRectF& target, PdfImage image);

    /// What was drawn, as a fragment; it may hold no image.
    PdfFragment takeFragment();
    /// Draws a fragment taken from another content.
    void append(const PdfFragment& fragment);

    /// The page, its drawing deflated.
    PdfPage finish();

private:
    void rect(const QRectF& rect);
    void number(double value)
    {
        appendNumber(value);
        ops_ += ' ';
    }
    void appendNumber(double value);

    PdfPage page_;
    QByteArray ops_;
    // The face of the font last drawn with: a run's font is mostly the last one's.
    QRawFont lastFont_;
    const PdfFontFace* lastFace_ = nullptr;
    std::map<int, std::vector<std::uint16_t>> used_;
};

} // namespace velmora::report
