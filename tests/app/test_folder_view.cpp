// The folder view (表册) on folders of real forms, on Qt's offscreen platform.

#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_window.h"
#include "app/folder/folder_forms_model.h"
#include "app/folder/folder_sort_model.h"
#include "app/folder/folder_table_view.h"
#include "app/folder/folder_window.h"
#include "app/main/main_window.h"
#include "app/preview/print_preview_window.h"
#include "base/gbk.h"
#include "batch/form_list.h"
#include "document/form_document.h"
#include "scripted_prompts.h"
#include "word/word_document.h"

#include "../batch/batch_fixtures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velmora;

// Works the folder view through a real main window: a test writes forms into a temporary folder,
// opens it, uses the table, the filter or an action, and compares the shown columns, the files on
// disk or the recorded prompts with what it expects. The tests share one fixture, built afresh for
// each, that holds the folder, the scripted answers and the window. Rows fill in after the view
// opens, so a test waits for the reading to end before it looks at them. Answers and paths must be
// queued before the action that asks. PrintTo stands in the global namespace, where GoogleTest
// finds it for QString.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Holds what a test needs to open a folder and read the table back. The helpers that take a view
// are static, so they serve the first view and a reopened one alike.
class FolderView : public testing::Test {
protected:
    // Runs before the test body, so the window has the subsystem commands by the time a test
    // triggers one of its actions.
    void SetUp() override { installSubsystemCommands(window); }

    /// Writes a form named `name` (UTF-8) as `file` in the folder.
    void form(const QString& file, std::string_view name,
              std::vector<std::pair<std::string_view, std::string_view>> changes = {})
    {
        // The name is one more field change beside the caller's, which is why the list is taken by
        // value and may be left out.
        changes.emplace_back("MemXingMing", name);
        writeForm(dir.filePath(file), changes);
    }

    /// Opens the folder and waits until every row is read.
    FolderWindow* open()
    {
        FolderWindow* view = showFolderView(window, dir.path());
        waitUntilRead(view);
        return view;
    }

    static void waitUntilRead(FolderWindow* view)
    {
        // qWaitFor keeps processing events while it polls, so results of the reading can arrive.
        // After ten seconds it gives up, and EXPECT marks the test as failed but lets it run on.
        EXPECT_TRUE(QTest::qWaitFor([view] { return !view->forms()->isReading(); }, 10000));
    }

    /// The texts of one column, top to bottom, as the table shows them.
    static QStringList column(FolderWindow* view, SummaryColumn column)
    {
        QStringList texts;
        // This is the model the table shows, sorted and filtered, so an index into the returned
        // list is a row on screen and not a row of forms().
        const QAbstractItemModel* model = view->table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, int(column)).data().toString();
        return texts;
    }

    static QString agendaFile(const QString& folder)
    {
        QFile file(QDir(folder).filePath(kAgendaOrderFileName));
        // A missing or unreadable order file gives a null string, so a comparison with the
        // expected text fails cleanly.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Members are destroyed in reverse order: the window goes first, while the prompts and the
    // folder still exist, and the folder is deleted from disk last.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    MainWindow window;
};

