#pragma once

#include "batch/form_jobs.h"
#include "print/report.h"
#include "print/report_renderer.h"

#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace velmora::cli {

/// A form made ready on a worker thread for the writing thread: its PDF
/// pages when they go into a PDF, else its report.
struct ReadyForm {
    std::optional<report::Report> report;
    std::optional<report::PdfReportPages> pdf;
    std::size_t pages = 0;
    QString warning;
};

/// Where the pages of many forms go: one PDF file, or one printer job.
class PageSink {
public:
    virtual ~PageSink() = default;
    /// Makes what append() takes of the form, on the worker thread that read
    /// it; what is not needed further is freed there too, as memory freed on
    /// another thread waits for the heap of the thread that took it.
    virtual ReadyForm prepare(PrintedForm&& printed) const
    {
        ReadyForm ready;
        ready.pages = printed.report.pages.size();
        ready.warning = std::move(printed.warning);
        ready.report = std::move(printed.report);
        return ready;
    }
    virtual void append(ReadyForm& form) = 0;
    virtual void finish() = 0;
};

/// What print --printer asks of the queue.
struct PrinterOptions {
    QString queue;
    int copies = 1;
    bool duplex = false;
};

/// Makes the sink of a printer queue's job. Throws velmora::Error when the
/// queue is not there.
using PrinterSinkMaker = std::unique_ptr<PageSink> (*)(const PrinterOptions& options, const QString& jobName);

/// velmora-cli print. Without a `printerSink` it writes PDF only: Qt's
/// printing, which loads Qt Widgets, lives in a module of its own, which
/// the launcher loads for --printer alone.
int runPrint(std::span<const std::string> args, PrinterSinkMaker printerSink);

/// The printer's sink, in the module that links Qt's printing.
std::unique_ptr<PageSink> makePrinterSink(const PrinterOptions& options, const QString& jobName);

} // namespace velmora::cli
