#pragma once

#include "print/pdf_metadata.h"
#include "print/report.h"

#include <QRectF>

#include <memory>

class QIODevice;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPdfWriter;

namespace velmora::report {

class PdfJpegImages;
class RawFonts;

/// The scale that fits a page, centred, into `area` (device units) of a
/// device: at true size when the area is the page's own paper.
PaintScale fitPage(const ReportPage& page, const QRectF& area, const QPaintDevice& device);

/// Paints one page's objects in their order.
void paintReportPage(QPainter& painter, const ReportPage& page, const PaintScale& scale);

/// Paints the pages `firstPage` to `lastPage` (from 0; -1 for the last one)
/// onto a printer or any paged device, one device page each, fitted into
/// the device's paintable area. Throws velmora::Error when the device
/// cannot be painted on.
void renderReport(const Report& report, QPagedPaintDevice& device, int firstPage = 0, int lastPage = -1);

/// Writes the report as PDF, every page on paper of its own size, the
/// fonts embedded so that the text can be selected and searched, telling
/// the report's metadata about itself.
void writeReportPdf(const Report& report, QIODevice& out, PdfKind kind = PdfKind::Plain);

/// Paints the pages of reports one after another onto a printer or any
/// paged device as one job, each page fitted into the device's paintable
/// area, as renderReport paints one report.
class ReportDeviceStream {
public:
    explicit ReportDeviceStream(QPagedPaintDevice& device);
    ~ReportDeviceStream();
    ReportDeviceStream(const ReportDeviceStream&) = delete;
    ReportDeviceStream& operator=(const ReportDeviceStream&) = delete;

    /// Paints the pages `firstPage` to `lastPage` (from 0; -1 for the last
    /// one) after those already painted. Throws velmora::Error when the
    /// device cannot be painted on.
    void append(const Report& report, int firstPage = 0, int lastPage = -1);
    /// Ends the job; nothing reaches the device before.
    void finish();

private:
    QPagedPaintDevice& device_;
    std::unique_ptr<QPainter> painter_;
};

/// Writes the pages of reports one after another into one PDF, as
/// writeReportPdf writes one report: for many forms in one document, each
/// report painted and let go before the next is made.
class ReportPdfStream {
public:
    ReportPdfStream(QIODevice& out, const PdfMetadata& metadata, PdfKind kind = PdfKind::Plain);
    ~ReportPdfStream();
    ReportPdfStream(const ReportPdfStream&) = delete;
    ReportPdfStream& operator=(const ReportPdfStream&) = delete;

    /// Paints every page of the report after those already written. Throws
    /// velmora::Error when the PDF cannot be written.
    void append(const Report& report);
    /// Ends the document; nothing is complete before. Throws velmora::Error
    /// when the PDF cannot be written.
    void finish();

private:
    std::unique_ptr<PdfInfoAppender> info_;
    std::unique_ptr<PdfJpegImages> jpegImages_;
    std::unique_ptr<RawFonts> rawFonts_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    bool anyPage_ = false;
};

/// Lays out the report's texts as ReportPdfStream paints them, on the
/// calling thread: forms are laid out on worker threads while one thread
/// draws their glyphs into the PDF.
void layOutForPdf(Report& report);

/// writeReportPdf into a file, atomically: on failure an existing file
/// stays as it was and velmora::Error is thrown.
void saveReportPdf(const Report& report, const QString& path, PdfKind kind = PdfKind::Plain);

} // namespace velmora::report
