#pragma once

#include "picture/photo_jpeg.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QPaintDevice;

namespace velmora::report {

class PdfPageContent;

/// Where a page is painted: device units per millimetre, the device
/// position of the page's top-left corner, and the factor that turns a
/// font's point size into the size that gives the right height on this
/// device (point sizes are converted with the device's own resolution).
struct PaintScale {
    double dotsPerMm = 1;
    double fontScale = 1;
    QPointF origin;

    double toDevice(double mm) const { return mm * dotsPerMm; }
    QPointF toDevice(QPointF mm) const { return origin + mm * dotsPerMm; }
    QRectF toDevice(const QRectF& mm) const { return {toDevice(mm.topLeft()), mm.size() * dotsPerMm}; }
};

/// One object on a report page. Places and sizes are millimetres from the
/// page's top-left corner; pen widths are millimetres too.
class ReportObject {
public:
    virtual ~ReportObject() = default;

    QString name; ///< empty for the fixed furniture of the page
    QRectF rect;
    double framePen = 0; ///< outline width; 0 draws no outline

    virtual void paint(QPainter& painter, const PaintScale& scale) const;
    /// Draws the object into a PDF page as paint() paints it, its texts laid
    /// out with the metrics of `device`; safe on any thread.
    virtual void writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice& device) const;
    /// A copy of the object as it stands.
    virtual std::unique_ptr<ReportObject> clone() const { return std::make_unique<ReportObject>(*this); }
    /// The texts the object shows, for finding a text in the pages.
    virtual QStringList texts() const { return {}; }

protected:
    void paintFrame(QPainter& painter, const PaintScale& scale) const;
    void writeFrame(PdfPageContent& page, const PaintScale& scale) const;
};

/// A rectangle, filled or not.
class RectObject final : public ReportObject {
public:
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<RectObject>(*this); }
    QColor fill; ///< invalid: not filled
    void paint(QPainter& painter, const PaintScale& scale) const override;
    void writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice& device) const override;
};

/// A straight line from the rect's top-left to its bottom-right corner.
class LineObject final : public ReportObject {
public:
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<LineObject>(*this); }
    void paint(QPainter& painter, const PaintScale& scale) const override;
    void writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice& device) const override;
};

/// How the text of a memo or rich-text object is set.
struct TextStyle {
    QString family = QStringLiteral("宋体");
    double pointSize = 10.5;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = true;
    double padding = 1;       ///< millimetres between the frame and the text
    double lineSpacing = 1.2; ///< line pitch as a multiple of the point size

    bool operator==(const TextStyle&) const = default;
};

/// A text of lines: the printed labels and the named fields.
class MemoObject final : public ReportObject {
public:
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<MemoObject>(*this); }
    TextStyle style;

    /// Splits at CR LF, CR or LF; a break at the very end opens no line.
    void setText(const QString& text);
    /// Every line followed by CR LF.
    QString text() const;
    const QStringList& lines() const { return lines_; }

    void paint(QPainter& painter, const PaintScale& scale) const override;
    void writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice& device) const override;
    QStringList texts() const override { return lines_; }

private:
    QStringList lines_;
};

/// Plain text in paragraphs whose wrapped lines continue at a hanging
/// indent: the resume.
class RichTextObject final : public ReportObject {
public:
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<RichTextObject>(*this); }
    TextStyle style;
    double hangingIndent = 0; ///< points, relative to a paragraph's first line

    void setFontSize(double points) { style.pointSize = points; }
    void setHangingIndent(double points) { hangingIndent = points; }
    /// Paragraphs end at CR LF, CR or LF.
    void setText(const QString& text);
    const QStringList& paragraphs() const { return paragraphs_; }

    void paint(QPainter& painter, const PaintScale& scale) const override;
    void writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice& device) const override;
    QStringList texts() const override { return paragraphs_; }

private:
    QStringList paragraphs_;
};

/// A picture fitted within its rect and centred, keeping its aspect.
class PictureObject final : public ReportObject {
public:
    std::unique_ptr<ReportObject> clone() const override { return std::make_unique<PictureObject>(*this); }
    QImage picture; ///< null: the picture is `jpeg`, or there is none
    /// The picture as the bytes of a JPEG that shows it as it stands, and
    /// their header: a PDF takes them as they are, and they are decoded only
    /// to be drawn elsewhere.
    QByteArray jpeg;
    JpegHeader jpegHeader;

    void setPicture(const QImage& image, const QByteArray& jpegBytes = {}, const JpegHeader& header = {})
    {
        picture = image;
        jpeg = jpegBytes;
        jpegHeader = header;
    }
    /// The picture as JPEG bytes alone (see jpeg), not decoded yet.
    void setJpeg(const QByteArray& bytes, const JpegHeader& header) { setPicture(QImage(), bytes, header); }
    /// The picture's pixels: `picture`, else `jpeg` decoded; null for none
    /// or for bytes that do not decode.
    QImage image() const;
    QSize pictureSize() const { return picture.isNull() ? jpegHeader.size : picture.size(); }
    void paint(QPainter& painter, const PaintScale& scale) const override;
    void writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice& device) const override;

private:
    struct Placement;
    Placement placement(const PaintScale& scale) const;
};

/// Splits a text into lines at CR LF, CR or LF, the way a memo takes it: a
/// break at the very end of the text opens no further line.
QStringList splitTextLines(const QString& text);

} // namespace velmora::report