TEST_F(FolderView, ListsEveryFormWithItsSummaryAndNamesAnUnreadableOne)
{
    ASSERT_TRUE(QFile::copy(exampleForm(), dir.filePath(QStringLiteral("张明远.lrm"))));
    // An empty value in the list blanks the field, here MemNiMian, while the form itself stays
    // readable.
    form(QStringLiteral("b.lrm"), "李四", {{"MemXingBie", "女"}, {"MemNiMian", ""}});
    writeDamagedForm(dir.filePath(QStringLiteral("c.lrm")));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    form(QStringLiteral("sub/d.lrm"), "王五");
    writeForm(dir.filePath(QStringLiteral("not-a-form.txt")));

    window.action(ActionId::FolderOpen1)->trigger(); // cancelled: nothing opens
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 0);
    // The folder dialog takes its result from this list. It was empty at the first trigger, which
    // counted as a cancel.
    prompts.paths << dir.path();
    window.action(ActionId::FolderOpen1)->trigger();
    EXPECT_EQ(prompts.dialogs.last(), QStringLiteral("OpenFolderDialog"));
    ASSERT_EQ(window.mdiArea()->subWindowList().size(), 1);
    auto* view = qobject_cast<FolderWindow*>(window.mdiArea()->currentSubWindow()->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QDir(dir.path()).dirName());
    waitUntilRead(view);
    EXPECT_FALSE(view->findChild<QProgressBar*>(QStringLiteral("ReadProgress"))->isVisible());

    QStringList heads;
    for (int section = 0; section < kSummaryColumnCount; ++section)
        heads << view->table()->model()->headerData(section, Qt::Horizontal).toString();
    EXPECT_EQ(heads.join(u' '),
              QStringLiteral("序号 姓名 性别 出生年月 年龄 民族 籍贯 现任职务 拟任职务 拟免职务 "
                             "简历检查 审核 修改时间 文件"));
    QStringList example;
    // The last two columns, modification time and file, are left out: the time depends on when the
    // copy was made, and both are checked on their own below.
    for (int section = 0; section < kSummaryColumnCount - 2; ++section)
        example << view->table()->model()->index(0, section).data().toString();
    EXPECT_EQ(example.join(u'|'), QStringLiteral("1|张明远|男|1970.05|54|汉族|江苏东江|东江市规划局副局长|"
                                                 "东江市规划局局长|东江市规划局副局长|通过|通过"));
    EXPECT_EQ(column(view, SummaryColumn::File), (QStringList{"张明远.lrm", "b.lrm", "c.lrm"}));
    // The damaged form keeps its row with an empty name, and the reason it could not be read
    // stands in its resume check column.
    EXPECT_EQ(column(view, SummaryColumn::Name), (QStringList{"张明远", "李四", ""}));
    EXPECT_EQ(column(view, SummaryColumn::Sex)[1], QStringLiteral("女"));
    EXPECT_TRUE(column(view, SummaryColumn::ResumeCheck)[2].startsWith(QStringLiteral("无法读取：")));
    EXPECT_EQ(column(view, SummaryColumn::Modified)[1], QFileInfo(dir.filePath(QStringLiteral("b.lrm")))
                                                            .lastModified()
                                                            .toString(QStringLiteral("yyyy-MM-dd HH:mm")));

    // Subfolders on request; the same folder opened again is the same window.
    view->findChild<QCheckBox*>(QStringLiteral("IncludeSubfolders"))->setChecked(true);
    waitUntilRead(view);
    // The form in the subfolder is named by its path relative to the opened folder. The text file
    // appears in neither listing, whatever it contains.
    EXPECT_EQ(column(view, SummaryColumn::File), (QStringList{"张明远.lrm", "b.lrm", "c.lrm", "sub/d.lrm"}));
    EXPECT_EQ(column(view, SummaryColumn::Name)[3], QStringLiteral("王五"));
    // The trailing "/." spells the same folder differently, so comparing the raw path strings
    // would open a second window.
    EXPECT_EQ(showFolderView(window, dir.path() + QStringLiteral("/.")), view);
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 1);
}

TEST_F(FolderView, SortsChineseByPinyinNumbersByValueAndFilters)
{
    // In code-point order 张 < 李 < 王; in pinyin li < wang < zhang.
    form(QStringLiteral("1.lrm"), "张三",
         {{"MemShengYue", "192001"}, {"MemJiSuan", "202501"}, {"MemJiGuan", "浙江杭州"}});
    form(QStringLiteral("2.lrm"), "李四", {{"MemShengYue", "198001"}, {"MemJiSuan", "202501"}});
    form(QStringLiteral("3.lrm"), "王五", {{"MemShengYue", "200001"}, {"MemJiSuan", "202501"}});
    FolderWindow* view = open();
    QTableView* table = view->table();

    table->sortByColumn(int(SummaryColumn::Name), Qt::AscendingOrder);
    EXPECT_EQ(column(view, SummaryColumn::Name), (QStringList{"李四", "王五", "张三"}));
    EXPECT_FALSE(view->table()->dragAllowed()); // not in agenda order
    table->sortByColumn(int(SummaryColumn::Age), Qt::AscendingOrder);
    // The ages run from MemShengYue to the fixed MemJiSuan, not to today: 2000.01 to 2025.01 is
    // 25, 1980.01 gives 45 and 1920.01 gives 105. Sorted as text, 105 would come first.
    EXPECT_EQ(column(view, SummaryColumn::Age), (QStringList{"25", "45", "105"}));
    table->sortByColumn(int(SummaryColumn::Number), Qt::DescendingOrder);
    EXPECT_EQ(column(view, SummaryColumn::Number), (QStringList{"3", "2", "1"}));
    // Ascending by number is the agenda order, the state in which rows may be dragged again.
    table->sortByColumn(int(SummaryColumn::Number), Qt::AscendingOrder);
    EXPECT_TRUE(view->table()->dragAllowed());

    auto* filter = view->findChild<QLineEdit*>(QStringLiteral("FolderFilter"));
    auto* count = view->findChild<QLabel*>(QStringLiteral("FormCount"));
    EXPECT_EQ(count->text(), QStringLiteral("3 份"));
    filter->setText(QStringLiteral("杭州")); // only in 籍贯
    EXPECT_EQ(column(view, SummaryColumn::Name), QStringList{"张三"});
    // With a filter set the label shows the matching forms before the total; without one it shows
    // the total alone.
    EXPECT_EQ(count->text(), QStringLiteral("1 / 3 份"));
    filter->setText(QStringLiteral("3.LRM")); // the file, letter case ignored
    EXPECT_EQ(column(view, SummaryColumn::Name), QStringList{"王五"});
    filter->setText(QStringLiteral("没有这个人"));
    EXPECT_EQ(table->model()->rowCount(), 0);
    filter->clear();
    EXPECT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(count->text(), QStringLiteral("3 份"));
}

