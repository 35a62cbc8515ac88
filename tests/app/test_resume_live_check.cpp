// The resume box checking itself while the user types, in the main window on
// Qt's offscreen platform.

#include "../base/gbk_literal.h"
#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_window.h"
#include "app/editor/resume_check_marks.h"
#include "app/main/main_window.h"
#include "app/prompts/program_settings.h"
#include "document/form_document.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "resume/resume_live_check.h"
#include "review/review_live_check.h"
#include "scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace velmora;

namespace {

// Faults on lines 1 (two half-width parentheses) and 2 (blank), counted
// from 0; lines 0 and 3 are sound.
const char* const kFaultyResume = "1990.09--1994.07  甲大学学习\r\n"
                                  "1994.07--2001.03  乙局科员(学习)\r\n"
                                  "\r\n"
                                  "2001.03--         乙局副局长\r\n";

// Tests here follow one pattern: edit a form, let the event loop run until the check reports, then
// read the marks, tooltips, menu or status button. The marks are read from the box's extra
// selections, which Qt keeps apart from the document's text.
class ResumeLiveCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        installSubsystemCommands(window);
        window.show();
    }
    // The switch is a stored setting that outlives the window, so a test that turns it off would
    // otherwise leave it off for the next one.
    void TearDown() override { settings::setLiveResumeCheck(true); }

    EditorWindow& newForm(std::string_view resume)
    {
        EditorWindow* editor = window.newDocument();
        // The resume check's marks alone: the review marks lines of its own
        // (test_review_window.cpp).
        editor->reviewLiveCheck()->setEnabled(false);
        // Both edits are made before the event loop runs again, so the check after the pause sees
        // the work date and the resume together.
        editor->document()->setText("MemGongZuo", "199009");
        editor->document()->setText("MemJianLi", G(resume));
        return *editor;
    }

    // Waits for the check that the pause after the last edit starts.
    static void waitForCheck(EditorWindow& editor)
    {
        // The spy counts signals from its construction on, so this must be called straight after
        // the edit, before anything else lets events run. The 5000 ms is an upper limit; the wait
        // ends as soon as the signal comes.
        QSignalSpy checked(editor.resumeLiveCheck(), &ResumeLiveCheck::checked);
        ASSERT_TRUE(checked.wait(5000));
    }

    // A set, because several marks can fall on one line. Lines count from 0, as text blocks do.
    static std::set<int> markedLines(EditorWindow& editor)
    {
        std::set<int> lines;
        for (const QTextEdit::ExtraSelection& mark : editor.resumeBox()->extraSelections())
            lines.insert(mark.cursor.blockNumber());
        return lines;
    }

    // The point is in the viewport's coordinates, as cursorRect() gives them; the tooltip event
    // and the context menu are given the same point.
    static QPoint pointOnLine(EditorWindow& editor, int line)
    {
        QTextEdit* box = editor.resumeBox();
        return box->cursorRect(QTextCursor(box->document()->findBlockByNumber(line))).center();
    }

    static QString toolTipOnLine(EditorWindow& editor, int line)
    {
        // The tooltip is shared by the whole application and does not vanish at once after
        // hideText(). Without the wait, the text of an earlier line could be taken for this one's.
        // If it stays, the returned words match no expectation, so the test fails with a readable
        // reason.
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
            return QStringLiteral("the former tooltip stays");
        // A QTextEdit gets its mouse and help events through its viewport, so the event goes
        // there. Sending it directly is synchronous and needs no hovering, so the tooltip can be
        // read on return.
        QWidget* viewport = editor.resumeBox()->viewport();
        const QPoint point = pointOnLine(editor, line);
        QHelpEvent event(QEvent::ToolTip, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    static QStringList menuEntries(EditorWindow& editor, int line)
    {
        // The caller owns the menu, which is built but never shown. The texts are copied before it
        // is destroyed along with its actions.
        const std::unique_ptr<QMenu> menu = editor.resumeCheckMarks()->contextMenu(pointOnLine(editor, line));
        QStringList entries;
        for (QAction* action : menu->actions())
            entries << action->text();
        return entries;
    }

    // Looked up by object name on each call; findChild() gives null if the status bar has no such
    // button.
    QToolButton* status() const { return window.statusBar()->findChild<QToolButton*>("ResumeCheckStatus"); }

    MainWindow window;
};

TEST_F(ResumeLiveCheckTest, MarksExactlyTheFaultyLines)
{
    // The dated entries of this resume join without a gap and the first starts at the work date,
    // so the parentheses and the blank line are all there is to find.
    EditorWindow& editor = newForm(kFaultyResume);
    waitForCheck(editor);

    EXPECT_EQ(markedLines(editor), (std::set<int>{1, 2}));
    for (const QTextEdit::ExtraSelection& mark : editor.resumeBox()->extraSelections()) {
        // The mark covers the whole line, not just the parentheses. A blank line has no text to
        // underline, so its mark spans the width of the box instead.
        if (mark.cursor.blockNumber() == 1) {
            EXPECT_EQ(mark.format.underlineStyle(), QTextCharFormat::WaveUnderline);
            EXPECT_EQ(mark.format.underlineColor(), QColor(Qt::red));
            EXPECT_EQ(mark.cursor.selectedText(), QStringLiteral("1994.07--2001.03  乙局科员(学习)"));
        } else {
            EXPECT_TRUE(mark.format.property(QTextFormat::FullWidthSelection).toBool()) << "a blank line";
        }
    }
}

TEST_F(ResumeLiveCheckTest, TooltipsHoldTheCheckersWords)
{
    EditorWindow& editor = newForm(kFaultyResume);
    waitForCheck(editor);

    // The messages count lines from 1 and the blocks from 0, so block 1 is 第2行. Two findings on
    // one line share a tooltip, one per row.
    EXPECT_EQ(toolTipOnLine(editor, 1), QStringLiteral("第2行出现英文[左括号]\n第2行出现英文[右括号]"));
    EXPECT_EQ(toolTipOnLine(editor, 2), QStringLiteral("简历第3行出现空行，请核实有无必要！"));
    EXPECT_EQ(toolTipOnLine(editor, 0), QString());
}

TEST_F(ResumeLiveCheckTest, MessagesAboutTheWholeResumeMarkTheirEntries)
{
    EditorWindow& editor = newForm("1990.09--1994.07  甲\r\n说明\r\n1995.01--2001.03  乙\r\n");
    editor.document()->setText("MemGongZuo", "199801");
    waitForCheck(editor);

    EXPECT_EQ(markedLines(editor), (std::set<int>{0, 2}));
    EXPECT_EQ(toolTipOnLine(editor, 0), QStringLiteral("从1994.07到1995.01日期空断"));
    EXPECT_EQ(toolTipOnLine(editor, 2),
              QStringLiteral("参加工作时间在简历中没有体现\n从1994.07到1995.01日期空断"));
}

TEST_F(ResumeLiveCheckTest, TypingTheWorkDateChecksAgain)
{
    EditorWindow& editor = newForm("1990.09--1994.07  甲\r\n1994.07--2001.03  乙\r\n");
    editor.document()->setText("MemGongZuo", "199801");
    waitForCheck(editor);
    ASSERT_EQ(markedLines(editor), (std::set<int>{1}));

    // Writes into the box itself rather than the document, as typing would, so the test also
    // covers the way from the box to the check. July 1994 is the start of the second entry, and
    // that satisfies the check.
    static_cast<QPlainTextEdit*>(editor.control("MemGongZuo"))->setPlainText(QStringLiteral("199407"));
    waitForCheck(editor);
    EXPECT_TRUE(markedLines(editor).empty());
    EXPECT_EQ(status()->text(), QStringLiteral("简历检查通过"));
}

TEST_F(ResumeLiveCheckTest, FixingALineRemovesItsMarkAfterThePause)
{
    EditorWindow& editor = newForm(kFaultyResume);
    waitForCheck(editor);
    ASSERT_EQ(status()->text(), QStringLiteral("简历：3 处问题"));

    // As the user types: the parentheses of line 1 become full-width.
    QTextCursor cursor(editor.resumeBox()->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    // Selects the last four characters, "(学习)", so that insertText() replaces them.
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 4);
    cursor.insertText(QStringLiteral("（学习）"));
    // No event loop has run since the edit, so the check cannot have started and the old marks
    // must still stand.
    EXPECT_EQ(markedLines(editor), (std::set<int>{1, 2})) << "nothing changes before the pause";

    waitForCheck(editor);
    EXPECT_EQ(markedLines(editor), (std::set<int>{2}));
    EXPECT_EQ(status()->text(), QStringLiteral("简历：1 处问题"));

    // Moves to the start of the blank line; deleting the character before it removes the line
    // break and with it the blank line.
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.deletePreviousChar();
    waitForCheck(editor);
    EXPECT_TRUE(markedLines(editor).empty());
    EXPECT_EQ(status()->text(), QStringLiteral("简历检查通过"));
}

TEST_F(ResumeLiveCheckTest, MarksTouchNeitherTheUndoStepsNorTheChangeMarker)
{
    QTemporaryDir folder;
    MemoryForm stored;
    stored.setText("MemXingMing", G("张三"));
    stored.setText("MemGongZuo", "199009");
    stored.setText("MemJianLi", G(kFaultyResume));
    const QString path = folder.filePath(QStringLiteral("form.lrm"));
    // Opening a written file gives a form with no unsaved changes, which the ASSERT below
    // confirms, so any change marker seen later would come from the check.
    writeLrmFiles(stored, path);

    EditorWindow* editor = window.openLrm(path);
    ASSERT_NE(editor, nullptr);
    QTextDocument* document = editor->resumeBox()->document();
    // Taken after loading and before the check, as loading may itself leave undo steps or a
    // modified flag in the text document. The comparison shows what the marks alone add.
    const int undoSteps = document->availableUndoSteps();
    const bool documentModified = document->isModified();
    ASSERT_FALSE(editor->document()->isModified());
    waitForCheck(*editor);

    EXPECT_EQ(markedLines(*editor), (std::set<int>{1, 2}));
    EXPECT_EQ(document->availableUndoSteps(), undoSteps);
    EXPECT_EQ(document->isModified(), documentModified);
    EXPECT_FALSE(editor->document()->isModified());
    EXPECT_FALSE(editor->windowTitle().endsWith(QStringLiteral(" *")));
    EXPECT_EQ(editor->document()->text("MemJianLi"), G(kFaultyResume));
}

TEST_F(ResumeLiveCheckTest, StatusFollowsTheActiveFormAndAClickChecks)
{
    EditorWindow& faulty = newForm(kFaultyResume);
    waitForCheck(faulty);
    EXPECT_TRUE(status()->isVisibleTo(&window));
    EXPECT_EQ(status()->text(), QStringLiteral("简历：3 处问题"));

    EditorWindow& sound = newForm("1990.09--1994.07  甲大学学习\r\n");
    waitForCheck(sound);
    EXPECT_EQ(status()->text(), QStringLiteral("简历检查通过"));

    // subWindowList() gives the windows in creation order by default, so the first one is the
    // faulty form. Its count must appear at once, with no new check to wait for.
    window.mdiArea()->setActiveSubWindow(window.mdiArea()->subWindowList().first());
    ASSERT_EQ(window.activeEditor(), &faulty);
    EXPECT_EQ(status()->text(), QStringLiteral("简历：3 处问题"));

    // A handler only for the test, in place of the report's message box.
    int checks = 0;
    // The usual handler shows a modal box, which would block click() until someone closed it.
    window.setHandler(ActionId::CheckJL, [&] { ++checks; });
    status()->click();
    EXPECT_EQ(checks, 1);

    ScriptedPrompts prompts;
    // Two answers because two forms are closed; each has been edited and never saved.
    prompts.answers = {1, 1}; // "不保存" for both forms
    window.mdiArea()->closeAllSubWindows();
    // Lets the events left over from closing run before the status button is looked at.
    QApplication::processEvents();
    EXPECT_FALSE(status()->isVisibleTo(&window));
}

// A resume not yet written has no finding to show: a new form, or a resume
// emptied again, leaves the status bar and the box silent.
TEST_F(ResumeLiveCheckTest, AnEmptyResumeSaysNothing)
{
    EditorWindow& editor = newForm("");
    // checkNow() runs the check without the pause, so the outcome can be read on the next line
    // without waiting.
    editor.resumeLiveCheck()->checkNow();
    EXPECT_FALSE(editor.resumeLiveCheck()->hasResult());
    // isVisibleTo() tells whether the button itself is hidden, whatever the state of the window
    // around it.
    EXPECT_FALSE(status()->isVisibleTo(&window));

    editor.document()->setText("MemJianLi", G("1990.09--1994.07  甲大学学习(学习)\r\n"));
    editor.resumeLiveCheck()->checkNow();
    EXPECT_TRUE(status()->isVisibleTo(&window));
    EXPECT_FALSE(markedLines(editor).empty());

    // Spaces and a line break count as an empty resume, not as a blank line to complain about, and
    // the marks from the earlier text must go.
    editor.document()->setText("MemJianLi", G("  \r\n"));
    editor.resumeLiveCheck()->checkNow();
    EXPECT_FALSE(status()->isVisibleTo(&window));
    EXPECT_TRUE(markedLines(editor).empty());
}

TEST_F(ResumeLiveCheckTest, RightClickOffersTheFixOfItsFaultAndShowsIt)
{
    EditorWindow& editor = newForm(kFaultyResume);
    waitForCheck(editor);
    // Gives the first entry that starts with the caption, or an empty string if the line offers
    // none. The captions stop before the preview, so one caption serves for any line.
    const auto entryOn = [&](int line, const QString& caption) {
        for (const QString& entry : menuEntries(editor, line))
            if (entry.startsWith(caption))
                return entry;
        return QString();
    };
    const QString punctuation = QStringLiteral("替换英文字符(&E)：");
    const QString blank = QStringLiteral("删除空行(&L)：");

    // The preview shows the text before and after the fix, cut to the surroundings of the change
    // with "…". Comparing as std::string lets GoogleTest print the Chinese text readably on
    // failure.
    EXPECT_EQ(
        entryOn(1, punctuation).toStdString(),
        (punctuation + QStringLiteral("「…03  乙局科员(学习)」→「…03  乙局科员（学习）」")).toStdString());
    EXPECT_EQ(entryOn(1, blank), QString());
    // "↵" stands for a line break: the two breaks around the blank line become one.
    EXPECT_EQ(
        entryOn(2, blank).toStdString(),
        (blank + QStringLiteral("「…局科员(学习)↵↵2001.03-…」→「…局科员(学习)↵2001.03-…」")).toStdString());
    EXPECT_EQ(entryOn(2, punctuation), QString());
    for (const QString& entry : menuEntries(editor, 0))
        EXPECT_FALSE(entry.startsWith(punctuation) || entry.startsWith(blank)) << entry.toStdString();
    EXPECT_FALSE(menuEntries(editor, 0).isEmpty()) << "the box's own entries stay";
}

// A blank line between two entries: "删除空行" removes it and leaves the dated
// line on its own, where 替换简历空格 would join it to the line above.
TEST_F(ResumeLiveCheckTest, BlankLineFixKeepsTheDatedLineAfterIt)
{
    const char* const resume = "1995.07--1998.05  东江市规划局技术员（助理工程师）\r\n"
                               "\r\n"
                               "1998.05--2005.06  东江市规划局科长\r\n";
    EditorWindow& editor = newForm(resume);
    waitForCheck(editor);
    QTextDocument* document = editor.resumeBox()->document();
    // With the stacks empty, the fix is the one step to undo, and nothing may be left to undo
    // afterwards.
    document->clearUndoRedoStacks();

    // The menu must stay alive until the fix has been triggered, since its actions go with it.
    const std::unique_ptr<QMenu> menu = editor.resumeCheckMarks()->contextMenu(pointOnLine(editor, 1));
    QAction* fix = nullptr;
    for (QAction* action : menu->actions()) {
        EXPECT_FALSE(action->text().startsWith(QStringLiteral("替换简历空格")));
        if (action->text().startsWith(QStringLiteral("删除空行")))
            fix = action;
    }
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->text().toStdString(),
              QStringLiteral("删除空行(&L)：「…（助理工程师）↵↵1998.05-…」→「…（助理工程师）↵1998.05-…」")
                  .toStdString());
    fix->trigger();
    EXPECT_EQ(editor.document()->text("MemJianLi"), G("1995.07--1998.05  东江市规划局技术员（助理工程师）\r\n"
                                                      "1998.05--2005.06  东江市规划局科长\r\n"));
    EXPECT_TRUE(editor.document()->isModified());
    editor.resumeBox()->undo();
    EXPECT_EQ(editor.document()->text("MemJianLi"), G(resume)) << "one undo step";
    EXPECT_FALSE(document->isUndoAvailable());
}

