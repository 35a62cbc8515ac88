#pragma once

#include "print/report.h"

#include <QRectF>

class QIODevice;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace velmora::report {

/// The scale that fits a page, centred, into `area` (device units) of a
/// device: at true size when the area is the page's own paper.
PaintScale FitPage(const ReportPage& page, const QRectF& area, const QPaintDevice& device);

/// Paints one page's objects in their order.
void PaintReportPage(QPainter& painter, const ReportPage& page, const PaintScale& scale);

/// Paints the pages `firstPage` to `lastPage` (from 0; -1 for the last one)
/// onto a printer or any paged device, one device page each, fitted into
/// the device's paintable area. Throws velmora::Error when the device
/// cannot be painted on.
void RenderReport(const Report& report, QPagedPaintDevice& device, int firstPage = 0, int lastPage = -1);

/// Writes the report as PDF, every page on paper of its own size, the
/// fonts embedded so that the text can be selected and searched.
void WriteReportPdf(const Report& report, QIODevice& out, const QString& title = {});

/// WriteReportPdf into a file, atomically: on failure an existing file
/// stays as it was and velmora::Error is thrown.
void SaveReportPdf(const Report& report, const QString& path, const QString& title = {});

} // namespace velmora::report
