#pragma once

// How a subsystem connects its command
// ------------------------------------
// Every action of the action table (app/main/action_table.h) exists from
// start-up, and a command action is enabled exactly when it has a handler.
// A subsystem gives its actions their handlers in a file of its own in
// app/commands/, say print_commands.cpp, as one free function:
//
//     void installPrintCommands(MainWindow& window)
//     {
//         window.setHandler(
//             ActionId::PrintAction,
//             [&window] {
//                 if (FormsView* view = window.activeFormsView())
//                     showPrintPreview(window, *view);
//             },
//             [&window] { return window.activeFormsView() != nullptr; });
//     }
//
// and declares and calls it in app/commands/subsystem_commands.cpp, one line
// each; main() installs them all once the window is made. A handler runs
// inside the program's default error handler: the text of an exception that
// escapes it is shown in a message box and the program goes on. Commands on
// the forms a window shows use activeFormsView(), those on one form
// activeEditor(), and say when they can act, so that they are greyed
// without one. A window of a subsystem (the print preview) joins the client
// area through addMdiChild().

#include "app/main/action_table.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMdiArea;
class QMdiSubWindow;

namespace velmora {

class FormsView;
class PageView;
class EditorWindow;
class RecoveryService;
struct RecoveryEntryInfo;

/// The main window "Velmora": the commands, the menus, the toolbar and the
/// client area in which every open form has its editor window.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    /// The `startupFiles` are opened as LRM files, each in an editor window
    /// of its own, once the window shows (the program passes its arguments).
    explicit MainWindow(const QStringList& startupFiles = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    QAction* action(ActionId id) const { return actions_[std::size_t(id)]; }

    /// Gives a command action its handler, which enables it while
    /// `available` (when given) says the command can act now.
    void setHandler(ActionId id, std::function<void()> handler, std::function<bool()> available = {});
    bool hasHandler(ActionId id) const { return bool(handlers_[std::size_t(id)]); }

    /// The editor window of the current sub-window, or nullptr.
    EditorWindow* activeEditor() const;
    QList<EditorWindow*> editorWindows() const;
    /// The current sub-window when it shows pages, or nullptr.
    PageView* activePageView() const;
    /// The current sub-window when it shows forms (an editor window or a
    /// folder view), or nullptr: "检查简历", "导出Word" and "打印" act on it.
    FormsView* activeFormsView() const;

    QMdiArea* mdiArea() const { return mdiArea_; }
    /// Shows `child` as a window of the client area, deleted when closed,
    /// `size` large when it is not maximised.
    QMdiSubWindow* addMdiChild(QWidget* child, QSize size = {});

    /// A new, empty editor window, shown at once.
    EditorWindow* createEditorWindow();
    /// "新建": a new window with the blank form "新任免表".
    EditorWindow* newDocument();
    /// Opens an LRM file in a new window; nullptr when no file is at `path`.
    /// An error while reading escapes, the window staying as far as it got.
    EditorWindow* openLrm(const QString& path);
    /// Opens each of the LRM files as openLrm does, telling the user of each
    /// one that cannot be read.
    void openForms(const QStringList& paths);
    /// The program's recovery store, in which every editor window keeps its
    /// unsaved changes; none (nullptr) keeps nothing (recovery_windows.cpp).
    void setRecoveryService(RecoveryService* service) { recovery_ = service; }
    /// The one question about the entries that programs gone without
    /// quitting left: asked after the startup form opened.
    void offerLeftRecoveryEntries();
    /// A changed window of what a left recovery entry holds, which becomes
    /// this program's entry. Throws velmora::DamagedFileError.
    EditorWindow* openRecovered(const RecoveryEntryInfo& entry);

    /// True when a file is at `path`; otherwise warns the user
    /// (path + " 不存在，请检查！").
    bool requireExistingFile(const QString& path);

    /// Brings every action's enabled state, and the check of the fit that
    /// the active window shows, up to date.
    void updateActions();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolbar();
    void createRecentFilesMenu();
    void updateRecentFilesMenu();
    void createWindowList();
    void updateWindowList();
    void runAction(ActionId id);
    void openStartupForm();
    /// What every editor window gets: its recovery autosave and the bar
    /// that tells of its file changed on disk.
    void watchEditorWindow(EditorWindow* editor);
    /// When a left recovery entry of the form at `path` exists and the user
    /// wants it shown, its window; nullptr otherwise.
    EditorWindow* openLeftEntryOf(const QString& path);
    void openForm();
    void showAbout();
    void zoomTo();
    void goToPage();
    /// A size that shows a page whole on the screen, or maximised when the
    /// screen is too small for that.
    void showAtFirstStartSize();

    std::array<QAction*, kActionCount> actions_{};
    std::array<std::function<void()>, kActionCount> handlers_;
    std::array<std::function<bool()>, kActionCount> available_;
    QMdiArea* mdiArea_ = nullptr;
    QMenu* recentFilesMenu_ = nullptr;
    QAction* windowListSeparator_ = nullptr; // the open windows follow it
    QStringList startupFiles_;
    bool shown_ = false;
    bool started_ = false; // the startup files were handed to openStartupForm
    // While the forms of the command line open, before the first frame:
    // their recent files, written (and flushed) once it is drawn.
    std::optional<QStringList> heldRecentFiles_;
    RecoveryService* recovery_ = nullptr;
};

} // namespace velmora