// 曾 is zēng as a surname: after 杜 (dù), not between 曹 and 杜 as céng.
TEST_F(FolderView, SortsSurnamesByTheirReadingAsSurnames)
{
    form(QStringLiteral("1.lrm"), "曾巩");
    form(QStringLiteral("2.lrm"), "杜甫");
    form(QStringLiteral("3.lrm"), "曹操");
    form(QStringLiteral("4.lrm"), "张三");
    FolderWindow* view = open();
    view->table()->sortByColumn(int(SummaryColumn::Name), Qt::AscendingOrder);
    // As zeng, 曾 still comes before 张, zhang, because e sorts before h. Read as ceng it would
    // stand second.
    EXPECT_EQ(column(view, SummaryColumn::Name), (QStringList{"曹操", "杜甫", "曾巩", "张三"}));
}

// A filtered view starts at its first row, however far down the table was.
TEST_F(FolderView, AFilteredViewStartsAtItsFirstRow)
{
    // Odd numbers carry 副县长 and even ones 科员, so the filter below keeps exactly 30 of the 60
    // forms.
    for (int i = 0; i < 60; ++i)
        form(QStringLiteral("%1.lrm").arg(i, 2, 10, QChar(u'0')), i % 2 ? "副县长" : "科员",
             {{"MemXianRen", i % 2 ? "副县长" : "科员"}});
    // The window is small and really shown, so that the table is laid out with far more rows than
    // fit. Otherwise there would be no scroll position for the filter to reset.
    window.resize(900, 500);
    window.show();
    FolderWindow* view = open();
    view->table()->scrollToBottom();
    view->findChild<QLineEdit*>(QStringLiteral("FolderFilter"))->setText(QStringLiteral("副县长"));
    EXPECT_EQ(view->table()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->table()->rowAt(0), 0);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("FormCount"))->text(), QStringLiteral("30 / 60 份"));
}

// Dragging while sorted otherwise says where the order is set, and offers it.
TEST_F(FolderView, DraggingWhileSortedByNameOffersTheAgendaOrder)
{
    form(QStringLiteral("1.lrm"), "张三");
    form(QStringLiteral("2.lrm"), "李四");
    FolderWindow* view = open();
    view->table()->sortByColumn(int(SummaryColumn::Name), Qt::AscendingOrder);
    // Answer 1 declines the offer and leaves the sort by name alone; answer 0, given further down,
    // accepts it and restores the agenda order.
    prompts.answers = {1};
    // The signal is emitted by hand, so this covers what the window does about a refused drag, not
    // how the table comes to refuse it.
    emit view->table()->dragRefused();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].contains(QStringLiteral("表册顺序")));
    EXPECT_FALSE(view->sortModel()->showsAgendaOrder());
    prompts.answers = {0};
    emit view->table()->dragRefused();
    EXPECT_TRUE(view->sortModel()->showsAgendaOrder());
    EXPECT_TRUE(view->table()->dragAllowed());
    EXPECT_EQ(column(view, SummaryColumn::Name), (QStringList{"张三", "李四"}));
}

