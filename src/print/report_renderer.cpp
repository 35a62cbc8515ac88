/*
 * Puts finished reports on a paged device or into a PDF. For a device, each page is scaled by
 * fitPage and its objects are painted through one QPainter that spans the whole job. For a PDF,
 * pdfPagesOf first turns the objects into page contents, which ReportPdfStream then hands to a
 * writer created with the first page. Both streams take several reports in turn and must be
 * finished last; the one-shot functions feed a single report through them.
 */
#include "print/report_renderer.h"

#include "base/error.h"
#include "files/atomic_save.h"
#include "print/pdf_document.h"
#include "print/song_font.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

namespace velmora::report {

namespace {

// Fine enough that no place or line width is visibly rounded.
constexpr int kPdfResolution = 1200;

[[noreturn]] void fail(const QString& text)
{
    throw Error(text.toStdString());
}

// The device's paintable area in its own coordinates, whose origin is the
// area's top-left corner.
QRectF paintArea(const QPagedPaintDevice& device)
{
    return QRectF(QPointF(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
}

} // namespace

PaintScale fitPage(const ReportPage& page, const QRectF& area, const QPaintDevice& device)
{
    PaintScale scale;
    // The smaller ratio keeps the whole page inside the area: 210 x 297 mm on 2100 x 2900 units
    // gives min(10, 9.76), so the height decides and the width has room left over.
    scale.dotsPerMm = qMin(area.width() / page.size.width(), area.height() / page.size.height());
    // Units per inch as fitted, over the device's own: 1 at true size, 0.5 when the page is shrunk
    // to half, so texts shrink with their frames.
    scale.fontScale = scale.dotsPerMm * 25.4 / device.logicalDpiY();
    const QSizeF painted = page.size * scale.dotsPerMm;
    scale.origin =
        area.topLeft() + QPointF(area.width() - painted.width(), area.height() - painted.height()) / 2;
    return scale;
}

void paintReportPage(QPainter& painter, const ReportPage& page, const PaintScale& scale)
{
    installSongFontSubstitution();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& object : page.objects)
        object->paint(painter, scale);
    painter.restore();
}

ReportDeviceStream::ReportDeviceStream(QPagedPaintDevice& device)
    : device_(device), painter_(std::make_unique<QPainter>())
{
}

// Ends the job even when append threw; after an explicit finish() the painter is inactive and this
// does nothing.
ReportDeviceStream::~ReportDeviceStream()
{
    finish();
}

// The range is clamped to the report's pages. An empty report gives lastPage -1, so the loop does
// not run and no job is begun.
void ReportDeviceStream::append(const Report& report, int firstPage, int lastPage)
{
    const int pageCount = int(report.pages.size());
    firstPage = qMax(0, firstPage);
    lastPage = lastPage < 0 ? pageCount - 1 : qMin(lastPage, pageCount - 1);
    for (int index = firstPage; index <= lastPage; ++index) {
        // begin() already opens the first device page, so newPage() is called just for later ones,
        // including the first page of a second append.
        if (!painter_->isActive()) {
            if (!painter_->begin(&device_))
                fail(QStringLiteral("无法开始打印"));
        } else if (!device_.newPage()) {
            fail(QStringLiteral("无法开始新的一页"));
        }
        const ReportPage& page = report.pages[std::size_t(index)];
        paintReportPage(*painter_, page, fitPage(page, paintArea(device_), device_));
    }
}

void ReportDeviceStream::finish()
{
    if (painter_->isActive())
        painter_->end();
}

void renderReport(const Report& report, QPagedPaintDevice& device, int firstPage, int lastPage)
{
    ReportDeviceStream stream(device);
    stream.append(report, firstPage, lastPage);
    stream.finish();
}

PdfReportPages pdfPagesOf(const Report& report)
{
    installSongFontSubstitution();
    // Texts are laid out with the metrics of a device of the PDF's
    // resolution, as QPainter lays them out on a picture of it.
    QImage metrics(1, 1, QImage::Format_RGB32);
    // 1200 / 0.0254 rounds to 47244 dots per metre, which the image reports back as 1200 dpi, so
    // fitPage arrives at a font scale of 1.
    metrics.setDotsPerMeterX(qRound(kPdfResolution / 0.0254));
    metrics.setDotsPerMeterY(qRound(kPdfResolution / 0.0254));
    PdfReportPages made;
    for (const ReportPage& page : report.pages) {
        const PaintScale scale =
            fitPage(page, QRectF(QPointF(), page.size * (kPdfResolution / 25.4)), metrics);
        PdfPageContent content(page.size * (72 / 25.4), kPdfResolution / 72.0);
        for (const auto& object : page.objects)
            object->writePdf(content, scale, metrics);
        made.pages.push_back(content.finish());
    }
    made.bookmarks = report.parts;
    if (made.bookmarks.empty() && !made.pages.empty())
        made.bookmarks.push_back({report.metadata.title, 0});
    return made;
}

ReportPdfStream::ReportPdfStream(QIODevice& out, const PdfMetadata& metadata, PdfKind kind)
    : out_(out), metadata_(metadata), kind_(kind), created_(QDateTime::currentDateTimeUtc())
{
    created_ = created_.addMSecs(-created_.time().msec()); // PDF dates hold whole seconds
}

ReportPdfStream::~ReportPdfStream() = default;

PdfDocumentWriter& ReportPdfStream::writer()
{
    if (!writer_)
        writer_ = std::make_unique<PdfDocumentWriter>(out_, metadata_, kind_, created_);
    return *writer_;
}

void ReportPdfStream::append(const Report& report)
{
    append(pdfPagesOf(report));
}

void ReportPdfStream::append(PdfReportPages&& pages)
{
    if (pages.pages.empty())
        return;
    // Must come before the pages are added, while pageCount() is still the offset of this batch:
    // after 3 written pages, a part starting at page 2 is bookmarked at 5.
    for (ReportPart& bookmark : pages.bookmarks)
        bookmarks_.push_back({std::move(bookmark.name), writer().pageCount() + bookmark.firstPage});
    for (PdfPage& page : pages.pages)
        writer().addPage(std::move(page));
}

void ReportPdfStream::finish()
{
    // Without a page there is no PDF: nothing was written, nothing is.
    if (finished_ || !writer_)
        return;
    // Set before writing, so that a finish() that threw is not run again by a second call.
    finished_ = true;
    // One bookmark would only open a reader's side panel for nothing.
    if (bookmarks_.size() > 1)
        for (const ReportPart& bookmark : bookmarks_)
            writer().addBookmark(bookmark.name, bookmark.firstPage);
    writer().finish();
}

void writeReportPdf(const Report& report, QIODevice& out, PdfKind kind)
{
    if (report.pages.empty())
        return;
    ReportPdfStream stream(out, report.metadata, kind);
    stream.append(report);
    stream.finish();
}

void saveReportPdf(const Report& report, const QString& path, PdfKind kind)
{
    AtomicFileWriter file(path);
    writeReportPdf(report, file.device(), kind);
    // Reached only when the whole PDF was written; an exception leaves before the commit.
    file.commit();
}

} // namespace velmora::report
