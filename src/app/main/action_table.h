#pragma once

// The main window's commands, menus and toolbar as data. The main window
// creates every action once from this table, and the menus and the toolbar
// refer to the actions by their id.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace velmora {

/// The actions in the order of the action list.
enum class ActionId {
    FileOpen1,
    ZoomIn,
    FileClose1,
    FileExit1,
    WindowCascade1,
    WindowTileHorizontal1,
    WindowTileVertical1,
    WindowMinimizeAll1,
    WindowArrangeAll1,
    HelpAbout1,
    ZoomOut,
    ZoomTo,
    FirstPage,
    PreviousPage,
    NextPage,
    LastPage,
    RotateClock,
    RotateCounterClock,
    GotoPage,
    ActualSizeAction,
    FitPageAction,
    FitWidthAction,
    ImportFromWord,
    ExportToWord,
    PrinterSetupAction,
    PrintAction,
    FullScreenAction,
    BookmarkAction,
    FileSave1,
    CheckJL,
    ReplaceJL,
    ReplaceJL2,
    FileSaveAs1,
    FileNew1,
    LiveCheckJL,
    FolderOpen1,
    ReviewForm,
    ReviewRules,
    ChoosePhoto,
    RemovePhoto,
};
inline constexpr std::size_t kActionCount = std::size_t(ActionId::RemovePhoto) + 1;

/// What an action does by itself. A Command does what its handler does, and
/// without a handler nothing: it stays disabled. The others are the
/// standard window commands of the multiple-document area.
enum class ActionKind {
    Command,
    CloseWindow,
    CascadeWindows,
    TileHorizontal,
    TileVertical,
    MinimizeAll,
    ArrangeIcons
};

struct ActionSpec {
    ActionId id;
    std::string_view name; ///< object name
    ActionKind kind;
    std::string_view category;
    std::string_view caption;  ///< UTF-8, "&" before the access key
    std::string_view hint;     ///< tooltip; "short|long" where it has two parts
    int icon;                  ///< index in the icon table, -1 for none
    std::string_view shortcut; ///< QKeySequence text, empty for none
    bool autoCheck;            ///< checks itself when run
    int checkGroup;            ///< 0: none; actions of one group behave as radio items
    bool checkedAtStart;
};

std::span<const ActionSpec> actionTable();
const ActionSpec& actionSpec(ActionId id);

/// An entry of a menu: an action, or a separator line.
struct MenuEntry {
    std::optional<ActionId> action;
    std::string_view captionOverride = {}; ///< shown instead of the action's caption
};
inline constexpr MenuEntry kMenuSeparator{};

struct MenuSpec {
    std::string_view name; ///< object name
    std::string_view caption;
    std::string_view hint;
    std::span<const MenuEntry> entries;
};

std::span<const MenuSpec> menuTable();

/// A toolbar entry: an action's button or a separator.
struct ToolbarEntry {
    enum Kind { Action, Separator } kind;
    ActionId action = ActionId::FileOpen1; ///< for Action
    std::string_view name = {};            ///< the button's object name
};

std::span<const ToolbarEntry> toolbarTable();

} // namespace velmora
