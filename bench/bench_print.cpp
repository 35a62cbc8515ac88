// Printing the example form: filling the template and rendering both pages
// to PDF, as velmora-cli print does (target: under 150 ms).

#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "picture/photo_image.h"
#include "print/print_report.h"
#include "print/report_renderer.h"
#include "print/report_template.h"
#include "print/resume_lines.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

const QString kExample = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
const QString kTemplate = QStringLiteral(VELMORA_SOURCE_DIR "/resources/print/RMBPrint.rmf");

MemoryForm exampleForm()
{
    MemoryForm form;
    loadLrmFile(form, kExample);
    if (!form.photo()) {
        // A photo of a camera's size, so that scaling it is part of the cost.
        QImage photo(1200, 1600, QImage::Format_RGB32);
        photo.fill(QColor(180, 200, 220));
        form.setPhoto(photoFromImage(PhotoKind::Jpeg, photo));
    }
    return form;
}

// Everything "打印" does: measure the resume, load and fill the template,
// write both pages as PDF.
void BM_PrintExampleToPdf(benchmark::State& state)
{
    const MemoryForm form = exampleForm();
    for (auto _ : state) {
        const report::Report report =
            preparePrintReport(form, measureResumeLines(form.text("MemJianLi")), kTemplate);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        report::writeReportPdf(report, pdf);
        state.counters["pdf_kB"] = double(pdf.size()) / 1024;
    }
}
BENCHMARK(BM_PrintExampleToPdf)->Unit(benchmark::kMillisecond);

void BM_FillTemplate(benchmark::State& state)
{
    const MemoryForm form = exampleForm();
    for (auto _ : state) {
        report::Report report = report::loadReportTemplate(kTemplate);
        fillPrintReport(report, form, measureResumeLines(form.text("MemJianLi")));
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_FillTemplate)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// What the thread that writes a PDF of many forms does per form: its pages
// written into the one PDF, made into PDF drawing already (on the worker
// threads, Arg 1) or there (Arg 0).
void BM_AppendFormToPdf(benchmark::State& state)
{
    const MemoryForm form = exampleForm();
    const report::Report blank = report::loadReportTemplate(kTemplate);
    const int lines = measureResumeLines(form.text("MemJianLi"));
    constexpr int kForms = 50;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<report::Report> reports;
        std::vector<report::PdfReportPages> made;
        for (int i = 0; i < kForms; ++i) {
            reports.push_back(preparePrintReport(form, lines, blank));
            if (state.range(0))
                made.push_back(report::pdfPagesOf(reports.back()));
        }
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        state.ResumeTiming();
        report::ReportPdfStream stream(pdf, {});
        for (std::size_t i = 0; i < reports.size(); ++i) {
            if (state.range(0))
                stream.append(std::move(made[i]));
            else
                stream.append(reports[i]);
        }
        stream.finish();
    }
    state.counters["forms/s"] = benchmark::Counter(kForms, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AppendFormToPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