TEST_F(ResumeLiveCheckTest, ToggleReachesEveryFormAndIsRemembered)
{
    EditorWindow& first = newForm(kFaultyResume);
    EditorWindow& second = newForm(kFaultyResume);
    // Both forms need marks that the toggle can take away; the last edit was made in the second,
    // so its check is the one awaited.
    waitForCheck(second);
    QAction* toggle = window.action(ActionId::LiveCheckJL);
    ASSERT_TRUE(toggle->isChecked());

    toggle->trigger();
    EXPECT_FALSE(toggle->isChecked());
    // Switching off clears the marks directly, without waiting for another check, in the form
    // behind as well as in the active one.
    for (EditorWindow* editor : {&first, &second}) {
        EXPECT_FALSE(editor->resumeLiveCheck()->isEnabled());
        EXPECT_TRUE(markedLines(*editor).empty());
    }
    EXPECT_FALSE(status()->isVisibleTo(&window));
    EXPECT_FALSE(settings::liveResumeCheck());
    EXPECT_FALSE(newForm(kFaultyResume).resumeLiveCheck()->isEnabled());
    // A second window built from the stored settings stands in for a restart of the program.
    MainWindow restarted;
    installSubsystemCommands(restarted);
    EXPECT_FALSE(restarted.action(ActionId::LiveCheckJL)->isChecked()) << "after a restart";

    // Switching on again must start a check by itself, since the text has not been edited in the
    // meantime.
    toggle->trigger();
    waitForCheck(first);
    EXPECT_EQ(markedLines(first), (std::set<int>{1, 2}));
    EXPECT_TRUE(settings::liveResumeCheck());
}

} // namespace
