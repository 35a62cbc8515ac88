// Typing in a resume of 200 lines while the resume box checks itself and the
// form reviews itself: one keystroke with its layout and paint, and the worst
// cases, a keystroke that meets the check (the check, its marks and the
// paint) right after it, and one that meets both the check and the review.
//
//     build/bin/bench_resume_typing

#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "base/gbk.h"
#include "document/form_document.h"
#include "resume/resume_live_check.h"
#include "review/review_live_check.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Entries with a note each, and a half-width note in every tenth, so that
// the check has marks to show.
std::string longResume()
{
    std::string resume;
    for (int line = 0; line < 200; ++line) {
        const std::string year = std::to_string(1800 + line);
        const std::string next = std::to_string(1801 + line);
        const char* open = line % 10 == 0 ? "(" : "（";
        const char* close = line % 10 == 0 ? ")" : "）";
        resume += year + ".01--" + next + ".01  东江市规划局规划科科员、副科长" + open + "其间：" + year +
                  ".03--" + year + ".09在东江大学学习" + close + "\r\n";
    }
    return resume;
}

struct TypingWindow {
    TypingWindow()
    {
        velmora::installSubsystemCommands(window);
        window.resize(960, 960);
        window.show();
        editor = window.newDocument();
        editor->document()->setText("MemGongZuo", "180001");
        editor->document()->setText("MemJianLi", velmora::gbk::fromUtf8(longResume()));
        box = editor->resumeBox();
        box->setFocus();
        QTextCursor middle(box->document()->findBlockByNumber(100));
        middle.movePosition(QTextCursor::EndOfBlock);
        box->setTextCursor(middle);
        editor->resumeLiveCheck()->checkNow();
        QApplication::processEvents();
    }

    // A character typed, or taken back with Backspace on every other call,
    // and painted.
    void keystroke()
    {
        const bool type = (strokes++ % 2) == 0;
        const int key = type ? Qt::Key_X : Qt::Key_Backspace;
        const QString text = type ? QStringLiteral("x") : QString();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        box->viewport()->repaint();
    }

    velmora::MainWindow window;
    velmora::EditorWindow* editor = nullptr;
    QTextEdit* box = nullptr;
    int strokes = 0;
};

void BM_KeystrokeInALongResume(benchmark::State& state)
{
    TypingWindow typing;
    for (auto _ : state)
        typing.keystroke();
    state.counters["marked_faults"] = double(typing.editor->resumeLiveCheck()->findings().size());
}
BENCHMARK(BM_KeystrokeInALongResume)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeystrokeThatMeetsTheCheck(benchmark::State& state)
{
    TypingWindow typing;
    for (auto _ : state) {
        typing.keystroke();
        typing.editor->resumeLiveCheck()->checkNow();
        typing.box->viewport()->repaint();
    }
    state.counters["marked_faults"] = double(typing.editor->resumeLiveCheck()->findings().size());
}
BENCHMARK(BM_KeystrokeThatMeetsTheCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// The review's resume rules find a fault on every line of this resume (its
// years lie before 1900): the most marks the two checks can bring at once.
void BM_KeystrokeThatMeetsBothChecks(benchmark::State& state)
{
    TypingWindow typing;
    for (auto _ : state) {
        typing.keystroke();
        typing.editor->resumeLiveCheck()->checkNow();
        typing.editor->reviewLiveCheck()->checkNow();
        typing.box->viewport()->repaint();
    }
    state.counters["marked_faults"] = double(typing.editor->resumeLiveCheck()->findings().size() +
                                             typing.editor->reviewLiveCheck()->findings().size());
}
BENCHMARK(BM_KeystrokeThatMeetsBothChecks)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
