#pragma once

#include "print/pdf_metadata.h"
#include "print/pdf_page_content.h"
#include "print/report.h"

#include <QDateTime>
#include <QRectF>

#include <memory>

class QIODevice;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace velmora::report {

class PdfDocumentWriter;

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

/// A report's pages made into a PDF's drawing, on any thread: forms are
/// made on worker threads while one thread writes their PDF in order.
struct PdfReportPages {
    std::vector<PdfPage> pages;
    /// Where its bookmarks go: its parts, else one at its first page
    /// titled with its metadata's title.
    std::vector<ReportPart> bookmarks;
};

/// The report's pages as writeReportPdf writes them.
PdfReportPages pdfPagesOf(const Report& report);

/// Writes the pages of reports one after another into one PDF, as
/// writeReportPdf writes one report, each report bookmarked (when there are
/// two bookmarks or more): for many forms in one document, each report
/// made and let go before the next.
class ReportPdfStream {
public:
    ReportPdfStream(QIODevice& out, const PdfMetadata& metadata, PdfKind kind = PdfKind::Plain);
    ~ReportPdfStream();
    ReportPdfStream(const ReportPdfStream&) = delete;
    ReportPdfStream& operator=(const ReportPdfStream&) = delete;

    /// Writes every page of the report after those already written. Throws
    /// velmora::Error when the PDF cannot be written.
    void append(const Report& report);
    /// The same with its pages made ahead by pdfPagesOf.
    void append(PdfReportPages&& pages);
    /// Ends the document; nothing is complete before, and nothing at all is
    /// written without a page. Throws velmora::Error when the PDF cannot be
    /// written.
    void finish();

private:
    PdfDocumentWriter& writer();

    QIODevice& out_;
    PdfMetadata metadata_;
    PdfKind kind_;
    QDateTime created_;
    std::unique_ptr<PdfDocumentWriter> writer_; // made with the first page: nothing is written before
    std::vector<ReportPart> bookmarks_;
    bool finished_ = false;
};

/// writeReportPdf into a file, atomically: on failure an existing file
/// stays as it was and velmora::Error is thrown.
void saveReportPdf(const Report& report, const QString& path, PdfKind kind = PdfKind::Plain);

} // namespace velmora::report
