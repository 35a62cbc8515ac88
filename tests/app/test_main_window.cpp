/*
 * Drives a whole MainWindow through its actions, menus, keys and events and checks what a user
 * would see, with ScriptedPrompts answering in the user's place. Before each test function init
 * clears the settings and builds a new window, which cleanup destroys, so the tests share just the
 * members prompts and window. A test queues answers, paths or numbers in prompts, triggers an
 * action, and then reads the questions, dialogs and messages that prompts recorded. Closed windows
 * disappear through posted events, so settle has to run between a close and the checks that count
 * windows.
 */
#include "scripted_prompts.h"

#include "app/commands/subsystem_commands.h"
#include "app/editor/editor_page.h"
#include "app/editor/editor_window.h"
#include "app/folder/folder_window.h"
#include "app/main/about_box.h"
#include "app/main/main_window.h"
#include "app/preview/print_preview_window.h"
#include "app/prompts/program_settings.h"
#include "base/error.h"
#include "base/gbk.h"
#include "document/form_document.h"
#include "resume/resume_live_check.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QDate>
#include <QDragEnterEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <memory>

using namespace velmora;

namespace {

// The build must define VELMORA_SOURCE_DIR as a string literal, as it is joined to the path by
// literal concatenation. Tests that save a form do so in a temporary directory, so this example
// stays as it is.
const QString kExampleForm = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

// Turns a menu into a list that one comparison can check for entries, order and separators
// together. A submenu is listed by the object name of its menu action, so RecentFiles needs that
// name on the action as well as on the menu.
QStringList names(const QList<QAction*>& actions)
{
    QStringList result;
    for (QAction* action : actions)
        result << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return result;
}

// Types Chinese text into the widget as an input method would hand it over.
void typeText(QWidget* widget, const QString& text)
{
    // The text travels in the event itself and the key is unknown, so no shortcut or editing key
    // matches. sendEvent returns after the widget has handled it, so the form can be read straight
    // afterwards.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

// The editor windows of a main window when it is first painted, and the
// recent files then.
class EditorsAtFirstPaint : public QObject {
public:
    // Installs itself on the window it watches. Qt drops a filter when the filter object dies, so
    // this object may be destroyed before the window, as happens in startupArgument, where it is
    // declared second.
    explicit EditorsAtFirstPaint(MainWindow& window) : window_(window) { window.installEventFilter(this); }
    // Stays -1 until the first paint, so that a window never painted is told apart from one
    // painted with 0 editor windows.
    int count = -1;
    QStringList recentFiles;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A filter sees the event before the window does, so these are the values going into the
        // first frame. Once count is 0 or more, later paints leave both values alone.
        if (event->type() == QEvent::Paint && count < 0) {
            count = int(window_.editorWindows().size());
            recentFiles = settings::recentFiles();
        }
        // False passes the event on; true would swallow it and leave the window unpainted.
        return false;
    }

private:
    MainWindow& window_;
};

// Closes the windows that were closed and lets the enabling catch up.
void settle()
{
    // processEvents alone does not carry out deferred deletions, so these are sent by hand. They
    // go first, so that whatever the deletions post is then handled by processEvents.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// QtTest runs the private slots that take no argument as tests. A slot ending in _data supplies
// the rows for the test of the same name, and init and cleanup run around each row, so a table of
// 40 rows builds 40 windows.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // This has to come before the window is built, or geometry and recent files left by an
        // earlier test would show up in this one.
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")).clear();
        // The prompts are made before the window and destroyed after it, so that the window has a
        // script to ask for as long as it exists.
        prompts = std::make_unique<ScriptedPrompts>();
        window = std::make_unique<MainWindow>();
        // An action without a handler stays greyed, and triggering a greyed action does nothing.
        // Without this call the subsystem commands in the tests below would silently have no
        // effect.
        installSubsystemCommands(*window);
        window->show();
        settle();
    }
    void cleanup()
    {
        // Destroying the window closes nothing, so nothing asks.
        window.reset();
        prompts.reset();
    }

    // Each row describes one action of the main window, and the tag is the action's object name.
    // The rows must stand in the order in which the actions are children of the window, because
    // the test finds an action by its position.
    void actionTable_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("order");

