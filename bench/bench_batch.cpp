// Work on many forms as a user runs it: velmora-cli export, print and
// roster over a folder in one command each, its start-up, and the reading of
// a folder that the folder view lists. The peer of export is one Python
// process filling the same template with python-docx (export_forms_python_docx.py).

#include "batch/form_list.h"
#include "batch/form_record.h"
#include "batch/ordered_work.h"
#include "batch/roster.h"

#include "process_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <thread>

#include <memory>
#include <time.h>
#include <vector>

using namespace velmora;

namespace {

const QString kExample = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
const QString kExamplePhoto = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic");

// A folder of `count` forms, each the example with its photo, made once per
// size for the whole run.
const QTemporaryDir& formsFolder(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("f%1").arg(i, 5, 10, QLatin1Char('0'));
            QFile::copy(kExample, folder->filePath(name + ".lrm"));
            QFile::copy(kExamplePhoto, folder->filePath(name + ".Pic"));
        }
    }
    return *folder;
}

void runEach(benchmark::State& state, const std::vector<QByteArray>& arguments, int items = 1,
             const std::function<void()>& before = {})
{
    long peak = 0;
    for (auto _ : state) {
        if (before) {
            state.PauseTiming();
            before();
            state.ResumeTiming();
        }
        const ProcessRun run = runProgram(arguments);
        if (!run.ok) {
            state.SkipWithError(("failed: " + arguments.front() + " " + arguments[1]).constData());
            return;
        }
        peak = std::max(peak, run.peakResidentKb);
    }
    state.counters["peak_MB"] = double(peak) / 1024;
    if (items > 1)
        state.counters["forms/s"] =
            benchmark::Counter(double(items), benchmark::Counter::kIsIterationInvariantRate);
}

QByteArray bytes(const QString& path)
{
    return QFile::encodeName(path);
}

// A new, empty folder for each run: the file system's inodes freed by
// emptying a folder again would slow the next run's file creation.
QString freshFolder(const QTemporaryDir& parent)
{
    static int runs = 0;
    const QString path = parent.filePath(QStringLiteral("run%1").arg(++runs));
    QDir().mkpath(path);
    return path;
}