// Enter on several selected rows opens each; above twenty it asks first.
TEST_F(FolderView, EnterOnSelectedRowsOpensEveryOne)
{
    // One form over the limit, so that selecting all of them is the smallest selection that makes
    // the view ask.
    for (int i = 0; i < FolderWindow::kManyForms + 1; ++i)
        form(QStringLiteral("%1.lrm").arg(i, 2, 10, QChar(u'0')), "甲");
    FolderWindow* view = open();
    QTableView* table = view->table();
    // The range covers column 0 of rows 0 to 2, and the Rows flag widens it to whole rows. Three
    // forms are under the limit, so they open without a question.
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 0), table->model()->index(2, 0)),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(window.editorWindows().size(), 3);
    EXPECT_TRUE(prompts.questions.isEmpty());

    // The editors just opened have taken over as active subwindow, so the folder view is brought
    // back first. Its parent widget is the QMdiSubWindow that wraps it.
    window.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    table->selectAll();
    prompts.answers = {1}; // 取消
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].startsWith(QStringLiteral("要打开选中的 21 份任免表吗？")));
    // Still the three editors from before: declining opens none of the 21 forms, not even the
    // first ones.
    EXPECT_EQ(window.editorWindows().size(), 3);
}

TEST_F(FolderView, DraggingRowsWritesTheAgendaOrderThatReopeningKeeps)
{
    // Each form's name is its file name.
    for (const char* file : {"a.lrm", "b.lrm", "c.lrm", "d.lrm"})
        form(QString::fromLatin1(file), file);
    window.show(); // drops reach shown widgets only
    FolderWindow* view = open();
    QTableView* table = view->table();

    // c and d dropped on the upper half of a's row: before a.
    const std::unique_ptr<QMimeData> dragged(
        table->model()->mimeData({table->model()->index(2, 0), table->model()->index(3, 1)}));
    const QRect first = table->visualRect(table->model()->index(0, 1));
    // The events are built and sent by hand, because a real QDrag would run its own loop and wait
    // for the mouse. They go to the viewport, where an item view receives its drops.
    QDropEvent drop(QPointF(first.center().x(), first.top() + 2), Qt::MoveAction, dragged.get(),
                    Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(drop.position().toPoint(), Qt::MoveAction, dragged.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &enter); // a widget takes drops only after their drag entered
    ASSERT_TRUE(enter.isAccepted());
    QApplication::sendEvent(table->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(column(view, SummaryColumn::File), (QStringList{"c.lrm", "d.lrm", "a.lrm", "b.lrm"}));
    // The numbers belong to the positions and not to the forms, so they still read 1 to 4 after
    // the drop.
    EXPECT_EQ(column(view, SummaryColumn::Number), (QStringList{"1", "2", "3", "4"}));
    // The drop writes the order file at once, one file name a line, with no separate save.
    EXPECT_EQ(agendaFile(dir.path()), QStringLiteral("c.lrm\nd.lrm\na.lrm\nb.lrm\n"));

    // b before d, that is after c; a dropped on itself stays.
    view->forms()->moveForms({QStringLiteral("b.lrm")}, QStringLiteral("d.lrm"));
    view->forms()->moveForms({QStringLiteral("a.lrm")}, QStringLiteral("a.lrm"));
    // From c, d, a, b the first move gives c, b, d, a, and the second changes nothing.
    EXPECT_EQ(column(view, SummaryColumn::File), (QStringList{"c.lrm", "b.lrm", "d.lrm", "a.lrm"}));

    window.mdiArea()->closeAllSubWindows();
    // Closed subwindows are deleted by posted events, and no event loop runs here to deliver them.
    // Sending them now makes sure the old view is gone before the folder is opened again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FolderWindow* reopened = open();
    ASSERT_NE(reopened, view);
    EXPECT_EQ(column(reopened, SummaryColumn::File), (QStringList{"c.lrm", "b.lrm", "d.lrm", "a.lrm"}));
    // The batch side lists the folder in the same order as the table, since both follow the order
    // file.
    EXPECT_EQ(listFolderForms(dir.path()), (QStringList{"c.lrm", "b.lrm", "d.lrm", "a.lrm"}));
}

TEST_F(FolderView, FollowsFormsAddedSavedRenamedAndRemoved)
{
    form(QStringLiteral("a.lrm"), "甲");
    form(QStringLiteral("b.lrm"), "乙");
    FolderWindow* view = open();
    const auto names = [view] { return column(view, SummaryColumn::Name); };

    form(QStringLiteral("c.lrm"), "丙");
    // Nobody asks the view to refresh: it has to notice the new file by itself, and the condition
    // is polled for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return names() == QStringList{"甲", "乙", "丙"};
        },
        5000))
        << names().join(u',').toStdString();
    // Writing over an existing file must update its row in place, so 甲改 stays first.
    form(QStringLiteral("a.lrm"), "甲改");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return names() == QStringList{"甲改", "乙", "丙"};
        },
        5000))
        << names().join(u',').toStdString();
    // Under its new name the form belongs after c.lrm, so it moves from the middle to the last row
    // and takes its name 乙 along.
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("b.lrm")), dir.filePath(QStringLiteral("d.lrm"))));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return column(view, SummaryColumn::File) == QStringList{"a.lrm", "c.lrm", "d.lrm"};
        },
        5000));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("c.lrm"))));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return names() == QStringList{"甲改", "乙"};
        },
        5000))
        << names().join(u',').toStdString();

    // An agenda order written by another program reorders the rows.
    writeAgendaOrder(dir.path(), {QStringLiteral("d.lrm"), QStringLiteral("a.lrm")});
    // Since the rename d.lrm holds 乙, and a.lrm holds 甲改, so the order d, a reads 乙, 甲改.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return names() == QStringList{"乙", "甲改"};
        },
        5000))
        << names().join(u',').toStdString();
}

