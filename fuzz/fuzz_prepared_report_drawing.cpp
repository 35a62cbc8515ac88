// A prepared report read from arbitrary bytes and drawn, every page, as the
// preview draws it: whatever the reader lets through is drawn without a
// crash and within its limits.

#include "base/error.h"
#include "print/report_renderer.h"
#include "print/report_template.h"

#include "gui_application.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdint>

// Fontconfig fills its caches at the first text drawn, once for the
// process: drawn here, before any input, they are no leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ensureGuiApplication();
    QImage image(QSize(64, 64), QImage::Format_RGB32);
    QPainter painter(&image);
    for (const char* family : {"SimSun", "宋体", "SimHei", "Sans"}) {
        painter.setFont(QFont(QString::fromUtf8(family), 12));
        painter.drawText(0, 32, QStringLiteral("干部 Aa 1970.10"));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{

    velmora::report::Report report;
    try {
        report = velmora::report::parsePreparedReport(
            QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
            QStringLiteral("fuzz.vrp"));
    } catch (const velmora::Error&) {
        return 0;
    }
    // One dot a millimetre: an A4 page is 210 × 297 pixels.
    QImage image(QSize(210, 297), QImage::Format_RGB32);
    for (const velmora::report::ReportPage& page : report.pages) {
        image.fill(Qt::white);
        QPainter painter(&image);
        velmora::report::PaintScale scale;
        scale.dotsPerMm = 1;
        velmora::report::paintReportPage(painter, page, scale);
    }
    return 0;
}
