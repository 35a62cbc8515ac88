// Typing in a resume of 100,000 characters while recovery writes of that
// resume run one after the other: each keystroke with its paint, and the
// snapshot for the next write taken on the window's thread when the last
// write is done, as the autosave takes it between keystrokes. The counter
// worst_ms is the slowest keystroke of the run, to be kept under 16 ms.
//
//     build/bin/bench_recovery_typing

#include "app/editor/editor_window.h"
#include "app/editor/form_recovery.h"
#include "app/main/main_window.h"
#include "base/gbk.h"
#include "document/form_document.h"
#include "recovery/recovery_autosave.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>

namespace {

// 100,000 characters: 4,000 lines of 25.
std::string hugeResume()
{
    std::string resume;
    for (int line = 0; line < 4000; ++line)
        resume += std::to_string(1000 + line % 9000) + ".01--某某大学某某学院学生会干部\r\n";
    return resume;
}

// Members are destroyed in reverse order: the window goes before the recovery service, and the
// service before the temporary folder it was given to write in. Keep this order when adding
// members.
struct TypingWindow {
    explicit TypingWindow(bool recovering)
    {
        // The service is set before newDocument(), so it is already in place when the editor is
        // made.
        if (recovering)
            window.setRecoveryService(&recovery);
        window.resize(960, 960);
        window.show();
        editor = window.newDocument();
        editor->document()->setText("MemJianLi", velmora::gbk::fromUtf8(hugeResume()));
        box = editor->resumeBox();
        box->setFocus();
        // Block 2000 of 4,000 puts the cursor in the middle of the text, so an edit has about as
        // many lines after it as before.
        QTextCursor middle(box->document()->findBlockByNumber(2000));
        middle.movePosition(QTextCursor::EndOfBlock);
        box->setTextCursor(middle);
        // Handles the events left by showing and filling the window, so that the first timed
        // keystroke does not pay for them.
        QApplication::processEvents();
    }
    ~TypingWindow() { recovery.waitForWrites(); }

    void keystroke()
    {
        // Stroke 0 types x, stroke 1 takes it back, and so on: the resume never grows by more than
        // one character, however long the run.
        const bool type = (strokes++ % 2) == 0;
        const int key = type ? Qt::Key_X : Qt::Key_Backspace;
        const QString text = type ? QStringLiteral("x") : QString();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        // repaint() paints before it returns; update() would leave the paint to the event loop,
        // outside the measured time.
        box->viewport()->repaint();
    }

    QTemporaryDir state;
    velmora::RecoveryService recovery{state.filePath("recovery")};
    velmora::MainWindow window;
    velmora::EditorWindow* editor = nullptr;
    QTextEdit* box = nullptr;
    int strokes = 0;
};

void typeWhileWriting(benchmark::State& state, bool recovering)
{
    TypingWindow typing(recovering);
    velmora::RecoveryAutosave* autosave = recovering ? velmora::recoveryAutosaveOf(typing.editor) : nullptr;
    std::atomic<int> writesDone = 0;
    int writesStarted = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Equal counts mean no write is pending, so at most one is under way; at 0 == 0 the first
        // iteration starts one at once. The counting job is posted after writeNow() and relies on
        // the service running its jobs in order.
        if (autosave && writesDone == writesStarted) {
            autosave->writeNow();
            ++writesStarted;
            typing.recovery.post([&writesDone] { ++writesDone; });
        }
        typing.keystroke();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        worst = std::max(worst, took.count());
    }
    // The posted jobs hold a reference to writesDone, which is destroyed before typing; the wait
    // in the destructor of TypingWindow would come too late for them.
    typing.recovery.waitForWrites();
    // The times are in seconds, so a worst of 0.016 is reported as 16.
    state.counters["worst_ms"] = worst * 1000;
    state.counters["recovery_writes"] = writesDone.load();
}

void BM_KeystrokeWhileRecoveryWrites(benchmark::State& state)
{
    typeWhileWriting(state, true);
}
BENCHMARK(BM_KeystrokeWhileRecoveryWrites)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);

void BM_KeystrokeWithoutRecovery(benchmark::State& state)
{
    typeWhileWriting(state, false);
}
BENCHMARK(BM_KeystrokeWithoutRecovery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);

} // namespace

namespace {
// The snapshot alone, with no keystroke and no recovery service attached to the window.
void BM_SnapshotOfTheForm(benchmark::State& state)
{
    TypingWindow typing(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::takeRecoverySnapshot(*typing.editor->document(), QDateTime()));
}
BENCHMARK(BM_SnapshotOfTheForm)->Unit(benchmark::kMillisecond);

// Copies only the resume's text, a figure to set beside that of the whole snapshot.
void BM_PlainTextOfTheResume(benchmark::State& state)
{
    TypingWindow typing(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(typing.editor->document()->textDocument("MemJianLi")->toPlainText());
}
BENCHMARK(BM_PlainTextOfTheResume)->Unit(benchmark::kMillisecond);
} // namespace
