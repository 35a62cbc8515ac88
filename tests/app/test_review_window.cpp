// 审核全表 in the window: the live marks after a pause, the status bar, the
// report that leads to the field, and the rules switched off, in the main
// window on Qt's offscreen platform.

#include "../base/gbk_literal.h"
#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_window.h"
#include "app/editor/review_report.h"
#include "app/main/main_window.h"
#include "app/prompts/program_settings.h"
#include "document/field_table.h"
#include "document/form_document.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "resume/resume_live_check.h"
#include "review/review_live_check.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

using namespace velmora;

namespace {

// Review tests begin from a form that passes, change a few fields, wait for the review that
// follows the pause, and read the result from the boxes, the status button or the report.
class ReviewWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The rules switched off are a stored setting, so a choice left by an earlier test could
        // hide the findings expected here. It is cleared before the window is set up, and again
        // afterwards for whatever runs next.
        settings::setDisabledReviewRules({});
        installSubsystemCommands(window);
        window.show();
    }
    void TearDown() override
    {
        settings::setDisabledReviewRules({});
        settings::setLiveResumeCheck(true);
    }

    // The example form in a new window, its first review done.
    EditorWindow& exampleForm()
    {
        // The example is read into a plain form and its text fields are copied one by one, so the
        // editor works on a new document rather than on the opened file.
        MemoryForm example;
        loadLrmTexts(example, QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm"));
        EditorWindow* editor = window.newDocument();
        for (const FieldSpec& field : textFields())
            editor->document()->setText(field.control, example.text(field.control));
        // With the first review out of the way, the next one a test waits for is the one its own
        // edits caused.
        waitForReview(*editor);
        return *editor;
    }

    static void waitForReview(EditorWindow& editor)
    {
        // Signals sent before the spy exists are missed, so call this right after the edit.
        QSignalSpy checked(editor.reviewLiveCheck(), &review::ReviewLiveCheck::checked);
        ASSERT_TRUE(checked.wait(5000));
    }

    static bool framedRed(EditorWindow& editor, std::string_view control)
    {
        // The frame's colour is read from the WindowText role of the box's own palette, and must
        // be exactly Qt::red.
        return editor.control(control)->palette().color(QPalette::WindowText) == QColor(Qt::red);
    }

    QToolButton* status() const { return window.statusBar()->findChild<QToolButton*>("ReviewStatus"); }

    MainWindow window;
};

TEST_F(ReviewWindowTest, MarksTheFieldsAfterAPauseAndCountsInTheStatusBar)
{
    EditorWindow& editor = exampleForm();
    EXPECT_TRUE(status()->isVisible());
    EXPECT_EQ(status()->text(), QStringLiteral("审核通过"));
    EXPECT_FALSE(framedRed(editor, "MemRuDang"));

    // With a birth date of 1970.05, June 1985 gives an age of 15, below the 18 the rule asks for.
    // That is one error naming two fields, both of them framed; the emptied field adds one
    // reminder. So three boxes turn red while the status bar counts two findings.
    editor.document()->setText("MemRuDang", "198506");
    editor.document()->setText("MemJianKang", "");
    EXPECT_FALSE(framedRed(editor, "MemRuDang")) << "nothing is reviewed in a keystroke's time";
    waitForReview(editor);
    EXPECT_TRUE(framedRed(editor, "MemRuDang"));
    EXPECT_TRUE(framedRed(editor, "MemShengYue")) << "each field the finding names";
    EXPECT_TRUE(framedRed(editor, "MemJianKang"));
    EXPECT_FALSE(framedRed(editor, "MemXingMing"));
    EXPECT_EQ(editor.control("MemRuDang")->toolTip(),
              QStringLiteral("错误：入党时间1985.06时只有15岁（出生年月1970.05），不满18岁，请核对"));
    EXPECT_EQ(status()->text(), QStringLiteral("审核：1 处错误，1 处提醒"));

    // June 1992 gives an age of 22, so the finding goes, and its frame and tooltip must go with
    // it.
    editor.document()->setText("MemRuDang", "199206");
    waitForReview(editor);
    EXPECT_FALSE(framedRed(editor, "MemRuDang"));
    EXPECT_EQ(editor.control("MemRuDang")->toolTip(), QString());
}

// Counts the palette and tooltip changes a widget is told of.
class LookChanges : public QObject {
public:
    // As an event filter it sees the widget's events before the widget does, so it notices
    // restyling even when the look ends up the same.
    explicit LookChanges(QWidget* box) { box->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ToolTipChange)
            ++count;
        // False passes the event on, so watching does not alter how the box behaves.
        return false;
    }
};

TEST_F(ReviewWindowTest, LeavesBoxesNoFindingNamesAsTheyAre)
{
    EditorWindow& editor = exampleForm();
    // Installed after exampleForm() has waited for the first review, so the counts cover just the
    // edits below.
    LookChanges never(editor.control("MemXingMing"));
    LookChanges marked(editor.control("MemRuDang"));
    editor.document()->setText("MemRuDang", "198506");
    waitForReview(editor);
    ASSERT_TRUE(framedRed(editor, "MemRuDang"));
    EXPECT_EQ(never.count, 0) << "a box never marked is not restyled";
    EXPECT_GT(marked.count, 0);

    // Remembers the count after marking, so that the restyling that takes the mark back can be
    // told apart from it.
    const int markings = marked.count;
    editor.document()->setText("MemRuDang", "199206");
    waitForReview(editor);
    EXPECT_FALSE(framedRed(editor, "MemRuDang"));
    EXPECT_GT(marked.count, markings) << "a mark taken back restores the box";
    EXPECT_EQ(never.count, 0);
}

