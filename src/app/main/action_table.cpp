/*
 * Holds the commands, menus and toolbar as compile-time constants and hands them out as read-only
 * views. One table describes each action; menu and toolbar entries carry only an ActionId, through
 * which a reader finds the caption, icon and shortcut in that table. The lookup is a plain array
 * index, so the rows must stand in the order of the enum, which is checked while compiling.
 * Nothing here is built or changed at run time, so no call has to come before another.
 */
#include "app/main/action_table.h"

#include <array>

namespace velmora {
namespace {

using enum ActionId;
using enum ActionKind;

// Row i holds the action whose ActionId has the value i, so a new action goes in at the same place
// here and in the enum. kActionCount is reckoned from RemovePhoto and must follow if another
// action becomes the last. Group 1 is the three page-size actions with FullScreenAction, of which
// ActualSizeAction alone starts checked; group 2 is import and export, neither checked at the
// start. BookmarkAction and LiveCheckJL check themselves but have group 0, so each is a toggle of
// its own.
constexpr std::array<ActionSpec, kActionCount> kActions{{
    // id, name, kind, category, caption, hint, icon, shortcut, auto-check, group, checked
    {FileOpen1, "FileOpen1", Command, "File", "打开(&O)", "打开", 7, "Ctrl+O", false, 0, false},
    {ZoomIn, "ZoomIn", Command, "View", "放大(&I)", "", 26, "", false, 0, false},
    {FileClose1, "FileClose1", CloseWindow, "File", "关闭(&C)", "Close|Close current file", -1, "Ctrl+F4",
     false, 0, false},
    {FileExit1, "FileExit1", Command, "File", "退出(&E)", "Exit|Exit application", -1, "Ctrl+Q", false, 0,
     false},
    {WindowCascade1, "WindowCascade1", CascadeWindows, "Window", "级联窗口(&C)", "Cascade", 17, "", false, 0,
     false},
    {WindowTileHorizontal1, "WindowTileHorizontal1", TileHorizontal, "Window", "水平平铺(&H)",
     "Tile Horizontally", 15, "", false, 0, false},
    {WindowTileVertical1, "WindowTileVertical1", TileVertical, "Window", "垂直平铺(&V)", "Tile Vertically",
     16, "", false, 0, false},
    {WindowMinimizeAll1, "WindowMinimizeAll1", MinimizeAll, "Window", "最小化窗口(&M)", "Minimize All", -1,
     "", false, 0, false},
    {WindowArrangeAll1, "WindowArrangeAll1", ArrangeIcons, "Window", "重新排列窗口(&A)", "Arrange All", -1,
     "", false, 0, false},
    {HelpAbout1, "HelpAbout1", Command, "Help", "关于...", "显示程序开发信息", -1, "", false, 0, false},
    {ZoomOut, "ZoomOut", Command, "View", "缩小(&O)", "", 25, "", false, 0, false},
    {ZoomTo, "ZoomTo", Command, "View", "缩放至(&Z)…", "", -1, "", false, 0, false},
    {FirstPage, "FirstPage", Command, "Document", "首页(&F)", "", 18, "", false, 0, false},
    {PreviousPage, "PreviousPage", Command, "Document", "上一页(&P)", "", 19, "", false, 0, false},
    {NextPage, "NextPage", Command, "Document", "下一页(&N)", "", 21, "", false, 0, false},
    {LastPage, "LastPage", Command, "Document", "尾页(&L)", "", 20, "", false, 0, false},
    {RotateClock, "RotateClock", Command, "View", "顺时针旋转", "", 4, "", false, 0, false},
    {RotateCounterClock, "RotateCounterClock", Command, "View", "逆时针旋转", "", 3, "", false, 0, false},
    {GotoPage, "GotoPage", Command, "Document", "转到指定页(&G)…", "", -1, "", false, 0, false},
    {ActualSizeAction, "ActualSizeAction", Command, "View", "实际大小(&A)", "", 22, "", true, 1, true},
    {FitPageAction, "FitPageAction", Command, "View", "适合页面(&P)", "", 23, "", true, 1, false},
    {FitWidthAction, "FitWidthAction", Command, "View", "适合宽度(&W)", "", 24, "", true, 1, false},
    {ImportFromWord, "ImportFromWord", Command, "Tools", "导入Word(&I)", "从Word格式导入任免表", 1, "", true,
     2, false},
    {ExportToWord, "ExportToWord", Command, "Tools", "导出Word(&E)", "导出到Word格式", 1, "", true, 2, false},
    {PrinterSetupAction, "PrinterSetupAction", Command, "File", "打印设置(&U)", "", -1, "", false, 0, false},
    {PrintAction, "PrintAction", Command, "File", "打印(&P)", "", 31, "", false, 0, false},
    {FullScreenAction, "FullScreenAction", Command, "View", "全屏显示", "", 29, "", true, 1, false},
    {BookmarkAction, "BookmarkAction", Command, "View", "显示书签(&B)", "在打印预览旁列出其中的任免表", 30,
     "", true, 0, true},
    {FileSave1, "FileSave1", Command, "File", "保存(&S)", "", 8, "Ctrl+S", false, 0, false},
    {CheckJL, "CheckJL", Command, "Tools", "检查简历(&C)", "检查简历", 12, "F7", false, 0, false},
    {ReplaceJL, "ReplaceJL", Command, "Tools", "替换英文字符(&E)", "替换英文字符", 33, "", false, 0, false},
    {ReplaceJL2, "ReplaceJL2", Command, "Tools", "替换简历空格(&S)", "替换简历空格", 34, "", false, 0, false},
    {FileSaveAs1, "FileSaveAs1", Command, "File", "另存为(&A)", "另存为", 32, "", false, 0, false},
    {FileNew1, "FileNew1", Command, "File", "新建(&N)", "", 6, "Ctrl+N", false, 0, false},
    {LiveCheckJL, "LiveCheckJL", Command, "View", "实时检查简历(&L)", "", -1, "", true, 0, true},
    {FolderOpen1, "FolderOpen1", Command, "File", "打开文件夹(&D)…", "打开文件夹，列出其中的任免表", 35, "",
     false, 0, false},
    {ReviewForm, "ReviewForm", Command, "Tools", "审核全表(&R)", "审核全表：年龄、日期、学历、经历和家庭成员",
     37, "Shift+F7", false, 0, false},
    {ReviewRules, "ReviewRules", Command, "Tools", "审核规则(&U)…", "选择审核全表检查的规则", -1, "", false,
     0, false},
    {ChoosePhoto, "ChoosePhoto", Command, "Document", "选择照片(&C)…", "选择照片", -1, "", false, 0, false},
    {RemovePhoto, "RemovePhoto", Command, "Document", "删除照片(&D)", "删除照片", -1, "", false, 0, false},
}};

constexpr bool inIdOrder()
{
    // Catches a missing row as well as a swapped one. With the last row left out, element 39 would
    // be zero-filled and have id 0, FileOpen1, and 0 is not 39.
    for (std::size_t i = 0; i < kActions.size(); ++i)
        if (std::size_t(kActions[i].id) != i)
            return false;
    return true;
}
// Without this, a misplaced row would compile and actionSpec would return another action's
// caption, icon and shortcut.
static_assert(inIdOrder(), "the action table is indexed by ActionId");

// Gives a list element the type MenuEntry, from which std::array deduces its element type and
// length; a bare ActionId beside kSeparator would not compile. The caption override stays empty,
// so the action's own caption is shown.
constexpr MenuEntry entry(ActionId id)
{
    return MenuEntry{id};
}
constexpr MenuEntry kSeparator = kMenuSeparator;

// Entries stand in menu order, which is independent of the table's order. The letters after "&"
// must stay distinct within one menu; here they are O, D, N, S, A, C, P, U and E.
constexpr std::array kFileMenu{
    entry(FileOpen1),          entry(FolderOpen1), kSeparator,        entry(FileNew1), kSeparator,
    entry(FileSave1),          entry(FileSaveAs1), entry(FileClose1), kSeparator,      entry(PrintAction),
    entry(PrinterSetupAction), kSeparator,         entry(FileExit1)};
// The three page-size actions stand together here, but what makes them exclusive is their check
// group in the action table, not their place between separators.
constexpr std::array kViewMenu{
    entry(BookmarkAction), kSeparator, entry(ZoomIn),           entry(ZoomOut),
    entry(ZoomTo),         kSeparator, entry(ActualSizeAction), entry(FitWidthAction),
    entry(FitPageAction),  kSeparator, entry(LiveCheckJL)};
constexpr std::array kDocumentMenu{entry(FirstPage), entry(PreviousPage), entry(NextPage),
                                   entry(LastPage),  kSeparator,          entry(GotoPage),
                                   kSeparator,       entry(ChoosePhoto),  entry(RemovePhoto)};
constexpr std::array kExchangeMenu{entry(ImportFromWord), entry(ExportToWord)};
// 审核全表 stands beside 检查简历: both check the form, the one its resume's
// layout, the other the whole form.
constexpr std::array kResumeMenu{entry(CheckJL), entry(ReviewForm), entry(ReviewRules),
                                 kSeparator,     entry(ReplaceJL),  entry(ReplaceJL2)};
constexpr std::array kWindowMenu{entry(WindowCascade1), entry(WindowTileHorizontal1),
                                 entry(WindowTileVertical1), entry(WindowMinimizeAll1),
                                 entry(WindowArrangeAll1)};
// The override replaces the caption "关于..." of the action table in this menu only, which also
// gives the entry an access key.
constexpr std::array kHelpMenu{MenuEntry{HelpAbout1, "关于本系统(&A)"}};

// Each entry list is a span over one of the arrays above, not a copy, so those arrays must keep
// static storage. The object name "Tools" belongs to the data exchange menu, while the menu
// captioned 工具 is "ResumeTools"; code that finds a menu by name must not mix them up.
constexpr std::array kMenus{
    MenuSpec{"File1", "文件(&F)", "File related commands", kFileMenu},
    MenuSpec{"View1", "查看(&V)", "", kViewMenu},
    MenuSpec{"Document1", "文档(&D)", "", kDocumentMenu},
    MenuSpec{"Tools", "数据交换(&X)", "", kExchangeMenu},
    MenuSpec{"ResumeTools", "工具(&T)", "", kResumeMenu},
    MenuSpec{"Window1", "窗口(&W)", "Window related commands", kWindowMenu},
    MenuSpec{"Help1", "帮助(&H)", "Help topics", kHelpMenu},
};

constexpr ToolbarEntry button(ActionId id, std::string_view name)
{
    return {ToolbarEntry::Action, id, name};
}
// Its action keeps the default FileOpen1, which means nothing here: look at kind before using
// action.
constexpr ToolbarEntry kBarSeparator{ToolbarEntry::Separator};

// The names are the buttons' object names, not captions. The numbers of the PageButton names equal
// the actions' icon indexes, not their positions: NextPage has icon 21 and LastPage icon 20, so 21
// stands before 20.
constexpr std::array kToolbar{
    button(FileOpen1, "ToolButtonOpen"),
    button(FolderOpen1, "ToolButtonOpenFolder"),
    button(FileNew1, "ToolButtonNew"),
    button(FileSave1, "ToolButtonSave"),
    button(FileSaveAs1, "ToolButtonSaveAs"),
    button(PrintAction, "ToolButtonPrint"),
    kBarSeparator,
    button(FirstPage, "PageButton18"),
    button(PreviousPage, "PageButton19"),
    button(NextPage, "PageButton21"),
    button(LastPage, "PageButton20"),
    kBarSeparator,
    button(ZoomIn, "ToolButtonZoomIn"),
    button(ZoomOut, "ToolButtonZoomOut"),
    kBarSeparator,
    button(ActualSizeAction, "ToolButtonActualSize"),
    button(FitWidthAction, "ToolButtonFitwidth"),
    button(FitPageAction, "ToolButtonFitPage"),
    kBarSeparator,
    button(CheckJL, "ToolButton19"),
    button(ReviewForm, "ToolButtonReview"),
    button(ReplaceJL, "ToolButton20"),
    button(ReplaceJL2, "ToolButton11"),
};

} // namespace

// The view stays valid for the whole run, since the array behind it is a constant with static
// storage; the same holds for the menu and toolbar views.
std::span<const ActionSpec> actionTable()
{
    return kActions;
}

// Indexes without a range check, so the id must be one of the enumerators. The reference may be
// kept, as the table is never destroyed before the program ends.
const ActionSpec& actionSpec(ActionId id)
{
    return kActions[std::size_t(id)];
}

std::span<const MenuSpec> menuTable()
{
    return kMenus;
}

std::span<const ToolbarEntry> toolbarTable()
{
    return kToolbar;
}

} // namespace velmora
