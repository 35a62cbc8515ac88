// One command on one form, as a whole process: velmora-cli export, show and
// check, measured in the same runs as their floors: `python3 -c pass`,
// start_floor.c, a static C program doing export's reads, write, flush and
// renames, and bench_qt_core_hello.cpp, a Qt Core hello world. Each benchmark prints its figures and their
// ratios; the export of a folder prints its CPU per form and its speed against python-docx.

#include "process_run.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const QByteArray kExample = QFile::encodeName(QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm"));
const QByteArray kExamplePhoto = QFile::encodeName(QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic"));

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
};

// A run's figures in milliseconds; a failed run clears `ok`.
Run runProgram(const std::vector<QByteArray>& arguments, bool& ok)
{
    const ProcessRun run = runProgram(arguments);
    ok = ok && run.ok;
    return {run.wallSeconds * 1e3, run.cpuSeconds * 1e3};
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

void BM_ExportOneForm(benchmark::State& state)
{
    QTemporaryDir out;
    const QByteArray document = QFile::encodeName(out.filePath("e.docx"));
    compareRuns(state, {VELMORA_CLI, "export", kExample, document, "--today", "20250615"},
                startFloors(QFile::encodeName(out.filePath("floor.docx"))));
}
BENCHMARK(BM_ExportOneForm)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ShowOneForm(benchmark::State& state)
{
    QTemporaryDir out;
    compareRuns(state, {VELMORA_CLI, "show", kExample},
                startFloors(QFile::encodeName(out.filePath("f.docx"))));
}
BENCHMARK(BM_ShowOneForm)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_CheckOneForm(benchmark::State& state)
{
    QTemporaryDir out;
    compareRuns(state, {VELMORA_CLI, "check", kExample},
                startFloors(QFile::encodeName(out.filePath("f.docx"))));
}
BENCHMARK(BM_CheckOneForm)->Unit(benchmark::kMillisecond)->Iterations(200);

// A folder of forms exported in one command against one python-docx process
// filling the same template (export_forms_python_docx.py): CPU per form and
// the speed-up in wall time.
void BM_ExportFolderAgainstPythonDocx(benchmark::State& state)
{
    const int forms = int(state.range(0));
    QTemporaryDir folder;
    for (int i = 0; i < forms; ++i) {
        const QString name = QStringLiteral("f%1").arg(i, 5, 10, QLatin1Char('0'));
        QFile::copy(QFile::decodeName(kExample), folder.filePath(name + ".lrm"));
        QFile::copy(QFile::decodeName(kExamplePhoto), folder.filePath(name + ".Pic"));
    }
    QTemporaryDir out;
    int runs = 0;
    const auto fresh = [&] {
        const QString path = out.filePath(QStringLiteral("run%1").arg(++runs));
        QDir().mkpath(path);
        return QFile::encodeName(path);
    };
    const QByteArray source = QFile::encodeName(folder.path());
    bool ok = true;
    Run ours, peer;
    for (auto _ : state) {
        const Run run =
            runProgram({VELMORA_CLI, "export", source, "--out-dir", fresh(), "--today", "20250615"}, ok);
        ours.wallMs += run.wallMs;
        ours.cpuMs += run.cpuMs;
        if (QByteArray(VELMORA_PYTHON_DOCX).isEmpty())
            continue;
        peer.wallMs +=
            runProgram({VELMORA_PYTHON_DOCX, VELMORA_SOURCE_DIR "/bench/export_forms_python_docx.py",
                        VELMORA_WORD_TEMPLATE, source, fresh(), "20250615"},
                       ok)
                .wallMs;
    }
    if (!ok) {
        state.SkipWithError("an export failed");
        return;
    }
    const double iterations = double(state.iterations());
    state.counters["ms"] = ours.wallMs / iterations;
    state.counters["cpu_ms_per_form"] = ours.cpuMs / iterations / forms;
    if (peer.wallMs > 0) {
        state.counters["python_docx_ms"] = peer.wallMs / iterations;
        state.counters["x_faster"] = peer.wallMs / ours.wallMs;
    }
}
BENCHMARK(BM_ExportFolderAgainstPythonDocx)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