TEST_F(ReviewWindowTest, UnderlinesTheResumeLinesAFindingNames)
{
    EditorWindow& editor = exampleForm();
    editor.document()->setText("MemJianLi", G("1988.09--1992.07  东江大学城市规划专业学习\r\n"
                                              "1992.05--2015.04  东江市规划设计院技术员\r\n"
                                              "2015.04--         东江市规划局副局长\r\n"));
    // Both checks draw in the same extra selections, so the other one is switched off before the
    // marks are read.
    editor.resumeLiveCheck()->setEnabled(false); // the review's marks alone
    waitForReview(editor);
    std::set<int> lines;
    for (const QTextEdit::ExtraSelection& mark : editor.resumeBox()->extraSelections()) {
        lines.insert(mark.cursor.blockNumber());
        EXPECT_EQ(mark.format.underlineStyle(), QTextCharFormat::WaveUnderline);
    }
    EXPECT_EQ(lines, (std::set<int>{0, 1}));
    EXPECT_EQ(
        editor.reviewLiveCheck()->messagesOnResumeLine(1),
        QStringList{"错误：简历第2行的经历从1992.05开始，早于上一段经历的结束1992.07，请核对两段经历的日期"});
}

TEST_F(ReviewWindowTest, TheLiveResumeSwitchTurnsItOff)
{
    EditorWindow& editor = exampleForm();
    editor.document()->setText("MemRuDang", "198506");
    waitForReview(editor);
    QAction* live = window.action(ActionId::LiveCheckJL);
    live->trigger(); // off
    ASSERT_FALSE(live->isChecked());
    EXPECT_FALSE(editor.reviewLiveCheck()->isEnabled());
    EXPECT_FALSE(framedRed(editor, "MemRuDang"));
    EXPECT_FALSE(status()->isVisible());
    // The date is still wrong and nothing is edited, so the frame can only return if switching on
    // starts a review itself.
    live->trigger(); // on again
    waitForReview(editor);
    EXPECT_TRUE(framedRed(editor, "MemRuDang"));
}

TEST_F(ReviewWindowTest, ReportListsErrorsFirstAndLeadsToTheField)
{
    EditorWindow& editor = exampleForm();
    editor.document()->setText("MemKaoHe", "");
    editor.document()->setText("MemShengRi3", "197501");
    editor.document()->setText("MemJianLi", G("1988.09--1992.07  东江大学城市规划专业学习\r\n"
                                              "1992.05--2015.04  东江市规划设计院技术员\r\n"
                                              "2015.04--         东江市规划局副局长\r\n"));
    // Triggered straight after the edits, without waiting for the pause, so the report must review
    // the form as it stands now.
    window.action(ActionId::ReviewForm)->trigger();
    auto* report = editor.findChild<ReviewReport*>();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    QStringList lines;
    for (int row = 0; row < report->lines()->count(); ++row)
        lines << report->lines()->item(row)->text();
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    // The overlapping entries are the one error and come first; the two reminders follow.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("错误：简历第2行")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("提醒：年度考核结果")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("提醒：家庭成员3")));

    // The argument is the row in the list. Row 0 is the resume error on the front page, and the
    // cursor goes to block 1, the line its message calls the second.
    report->goToFinding(0);
    EXPECT_EQ(editor.pages()->currentIndex(), 0);
    EXPECT_EQ(editor.resumeBox()->textCursor().blockNumber(), 1) << "the cursor on the line named";
    report->goToFinding(2);
    EXPECT_EQ(editor.pages()->currentIndex(), 1) << "the family is on the back page";
    report->close();
}

TEST_F(ReviewWindowTest, RulesSwitchedOffAreRememberedAndLeaveTheMarks)
{
    EditorWindow& editor = exampleForm();
    editor.document()->setText("MemRuDang", "198506");
    waitForReview(editor);
    ASSERT_TRUE(framedRed(editor, "MemRuDang"));

    // The settings list: untick party-age, keep the rest.
    QTimer::singleShot(0, [] {
        auto* list = QApplication::activeModalWidget()->findChild<QListWidget*>("ReviewRuleList");
        // The rule is found by the identifier stored with the item, not by its visible text.
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toString() == u"party-age")
                list->item(row)->setCheckState(Qt::Unchecked);
        qobject_cast<QDialog*>(QApplication::activeModalWidget())->accept();
    });
    window.action(ActionId::ReviewRules)->trigger();
    EXPECT_EQ(settings::disabledReviewRules(), QStringList{"party-age"});
    // Closing the dialog must take the mark back at once; no review is awaited here.
    EXPECT_FALSE(framedRed(editor, "MemRuDang"));
    EXPECT_EQ(status()->text(), QStringLiteral("审核通过"));
    // The choice must also hold for a form created after it was made, so the same faulty date is
    // tried in a second window.
    EditorWindow& another = exampleForm();
    another.document()->setText("MemRuDang", "198506");
    waitForReview(another);
    EXPECT_FALSE(framedRed(another, "MemRuDang")) << "a form opened later keeps the choice";
}

} // namespace
