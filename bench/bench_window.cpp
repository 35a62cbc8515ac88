// Starting the program's main window offscreen and opening the example form,
// and the memory ten open forms take.
//
//     build/bin/bench_window

#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "document/form_document.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

const QString kExampleForm = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

// Resident memory of this process, in bytes.
double residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() * 1024;
    return 0;
}

// From nothing to a shown main window with the example form filled in its
// editor window, painted once.
// The first run in the process also loads the fonts and the icons; it is
// reported on its own as first_run_ms.
void BM_StartAndOpenExample(benchmark::State& state)
{
    static double firstRunMs = -1;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        velmora::MainWindow window({kExampleForm});
        velmora::installSubsystemCommands(window);
        window.show();
        // The form opens once the window is on screen.
        while (!window.activeEditor() && timer.elapsed() < 10000)
            QApplication::processEvents();
        velmora::EditorWindow* editor = window.activeEditor();
        if (!editor || editor->document()->text("MemXingMing").empty()) {
            state.SkipWithError("the example form did not open");
            break;
        }
        benchmark::DoNotOptimize(editor->grab());
        if (firstRunMs < 0)
            firstRunMs = double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["first_run_ms"] = firstRunMs;
}
BENCHMARK(BM_StartAndOpenExample)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TenFormsOpen(benchmark::State& state)
{
    for (auto _ : state) {
        velmora::MainWindow window;
        velmora::installSubsystemCommands(window);
        window.show();
        for (int i = 0; i < 10; ++i)
            window.openLrm(kExampleForm);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
        state.counters["resident_MB"] = residentBytes() / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_TenFormsOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