TEST_F(FolderView, AFolderThatGoesAwayEmptiesAndCountsItsFormsAfreshWhenMadeAgain)
{
    QDir(dir.path()).mkdir(QStringLiteral("forms"));
    form(QStringLiteral("forms/a.lrm"), "甲");
    form(QStringLiteral("forms/b.lrm"), "乙");
    FolderWindow* view = showFolderView(window, dir.filePath(QStringLiteral("forms")));
    waitUntilRead(view);
    FolderFormsModel* forms = view->forms();
    ASSERT_EQ(forms->readCount(), 2);

    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("forms"))).removeRecursively());
    EXPECT_TRUE(QTest::qWaitFor([&] { return forms->rowCount() == 0; }, 5000));
    // The count must drop with the rows. If it kept the 2, the same two forms read again would
    // bring it to 4 at the end of the test.
    EXPECT_EQ(forms->readCount(), 0);
    // The window is never shown in this test, so isVisibleTo is used: it tells whether the bar
    // would show if the view did.
    EXPECT_FALSE(view->findChild<QProgressBar*>(QStringLiteral("ReadProgress"))->isVisibleTo(view));

    QDir(dir.path()).mkdir(QStringLiteral("forms"));
    form(QStringLiteral("forms/a.lrm"), "甲");
    form(QStringLiteral("forms/b.lrm"), "乙");
    // The folder made again is a new directory, so the test asks for the reading itself and does
    // not rely on the change being noticed.
    forms->refresh();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return column(view, SummaryColumn::Name) == QStringList{"甲", "乙"};
        },
        5000));
    EXPECT_EQ(forms->readCount(), 2);
}

TEST_F(FolderView, ReorderingWithoutSubfoldersKeepsTheirFormsInTheAgendaOrder)
{
    form(QStringLiteral("a.lrm"), "甲");
    form(QStringLiteral("b.lrm"), "乙");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    form(QStringLiteral("sub/c.lrm"), "丙");
    writeAgendaOrder(dir.path(),
                     {QStringLiteral("sub/c.lrm"), QStringLiteral("a.lrm"), QStringLiteral("b.lrm")});
    FolderWindow* view = open();
    EXPECT_EQ(column(view, SummaryColumn::File), (QStringList{"a.lrm", "b.lrm"}));
    view->forms()->moveForms({QStringLiteral("b.lrm")}, QStringLiteral("a.lrm"));
    // sub/c.lrm headed the old order but has no row while subfolders are off. Rewriting the file
    // puts it behind the shown forms instead of dropping it.
    EXPECT_EQ(agendaFile(dir.path()), QStringLiteral("b.lrm\na.lrm\nsub/c.lrm\n"));
    view->findChild<QCheckBox*>(QStringLiteral("IncludeSubfolders"))->setChecked(true);
    waitUntilRead(view);
    EXPECT_EQ(column(view, SummaryColumn::File), (QStringList{"b.lrm", "a.lrm", "sub/c.lrm"}));
}

