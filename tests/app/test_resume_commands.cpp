// The resume commands in the main window, on Qt's offscreen platform.

#include "../base/gbk_literal.h"
#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "document/form_document.h"
#include "resume/resume_checker.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace velmora;

namespace {

// What a test needs from a box, copied out while the box is still open, so it can be compared
// after the box has closed.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// Runs `command`, closing every message box it shows and recording it.
std::vector<ShownBox> closingMessageBoxes(const std::function<void()>& command)
{
    // Declared before the timer, so it outlives the callback that writes to it through a
    // reference.
    std::vector<ShownBox> shown;
    // A modal box blocks command() in its own event loop, and this timer is what gets control back
    // there. With an interval of 0 it fires whenever that loop is idle. A command that shows no
    // box starts no such loop, and the list stays empty.
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The cast gives null both when no modal widget is open and when it is another kind of
        // dialog, so those ticks record nothing.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            // Accepting ends the box's event loop and lets the command go on. If it then shows
            // another box, a later tick records that one too.
            box->accept();
        }
    });
    timer.start();
    command();
    return shown;
}

class ResumeCommands : public testing::Test {
protected:
    // The handlers go in before each test body, since a bare MainWindow is all the fixture starts
    // with.
    void SetUp() override { installSubsystemCommands(window); }

    EditorWindow& newForm(std::string_view resume)
    {
        EditorWindow* editor = window.newDocument();
        editor->document()->setText("MemJianLi", G(resume));
        // September 1990 is also where the dated test resumes begin, so the check has no complaint
        // about the work date to add to the faults under test.
        editor->document()->setText("MemGongZuo", "199009");
        // A disabled QAction ignores trigger(), so the enabled states must take in the new form
        // before a test triggers anything.
        window.updateActions();
        return *editor;
    }

    void trigger(ActionId id) { window.action(id)->trigger(); }

    MainWindow window;
};

// Each has a handler, greyed while no form is open.
TEST_F(ResumeCommands, HaveHandlers)
{
    for (ActionId id : {ActionId::CheckJL, ActionId::ReplaceJL, ActionId::ReplaceJL2}) {
        EXPECT_TRUE(window.hasHandler(id));
        EXPECT_FALSE(window.action(id)->isEnabled());
    }
    // An open form is enough to enable the commands, even with an empty resume.
    newForm("");
    for (ActionId id : {ActionId::CheckJL, ActionId::ReplaceJL, ActionId::ReplaceJL2})
        EXPECT_TRUE(window.action(id)->isEnabled());
    EXPECT_EQ(window.action(ActionId::CheckJL)->shortcut(), QKeySequence(Qt::Key_F7));
}

TEST_F(ResumeCommands, DoNothingWithoutAnEditorWindow)
{
    const auto shown = closingMessageBoxes([&] {
        for (ActionId id : {ActionId::CheckJL, ActionId::ReplaceJL, ActionId::ReplaceJL2})
            trigger(id);
    });
    EXPECT_TRUE(shown.empty());
}

TEST_F(ResumeCommands, CheckShowsTheReport)
{
    // The first entry ends in 1994.07 and the second starts in 1994.09, which gives exactly one
    // gap to report.
    EditorWindow& editor = newForm("1990.09--1994.07  甲大学学习\r\n1994.09--2001.03  乙局科员\r\n");
    const auto shown = closingMessageBoxes([&] { trigger(ActionId::CheckJL); });

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("检查结果"));
    EXPECT_EQ(shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(shown[0].buttons, QMessageBox::Ok);
    // The box separates its lines with \n, while the report kept in the document state has the
    // same words with \r\n.
    EXPECT_EQ(shown[0].text,
              QStringLiteral("简历检查结果：\n从1994.07到1994.09日期空断\n(请仔细核对，以人工校核为准)"));
    EXPECT_EQ(editor.document()->state.checkMessages,
              G("简历检查结果：\r\n从1994.07到1994.09日期空断\r\n(请仔细核对，以人工校核为准)"));
}