        // name, category, caption, tooltip (the hint's short part), shortcut,
        // icon, radio group (0 none, -1 checkable alone), checked at start
        int order = 0;
        // The rows number themselves through order++, so FileOpen1 is 0, ZoomIn is 1 and
        // RemovePhoto, the last, is 39. Inserting or moving a row shifts the expected position of
        // the rows after it.
        auto row = [&order](const char* name, const char* category, const char* caption, const char* tip,
                            const char* shortcut, bool icon, int group = 0, bool checked = false) {
            QTest::newRow(name) << QString::fromLatin1(category) << QString::fromUtf8(caption)
                                << QString::fromUtf8(tip) << QString::fromLatin1(shortcut) << icon << group
                                << checked << order++;
        };
        row("FileOpen1", "File", "打开(&O)", "打开", "Ctrl+O", true);
        row("ZoomIn", "View", "放大(&I)", "放大", "", true);
        row("FileClose1", "File", "关闭(&C)", "Close", "Ctrl+F4", false);
        row("FileExit1", "File", "退出(&E)", "Exit", "Ctrl+Q", false);
        row("WindowCascade1", "Window", "级联窗口(&C)", "Cascade", "", true);
        row("WindowTileHorizontal1", "Window", "水平平铺(&H)", "Tile Horizontally", "", true);
        row("WindowTileVertical1", "Window", "垂直平铺(&V)", "Tile Vertically", "", true);
        row("WindowMinimizeAll1", "Window", "最小化窗口(&M)", "Minimize All", "", false);
        row("WindowArrangeAll1", "Window", "重新排列窗口(&A)", "Arrange All", "", false);
        row("HelpAbout1", "Help", "关于...", "显示程序开发信息", "", false);
        row("ZoomOut", "View", "缩小(&O)", "缩小", "", true);
        row("ZoomTo", "View", "缩放至(&Z)…", "缩放至…", "", false);
        row("FirstPage", "Document", "首页(&F)", "首页", "", true);
        row("PreviousPage", "Document", "上一页(&P)", "上一页", "", true);
        row("NextPage", "Document", "下一页(&N)", "下一页", "", true);
        row("LastPage", "Document", "尾页(&L)", "尾页", "", true);
        row("RotateClock", "View", "顺时针旋转", "", "", true);
        row("RotateCounterClock", "View", "逆时针旋转", "", "", true);
        row("GotoPage", "Document", "转到指定页(&G)…", "转到指定页…", "", false);
        row("ActualSizeAction", "View", "实际大小(&A)", "实际大小", "", true, 1, true);
        row("FitPageAction", "View", "适合页面(&P)", "适合页面", "", true, 1);
        row("FitWidthAction", "View", "适合宽度(&W)", "适合宽度", "", true, 1);
        row("ImportFromWord", "Tools", "导入Word(&I)", "从Word格式导入任免表", "", true, 2);
        row("ExportToWord", "Tools", "导出Word(&E)", "导出到Word格式", "", true, 2);
        row("PrinterSetupAction", "File", "打印设置(&U)", "", "", false);
        row("PrintAction", "File", "打印(&P)", "", "", true);
        row("FullScreenAction", "View", "全屏显示", "", "", true, 1);
        row("BookmarkAction", "View", "显示书签(&B)", "在打印预览旁列出其中的任免表", "", true, -1, true);
        row("FileSave1", "File", "保存(&S)", "保存", "Ctrl+S", true);
        row("CheckJL", "Tools", "检查简历(&C)", "检查简历", "F7", true);
        row("ReplaceJL", "Tools", "替换英文字符(&E)", "替换英文字符", "", true);
        row("ReplaceJL2", "Tools", "替换简历空格(&S)", "替换简历空格", "", true);
        row("FileSaveAs1", "File", "另存为(&A)", "另存为", "", true);
        row("FileNew1", "File", "新建(&N)", "新建", "Ctrl+N", true);
        row("LiveCheckJL", "View", "实时检查简历(&L)", "", "", false, -1, true);
        row("FolderOpen1", "File", "打开文件夹(&D)…", "打开文件夹，列出其中的任免表", "", true);
        row("ReviewForm", "Tools", "审核全表(&R)", "审核全表：年龄、日期、学历、经历和家庭成员", "Shift+F7",
            true);
        row("ReviewRules", "Tools", "审核规则(&U)…", "选择审核全表检查的规则", "", false);
        row("ChoosePhoto", "Document", "选择照片(&C)…", "选择照片", "", false);
        row("RemovePhoto", "Document", "删除照片(&D)", "删除照片", "", false);
    }
    void actionTable()
    {
        QFETCH(QString, category);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        QFETCH(QString, shortcut);
        QFETCH(bool, hasIcon);
        QFETCH(int, group);
        QFETCH(bool, checked);
        QFETCH(int, order);

        // The main window's own actions, in the order of the table.
        const QList<QAction*> actions = window->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
        // Only direct children are counted, so an action newly parented to the window changes this
        // number and needs a row. HelpAbout1Item, WindowNext and WindowPrevious have no row and
        // must therefore belong to another object, such as their menu.
        QCOMPARE(actions.size(), 40);
        QAction* action = actions[order];
        QCOMPARE(action->objectName(), QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(action->property("category").toString(), category);
        QCOMPARE(action->text(), caption);
        // An empty hint in the table leaves the tooltip unchecked, because QAction then answers
        // with its caption instead of an empty string.
        if (!toolTip.isEmpty())
            QCOMPARE(action->toolTip(), toolTip);
        // An empty string makes an empty key sequence, so this line also proves that the rows
        // without a shortcut have none.
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        QCOMPARE(!action->icon().isNull(), hasIcon);
        // An icon can be non-null and still have no picture to draw, so the pixmap is fetched as
        // well.
        if (hasIcon)
            QVERIFY(!action->icon().pixmap(16, 16).isNull());
        // The group number decides three things: 0 is neither checkable nor grouped, -1 is
        // checkable on its own, and 1 or 2 is checkable within an action group. BookmarkAction
        // with -1 must thus be checkable while its actionGroup is null.
        QCOMPARE(action->isCheckable(), group != 0);
        QCOMPARE(action->isChecked(), checked);
        QCOMPARE(action->actionGroup() != nullptr, group > 0);
    }

    void radioGroupsMoveTheMark()
    {
        // A handler only for the test: the mark is set before the handler runs.
        QList<QString> ran;
        // These handlers replace the installed import and export commands, so no dialog opens.
        // They hold ran by reference and must not run after this function returns.
        window->setHandler(ActionId::ImportFromWord, [&] { ran << QStringLiteral("import"); });
        window->setHandler(ActionId::ExportToWord, [&] { ran << QStringLiteral("export"); });
        QAction* import = window->action(ActionId::ImportFromWord);
        QAction* exportAction = window->action(ActionId::ExportToWord);
        import->trigger();
        QVERIFY(import->isChecked() && !exportAction->isChecked());
        exportAction->trigger();
        QVERIFY(!import->isChecked() && exportAction->isChecked());
        // Triggering the action that already has the mark keeps the mark, as the group is
        // exclusive, yet runs the handler again. That is why export stands twice in ran.
        exportAction->trigger();
        QVERIFY(exportAction->isChecked());
        QCOMPARE(ran, (QList<QString>{"import", "export", "export"}));
    }

    void menus_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("entries");
        // The tag is the menu's object name, by which menus() finds it. RecentFiles is a submenu
        // and counts as one entry here, whatever it contains.
        QTest::newRow("File1")
            << QStringLiteral("文件(&F)")
            << QStringList{"FileOpen1",          "FolderOpen1", "-",          "FileNew1", "-",
                           "FileSave1",          "FileSaveAs1", "FileClose1", "-",        "PrintAction",
                           "PrinterSetupAction", "RecentFiles", "-",          "FileExit1"};
        QTest::newRow("View1") << QStringLiteral("查看(&V)")
                               << QStringList{"BookmarkAction", "-", "ZoomIn",           "ZoomOut",
                                              "ZoomTo",         "-", "ActualSizeAction", "FitWidthAction",
                                              "FitPageAction",  "-", "LiveCheckJL"};
        QTest::newRow("Document1") << QStringLiteral("文档(&D)")
                                   << QStringList{"FirstPage",  "PreviousPage", "NextPage", "LastPage",
                                                  "-",          "GotoPage",     "-",        "ChoosePhoto",
                                                  "RemovePhoto"};
        // The object name and the title do not go together: Tools is titled 数据交换, while the menu
        // titled 工具 is ResumeTools.
        QTest::newRow("Tools") << QStringLiteral("数据交换(&X)")
                               << QStringList{"ImportFromWord", "ExportToWord"};
        QTest::newRow("ResumeTools") << QStringLiteral("工具(&T)")
                                     << QStringList{"CheckJL", "ReviewForm", "ReviewRules",
                                                    "-",       "ReplaceJL",  "ReplaceJL2"};
        // The list ends in a separator because the open windows are listed after it, and this test
        // has none open.
        QTest::newRow("Window1") << QStringLiteral("窗口(&W)")
                                 << QStringList{
                                        "WindowCascade1",     "WindowTileHorizontal1", "WindowTileVertical1",
                                        "WindowMinimizeAll1", "WindowArrangeAll1",     "-",
                                        "WindowNext",         "WindowPrevious",        "-"};
        // The entry is an action of its own and not HelpAbout1 from the action table, since the
        // two have different captions.
        QTest::newRow("Help1") << QStringLiteral("帮助(&H)") << QStringList{"HelpAbout1Item"};
    }
    void menus()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, entries);
        auto* menu = window->menuBar()->findChild<QMenu*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(menu);
        QCOMPARE(menu->title(), caption);
        QCOMPARE(names(menu->actions()), entries);
    }

    void menusInOrder()
    {
        // menus() looks up each menu by name and would not notice a changed order, so the order in
        // the menu bar is checked here.
        QStringList menuNames;
        for (QAction* action : window->menuBar()->actions())
            menuNames << action->menu()->objectName();
        QCOMPARE(menuNames,
                 (QStringList{"File1", "View1", "Document1", "Tools", "ResumeTools", "Window1", "Help1"}));
    }

    // Every menu, and every entry of a menu, is reached by its Alt letter,
    // none alike in one menu: with two windows and a recent file listed.
    void everyMenuEntryHasItsOwnAccessKey()
    {
        // The file is put into the list directly, since opening it would add a third editor
        // window.
        settings::addRecentFile(kExampleForm);
        window->newDocument();
        window->newDocument();
        // QKeySequence::mnemonic turns the letter after the ampersand into an Alt shortcut: 文件(&F)
        // gives Alt+F, and a caption without an ampersand gives an empty sequence.
        const auto accessKey = [](const QString& text) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            return key.isEmpty() ? QString() : key.toString();
        };
        QStringList menuKeys;
        QList<QMenu*> menus;
        for (QAction* entry : window->menuBar()->actions()) {
            menuKeys << accessKey(entry->text());
            QVERIFY2(!menuKeys.last().isEmpty(), qPrintable(entry->text()));
            menus << entry->menu();
        }
        // A set drops duplicates, so it is as large as the list exactly when no two menus have the
        // same key.
        QCOMPARE(QSet<QString>(menuKeys.begin(), menuKeys.end()).size(), menuKeys.size());
        // Menus still to be checked wait in this list, and submenus join it as they are met. Keys
        // are compared within one menu, so two menus may use the same letter.
        while (!menus.isEmpty()) {
            QMenu* menu = menus.takeFirst();
            emit menu->aboutToShow(); // the recent files and the window list fill in
            QStringList keys;
            for (QAction* entry : menu->actions()) {
                if (entry->isSeparator())
                    continue;
                // A submenu is queued for its own check, and its caption still needs a key in the
                // menu that holds it. This is how the entries of RecentFiles come to be checked.
                if (entry->menu())
                    menus << entry->menu();
                keys << accessKey(entry->text());
                QVERIFY2(!keys.last().isEmpty(), qPrintable(menu->title() + u' ' + entry->text()));
            }
            QVERIFY2(QSet<QString>(keys.begin(), keys.end()).size() == keys.size(),
                     qPrintable(menu->title() + u' ' + keys.join(u',')));
        }
    }

    // The toolbar is announced by what it is, every button and box by its
    // own name (read in-process through QAccessible, as the bridge to the
    // accessibility bus reads them).
    void accessibleNamesAreUniqueAndSayWhatTheyAre()
    {
        auto* bar = window->findChild<QToolBar*>(QStringLiteral("ToolBar2"));
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(shown);
        QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("工具栏"));
        QStringList names;
        // A QToolBar also has a button of its own for entries that do not fit. It has no default
        // action and is left out, as it stands for none of the commands.
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            if (button->defaultAction())
                names << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());

        // The boxes of a form, as the screen reader reaches them.
        EditorWindow* editor = window->newDocument();
        // Going through fieldTable covers a newly added field without a change here. Such a field
        // needs an accessible name of its own, or the set below comes out smaller than the list.
        QStringList boxes;
        for (const FieldSpec& field : fieldTable())
            boxes << QAccessible::queryAccessibleInterface(editor->control(field.control))
                         ->text(QAccessible::Name);
        QCOMPARE(QSet<QString>(boxes.begin(), boxes.end()).size(), boxes.size());
        // The suffix for the second line keeps this box distinct from a box of the same field's
        // first line.
        QVERIFY(boxes.contains(QStringLiteral("全日制教育毕业院校系及专业（第二行）")));
        // The comparison of sizes would let a single nameless box pass, so the empty name is ruled
        // out separately.
        QVERIFY(!boxes.contains(QString()));
    }

    void aboutEntryHasItsOwnCaption()
    {
        // The action table expects the caption 关于... for HelpAbout1, while the menu entry has an
        // access key and a longer text.
        auto* item = window->findChild<QAction*>(QStringLiteral("HelpAbout1Item"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("关于本系统(&A)"));
        bool shown = false;
        // The timer must be set before the trigger, because trigger() does not return until the
        // modal box closes. It fires inside the box's own event loop, notes what is shown and
        // clicks OK, which lets the test go on.
        QTimer::singleShot(0, this, [&] {
            auto* about = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
            shown =
                about && about->windowTitle() == QStringLiteral("关于") && about->size() == QSize(265, 163);
            if (about)
                about->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        });
        item->trigger();
        QVERIFY(shown);
    }

    void toolbar()
    {
        auto* bar = window->findChild<QToolBar*>(QStringLiteral("ToolBar2"));
        QVERIFY(bar);
        QStringList entries;
        // A separator is recognised by its action, while a button is listed by the object name of
        // its widget, which differs from the name of its action.
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            entries << (action->isSeparator() ? QStringLiteral("-") : button->objectName());
        }
        // The numbers in the button names do not give their position: PageButton21 is the next
        // page and stands before PageButton20, the last page.
        QCOMPARE(entries, (QStringList{"ToolButtonOpen",
                                       "ToolButtonOpenFolder",
                                       "ToolButtonNew",
                                       "ToolButtonSave",
                                       "ToolButtonSaveAs",
                                       "ToolButtonPrint",
                                       "-",
                                       "PageButton18",
                                       "PageButton19",
                                       "PageButton21",
                                       "PageButton20",
                                       "-",
                                       "ToolButtonZoomIn",
                                       "ToolButtonZoomOut",
                                       "-",
                                       "ToolButtonActualSize",
                                       "ToolButtonFitwidth",
                                       "ToolButtonFitPage",
                                       "-",
                                       "ToolButton19",
                                       "ToolButtonReview",
                                       "ToolButton20",
                                       "ToolButton11"}));
        // Gives null for an unknown name. The comparison above ends the test on a mismatch, so the
        // names used below are known to exist by now.
        auto button = [&](const char* name) {
            return bar->findChild<QToolButton*>(QString::fromLatin1(name));
        };
        QCOMPARE(button("ToolButtonOpen")->defaultAction(), window->action(ActionId::FileOpen1));
        QCOMPARE(button("ToolButtonFitwidth")->defaultAction(), window->action(ActionId::FitWidthAction));
        QCOMPARE(button("ToolButton11")->defaultAction(), window->action(ActionId::ReplaceJL2));
        // The page buttons run the page commands of 文档.
        const std::pair<const char*, ActionId> pageButtons[] = {{"PageButton18", ActionId::FirstPage},
                                                                {"PageButton19", ActionId::PreviousPage},
                                                                {"PageButton21", ActionId::NextPage},
                                                                {"PageButton20", ActionId::LastPage}};
        // Sharing the default action is what makes a page button follow the enabling of its menu
        // command, so both the action and the resulting state are compared.
        for (const auto& [name, id] : pageButtons) {
            QCOMPARE(button(name)->defaultAction(), window->action(id));
            QCOMPARE(button(name)->isEnabled(), window->action(id)->isEnabled());
            QCOMPARE(button(name)->width(), 28);
        }
        // A button shows its action's hint as tooltip, its caption without one,
        // and carries the caption as accessible name.
        auto toolTipOf = [](QWidget* widget) {
            // Sending the help event by hand shows the tooltip at once, without a mouse pointer or
            // the usual delay. QToolTip::text then returns the text on screen.
            QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(widget, &event);
            return QToolTip::text();
        };
        // The tooltip belongs to the whole application, so one left over from before could be
        // mistaken for the button's. It is hidden again below for the same reason.
        QVERIFY(!QToolTip::isVisible());
        QCOMPARE(toolTipOf(button("ToolButtonZoomIn")), QStringLiteral("放大"));
        QCOMPARE(toolTipOf(button("ToolButtonOpen")), QStringLiteral("打开"));
        QCOMPARE(toolTipOf(button("PageButton20")), QStringLiteral("尾页"));
        QToolTip::hideText();
        // The name is the caption without its access key and dots: 打开(&O) becomes 打开, so that a
        // screen reader does not read out the letter.
        QCOMPARE(button("ToolButtonOpen")->accessibleName(), QStringLiteral("打开"));
        QCOMPARE(button("ToolButton11")->accessibleName(), QStringLiteral("替换简历空格"));
        QVERIFY(button("ToolButtonActualSize")->isChecked());
    }

    void actionsWithoutHandlerStayGreyed()
    {
        for (ActionId id : {ActionId::RotateClock, ActionId::RotateCounterClock, ActionId::PrinterSetupAction,
                            ActionId::FullScreenAction})
            QVERIFY2(!window->action(id)->isEnabled(), qPrintable(window->action(id)->objectName()));
        // With no form open, an action could also be grey for want of a form. Opening one leaves
        // the missing handler as the reason.
        window->newDocument();
        window->updateActions();
        QVERIFY(!window->action(ActionId::FullScreenAction)->isEnabled());
    }

    // A command that cannot act now is greyed: without a form, the form's
    // commands; without a preview, 显示书签.
    void commandsAreGreyedWhileTheyCannotAct()
    {
        // The same list is checked three times: greyed with no window, enabled with a new form,
        // and greyed again after closing it. A command that works on the open form belongs in this
        // list.
        const ActionId formCommands[] = {
            ActionId::FileSave1, ActionId::FileSaveAs1,      ActionId::PrintAction,   ActionId::ExportToWord,
            ActionId::CheckJL,   ActionId::ReplaceJL,        ActionId::ReplaceJL2,    ActionId::ZoomIn,
            ActionId::ZoomOut,   ActionId::ZoomTo,           ActionId::GotoPage,      ActionId::FirstPage,
            ActionId::LastPage,  ActionId::ActualSizeAction, ActionId::FitWidthAction};
        const auto enabled = [&](ActionId id) { return window->action(id)->isEnabled(); };
        for (ActionId id : formCommands)
            QVERIFY2(!enabled(id), qPrintable(window->action(id)->objectName()));
        QVERIFY(!enabled(ActionId::BookmarkAction));
        for (ActionId id :
             {ActionId::FileOpen1, ActionId::FileNew1, ActionId::FolderOpen1, ActionId::ImportFromWord,
              ActionId::HelpAbout1, ActionId::FileExit1, ActionId::LiveCheckJL})
            QVERIFY2(enabled(id), qPrintable(window->action(id)->objectName()));

        window->newDocument();
        for (ActionId id : formCommands)
            QVERIFY2(enabled(id), qPrintable(window->action(id)->objectName()));
        // An open form is not enough for 显示书签, which needs a print preview.
        QVERIFY(!enabled(ActionId::BookmarkAction));

        // The form is unchanged, so it closes without a question. The enabling is brought up to
        // date while settle handles the events.
        window->action(ActionId::FileClose1)->trigger();
        settle();
        for (ActionId id : formCommands)
            QVERIFY2(!enabled(id), qPrintable(window->action(id)->objectName()));
    }

    // 缩放至 asks for a percentage within the zoom limits, 转到指定页 for a
    // page of the two.
    void zoomToAndGoToPage()
    {
        EditorWindow* editor = window->newDocument();
        prompts->numbers = {110};
        window->action(ActionId::ZoomTo)->trigger();
        // The scripted prompt records the question together with the starting value and the range,
        // here 100 within 73 to 111.
        QCOMPARE(prompts->questions.last(), QStringLiteral("缩放比例（73%～111%）： [100, 73..111]"));
        // The percentage asked for is not always the one set: 110 ends as 111, the upper limit,
        // whereas 90 and 100 below are kept exactly.
        QCOMPARE(editor->zoomPercent(), 111);
        QVERIFY(!window->action(ActionId::ActualSizeAction)->isChecked());
        prompts->numbers = {90};
        window->action(ActionId::ZoomTo)->trigger();
        QCOMPARE(editor->zoomPercent(), 90);
        prompts->numbers = {100};
        window->action(ActionId::ZoomTo)->trigger();
        QCOMPARE(editor->zoomPercent(), 100);
        // The mark of 实际大小 follows the zoom itself and not just its own command: it goes at 111
        // and returns when 100 is typed in.
        QVERIFY(window->action(ActionId::ActualSizeAction)->isChecked());

        prompts->numbers = {2};
        window->action(ActionId::GotoPage)->trigger();
        // The user counts pages from 1 and the page widget from 0, so answer 2 leads to index 1.
        QCOMPARE(prompts->questions.last(), QStringLiteral("转到第几页（1～2）： [1, 1..2]"));
        QCOMPARE(editor->pages()->currentIndex(), 1);
        // The one queued number was used up by the trigger before, and an empty queue counts as a
        // cancelled dialog, so the page stays.
        window->action(ActionId::GotoPage)->trigger(); // cancelled
        QCOMPARE(editor->pages()->currentIndex(), 1);
    }

    void handlerEnablesItsAction()
    {
        MainWindow fresh;
        installSubsystemCommands(fresh);
        QAction* check = fresh.action(ActionId::CheckJL);
        // The installed CheckJL command is grey without a form. A handler set without a condition
        // replaces it and enables the action at once, though no form is open.
        fresh.setHandler(ActionId::CheckJL, [] {});
        QVERIFY(check->isEnabled());
    }

    void windowActionsFollowTheEditorWindows()
    {
        // These commands need at least one window in the client area. The test goes from none to
        // two, to one and back to none, to catch enabling that lags behind a close.
        const ActionId windowActions[] = {ActionId::WindowCascade1, ActionId::WindowTileHorizontal1,
                                          ActionId::WindowTileVertical1, ActionId::WindowMinimizeAll1,
                                          ActionId::WindowArrangeAll1};
        auto enabled = [&](ActionId id) { return window->action(id)->isEnabled(); };
        for (ActionId id : windowActions)
            QVERIFY(!enabled(id));
        QVERIFY(!enabled(ActionId::FileClose1));

        window->newDocument();
        window->newDocument();
        for (ActionId id : windowActions)
            QVERIFY(enabled(id));
        QVERIFY(enabled(ActionId::FileClose1));

        window->action(ActionId::FileClose1)->trigger();
        settle();
        // The closed window is still waiting to be deleted when trigger() returns, so the count is
        // right only after settle.
        QCOMPARE(window->editorWindows().size(), 1);
        QVERIFY(enabled(ActionId::WindowCascade1));

        window->action(ActionId::FileClose1)->trigger();
        settle();
        QVERIFY(window->editorWindows().isEmpty());
        for (ActionId id : windowActions)
            QVERIFY(!enabled(id));
        QVERIFY(!enabled(ActionId::FileClose1));
    }

    void tilingAndMinimizing()
    {
        window->resize(800, 700);
        window->newDocument();
        window->newDocument();
        window->action(ActionId::WindowTileHorizontal1)->trigger();
        QList<QMdiSubWindow*> windows = window->mdiArea()->subWindowList();
        // Horizontal tiles lie one above the other, hence the equal widths. The vertical ones
        // further down stand side by side and have equal heights.
        QCOMPARE(windows[0]->width(), windows[1]->width());
        // Either window may be the upper one, so both orders pass. QRect::bottom is the last row
        // inside, so tiles that touch still satisfy the strict comparison: one over rows 0 to 299
        // and the next from 300.
        QVERIFY(windows[0]->geometry().bottom() < windows[1]->geometry().top() ||
                windows[1]->geometry().bottom() < windows[0]->geometry().top());
        window->action(ActionId::WindowTileVertical1)->trigger();
        QCOMPARE(windows[0]->height(), windows[1]->height());
        QVERIFY(windows[0]->geometry().right() < windows[1]->geometry().left() ||
                windows[1]->geometry().right() < windows[0]->geometry().left());
        window->action(ActionId::WindowMinimizeAll1)->trigger();
        QVERIFY(windows[0]->isMinimized() && windows[1]->isMinimized());
        // Arranging lines up the minimised windows in one row, so they share a bottom edge and do
        // not overlap.
        window->action(ActionId::WindowArrangeAll1)->trigger();
        QCOMPARE(windows[0]->geometry().bottom(), windows[1]->geometry().bottom());
        QVERIFY(!windows[0]->geometry().intersects(windows[1]->geometry()));
    }

    void newForm()
    {
        // Shortcuts reach their actions only in the active window, so the key presses have to wait
        // for the activation.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(window->editorWindows().size(), 2);
        EditorWindow* editor = window->activeEditor();
        QVERIFY(editor);
        QCOMPARE(editor->document()->caption(), QStringLiteral("新任免表"));
        // A new form is in Add mode with no file name, which is what makes the save command
        // further down ask for one.
        QCOMPARE(editor->document()->state.editMode, EditMode::Add);
        QCOMPARE(QString::fromStdString(editor->document()->state.todayText),
                 QDate::currentDate().toString("yyyyMMdd"));
        QVERIFY(editor->document()->state.fileName.isEmpty());
        // The editor is the inner widget of a QMdiSubWindow, and the maximised state belongs to
        // that outer window.
        QVERIFY(qobject_cast<QMdiSubWindow*>(editor->parentWidget())->isMaximized());
        for (const FieldSpec& field : textFields())
            QVERIFY(editor->document()->text(field.control).empty());
        QVERIFY(!editor->document()->photo());
        QCOMPARE(editor->scrollBox(Page::Front)->verticalScrollBar()->value(), 0);
        QCOMPARE(editor->scrollBox(Page::Front)->verticalScrollBar()->singleStep(),
                 PageScrollBox::kArrowStep);
        QCOMPARE(editor->scrollBox(Page::Front)->horizontalScrollBar()->singleStep(),
                 PageScrollBox::kArrowStep);
        QVERIFY(!editor->document()->isModified());

        // Nothing is queued in prompts, so both dialogs are recorded and then count as cancelled.
        // Ctrl+S asks for a name even though the form is unchanged, because it has no file yet.
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(prompts->dialogs, (QStringList{"SaveLRMDialog", "OpenDialog"}));
    }

    void editorCommandsWithoutEditorDoNothing()
    {
        // These actions are greyed without an editor, and a greyed QAction ignores trigger(). No
        // handler may therefore show a message or a dialog.
        for (ActionId id : {ActionId::FileSave1, ActionId::FileSaveAs1, ActionId::ZoomIn, ActionId::ZoomOut,
                            ActionId::FileClose1, ActionId::ExportToWord, ActionId::PrintAction,
                            ActionId::CheckJL, ActionId::ReplaceJL, ActionId::ReplaceJL2})
            window->action(id)->trigger();
        QVERIFY(window->editorWindows().isEmpty());
        QVERIFY(prompts->messages.isEmpty());
        QVERIFY(prompts->dialogs.isEmpty());
    }

    void startupArgument_data()
    {
        // The columns give the command line argument, the number of editor windows expected after
        // the start, and the messages shown.
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("windows");
        QTest::addColumn<QStringList>("messages");
        const QString missing = QStringLiteral("/nonexistent/缺少.lrm");
        QTest::newRow("example form") << kExampleForm << 1 << QStringList{};
        QTest::newRow("missing file")
            << missing << 0 << QStringList{missing + QStringLiteral(" 不存在，请检查！")};
        QTest::newRow("none") << QString() << 0 << QStringList{};
    }
    void startupArgument()
    {
        QFETCH(QString, argument);
        QFETCH(int, windows);
        QFETCH(QStringList, messages);
        // A null argument stands for a start without arguments and must become an empty list, not
        // a list holding one empty string.
        MainWindow started(argument.isEmpty() ? QStringList() : QStringList{argument});
        installSubsystemCommands(started);
        QVERIFY(started.editorWindows().isEmpty()); // nothing before the window is on screen
        // The filter has to be in place before show(), or it would miss the first paint.
        const EditorsAtFirstPaint firstPaint(started);
        started.show();
        QVERIFY(QTest::qWaitForWindowExposed(&started));
        settle();
        QCOMPARE(started.editorWindows().size(), windows);
        // A form is laid out in the first frame; a message for a missing one
        // waits for the window to stand where it is put.
        QCOMPARE(firstPaint.count, windows);
        QCOMPARE(prompts->messages, messages);
        // Its recent file is written (and flushed) once the frame is drawn.
        QCOMPARE(firstPaint.recentFiles, QStringList{});
        // The list is written after the first frame, at a moment the test does not control, so the
        // check is repeated until it holds or times out. For a missing file the list must stay
        // empty.
        QTRY_COMPARE(settings::recentFiles(), windows == 1 ? QStringList{argument} : QStringList{});
        if (windows == 1) {
            EditorWindow* editor = started.activeEditor();
            QCOMPARE(editor->document()->caption(), argument);
            // A form read completely is in Edit mode and knows its file, unlike a new form (Add)
            // or a damaged one (None).
            QCOMPARE(editor->document()->state.editMode, EditMode::Edit);
            QCOMPARE(editor->document()->state.fileName, argument);
            QCOMPARE(gbk::toUnicode(editor->document()->text("MemXingMing")), QStringLiteral("张明远"));
            QVERIFY(editor->document()->photo());
            QVERIFY(qobject_cast<QMdiSubWindow*>(editor->parentWidget())->isMaximized());
            QVERIFY(!editor->document()->isModified());
        }
        // Showing again opens nothing more.
        started.hide();
        // The argument is opened on the first show only, so hiding and showing the window leaves
        // the number of editors as it was.
        started.show();
        settle();
        QCOMPARE(started.editorWindows().size(), windows);
    }

    void openDialog()
    {
        prompts->paths = {kExampleForm};
        window->action(ActionId::FileOpen1)->trigger();
        QCOMPARE(prompts->dialogs, QStringList{"OpenDialog"});
        QCOMPARE(window->editorWindows().size(), 1);
        // Every open makes a new window, and cancelling opens nothing.
        prompts->paths = {kExampleForm};
        window->action(ActionId::FileOpen1)->trigger();
        // The one queued path is used up by the trigger before, so this dialog counts as cancelled
        // and the total is 2, not 3.
        window->action(ActionId::FileOpen1)->trigger();
        QCOMPARE(window->editorWindows().size(), 2);
    }

    // The open dialog takes several forms, each opened in its own window.
    void openDialogTakesSeveralForms()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("李四.lrm"));
        QVERIFY(QFile::copy(kExampleForm, copy));
        // One scripted answer holds several files, separated by a line break, as a single dialog
        // returns them together.
        prompts->paths = {kExampleForm + u'\n' + copy};
        window->action(ActionId::FileOpen1)->trigger();
        QCOMPARE(window->editorWindows().size(), 2);
        // The forms open in the order given, so the last one ends up active.
        QCOMPARE(window->activeEditor()->document()->state.fileName, copy);
    }

    // A box of one line takes Enter as Tab and stores no line break; pasted
    // lines are joined. Tabbing into a box selects its text, so that typing
    // replaces it.
    void oneLineBoxesTakeNoLineBreak()
    {
        // The focus checks below read QApplication::focusWidget, which is null as long as no
        // window is active.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        EditorWindow* editor = window->newDocument();
        FormDocument& form = *editor->document();
        QWidget* name = editor->control("MemXingMing");
        name->setFocus();
        typeText(name, QStringLiteral("张明远"));
        // Enter is pressed after the name is typed, so the stored text shows that no break was
        // added, and the focus shows that Enter moved on to the next box.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(gbk::toUnicode(form.text("MemXingMing")), QStringLiteral("张明远"));
        QCOMPARE(QApplication::focusWidget(), editor->control("MemXingBie"));
        // Shift+Enter would otherwise insert a line break into a text edit. The test asks just
        // that the box stays empty and loses the focus, not where the focus goes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(form.text("MemXingBie").empty());
        QVERIFY(QApplication::focusWidget() != editor->control("MemXingBie"));

        auto* place = static_cast<QPlainTextEdit*>(editor->control("MemJiGuan"));
        place->setFocus();
        // The clipboard holds both kinds of line break, one of them at the end. Both are dropped
        // with nothing in their place, so 江苏 and 东江 become 江苏东江.
        QApplication::clipboard()->setText(QStringLiteral("江苏\r\n东江\n"));
        place->paste();
        QCOMPARE(gbk::toUnicode(form.text("MemJiGuan")), QStringLiteral("江苏东江"));

        // A box of several lines keeps its Enter.
        QWidget* reason = editor->control("MemLiYou");
        reason->setFocus();
        typeText(reason, QStringLiteral("甲"));
        QTest::keyClick(reason, Qt::Key_Return);
        typeText(reason, QStringLiteral("乙"));
        // The form stores a line break as CR LF, though the edit box has a different one inside.
        // Code that reads several lines from a form must expect this pair.
        QCOMPARE(gbk::toUnicode(form.text("MemLiYou")), QStringLiteral("甲\r\n乙"));

        // The box is filled beforehand, so that replaced text can be told from added text: without
        // the selection, 回族 would join 汉族 instead of taking its place.
        form.setText("MemMinZu", gbk::fromUtf8("汉族"));
        editor->control("MemXingMing")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // 性别
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // 出生年月
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // 民族
        QCOMPARE(QApplication::focusWidget(), editor->control("MemMinZu"));
        typeText(QApplication::focusWidget(), QStringLiteral("回族"));
        QCOMPARE(gbk::toUnicode(form.text("MemMinZu")), QStringLiteral("回族"));
    }

    // A new form's empty resume gets no live check result ("1 处问题").
    void emptyResumeIsNotChecked()
    {
        EditorWindow* editor = window->newDocument();
        // Runs the check right away, so that the test need not wait for the live check to start by
        // itself.
        editor->resumeLiveCheck()->checkNow();
        QVERIFY(!editor->resumeLiveCheck()->hasResult());
        editor->document()->setText("MemJianLi", gbk::fromUtf8("1990.01--1995.1 某单位科员"));
        editor->resumeLiveCheck()->checkNow();
        QVERIFY(editor->resumeLiveCheck()->hasResult());
    }

    // A missing file warns, with the warning icon.
    void missingFileWarns()
    {
        const QString missing = QStringLiteral("/nonexistent/缺少.lrm");
        QVERIFY(!window->openLrm(missing));
        // This list holds the messages shown with the warning icon, so the comparison covers the
        // icon as well as the text.
        QCOMPARE(prompts->errors, QStringList{missing + QStringLiteral(" 不存在，请检查！")});
    }

    // 级联窗口 gives every window, whatever it shows, one size, each a step
    // below and right of the one before.
    void cascadeTreatsEveryKindOfWindowAlike()
    {
        window->resize(1000, 800);
        window->newDocument();
        QTemporaryDir folder;
        showFolderView(*window, folder.path());
        // The preview arrives maximised and holds an empty report. The cascade must bring it back
        // to a normal window before it can give it the common size.
        window->addMdiChild(new PrintPreviewWindow(report::Report(), QStringLiteral("x")))->showMaximized();
        window->action(ActionId::WindowCascade1)->trigger();
        const QList<QMdiSubWindow*> windows = window->mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 3);
        const QRect area = window->mdiArea()->viewport()->rect();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!windows[i]->isMaximized());
            QCOMPARE(windows[i]->size(), windows[0]->size());
            // Being inside the viewport means that the steps and the common size together must fit
            // the client area, even for the third window.
            QVERIFY(area.contains(windows[i]->geometry()));
            if (i > 0)
                QVERIFY(windows[i]->pos().x() > windows[i - 1]->pos().x() &&
                        windows[i]->pos().y() > windows[i - 1]->pos().y());
        }
        // The windows must also stay usefully wide: in an area 1000 wide, at least 666 after
        // integer division.
        QVERIFY(windows[0]->width() >= area.width() * 2 / 3);
    }

    // 水平平铺 and 垂直平铺 share the client area among every window, whatever
    // it shows, in equal parts.
    void tilingTreatsEveryKindOfWindowAlike_data()
    {
        // The command is stored as an int, a type that Qt's test data can hold without further
        // registration, and is cast back to ActionId in the test.
        QTest::addColumn<int>("command");
        QTest::newRow("水平平铺") << int(ActionId::WindowTileHorizontal1);
        QTest::newRow("垂直平铺") << int(ActionId::WindowTileVertical1);
    }
    void tilingTreatsEveryKindOfWindowAlike()
    {
        QFETCH(int, command);
        window->resize(1000, 800);
        window->newDocument();
        QTemporaryDir folder;
        showFolderView(*window, folder.path());
        window->addMdiChild(new PrintPreviewWindow(report::Report(), QStringLiteral("x")))->showMaximized();
        window->action(ActionId(command))->trigger();
        const QList<QMdiSubWindow*> windows = window->mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 3);
        const QRect area = window->mdiArea()->viewport()->rect();
        // Collects the tiles seen so far. Each new tile must not overlap the region, and at the
        // end the region must equal the whole area, so the tiles leave neither overlaps nor gaps.
        QRegion covered;
        for (QMdiSubWindow* tile : windows) {
            QVERIFY(!tile->isMaximized());
            QVERIFY(area.contains(tile->geometry()));
            QVERIFY(!covered.intersects(tile->geometry()));
            covered += tile->geometry();
            if (ActionId(command) == ActionId::WindowTileHorizontal1) {
                QCOMPARE(tile->width(), area.width());
                // Integer division leaves up to two pixels over, so a tile may differ by one: a
                // height of 700 gives 233, 233 and 234.
                QVERIFY(qAbs(tile->height() - area.height() / 3) <= 1);
            } else {
                QCOMPARE(tile->height(), area.height());
                QVERIFY(qAbs(tile->width() - area.width() / 3) <= 1);
            }
        }
        QCOMPARE(covered, QRegion(area));
    }

    // Quitting asks about each changed form with that form on screen, by
    // its name.
    void quittingAsksAboutEachFormOverIt()
    {
        EditorWindow* first = window->newDocument();
        first->document()->setText("MemXingMing", gbk::fromUtf8("甲"));
        EditorWindow* second = window->openLrm(kExampleForm);
        second->document()->setText("MemXingMing", gbk::fromUtf8("乙"));
        window->newDocument(); // unchanged: asks nothing
        QList<EditorWindow*> shownWhenAsked;
        // The callback runs while a question is being asked, which is the moment when the right
        // form must be on screen. After close() returns it would be too late to tell.
        prompts->onAsk = [&] { shownWhenAsked << window->activeEditor(); };
        // An answer is the position of the button, counted from 0: 保存 is 0, 不保存 is 1 and 取消 is 2.
        prompts->answers = {1, 2}; // 不保存 the first, 取消 at the second
        window->close();
        // Cancelling ends the whole quit, so the window stays visible. The third form adds no
        // question, as it is unchanged.
        QCOMPARE(prompts->questions.size(), 2);
        QCOMPARE(shownWhenAsked, (QList<EditorWindow*>{first, second}));
        QVERIFY(prompts->questions[0].startsWith(QStringLiteral("“新任免表”")));
        QVERIFY(prompts->questions[1].startsWith(QStringLiteral("“%1”").arg(kExampleForm)));
        QVERIFY(window->isVisible());
    }

    // Without saved geometry the window opens at a size that shows a page
    // whole, or maximised on a screen too small for it (offscreen: 800 × 600).
    void firstStartOnASmallScreenIsMaximised()
    {
        // The clear in init came before its window was built and shown. Clearing again makes sure
        // that the new window finds nothing stored since then.
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora")).clear();
        MainWindow fresh;
        // The state is read without showing the window, so the choice has to be made while it is
        // being constructed.
        QVERIFY(fresh.windowState() & Qt::WindowMaximized);
    }

    void errorsReachTheDefaultHandler()
    {
        // An exception must not travel through Qt's signal handling, so the window has to catch it
        // around the handler and show its text as a message.
        window->setHandler(ActionId::CheckJL, [] { throw Error("第 30 项缺失"); });
        window->action(ActionId::CheckJL)->trigger();
        QCOMPARE(prompts->messages, QStringList{"第 30 项缺失"});
        QVERIFY(window->isVisible());
    }

    void damagedFile()
    {
        // A record that ends after field 29: all but the last field are read.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("damaged.lrm"));
        std::string utf8 = "\"王小明\",\"男\"";
        // Fields count from 0. Two are there already, the loop adds 2 to 28 and the line after it
        // adds 29, so the record has 30 fields and the first one missing is number 30, as the
        // message says.
        for (int field = 2; field < 29; ++field)
            utf8 += field == 9 || field == 10    ? ",\"#@#\""
                    : field >= 20 && field <= 24 ? ",\"@@@@@@@@@\""
                                                 : ",\"\"";
        utf8 += ",\"呈报单位甲\"\r\n";
        // Form files are in GBK, so the record is converted before it is written. The same bytes
        // serve later to prove that the file was not touched.
        const GbkString record = gbk::fromUtf8(utf8);
        {
            // The inner block closes the file, which writes out its buffer, before the window
            // reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(record.data(), qint64(record.size()));
        }
        prompts->paths = {path};
        window->action(ActionId::FileOpen1)->trigger();
        QCOMPARE(prompts->errors,
                 QStringList{QStringLiteral("文件 %1 已损坏，无法完整读取：第 30 项缺失").arg(path)});
        EditorWindow* editor = window->activeEditor();
        QVERIFY(editor);
        QCOMPARE(editor->document()->caption(), path);
        QCOMPARE(gbk::toUnicode(editor->document()->text("MemXingMing")), QStringLiteral("王小明"));
        // The fields that could be read are shown, but the form gets neither Edit mode nor a file
        // name. Without a file name, a save has no way back to the damaged file.
        QVERIFY(editor->document()->state.editMode == EditMode::None);
        QVERIFY(editor->document()->state.fileName.isEmpty());
        QVERIFY(qobject_cast<QMdiSubWindow*>(editor->parentWidget())->isMaximized());

        // "保存" never writes over the file; declining the other name writes nothing.
        editor->document()->setText("MemXingMing", gbk::fromUtf8("王晓明"));
        // No answer is queued, so the question counts as declined. The list of dialogs must still
        // hold just the one from opening.
        window->action(ActionId::FileSave1)->trigger();
        QCOMPARE(prompts->questions.size(), 1);
        QVERIFY(prompts->questions[0].contains(QStringLiteral("另存为")));
        QVERIFY(prompts->dialogs == QStringList{"OpenDialog"});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray::fromStdString(record));

        // Accepting saves the form under another name.
        const QString other = dir.filePath(QStringLiteral("repaired.lrm"));
        prompts->answers = {0};
        prompts->paths = {other};
        // Answer 0 agrees to another name and the path comes from the queue. From here on the form
        // behaves like one read completely: it has Edit mode, a caption and no unsaved changes.
        window->action(ActionId::FileSave1)->trigger();
        QVERIFY(QFile::exists(other));
        QCOMPARE(editor->document()->state.editMode, EditMode::Edit);
        QCOMPARE(editor->document()->caption(), other);
        QVERIFY(!editor->document()->isModified());
    }

    void closingAChangedForm_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        // No path is queued, so the save dialog that follows 保存 is cancelled. A save that did not
        // happen must keep the window open, or the change would be lost.
        QTest::newRow("保存 and cancel the save dialog") << 0 << false;
        QTest::newRow("不保存") << 1 << true;
        QTest::newRow("取消") << 2 << false;
    }
    void closingAChangedForm()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        EditorWindow* editor = window->newDocument();
        editor->document()->setText("MemXingMing", gbk::fromUtf8("李四"));
        QVERIFY(editor->document()->isModified());
        prompts->answers = {answer};
        window->action(ActionId::FileClose1)->trigger();
        // Needed for the row that closes the form, as the window would otherwise still be in the
        // list.
        settle();
        QCOMPARE(prompts->questions.size(), 1);
        QVERIFY(prompts->questions[0].contains(QStringLiteral("[保存(&S)/不保存(&N)/取消(&C)]")));
        QCOMPARE(window->editorWindows().isEmpty(), closed);
    }

    void closingAnUnchangedFormAsksNothing()
    {
        window->newDocument();
        window->action(ActionId::FileClose1)->trigger();
        settle();
        QVERIFY(window->editorWindows().isEmpty());
        QVERIFY(prompts->questions.isEmpty());
    }

    void closingTheMainWindowAsksForEachChangedForm()
    {
        window->newDocument();
        EditorWindow* changed = window->newDocument();
        changed->document()->setText("MemMinZu", gbk::fromUtf8("汉族"));
        prompts->answers = {2};
        // close() returns false when the window refuses the close event, which is how a cancelled
        // question reaches whoever asked for the close.
        QVERIFY(!window->close());
        settle();
        QCOMPARE(prompts->questions.size(), 1);
        QVERIFY(window->editorWindows().contains(changed));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.lrm"));
        // The second attempt saves to the queued path, and a successful save lets the close go
        // through. The other form is unchanged and needs no answer.
        prompts->answers = {0};
        prompts->paths = {path};
        QVERIFY(window->close());
        QVERIFY(QFile::exists(path));
    }

    // "退出(&E)" and Ctrl+Q close the main window, asking about a changed form.
    void exitClosesTheMainWindow()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->newDocument()->document()->setText("MemXingMing", gbk::fromUtf8("李四"));
        // The first attempt, through the menu action, is cancelled. The second, through the
        // shortcut, discards the change, so two questions are recorded in total.
        prompts->answers = {2};
        window->action(ActionId::FileExit1)->trigger();
        QVERIFY(window->isVisible());
        prompts->answers = {1};
        QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(prompts->questions.size(), 2);
        QVERIFY(!window->isVisible());
    }

    // Ctrl+Tab and Ctrl+Shift+Tab move through the open windows, Ctrl+F4
    // closes the active one, and "窗口" lists them with the active one checked.
    void windowsByKeyboardAndMenu()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QStringList captions;
        for (int i = 0; i < 3; ++i) {
            EditorWindow* editor = window->newDocument();
            // New forms have the same caption, so each gets its own to be told apart in the list.
            editor->document()->setCaption(QStringLiteral("表%1").arg(i));
            captions << editor->document()->caption();
        }
        auto* menu = window->menuBar()->findChild<QMenu*>(QStringLiteral("Window1"));
        // Asks the menu to refresh, then reads the entries after WindowPrevious. The + 2 skips
        // that entry and the separator behind it. A mark is added to the text of the checked
        // entry, so one comparison covers order, numbers and the active window.
        auto listed = [&] {
            emit menu->aboutToShow();
            QStringList entries;
            const QList<QAction*> actions = menu->actions();
            for (QAction* entry :
                 actions.mid(actions.indexOf(window->findChild<QAction*>("WindowPrevious")) + 2))
                entries << entry->text() + (entry->isChecked() ? QStringLiteral(" ✓") : QString());
            return entries;
        };
        QCOMPARE(listed(), (QStringList{"&1 表0", "&2 表1", "&3 表2 ✓"}));

        auto activeCaption = [&] { return window->activeEditor()->document()->caption(); };
        // The keys go to an edit box, which must not keep them for itself. 表2 is active and last,
        // so the next window wraps round to 表0, and the opposite step returns to 表2.
        QTest::keyClick(window->activeEditor()->control("MemXingMing"), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(activeCaption(), captions[0]);
        QTest::keyClick(window->activeEditor()->control("MemXingMing"), Qt::Key_Tab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(activeCaption(), captions[2]);
        // The list keeps the order in which the windows were opened, even after others have been
        // active.
        QCOMPARE(listed(), (QStringList{"&1 表0", "&2 表1", "&3 表2 ✓"}));
        menu->actions().constLast()->trigger();
        QCOMPARE(activeCaption(), captions[2]);
        // With three windows listed at the end of the menu, the third entry from the end is the
        // first window, 表0.
        menu->actions()[menu->actions().size() - 3]->trigger();
        QCOMPARE(activeCaption(), captions[0]);

        QTest::keyClick(window.get(), Qt::Key_F4, Qt::ControlModifier);
        settle();
        QCOMPARE(window->editorWindows().size(), 2);
        // Which window becomes active after a close is left open, so both results are accepted.
        // The numbers must move up in either case, making 表1 the first entry.
        const bool firstActive = activeCaption() == captions[1];
        QCOMPARE(listed(),
                 (firstActive ? QStringList{"&1 表1 ✓", "&2 表2"} : QStringList{"&1 表1", "&2 表2 ✓"}));
    }

    // The last ten forms opened or saved, under 文件, each opening its form;
    // a missing one goes with the usual message.
    void recentFiles()
    {
        QTemporaryDir dir;
        QStringList paths;
        // Eleven files are one more than the list holds, so the oldest has to drop out.
        for (int i = 0; i < 11; ++i) {
            paths << dir.filePath(QStringLiteral("表%1.lrm").arg(i));
            QVERIFY(QFile::copy(kExampleForm, paths.last()));
        }
        auto* file = window->menuBar()->findChild<QMenu*>(QStringLiteral("File1"));
        auto* menu = window->findChild<QMenu*>(QStringLiteral("RecentFiles"));
        emit file->aboutToShow();
        QVERIFY(!menu->menuAction()->isEnabled());
        for (const QString& path : paths)
            window->openLrm(path);
        // After files 0 to 10 the list holds 10 down to 1. Opening 3 again moves it to the front
        // without a second entry: 3, 10, 9, 8, 7, 6, 5, 4, 2, 1.
        window->openLrm(paths[3]); // once in the list, at its head
        emit file->aboutToShow();
        QVERIFY(menu->menuAction()->isEnabled());
        QList<QAction*> entries = menu->actions();
        QCOMPARE(entries.size(), 10);
        QCOMPARE(entries[0]->text(), QStringLiteral("&1 ") + QDir::toNativeSeparators(paths[3]));
        QCOMPARE(entries[1]->text(), QStringLiteral("&2 ") + QDir::toNativeSeparators(paths[10]));
        // The tenth entry has its access key on the 0, since 1 already belongs to the first entry.
        QCOMPARE(entries[9]->text(), QStringLiteral("1&0 ") + QDir::toNativeSeparators(paths[1]));

        const int open = int(window->editorWindows().size());
        entries[1]->trigger();
        QCOMPARE(window->editorWindows().size(), open + 1);
        QCOMPARE(window->activeEditor()->document()->caption(), paths[10]);

        QVERIFY(QFile::remove(paths[9]));
        emit file->aboutToShow();
        // Opening file 10 above moved it to the front, so the list now begins 10, 3, 9 and index 2
        // is the removed file. The actions are read again because the menu was refreshed.
        menu->actions()[2]->trigger();
        QCOMPARE(prompts->messages, QStringList{paths[9] + QStringLiteral(" 不存在，请检查！")});
        emit file->aboutToShow();
        // The missing file has left the list, and nothing moved in for it, as file 0 had been
        // dropped for good.
        QCOMPARE(menu->actions().size(), 9);
        QCOMPARE(window->editorWindows().size(), open + 1);
    }

    // The main window comes back where it was, as large as it was.
    void placeSurvivesARestart()
    {
        // The rectangle reaches beyond the offscreen screen, 120 + 900 being more than 800, and
        // must still come back unchanged. It is stored on close and restored before the new window
        // is shown.
        window->setGeometry(120, 90, 900, 640);
        QVERIFY(window->close());
        MainWindow restarted;
        installSubsystemCommands(restarted);
        QCOMPARE(restarted.geometry(), QRect(120, 90, 900, 640));
    }

    // Every maximised editor window fills the client area, the second as the
    // first, and follows it when the main window changes size. The client
    // area maximises the active window; the others wait behind it.
    static void checkEachFillsTheClientArea(MainWindow& window)
    {
        // This helper takes an argument, so QtTest does not run it as a test. A failed check
        // returns from the helper alone: the failure is recorded, but the calling test goes on.
        QMdiArea* area = window.mdiArea();
        for (QMdiSubWindow* sub : area->subWindowList()) {
            // Only the active window is certain to be maximised, so each one is activated and
            // given time to resize before it is measured.
            area->setActiveSubWindow(sub);
            settle();
            QVERIFY(sub->isMaximized());
            QCOMPARE(sub->geometry(), area->viewport()->rect());
        }
    }

    void maximisedWindowsFillTheClientArea()
    {
        window->resize(690, 563);
        window->newDocument();
        prompts->paths = {kExampleForm};
        window->action(ActionId::FileOpen1)->trigger();
        settle();
        QMdiSubWindow* second = window->mdiArea()->currentSubWindow();
        for (const QSize size : {QSize(690, 563), QSize(1200, 900), QSize(800, 600)}) {
            window->resize(size);
            settle();
            // This is checked before the helper activates other windows. The helper finishes with
            // the window opened last, which is this one, so it is active again when the next size
            // is set.
            QCOMPARE(second->geometry(), window->mdiArea()->viewport()->rect());
            checkEachFillsTheClientArea(*window);
        }
    }

    // A damaged form opens maximised like the others, and leaves them so.
    void damagedFormKeepsTheOthersMaximised()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("damaged.lrm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The record breaks off after two fields, which is enough to count as damaged.
        file.write("\"a\",\"b\"\r\n");
        // Closing writes out the buffer; otherwise the window could read an empty file.
        file.close();
        window->newDocument();
        window->openLrm(kExampleForm);
        prompts->paths = {path};
        window->action(ActionId::FileOpen1)->trigger();
        settle();
        QCOMPARE(prompts->errors.size(), 1);
        // The damaged form still gets a window, which makes three with the new form and the
        // example.
        QCOMPARE(window->editorWindows().size(), 3);
        QCOMPARE(window->mdiArea()->currentSubWindow()->geometry(), window->mdiArea()->viewport()->rect());
        checkEachFillsTheClientArea(*window);
    }

    // A form's dialogs start in its folder, "另存为" offering its own name;
    // a saved form joins the recent files.
    void dialogsStartBesideTheForm()
    {
        QTemporaryDir dir;
        const QString form = dir.filePath(QStringLiteral("表.lrm"));
        QVERIFY(QFile::copy(kExampleForm, form));
        EditorWindow* editor = window->openLrm(form);
        // No paths are queued, so all three dialogs are cancelled, but each first records the path
        // it would have started with.
        window->action(ActionId::FileSaveAs1)->trigger();
        window->action(ActionId::ExportToWord)->trigger();
        editor->choosePhoto();
        QCOMPARE(prompts->dialogs, (QStringList{"SaveLRMDialog", "SaveWordDialog", "OpenPictureDialog"}));
        QCOMPARE(prompts->presets[0], form);
        // The suggested name for the Word file comes from the person's name in the form, 张明远, and
        // not from the file name 表. Just its folder is the form's.
        QVERIFY2(prompts->presets[1].startsWith(dir.path() + u'/') &&
                     prompts->presets[1].endsWith(QStringLiteral("张明远")),
                 qPrintable(prompts->presets[1]));
        // Choosing a photo has no name to suggest, so the dialog starts with the folder alone.
        QCOMPARE(prompts->presets[2], dir.path());

        const QString copy = dir.filePath(QStringLiteral("副本.lrm"));
        prompts->paths = {copy};
        window->action(ActionId::FileSaveAs1)->trigger();
        // value(0) gives an empty string for an empty list, so a missing entry fails the
        // comparison instead of ending the program.
        QCOMPARE(settings::recentFiles().value(0), copy);
    }

    // An LRM file dropped on the main window, over an edit box too, opens.
    void droppedFormOpens()
    {
        EditorWindow* editor = window->newDocument();
        // Both events hold a pointer to this data, so it has to outlive them.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(kExampleForm)});
        QWidget* box = editor->control("MemXingMing");
        // The event goes to the edit box, which by itself would take the dropped address as text.
        // An accepted enter event is what makes a real drop possible.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        QCOMPARE(window->editorWindows().size(), 2);
        QCOMPARE(window->activeEditor()->document()->caption(), kExampleForm);
        // The box must stay empty, which shows that the drop opened the form and was not also
        // inserted as text.
        QVERIFY(editor->document()->text("MemXingMing").empty());
    }

private:
    // Members are destroyed in reverse order, so even without cleanup the window goes before the
    // prompts it asks.
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<MainWindow> window;
};

// The class is defined in this source file alone, so the test program creates it through this
// function, which its table of classes points to. The caller owns the object and deletes it after
// the run.
QObject* createMainWindowTest()
{
    return new MainWindowTest;
}

#include "test_main_window.moc"
