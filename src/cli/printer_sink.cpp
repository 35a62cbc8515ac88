// The sink of print --printer: the forms' pages drawn into one job of a
// printer queue, in the module that links Qt's printing.

#include "cli/print_sinks.h"
#include "cli/terminal.h"

#include "base/error.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace velmora::cli {

namespace {

// Draws the forms into one printer job through a stream over a single QPrinter. It keeps the base
// class's prepare(), which fills in the report that append() needs.
class PrinterSink final : public PageSink {
public:
    PrinterSink(const PrinterOptions& options, const QString& jobName) : printer_(QPrinter::HighResolution)
    {
        const QPrinterInfo queue = QPrinterInfo::printerInfo(options.queue);
        // Checked before the printer is set up, so an unknown queue ends in an error before any
        // page is drawn.
        if (queue.isNull())
            throw Error("no printer queue named \"" + options.queue.toStdString() + "\"");
        if (options.duplex && !queue.supportedDuplexModes().contains(QPrinter::DuplexLongSide))
            printErr("velmora-cli print: warning: " + options.queue.toStdString() +
                     " cannot print on both sides; printing on one\n");
        printer_.setPrinterName(options.queue);
        printer_.setDocName(jobName);
        printer_.setCopyCount(options.copies);
        printer_.setDuplex(options.duplex ? QPrinter::DuplexLongSide : QPrinter::DuplexNone);
        printer_.setFullPage(false);
    }
    // Dereferences without a check: the form must come from prepare() and still hold its report.
    void append(ReadyForm& form) override { stream_.append(*form.report); }
    void finish() override { stream_.finish(); }

private:
    QPrinter printer_;
    // Must stay declared after printer_: members are built in this order and destroyed in reverse,
    // so the printer exists for as long as the stream over it.
    report::ReportDeviceStream stream_{printer_};
};

} // namespace

std::unique_ptr<PageSink> makePrinterSink(const PrinterOptions& options, const QString& jobName)
{
    return std::make_unique<PrinterSink>(options, jobName);
}

} // namespace velmora::cli