TEST_F(FolderView, ManyFormsComingInAtOnceStandInAgendaOrderAmongTheOthers)
{
    form(QStringLiteral("a.lrm"), "甲");
    form(QStringLiteral("b.lrm"), "乙");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // This list serves both as the order file and as the expected column: a, the 80 forms of the
    // subfolder, then b. It counts sub/2 before sub/10, which an order by text would turn round.
    QStringList expected{"a.lrm"};
    for (int i = 1; i <= 80; ++i) {
        form(QStringLiteral("sub/%1.lrm").arg(i), "丙");
        expected << QStringLiteral("sub/%1.lrm").arg(i);
    }
    expected << QStringLiteral("b.lrm");
    writeAgendaOrder(dir.path(), expected);
    FolderWindow* view = open();
    // a and b are already in the table, so the 80 new forms have to go in between them and not at
    // the end.
    view->findChild<QCheckBox*>(QStringLiteral("IncludeSubfolders"))->setChecked(true);
    waitUntilRead(view);
    EXPECT_EQ(column(view, SummaryColumn::File), expected);
    // Row 81 follows a and the 80 forms. Checking its name too shows that b's summary moved along
    // with its file.
    EXPECT_EQ(column(view, SummaryColumn::Name)[81], QStringLiteral("乙"));
}

TEST_F(FolderView, ActivatingARowOpensTheFormOrActivatesItsWindow)
{
    form(QStringLiteral("a.lrm"), "甲");
    FolderWindow* view = open();
    view->table()->setCurrentIndex(view->table()->model()->index(0, 1));
    QTest::keyClick(view->table(), Qt::Key_Return);
    ASSERT_EQ(window.editorWindows().size(), 1);
    EditorWindow* editor = window.activeEditor();
    // The document keeps its text in GBK, so it is converted before the comparison with a UTF-8
    // literal.
    EXPECT_EQ(gbk::toUtf8(editor->document()->text("MemXingMing")), "甲");

    // The editor is active now. Going back to the folder view first makes the last check mean
    // something: opening the form again has to activate the same editor.
    window.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    view->openForm(0);
    EXPECT_EQ(window.editorWindows().size(), 1);
    EXPECT_EQ(window.activeEditor(), editor);
}

TEST_F(FolderView, ChecksTheChosenFormsInOneReport)
{
    ASSERT_TRUE(QFile::copy(exampleForm(), dir.filePath(QStringLiteral("a.lrm"))));
    // The end date 1995.1 has a one-digit month where the start date has two, and the report has
    // to name the date format.
    form(QStringLiteral("b.lrm"), "李四", {{"MemJianLi", "1990.01--1995.1 某单位科员"}});
    writeDamagedForm(dir.filePath(QStringLiteral("c.lrm")));
    FolderWindow* view = open();
    // Nothing is selected, so the action takes all the rows in the table.
    view->findChild<QAction*>(QStringLiteral("FolderCheckJL"))->trigger();
    ASSERT_EQ(prompts.reports, QStringList{"检查结果"});
    // The count first, then the faulty forms, the passing ones last; the
    // shorter text leaves those out.
    const QStringList lines = prompts.messages[0].split(u'\n');
    // A form that cannot be read counts as one with a problem, which makes 2 of 3 together with
    // b.lrm.
    EXPECT_EQ(lines[0], QStringLiteral("3 份中 2 份有问题"));
    EXPECT_EQ(lines[1], QStringLiteral("【李四（b.lrm）】"));
    EXPECT_TRUE(prompts.messages[0].contains(QStringLiteral("日期格式不合规范")));
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("【c.lrm】无法读取：")));
    EXPECT_EQ(lines.last(), QStringLiteral("【张明远（a.lrm）】通过"));
    // Only the last line belongs to a form that passed, so the short text is the full one without
    // it.
    EXPECT_EQ(prompts.shortReports[0], lines.mid(0, lines.size() - 1).join(u'\n'));

    // Only the selected row; the main window's 检查简历 too.
    view->table()->selectRow(1);
    window.action(ActionId::CheckJL)->trigger();
    EXPECT_TRUE(prompts.messages[1].startsWith(QStringLiteral("1 份中 1 份有问题\n【李四（b.lrm）】\n")));
    EXPECT_TRUE(prompts.shortReports[1].isEmpty()); // nothing to leave out
    EXPECT_FALSE(prompts.messages[1].contains(QStringLiteral("张明远")));

    // With no row left by the filter, nothing to check.
    view->findChild<QLineEdit*>(QStringLiteral("FolderFilter"))->setText(QStringLiteral("没有这个人"));
    window.action(ActionId::CheckJL)->trigger();
    // Still the two reports from before: the third trigger adds none, not even an empty one.
    EXPECT_EQ(prompts.messages.size(), 2);
}

