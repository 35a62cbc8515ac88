#include "print/report_renderer.h"

#include "base/error.h"
#include "files/atomic_save.h"
#include "print/pdf_jpeg_images.h"
#include "print/song_font.h"
#include "print/text_block.h"

#include <QBuffer>

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace velmora::report {

namespace {

// Fine enough that no place or line width is visibly rounded.
constexpr int kPdfResolution = 1200;

[[noreturn]] void fail(const QString& text)
{
    throw Error(text.toStdString());
}

QPageSize pageSizeOf(const ReportPage& page)
{
    return QPageSize(page.size, QPageSize::Millimeter);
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
    scale.dotsPerMm = qMin(area.width() / page.size.width(), area.height() / page.size.height());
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

ReportDeviceStream::~ReportDeviceStream()
{
    finish();
}

void ReportDeviceStream::append(const Report& report, int firstPage, int lastPage)
{
    const int pageCount = int(report.pages.size());
    firstPage = qMax(0, firstPage);
    lastPage = lastPage < 0 ? pageCount - 1 : qMin(lastPage, pageCount - 1);
    for (int index = firstPage; index <= lastPage; ++index) {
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

ReportPdfStream::ReportPdfStream(QIODevice& out, const PdfMetadata& metadata, PdfKind kind)
    : rawFonts_(std::make_unique<RawFonts>()), painter_(std::make_unique<QPainter>())
{
    // Qt's writer names itself the producer and writes no subject nor
    // author: our Info dictionary follows its PDF as an update, and the XMP
    // packet, which PDF/A wants to agree with it, is ours from the start.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime created = now.addMSecs(-now.time().msec());
    info_ = std::make_unique<PdfInfoAppender>(out, metadata, created);
    jpegImages_ = std::make_unique<PdfJpegImages>(*info_);
    writer_ = std::make_unique<QPdfWriter>(jpegImages_.get());
    writer_->setResolution(kPdfResolution);
    writer_->setCreator(pdfCreator());
    writer_->setTitle(metadata.title);
    writer_->setDocumentXmpMetadata(xmpPacket(metadata, kind, created));
    if (kind == PdfKind::ArchivePdfA1b)
        writer_->setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
}

ReportPdfStream::~ReportPdfStream()
{
    // Unfinished, the PDF is not kept: no update follows it.
    if (painter_->isActive())
        painter_->end();
}

void ReportPdfStream::append(const Report& report)
{
    for (const ReportPage& page : report.pages) {
        if (!anyPage_) {
            // The painter begins on the first page so that it gets its size.
            writer_->setPageLayout(QPageLayout(pageSizeOf(page), QPageLayout::Portrait, QMarginsF()));
            if (!painter_->begin(writer_.get()))
                fail(QStringLiteral("无法写入 PDF"));
            anyPage_ = true;
        } else {
            writer_->setPageSize(pageSizeOf(page));
            writer_->newPage();
        }
        PaintScale scale = fitPage(page, paintArea(*writer_), *writer_);
        scale.jpegImages = jpegImages_.get();
        scale.rawFonts = rawFonts_.get();
        paintReportPage(*painter_, page, scale);
    }
}

void ReportPdfStream::finish()
{
    if (!painter_->isActive())
        return;
    jpegImages_->holdTail();
    painter_->end();
    jpegImages_->finish();
    info_->finish();
}

void layOutForPdf(Report& report)
{
    installSongFontSubstitution();
    // A writer that never begins: the metrics the stream's writer has.
    QBuffer nowhere;
    QPdfWriter metrics(&nowhere);
    metrics.setResolution(kPdfResolution);
    for (ReportPage& page : report.pages) {
        metrics.setPageLayout(QPageLayout(pageSizeOf(page), QPageLayout::Portrait, QMarginsF()));
        const PaintScale scale = fitPage(page, paintArea(metrics), metrics);
        for (const auto& object : page.objects)
            object->layOut(scale, metrics);
    }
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
    file.commit();
}

} // namespace velmora::report
