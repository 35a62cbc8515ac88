// The resume checker and the review of the whole form on the example form,
// the clean-up commands, and velmora-cli check and review over 10,000 forms.

#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "resume/resume_checker.h"
#include "resume/resume_cleanup.h"
#include "review/form_review.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace velmora;

namespace {

const QString kExample = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
const QString kExamplePhoto = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic");

void BM_CheckResumeExample(benchmark::State& state)
{
    MemoryForm form;
    loadLrmFile(form, kExample);
    for (auto _ : state)
        benchmark::DoNotOptimize(checkResume(form));
}
BENCHMARK(BM_CheckResumeExample)->Unit(benchmark::kMicrosecond);

// A resume with a fault in every entry: the cost of a long report.
void BM_CheckResumeFaulty(benchmark::State& state)
{
    GbkString resume;
    for (int year = 1980; year < 2010; year += 2)
        resume += gbk::fromUtf8(std::to_string(year) + ".09-" + std::to_string(year + 1) +
                                ".7 甲局科员(其间:" + std::to_string(year - 1) + ".01--2030.01学习)\r\n");
    MemoryForm form;
    form.setText("MemJianLi", resume);
    for (auto _ : state)
        benchmark::DoNotOptimize(checkResume(form));
}
BENCHMARK(BM_CheckResumeFaulty)->Unit(benchmark::kMicrosecond);

void BM_ReviewExample(benchmark::State& state)
{
    MemoryForm form;
    loadLrmFile(form, kExample);
    const review::ReviewOptions options;
    for (auto _ : state)
        benchmark::DoNotOptimize(review::reviewForm(form, options));
}
BENCHMARK(BM_ReviewExample)->Unit(benchmark::kMicrosecond);

// A form that breaks many rules: the cost of a long list of findings.
void BM_ReviewFaulty(benchmark::State& state)
{
    MemoryForm form;
    loadLrmFile(form, kExample);
    GbkString resume;
    for (int year = 1980; year < 2010; year += 2)
        resume += gbk::fromUtf8(std::to_string(year) + "／09--" + std::to_string(year + 3) +
                                ".13  甲局科员1999.01--\r\n乙\r\n");
    form.setText("MemJianLi", resume);
    form.setText("MemRuDang", "198506");
    form.setText("MemMinZu", gbk::fromUtf8("汉"));
    form.setText("MemShengRi3", "197501");
    const review::ReviewOptions options;
    for (auto _ : state)
        benchmark::DoNotOptimize(review::reviewForm(form, options));
}
BENCHMARK(BM_ReviewFaulty)->Unit(benchmark::kMicrosecond);

void BM_CleanUpExample(benchmark::State& state)
{
    MemoryForm form;
    loadLrmFile(form, kExample);
    const GbkString resume = form.text("MemJianLi");
    for (auto _ : state)
        benchmark::DoNotOptimize(replaceResumeSpaces(replaceEnglishPunctuation(resume)));
}
BENCHMARK(BM_CleanUpExample)->Unit(benchmark::kMicrosecond);

// What a personnel department runs before a meeting: every form of the
// meeting checked (or reviewed) in one call, each with its photo beside it.
void BM_CliForms(benchmark::State& state, const std::string& subcommand)
{
    const int forms = int(state.range(0));
    QTemporaryDir dir;
    std::string arguments;
    for (int i = 0; i < forms; ++i) {
        const QString name = QStringLiteral("f%1").arg(i, 5, 10, QLatin1Char('0'));
        QFile::copy(kExample, dir.filePath(name + ".lrm"));
        QFile::copy(kExamplePhoto, dir.filePath(name + ".Pic"));
        arguments += " " + name.toStdString() + ".lrm";
    }
    const std::string command = "cd '" + dir.path().toStdString() + "' && '" VELMORA_CLI "' " + subcommand +
                                arguments + " > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("velmora-cli failed");
    state.counters["forms/s"] =
        benchmark::Counter(double(forms), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_CliForms, check, std::string("check"))
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_CliForms, review, std::string("review"))
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