TEST_F(FolderView, ReviewsTheChosenFormsInOneReportAndTheRosterCanIncludeIt)
{
    ASSERT_TRUE(QFile::copy(exampleForm(), dir.filePath(QStringLiteral("a.lrm"))));
    // The form keeps its birth month 1970.05, so joining in 1985.06 makes 15 full years, under the
    // 18 that the review asks for.
    form(QStringLiteral("b.lrm"), "李四", {{"MemRuDang", "198506"}});
    FolderWindow* view = open();
    EXPECT_EQ(column(view, SummaryColumn::Review), (QStringList{"通过", "1 处错误，0 处提醒"}));

    view->findChild<QAction*>(QStringLiteral("FolderReview"))->trigger();
    ASSERT_EQ(prompts.reports, QStringList{"审核结果"});
    EXPECT_EQ(prompts.messages[0].split(u'\n'),
              (QStringList{"【张明远（a.lrm）】审核通过", "【李四（b.lrm）】审核：1 处错误，0 处提醒",
                           "错误：入党时间1985.06时只有15岁（出生年月1970.05），不满18岁，请核对"}));

    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("roster.csv"));
    prompts.paths << path;
    // The box is ticked before the roster is written, since it decides whether the review column
    // is included.
    view->findChild<QCheckBox*>(QStringLiteral("RosterWithReview"))->setChecked(true);
    view->findChild<QAction*>(QStringLiteral("FolderRoster"))->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList rows =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 5);
    // The second line holds the column heads, with the review as the last one. The fifth line is
    // b.lrm; its formula contains quotes, so CSV encloses the field in quotes and doubles those
    // inside.
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral(",审核")));
    // A text that starts with a digit goes out as a formula of text.
    EXPECT_TRUE(rows[4].endsWith(QStringLiteral(",\"=\"\"1 处错误，0 处提醒\"\"\"")))
        << rows[4].toStdString();
}

TEST_F(FolderView, ExportWritesADocumentPerFormWithSuffixesWhereNamesCollide)
{
    form(QStringLiteral("a.lrm"), "张三");
    form(QStringLiteral("b.lrm"), "张三");
    form(QStringLiteral("c.lrm"), "李四");
    writeDamagedForm(dir.filePath(QStringLiteral("d.lrm")));
    QTemporaryDir out;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // A file with the name that the export would give to 李四 is there beforehand, four bytes long
    // so that any overwriting shows in its size.
    QFile kept(QDir(out.path()).filePath(today + QStringLiteral("李四.docx")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
    kept.close();

    FolderWindow* view = open();
    prompts.paths << out.path();
    view->findChild<QAction*>(QStringLiteral("FolderExportToWord"))->trigger();
    EXPECT_EQ(prompts.dialogs.last(), QStringLiteral("ExportFolderDialog"));
    const QDir target(out.path());
    // A Word cell's text ends with the cell mark, \r\a, so the mark is part of the expected
    // string.
    EXPECT_EQ(WordDocument::open(target.filePath(today + QStringLiteral("张三.docx"))).cell(1, 1, 2).text(),
              QStringLiteral("张三\r\a"));
    // The two 张三 forms collide with each other, whereas 李四 collides with a file already on disk.
    // Both cases get the same suffix.
    EXPECT_TRUE(target.exists(today + QStringLiteral("张三 (2).docx")));
    EXPECT_EQ(
        WordDocument::open(target.filePath(today + QStringLiteral("李四 (2).docx"))).cell(1, 1, 2).text(),
        QStringLiteral("李四\r\a"));
    EXPECT_EQ(QFileInfo(kept).size(), 4); // a file already there is never replaced
    // Two documents for 张三, the kept file and the new one for 李四 make four. The damaged form
    // leaves no file behind.
    EXPECT_EQ(target.entryList(QDir::Files).size(), 4);
    ASSERT_EQ(prompts.reports, QStringList{"导出Word"});
    EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("已导出 3 份文档到 ")));
    EXPECT_TRUE(prompts.messages[0].contains(QStringLiteral("未能导出：\nd.lrm：第 2 项缺失")));
}

