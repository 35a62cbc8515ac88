// One command on one form, as a whole process: velmora-cli export, show and
// check, measured in the same runs as their floors: `python3 -c pass`,
// start_floor.c, a static C program doing export's reads, write, flush and
// renames, and bench_qt_core_hello.cpp, a Qt Core hello world. Each benchmark prints its figures and their
// ratios; the export of a folder prints its CPU per form and its speed against python-docx, in a fresh
// folder and right after thousands of files were deleted beside it.

#include "process_run.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QByteArray kExample = QFile::encodeName(QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm"));
const QByteArray kExamplePhoto = QFile::encodeName(QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic"));

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    double systemMs = 0;

    Run& operator+=(const Run& other)
    {
        wallMs += other.wallMs;
        cpuMs += other.cpuMs;
        systemMs += other.systemMs;
        return *this;
    }
};

// A run's figures in milliseconds; a failed run clears `ok`.
Run runProgram(const std::vector<QByteArray>& arguments, bool& ok)
{
    const ProcessRun run = runProgram(arguments);
    ok = ok && run.ok;
    return {run.wallSeconds * 1e3, run.cpuSeconds * 1e3, run.systemSeconds * 1e3};
}

// A temporary folder removed only when the program ends. Where thousands of
// files were just deleted, making a new one costs the kernel more (ext4
// without a journal passes over every recently freed inode of the group as
// it looks for a free one): one benchmark's clean-up would slow the next.
QString keptTemporaryFolder()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> kept;
    kept.push_back(std::make_unique<QTemporaryDir>());
    return kept.back()->path();
}

// Runs the command and its peers in turn, each iteration, so that they meet
// the same machine; prints the command's median-free mean and its ratios.
void compareRuns(benchmark::State& state, const std::vector<QByteArray>& command,
                 const std::map<std::string, std::vector<QByteArray>>& peers)
{
    double commandMs = 0;
    std::map<std::string, double> peerMs;
    bool ok = true;
    for (auto _ : state) {
        commandMs += runProgram(command, ok).wallMs;
        for (const auto& [name, arguments] : peers)
            peerMs[name] += runProgram(arguments, ok).wallMs;
    }
    if (!ok) {
        state.SkipWithError(("failed: " + command[1]).constData());
        return;
    }
    const double runs = double(state.iterations());
    state.counters["ms"] = commandMs / runs;
    for (const auto& [name, total] : peerMs) {
        state.counters[name + "_ms"] = total / runs;
        state.counters["x_" + name] = commandMs / total;
    }
}

std::map<std::string, std::vector<QByteArray>> startFloors(const QByteArray& out)
{
    return {{"python", {VELMORA_PYTHON3, "-c", "pass"}},
            {"static", {VELMORA_START_FLOOR, kExample, kExamplePhoto, VELMORA_WORD_TEMPLATE, out}},
            {"qt_core", {VELMORA_QT_CORE_HELLO}}};
}

// A folder of forms exported in one command against one python-docx process
// filling the same template (export_forms_python_docx.py): CPU per form and
// the speed-up in wall time. Then the documents of both are deleted and the
// folder exported again beside them: what the same export costs after
// thousands of deletions (`_after_deletions`). It runs first, before the
// other benchmarks have replaced any file.
void BM_ExportFolderAgainstPythonDocx(benchmark::State& state)
{
    const int forms = int(state.range(0));
    const QDir folder(keptTemporaryFolder());
    for (int i = 0; i < forms; ++i) {
        const QString name = QStringLiteral("f%1").arg(i, 5, 10, QLatin1Char('0'));
        QFile::copy(QFile::decodeName(kExample), folder.filePath(name + ".lrm"));
        QFile::copy(QFile::decodeName(kExamplePhoto), folder.filePath(name + ".Pic"));
    }
    const QDir out(keptTemporaryFolder());
    int runs = 0;
    const auto fresh = [&] { return out.filePath(QStringLiteral("run%1").arg(++runs)); };
    const QByteArray source = QFile::encodeName(folder.path());
    const auto exportInto = [&](const QString& target, bool& ok) {
        return runProgram(
            {VELMORA_CLI, "export", source, "--out-dir", QFile::encodeName(target), "--today", "20250615"},
            ok);
    };
    bool ok = true;
    Run ours, afterDeletions, peer;
    for (auto _ : state) {
        const QString documents = fresh();
        ours += exportInto(documents, ok);
        const QString peerDocuments = fresh();
        if (!QByteArray(VELMORA_PYTHON_DOCX).isEmpty()) {
            QDir().mkpath(peerDocuments);
            peer += runProgram({VELMORA_PYTHON_DOCX, VELMORA_SOURCE_DIR "/bench/export_forms_python_docx.py",
                                VELMORA_WORD_TEMPLATE, source, QFile::encodeName(peerDocuments), "20250615"},
                               ok);
        }
        QDir(documents).removeRecursively();
        QDir(peerDocuments).removeRecursively();
        afterDeletions += exportInto(fresh(), ok);
    }
    if (!ok) {
        state.SkipWithError("an export failed");
        return;
    }
    const double iterations = double(state.iterations());
    const auto count = [&](const std::string& suffix, const Run& run) {
        state.counters["ms" + suffix] = run.wallMs / iterations;
        state.counters["cpu_ms_per_form" + suffix] = run.cpuMs / iterations / forms;
        state.counters["sys_ms_per_form" + suffix] = run.systemMs / iterations / forms;
        if (peer.wallMs > 0)
            state.counters["x_faster" + suffix] = peer.wallMs / run.wallMs;
    };
    count("", ours);
    count("_after_deletions", afterDeletions);
    if (peer.wallMs > 0)
        state.counters["python_docx_ms"] = peer.wallMs / iterations;
}
BENCHMARK(BM_ExportFolderAgainstPythonDocx)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportOneForm(benchmark::State& state)
{
    const QDir out(keptTemporaryFolder());
    const QByteArray document = QFile::encodeName(out.filePath("e.docx"));
    compareRuns(state, {VELMORA_CLI, "export", kExample, document, "--today", "20250615"},
                startFloors(QFile::encodeName(out.filePath("floor.docx"))));
}
BENCHMARK(BM_ExportOneForm)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ShowOneForm(benchmark::State& state)
{
    const QDir out(keptTemporaryFolder());
    compareRuns(state, {VELMORA_CLI, "show", kExample},
                startFloors(QFile::encodeName(out.filePath("f.docx"))));
}
BENCHMARK(BM_ShowOneForm)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_CheckOneForm(benchmark::State& state)
{
    const QDir out(keptTemporaryFolder());
    compareRuns(state, {VELMORA_CLI, "check", kExample},
                startFloors(QFile::encodeName(out.filePath("f.docx"))));
}
BENCHMARK(BM_CheckOneForm)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
