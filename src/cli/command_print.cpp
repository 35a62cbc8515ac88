#include "cli/cli_command.h"
#include "cli/form_batch.h"
#include "cli/print_sinks.h"
#include "cli/progress_bar.h"
#include "cli/terminal.h"

#include "base/error.h"
#include "batch/form_jobs.h"
#include "batch/ordered_work.h"
#include "document/memory_form.h"
#include "document/output_check.h"
#include "files/atomic_save.h"
#include "print/print_report.h"
#include "print/report_renderer.h"
#include "print/report_template.h"
#include "print/song_font.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

#include <algorithm>
#include <exception>
#include <future>
#include <optional>
#include <thread>
#include <variant>

namespace velmora::cli {

namespace {

// One PDF into a file, saved atomically, or to standard output for "-".
class PdfSink final : public PageSink {
public:
    PdfSink(const std::string& output, const report::PdfMetadata& metadata, report::PdfKind kind)
    {
        if (output != "-")
            file_.emplace(pathArgument(output));
        else if (!stdout_.open(stdout, QIODevice::WriteOnly))
            throw WriteError("cannot write to standard output");
        stream_.emplace(file_ ? file_->device() : stdout_, metadata, kind);
    }
    ReadyForm prepare(PrintedForm&& printed) const override
    {
        ReadyForm ready;
        ready.pages = printed.report.pages.size();
        ready.warning = std::move(printed.warning);
        ready.pdf = report::pdfPagesOf(printed.report);
        return ready;
    }
    void append(ReadyForm& form) override
    {
        if (form.pdf)
            stream_->append(std::move(*form.pdf));
        else
            stream_->append(*form.report);
    }
    void finish() override
    {
        stream_->finish();
        if (file_)
            file_->commit();
        else if (!stdout_.flush())
            throw WriteError("cannot write to standard output: " + stdout_.errorString().toStdString());
    }

private:
    std::optional<AtomicFileWriter> file_;
    QFile stdout_;
    std::optional<report::ReportPdfStream> stream_;
};

// The summary goes where it does not mix into a PDF on standard output.
void printSummary(const std::string& output, const std::string& summary)
{
    const std::string line = (output == "-" ? std::string("-") : shownPath(output)) + ": " + summary;
    if (output == "-")
        printErr(line);
    else
        printOut(line);
}

int printOne(const std::string& input, const std::string& output, const report::Report& blank,
             report::PdfKind kind)
{
    PrintedForm printed = prepareFormPrint(pathArgument(input), blank);
    if (!printed.warning.isEmpty())
        printErr(shownPath(input) + ": warning: " + printed.warning.toStdString() + "\n");
    const std::size_t pages = printed.report.pages.size();
    PdfSink pdf(output, printed.report.metadata, kind);
    ReadyForm ready;
    ready.report = std::move(printed.report);
    pdf.append(ready);
    pdf.finish();
    printSummary(output, std::to_string(pages) + " pages, resume " + std::to_string(printed.resumeLines) +
                             " lines\n");
    return kExitOk;
}

// Each worker warms fonts of its own (about 10 ms of CPU: Qt's engines and
// glyph metrics belong to the thread that made them), so a few of them are
// as quick as one a core and spend less.
unsigned printWorkers()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
}

// Forms are read, filled and, for a PDF, drawn on worker threads, and
// written in their order; a form that cannot be read is named and passed
// over.
int printMany(const QStringList& forms, PageSink& sink, const report::Report& blank, std::string& summary)
{
    int failed = 0;
    int printed = 0;
    std::size_t pages = 0;
    installSongFontSubstitution(); // once, before the threads that lay out text read it
    {
        ProgressBar progress("print", std::size_t(forms.size()));
        using Outcome = std::variant<ReadyForm, QString>;
        forEachInOrder<Outcome>(
            std::size_t(forms.size()),
            [&](std::size_t i) -> Outcome {
                try {
                    return sink.prepare(prepareFormPrint(forms[qsizetype(i)], blank));
                } catch (const std::exception& error) {
                    return QString::fromUtf8(error.what());
                }
            },
            [&](std::size_t i, Outcome& outcome) {
                const QString& path = forms[qsizetype(i)];
                if (const QString* failure = std::get_if<QString>(&outcome)) {
                    ++failed;
                    progress.err(unreadableLine(path, *failure));
                } else {
                    ReadyForm& form = std::get<ReadyForm>(outcome);
                    if (!form.warning.isEmpty())
                        progress.err(shownPath(path) + ": warning: " + form.warning.toStdString() + "\n");
                    pages += form.pages;
                    sink.append(form);
                    ++printed;
                }
                progress.advance();
                // Finished with the last form, while the workers end beside
                // it (each gives back its fonts, a few milliseconds).
                if (i + 1 == std::size_t(forms.size()) && printed)
                    sink.finish();
                return true;
            },
            OrderedWorkOptions{.threads = printWorkers()});
    }
    summary = std::to_string(pages) + " pages, " + std::to_string(printed) + " forms";
    return failed ? kExitFault : kExitOk;
}

} // namespace