void BM_CliHelp(benchmark::State& state)
{
    runEach(state, {VELMORA_CLI, "--help"});
}
BENCHMARK(BM_CliHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliExportExample(benchmark::State& state)
{
    QTemporaryDir out;
    runEach(state,
            {VELMORA_CLI, "export", bytes(kExample), bytes(out.filePath("e.docx")), "--today", "20250615"});
}
BENCHMARK(BM_CliExportExample)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CliExportForms(benchmark::State& state)
{
    const int forms = int(state.range(0));
    const QTemporaryDir& folder = formsFolder(forms);
    QTemporaryDir out;
    std::vector<QByteArray> arguments{VELMORA_CLI, "export",  bytes(folder.path()), "--out-dir", {},
                                      "--today",   "20250615"};
    runEach(state, arguments, forms, [&] { arguments[4] = bytes(freshFolder(out)); });
}
BENCHMARK(BM_CliExportForms)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peer: one Python process, python-docx, the same template and folder.
void BM_PythonDocxExportForms(benchmark::State& state)
{
    if (QByteArray(VELMORA_PYTHON_DOCX).isEmpty()) {
        state.SkipWithError("python3-docx is not installed");
        return;
    }
    const int forms = int(state.range(0));
    const QTemporaryDir& folder = formsFolder(forms);
    QTemporaryDir out;
    std::vector<QByteArray> arguments{VELMORA_PYTHON_DOCX,
                                      VELMORA_SOURCE_DIR "/bench/export_forms_python_docx.py",
                                      VELMORA_WORD_TEMPLATE,
                                      bytes(folder.path()),
                                      {},
                                      "20250615"};
    runEach(state, arguments, forms, [&] { arguments[4] = bytes(freshFolder(out)); });
}
BENCHMARK(BM_PythonDocxExportForms)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CliPrintForms(benchmark::State& state)
{
    const int forms = int(state.range(0));
    const QTemporaryDir& folder = formsFolder(forms);
    QTemporaryDir out;
    runEach(state, {VELMORA_CLI, "print", bytes(folder.path()), bytes(out.filePath("all.pdf"))}, forms);
}
BENCHMARK(BM_CliPrintForms)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One PDF of many forms against the batch export of the same forms, the two
// run by turns in the same benchmark: print/export is the ratio of their wall
// times (target: at most 1.5), print_cpu_ms/form the CPU the print takes for
// a form (target: at most 1.5 ms).
void BM_CliPrintAgainstExport(benchmark::State& state)
{
    const int forms = int(state.range(0));
    const QTemporaryDir& folder = formsFolder(forms);
    QTemporaryDir out;
    double printWall = 0;
    double exportWall = 0;
    double printCpu = 0;
    for (auto _ : state) {
        const ProcessRun exported = runProgram({VELMORA_CLI, "export", bytes(folder.path()), "--out-dir",
                                                bytes(freshFolder(out)), "--today", "20250615"});
        const ProcessRun printed =
            runProgram({VELMORA_CLI, "print", bytes(folder.path()), bytes(out.filePath("all.pdf"))});
        if (!exported.ok || !printed.ok) {
            state.SkipWithError("velmora-cli failed");
            return;
        }
        exportWall += exported.wallSeconds;
        printWall += printed.wallSeconds;
        printCpu += printed.cpuSeconds;
    }
    const double runs = double(state.iterations());
    state.counters["print_ms"] = printWall / runs * 1000;
    state.counters["export_ms"] = exportWall / runs * 1000;
    state.counters["print/export"] = printWall / exportWall;
    state.counters["print_cpu_ms/form"] = printCpu / runs / forms * 1000;
}
BENCHMARK(BM_CliPrintAgainstExport)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CliRosterForms(benchmark::State& state)
{
    const int forms = int(state.range(0));
    const QTemporaryDir& folder = formsFolder(forms);
    QTemporaryDir out;
    runEach(state, {VELMORA_CLI, "roster", bytes(folder.path()), "-o", bytes(out.filePath("roster.xlsx"))},
            forms);
}
BENCHMARK(BM_CliRosterForms)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the folder view does to list a folder: its forms in agenda order,
// each read and its resume checked on all cores, rows taken in order.
void BM_ReadFolderRecords(benchmark::State& state)
{
    const int forms = int(state.range(0));
    const QString folder = formsFolder(forms).path();
    for (auto _ : state) {
        const QStringList names = listFolderForms(folder);
        std::size_t rows = 0;
        forEachInOrder<FormRecord>(
            std::size_t(names.size()),
            [&](std::size_t i) { return readFormRecord(QDir(folder).filePath(names[qsizetype(i)])); },
            [&](std::size_t, FormRecord& record) {
                rows += record.error ? 0 : 1;
                return true;
            });
        if (rows != std::size_t(forms))
            state.SkipWithError("a form was not read");
    }
    state.counters["forms/s"] =
        benchmark::Counter(double(forms), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadFolderRecords)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The calling thread's CPU time: what it spends adding rows and finishing
// the file, not the time it waits for the workers.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct RosterRun {
    double seconds = 0;
    double writingSeconds = 0;
    double finishSeconds = 0;
    std::size_t handed = 0;
};

// One roster of the forms as velmora-cli writes it (`write`), or the records
// only read and handed over in order.
RosterRun runRoster(const QString& folder, const QStringList& names, unsigned threads, bool write,
                    const QString& out)
{
    const auto read = [&](std::size_t i) {
        return readFormRecord(QDir(folder).filePath(names[qsizetype(i)]), false);
    };
    RosterRun run;
    QElapsedTimer wall;
    wall.start();
    if (write) {
        const auto writer = RosterWriter::create(out);
        const double cpu = threadCpuSeconds();
        addRosterRows(
            *writer, std::size_t(names.size()), read, [&](const FormRecord&) { ++run.handed; }, threads);
        const double finishing = threadCpuSeconds();
        writer->finish();
        run.finishSeconds = threadCpuSeconds() - finishing;
        run.writingSeconds = threadCpuSeconds() - cpu;
    } else {
        forEachInOrder<FormRecord>(std::size_t(names.size()), read,
                                   [&](std::size_t, FormRecord&) {
                                       ++run.handed;
                                       return true;
                                   },
                                   {.threads = threads, .chunk = 32});
    }
    run.seconds = double(wall.nsecsElapsed()) / 1e9;
    return run;
}

// The roster's work in one process: every form's record read on worker
// threads, its row made there and written in order; with `write:0` the
// records are only read and handed over in order. Each iteration runs it
// on one worker and on every core, by turns: x_faster is how much faster
// every core is than one. writing_ms is the calling thread's CPU time on
// every core (adding the rows and finishing the file, finish_ms of it),
// which no core shares.
void BM_RosterRecords(benchmark::State& state)
{
    const int forms = 10'000;
    const QString folder = formsFolder(forms).path();
    const QStringList names = listFolderForms(folder);
    const bool write = state.range(0) != 0;
    QTemporaryDir out;
    RosterRun one, every;
    for (auto _ : state) {
        state.PauseTiming();
        const RosterRun single =
            runRoster(folder, names, 1, write, out.filePath(QStringLiteral("roster.xlsx")));
        state.ResumeTiming();
        const RosterRun all = runRoster(folder, names, 0, write, out.filePath(QStringLiteral("roster.xlsx")));
        if (single.handed != std::size_t(forms) || all.handed != std::size_t(forms))
            state.SkipWithError("a form was not handed over");
        one.seconds += single.seconds;
        every.seconds += all.seconds;
        every.writingSeconds += all.writingSeconds;
        every.finishSeconds += all.finishSeconds;
    }
    const double runs = double(state.iterations());
    state.counters["forms/s"] =
        benchmark::Counter(double(forms), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["writing_ms"] = every.writingSeconds / runs * 1000;
    state.counters["finish_ms"] = every.finishSeconds / runs * 1000;
    state.counters["one_core_ms"] = one.seconds / runs * 1000;
    state.counters["cores"] = double(std::max(1u, std::thread::hardware_concurrency()));
    state.counters["x_faster"] = one.seconds / every.seconds;
}
BENCHMARK(BM_RosterRecords)
    ->ArgNames({"write"})
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