TEST_F(FolderView, PrintsTheChosenFormsTwoPagesEachInTheOrderOfTheTable)
{
    form(QStringLiteral("a.lrm"), "钱二");
    form(QStringLiteral("b.lrm"), "赵一");
    writeDamagedForm(dir.filePath(QStringLiteral("c.lrm")));
    FolderWindow* view = open();
    const auto preview = [this] {
        return qobject_cast<PrintPreviewWindow*>(window.mdiArea()->currentSubWindow()->widget());
    };

    view->findChild<QAction*>(QStringLiteral("FolderPrint"))->trigger();
    ASSERT_NE(preview(), nullptr);
    // Two readable forms of two pages each; the damaged one adds no page and is named in the
    // report instead.
    EXPECT_EQ(preview()->pageCount(), 4);
    // 显示书签: one entry a form, each jumping to the form's first page.
    auto* list = preview()->findChild<QListWidget*>(QStringLiteral("Bookmarks"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("钱二"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("赵一"));
    // Pages count from 0, so 3 is the last one. Starting there makes both bookmark jumps below
    // change the page: form 0 begins at page 0, form 1 at page 2.
    preview()->showPage(3);
    for (const auto& [row, page] : {std::pair{0, 0}, std::pair{1, 2}}) {
        emit list->itemActivated(list->item(row));
        EXPECT_EQ(preview()->currentPage(), page) << list->item(row)->text().toStdString();
    }
    ASSERT_TRUE(preview()->findText(QStringLiteral("赵一")));
    EXPECT_EQ(preview()->currentPage(), 2);
    ASSERT_EQ(prompts.reports, QStringList{"打印"});
    EXPECT_TRUE(prompts.messages[0].contains(QStringLiteral("以下表未能打印：\nc.lrm：第 2 项缺失")));

    // The main window's 打印 prints the chosen forms of the active folder view.
    window.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    // Descending by file gives c, b, a. With c unreadable, b takes pages 0 and 1, so 钱二 from a.lrm
    // is expected on page 2.
    view->table()->sortByColumn(int(SummaryColumn::File), Qt::DescendingOrder);
    window.action(ActionId::PrintAction)->trigger();
    EXPECT_EQ(preview()->pageCount(), 4);
    ASSERT_TRUE(preview()->findText(QStringLiteral("钱二")));
    EXPECT_EQ(preview()->currentPage(), 2);
}

TEST_F(FolderView, WritesTheRosterOfTheChosenRowsInTableOrder)
{
    form(QStringLiteral("a.lrm"), "钱二");
    form(QStringLiteral("b.lrm"), "赵一");
    form(QStringLiteral("c.lrm"), "孙三");
    FolderWindow* view = open();
    // The table now reads c, a, b, so table order differs from file name order and the roster
    // shows which one it follows.
    view->forms()->moveForms({QStringLiteral("c.lrm")}, QStringLiteral("a.lrm"));
    // Row 0 is c.lrm. The next call adds row 2, b.lrm, without clearing it, because its flags hold
    // Select but not Clear.
    view->table()->selectRow(0);
    view->table()->selectionModel()->select(view->table()->model()->index(2, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("roster.csv"));
    prompts.paths << path;
    view->findChild<QAction*>(QStringLiteral("FolderRoster"))->trigger();
    EXPECT_EQ(prompts.dialogs.last(), QStringLiteral("SaveRosterDialog"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList rows =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(rows.size(), 2);
    EXPECT_TRUE(rows[rows.size() - 2].startsWith(QStringLiteral("1,孙三,")))
        << rows.join(u'\n').toStdString();
    // The roster numbers its own lines: 赵一 stands in table row 3 but gets 2, as 钱二 between them
    // was not selected.
    EXPECT_TRUE(rows.last().startsWith(QStringLiteral("2,赵一,")));
    // A roster written without trouble raises no message box.
    EXPECT_TRUE(prompts.messages.isEmpty());
    // It says where it wrote, in the status bar.
    auto* notice = window.statusBar()->findChild<QLabel*>(QStringLiteral("WrittenText"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("已导出花名册：") + path);
    EXPECT_NE(window.statusBar()->findChild<QToolButton*>(QStringLiteral("OpenWrittenFolder")), nullptr);
}

} // namespace