int runPrint(std::span<const std::string> args, PrinterSinkMaker printerSink)
{
    std::vector<std::string> rest(args.begin(), args.end());
    const std::string templateOption = takeOption(rest, "--template");
    PrinterOptions printer;
    printer.queue = pathArgument(takeOption(rest, "--printer"));
    const std::string copies = takeOption(rest, "--copies");
    printer.duplex = takeFlag(rest, "--duplex");
    const report::PdfKind kind =
        takeFlag(rest, "--pdfa") ? report::PdfKind::ArchivePdfA1b : report::PdfKind::Plain;
    const bool recursive = takeFlag(rest, "--recursive");
    const bool toPrinter = !printer.queue.isEmpty();
    if (!copies.empty())
        printer.copies = std::clamp(std::atoi(copies.c_str()), 0, 999);
    const bool usable = !holdsUnknownOption(rest) &&
                        (toPrinter ? !rest.empty() && kind == report::PdfKind::Plain : rest.size() >= 2) &&
                        printer.copies > 0 && (toPrinter || (copies.empty() && !printer.duplex));
    if (!usable) {
        printErr("usage: velmora-cli print FORM.lrm OUT.pdf|- [--template RMBPrint.rmf] [--pdfa]\n"
                 "       velmora-cli print FORM.lrm...|FOLDER [--recursive] OUT.pdf|- [--template "
                 "RMBPrint.rmf] [--pdfa]\n"
                 "       velmora-cli print FORM.lrm...|FOLDER [--recursive] --printer QUEUE [--copies N] "
                 "[--duplex]\n");
        return kExitBadInput;
    }
    if (toPrinter && !printerSink)
        throw Error("printer queues are printed to by the module velmora-cli-printer");
    // Qt builds its font database on a thread meanwhile: the arguments, the
    // forms' list and the template need no fonts.
    std::future<bool> chineseFonts = std::async(std::launch::async, [] {
        return !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty();
    });
    const QString templatePath =
        templateOption.empty() ? findDataFile(kPrintTemplateName) : pathArgument(templateOption);

    std::string output;
    if (!toPrinter) {
        output = rest.back();
        rest.pop_back();
    }
    // A PDF on the screen is pages of binary noise, and may upset the terminal.
    if (output == "-" && stdoutIsTerminal()) {
        printErr("velmora-cli print: 不向终端输出PDF，请将标准输出重定向到文件或管道\n");
        return kExitBadInput;
    }
    const QStringList forms = formArguments(rest, recursive);
    if (!toPrinter) {
        std::vector<QString> inputs{templatePath};
        for (const QString& form : forms)
            std::ranges::copy(formInputs(form), std::back_inserter(inputs));
        if (output != "-")
            if (const auto refused = refuseOutput(refusedOutput(pathArgument(output), {".pdf"}, inputs)))
                return *refused;
    }
    // Read once, copied for every form; a missing or incomplete template
    // fails before any form is read.
    const report::Report blank = report::loadReportTemplate(templatePath);
    // Without a Chinese font every character of the form would be a box.
    if (!chineseFonts.get()) {
        printErr("velmora-cli print: 系统缺少中文字体（请安装 fonts-noto-cjk）\n");
        return kExitFault;
    }
    preparePrintReport(MemoryForm(), 0, blank);
    if (!toPrinter && rest.size() == 1 && !namesFolder(rest))
        return printOne(rest[0], output, blank, kind);

    std::unique_ptr<PageSink> sink;
    if (toPrinter)
        sink = printerSink(printer, QFileInfo(forms.value(0)).completeBaseName());
    else
        sink = std::make_unique<PdfSink>(output, formsPdfMetadata(), kind);
    std::string summary;
    const int exitCode = printMany(forms, *sink, blank, summary);
    if (toPrinter)
        printOut(printer.queue.toStdString() + ": " + summary + "\n");
    else
        printSummary(output, summary + "\n");
    return exitCode;
}

} // namespace velmora::cli