TEST_F(ResumeCommands, CheckOfTheExampleFormPasses)
{
    EditorWindow* editor = window.openLrm(QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm"));
    ASSERT_NE(editor, nullptr);
    const auto shown = closingMessageBoxes([&] { trigger(ActionId::CheckJL); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(
        shown[0].text,
        QStringLiteral("简历检查结果：\n太好了，通过检查，没有发现问题！\n(请仔细核对，以人工校核为准)"));
}

TEST_F(ResumeCommands, HugeReportIsCutForTheBox)
{
    // The report holds 501 messages. The box shows the heading, the first 100 messages, a line
    // counting the other 401, and the closing note: 1 + 100 + 1 + 1 = 103 lines. The heading is at
    // index 0, so index 100 is the hundredth message.
    EditorWindow& editor = newForm(std::string(500, '\n'));
    const auto shown = closingMessageBoxes([&] { trigger(ActionId::CheckJL); });

    ASSERT_EQ(shown.size(), 1u);
    const QStringList lines = shown[0].text.split(u'\n');
    ASSERT_EQ(lines.size(), 103);
    EXPECT_EQ(lines[100], QStringLiteral("简历第100行出现空行，请核实有无必要！"));
    EXPECT_EQ(lines[101], QStringLiteral("……（另有 401 条未显示）"));
    EXPECT_EQ(lines[102], QStringLiteral("(请仔细核对，以人工校核为准)"));
    EXPECT_EQ(checkReportMessages(editor.document()->state.checkMessages).size(), 501u)
        << "the report itself stays whole";
}

struct RewriteCase {
    ActionId action;
    const char* before;
    const char* after;
};

// Takes the window and helpers from the fixture and adds the parameter, so TEST_P can use both.
class ResumeRewrite : public ResumeCommands, public testing::WithParamInterface<RewriteCase> {};

// GoogleTest needs unique test names within a suite, so a second case for the same action would
// clash with the first.
std::string actionName(const testing::TestParamInfo<RewriteCase>& info)
{
    return std::string(actionSpec(info.param.action).name);
}

TEST_P(ResumeRewrite, IsOneUndoStepAndKeepsTheIndent)
{
    EditorWindow& editor = newForm(GetParam().before);
    QTextEdit* box = editor.resumeBox();
    // Filling in the form may leave undo steps of its own. With the stacks cleared, the rewrite is
    // the one step that undo() can take back, which the last expectation relies on.
    box->document()->clearUndoRedoStacks();
    const qreal indent = box->document()->firstBlock().blockFormat().leftMargin();

    trigger(GetParam().action);

    EXPECT_EQ(editor.document()->text("MemJianLi"), G(GetParam().after));
    // Goes through all blocks, since a rewrite that joins or replaces lines could lose the format
    // on some of them. The negative text indent cancels the margin on a paragraph's first line, so
    // only its wrapped lines stand in.
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().leftMargin(), indent);
        EXPECT_EQ(block.blockFormat().textIndent(), -indent);
    }
    box->undo();
    EXPECT_EQ(editor.document()->text("MemJianLi"), G(GetParam().before));
    EXPECT_FALSE(box->document()->isUndoAvailable());
}

// In the first case the long dash becomes "--", half-width punctuation becomes full-width, and the
// full-width space becomes two plain ones. In the second, the break before the indented line goes
// along with its indent, and the blank line goes so that 乙 joins the text above, while the plain
// break before 丙 stays.
INSTANTIATE_TEST_SUITE_P(
    Commands, ResumeRewrite,
    testing::Values(RewriteCase{ActionId::ReplaceJL, "1990.09——1994.07(甲):\r\n1994.07--　乙;",
                                "1990.09--1994.07（甲）：\r\n1994.07--  乙；"},
                    RewriteCase{ActionId::ReplaceJL2, "甲局科员\r\n    （其间：学习）\r\n\r\n乙\r\n丙",
                                "甲局科员（其间：学习）乙\r\n丙"}),
    actionName);

} // namespace
