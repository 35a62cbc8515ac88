#include "app/main/main_window.h"

#include "app/editor/editor_page.h"
#include "app/editor/editor_window.h"
#include "app/editor/page_layout.h"
#include "app/main/about_box.h"
#include "app/main/window_arrangement.h"
#include "app/prompts/file_dialogs.h"
#include "app/prompts/program_settings.h"
#include "app/prompts/user_prompts.h"
#include "app/shared/forms_view.h"
#include "app/shared/page_view.h"
#include "app/shared/palette_icon.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

// The icons live in the UI library; a static library's resources must be
// registered by name, outside any namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace velmora {
namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A caption as read aloud or shown as tooltip: "打开(&O)" is "打开".
QString plainCaption(QString caption)
{
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)"));
    return caption.remove(accessKey).remove(u'&');
}

QIcon tableIcon(int index)
{
    return index < 0 ? QIcon() : paletteIcon(QStringLiteral(":/icons/%1.svg").arg(index));
}

// What requireExistingFile lets through.
bool isOpenableFile(const QString& path)
{
    const FileStatus file = fileStatus(path);
    return file.exists() && file.kind != FileStatus::Kind::Folder;
}

constexpr int kToolButtonWidth = 28;

constexpr std::pair<ActionId, PageFit> kFitActions[] = {{ActionId::ActualSizeAction, PageFit::ActualSize},
                                                        {ActionId::FitWidthAction, PageFit::Width},
                                                        {ActionId::FitPageAction, PageFit::WholePage}};

// 实际大小, 适合宽度 and 适合页面 form an exclusive group, which keeps one of
// them checked unless it is made inclusive for the moment.
void showPageFit(MainWindow& window, std::optional<PageFit> fit)
{
    QActionGroup* group = window.action(ActionId::ActualSizeAction)->actionGroup();
    group->setExclusive(false);
    for (const auto& [id, shown] : kFitActions)
        window.action(id)->setChecked(fit == shown);
    group->setExclusive(true);
}

} // namespace

MainWindow::MainWindow(const QStringList& startupFiles, QWidget* parent)
    : QMainWindow(parent), startupFiles_(startupFiles)
{
    initIconResources();
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowIcon(paletteIcon(QStringLiteral(":/icons/velmora.svg")));
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(mdiArea_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &MainWindow::updateActions);

    createActions();
    createMenus();
    createToolbar();
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    if (!restoreGeometry(settings::mainWindowGeometry()))
        showAtFirstStartSize();

    setHandler(ActionId::FileOpen1, [this] { openForm(); });
    setHandler(ActionId::FileNew1, [this] { newDocument(); });
    // Commands of the active editor window, greyed without one.
    const auto hasEditor = [this] { return activeEditor() != nullptr; };
    const auto setEditorHandler = [this, hasEditor](ActionId id, auto command) {
        setHandler(
            id,
            [this, command] {
                if (EditorWindow* editor = activeEditor())
                    (editor->*command)();
            },
            hasEditor);
    };
    setEditorHandler(ActionId::FileSave1, &EditorWindow::saveLrm);
    setEditorHandler(ActionId::FileSaveAs1, &EditorWindow::saveLrmAs);
    setHandler(ActionId::HelpAbout1, [this] { showAbout(); });
    setHandler(ActionId::FileExit1, [this] { close(); });
    // Commands of the active window that shows pages: an editor or a preview.
    const auto setPageViewHandler = [this](ActionId id, std::function<void(PageView&)> command) {
        setHandler(
            id,
            [this, command] {
                if (PageView* view = activePageView())
                    command(*view);
            },
            [this] { return activePageView() != nullptr; });
    };
    setPageViewHandler(ActionId::ZoomIn, &PageView::zoomIn);
    setPageViewHandler(ActionId::ZoomOut, &PageView::zoomOut);
    setPageViewHandler(ActionId::ZoomTo, [this](PageView&) { zoomTo(); });
    setPageViewHandler(ActionId::GotoPage, [this](PageView&) { goToPage(); });
    // "turn = turn", "fit = fit": clang before 16 cannot capture a structured binding.
    for (const auto& [id, turn] :
         {std::pair{ActionId::FirstPage, PageTurn::First},
          std::pair{ActionId::PreviousPage, PageTurn::Previous},
          std::pair{ActionId::NextPage, PageTurn::Next}, std::pair{ActionId::LastPage, PageTurn::Last}})
        setPageViewHandler(id, [turn = turn](PageView& view) { view.turnPage(turn); });
    for (const auto& [id, fit] : kFitActions)
        setPageViewHandler(id, [fit = fit](PageView& view) { view.fitPage(fit); });
    updateActions();
    // An LRM file dropped anywhere on the window opens, over an edit box too.
    qApp->installEventFilter(this);
}

// QWidget's destructor closes the window, and the client area then reports
// its sub-windows going: by then this class is gone, so none of the handlers
// that ask it for the active window may run.
MainWindow::~MainWindow()
{
    mdiArea_->blockSignals(true);
}

void MainWindow::createActions()
{
    std::map<int, QActionGroup*> groups;
    for (const ActionSpec& spec : actionTable()) {
        auto* action = new QAction(tableIcon(spec.icon), fromUtf8(spec.caption), this);
        action->setObjectName(fromUtf8(spec.name));
        action->setProperty("category", fromUtf8(spec.category));
        // A two-part hint "short|long" shows its short part as the tooltip;
        // an action without hint shows its caption.
        action->setToolTip(spec.hint.empty() ? plainCaption(action->text())
                                             : fromUtf8(spec.hint).section(u'|', 0, 0));
        if (!spec.shortcut.empty())
            action->setShortcut(QKeySequence(fromUtf8(spec.shortcut)));
        if (spec.autoCheck) {
            action->setCheckable(true);
            action->setChecked(spec.checkedAtStart);
        }
        if (spec.checkGroup != 0) {
            QActionGroup*& group = groups[spec.checkGroup];
            if (!group)
                group = new QActionGroup(this);
            group->addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, id = spec.id] { runAction(id); });
        actions_[std::size_t(spec.id)] = action;
    }
}

void MainWindow::createMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuSpec& spec : menuTable()) {
        QMenu* menu = menuBar()->addMenu(fromUtf8(spec.caption));
        menu->setObjectName(fromUtf8(spec.name));
        menu->menuAction()->setToolTip(fromUtf8(spec.hint));
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::updateActions);
        for (const MenuEntry& entry : spec.entries) {
            if (!entry.action) {
                menu->addSeparator();
                continue;
            }
            QAction* action = this->action(*entry.action);
            if (entry.captionOverride.empty()) {
                menu->addAction(action);
                continue;
            }
            // An entry with a caption of its own: it runs the action and
            // follows its enabled state.
            auto* item = menu->addAction(action->icon(), fromUtf8(entry.captionOverride));
            item->setObjectName(action->objectName() + QStringLiteral("Item"));
            item->setEnabled(action->isEnabled());
            connect(item, &QAction::triggered, action, &QAction::trigger);
            connect(action, &QAction::enabledChanged, item, &QAction::setEnabled);
        }
    }
    createRecentFilesMenu();
    createWindowList();
}

// "最近打开的文件" in 文件, above "退出(&E)", read afresh whenever it opens.
void MainWindow::createRecentFilesMenu()
{
    auto* file = menuBar()->findChild<QMenu*>(QStringLiteral("File1"));
    recentFilesMenu_ = new QMenu(QStringLiteral("最近打开的文件(&R)"), file);
    recentFilesMenu_->setObjectName(QStringLiteral("RecentFiles"));
    recentFilesMenu_->menuAction()->setObjectName(QStringLiteral("RecentFiles"));
    const QList<QAction*> entries = file->actions();
    file->insertMenu(entries[entries.indexOf(action(ActionId::FileExit1)) - 1], recentFilesMenu_);
    // Brought up to date as 文件 opens, so that it is enabled once it lists a form.
    connect(file, &QMenu::aboutToShow, this, &MainWindow::updateRecentFilesMenu);
    updateRecentFilesMenu();
}

void MainWindow::updateRecentFilesMenu()
{
    recentFilesMenu_->clear();
    const QStringList files = settings::recentFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        // "&1" … "&9", "1&0": a digit picks the entry from the keyboard.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QAction* entry = recentFilesMenu_->addAction(number + u' ' + QDir::toNativeSeparators(path));
        connect(entry, &QAction::triggered, this, [this, path] { runGuarded(this, [&] { openLrm(path); }); });
    }
    recentFilesMenu_->menuAction()->setEnabled(!files.isEmpty());
}

// Below the window commands of "窗口": the open windows by caption, the
// active one checked, and the commands that move through them.
void MainWindow::createWindowList()
{
    auto* menu = menuBar()->findChild<QMenu*>(QStringLiteral("Window1"));
    menu->addSeparator();
    QAction* next =
        menu->addAction(QStringLiteral("下一个窗口(&N)"), mdiArea_, &QMdiArea::activateNextSubWindow);
    next->setObjectName(QStringLiteral("WindowNext"));
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    QAction* previous =
        menu->addAction(QStringLiteral("上一个窗口(&P)"), mdiArea_, &QMdiArea::activatePreviousSubWindow);
    previous->setObjectName(QStringLiteral("WindowPrevious"));
    previous->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
    windowListSeparator_ = menu->addSeparator();
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::updateWindowList);
    updateWindowList();
}

void MainWindow::updateWindowList()
{
    auto* menu = menuBar()->findChild<QMenu*>(QStringLiteral("Window1"));
    const QList<QAction*> entries = menu->actions();
    for (qsizetype i = entries.indexOf(windowListSeparator_) + 1; i < entries.size(); ++i)
        delete entries[i];
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
    windowListSeparator_->setVisible(!windows.isEmpty());
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        const QString number = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("%1 ").arg(i + 1);
        QAction* entry =
            menu->addAction(number + QString(window->windowTitle()).replace(u'&', QStringLiteral("&&")));
        entry->setCheckable(true);
        entry->setChecked(window == mdiArea_->currentSubWindow());
        connect(entry, &QAction::triggered, this, [this, window] { mdiArea_->setActiveSubWindow(window); });
    }
}

void MainWindow::createToolbar()
{
    // Its title is what the screen reader announces.
    QToolBar* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("ToolBar2"));
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    bar->setFloatable(false);
    // Qt's button for the buttons a narrow window hides has no text of its own.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("更多按钮"));
    for (const ToolbarEntry& entry : toolbarTable()) {
        QToolButton* button = nullptr;
        switch (entry.kind) {
        case ToolbarEntry::Separator:
            bar->addSeparator();
            continue;
        case ToolbarEntry::Action: {
            QAction* action = this->action(entry.action);
            bar->addAction(action);
            button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            button->setObjectName(fromUtf8(entry.name));
            button->setAccessibleName(plainCaption(action->text()));
            break;
        }
        }
        button->setFixedWidth(kToolButtonWidth);
    }
}

void MainWindow::setHandler(ActionId id, std::function<void()> handler, std::function<bool()> available)
{
    handlers_[std::size_t(id)] = std::move(handler);
    available_[std::size_t(id)] = std::move(available);
    updateActions();
}

void MainWindow::showAtFirstStartSize()
{
    // The page with the window's frame, menu, toolbar, status bar and the
    // editor's tabs and scroll bars around it.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int chrome = menuBar()->sizeHint().height() + statusBar()->sizeHint().height() +
                       findChild<QToolBar*>(QStringLiteral("ToolBar2"))->sizeHint().height();
    const QSize wanted(kPageWidth + scrollBar + 24, kPageHeight + chrome + scrollBar + 48);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    if (room.width() >= wanted.width() + 40 && room.height() >= wanted.height() + 40) {
        resize(wanted);
        move(room.center() - rect().center());
    } else {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

EditorWindow* MainWindow::activeEditor() const
{
    // currentSubWindow(), unlike activeSubWindow(), is kept while the
    // application is not active.
    QMdiSubWindow* current = mdiArea_->currentSubWindow();
    return current ? qobject_cast<EditorWindow*>(current->widget()) : nullptr;
}

PageView* MainWindow::activePageView() const
{
    QMdiSubWindow* current = mdiArea_->currentSubWindow();
    return current ? dynamic_cast<PageView*>(current->widget()) : nullptr;
}

FormsView* MainWindow::activeFormsView() const
{
    QMdiSubWindow* current = mdiArea_->currentSubWindow();
    return current ? dynamic_cast<FormsView*>(current->widget()) : nullptr;
}

QList<EditorWindow*> MainWindow::editorWindows() const
{
    QList<EditorWindow*> editors;
    for (QMdiSubWindow* window : mdiArea_->subWindowList())
        if (auto* editor = qobject_cast<EditorWindow*>(window->widget()))
            editors << editor;
    return editors;
}

void MainWindow::updateActions()
{
    const bool anyWindow = !mdiArea_->subWindowList().isEmpty();
    for (const ActionSpec& spec : actionTable()) {
        bool enabled = false;
        switch (spec.kind) {
        case ActionKind::Command:
            enabled = hasHandler(spec.id) &&
                      (!available_[std::size_t(spec.id)] || available_[std::size_t(spec.id)]());
            break;
        case ActionKind::CloseWindow:
            enabled = mdiArea_->currentSubWindow() != nullptr;
            break;
        case ActionKind::CascadeWindows:
        case ActionKind::TileHorizontal:
        case ActionKind::TileVertical:
        case ActionKind::MinimizeAll:
        case ActionKind::ArrangeIcons:
            enabled = anyWindow;
            break;
        }
        action(spec.id)->setEnabled(enabled);
    }
    if (const PageView* view = activePageView())
        showPageFit(*this, view->pageFit());
}

QMdiSubWindow* MainWindow::addMdiChild(QWidget* child, QSize size)
{
    QMdiSubWindow* window = mdiArea_->addSubWindow(child);
    if (auto* view = dynamic_cast<PageView*>(child))
        view->onPageFitChanged([this] { updateActions(); });
    // Sized before it shows: the client area maximises a new window while
    // the others are maximised, and a resize after that would leave it
    // captioned maximised at its normal size.
    if (size.isValid())
        window->resize(size);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Ctrl+F4 is "关闭(&C)"'s, for whichever window is active.
    for (QAction* command : window->systemMenu()->actions())
        if (command->shortcuts().contains(action(ActionId::FileClose1)->shortcut()))
            command->setShortcuts({});
    // The list of windows changes only once the window is gone.
    connect(window, &QObject::destroyed, this, &MainWindow::updateActions, Qt::QueuedConnection);
    window->show();
    mdiArea_->setActiveSubWindow(window);
    updateActions();
    return window;
}

EditorWindow* MainWindow::createEditorWindow()
{
    auto* editor = new EditorWindow;
    addMdiChild(editor, QSize(817, 511))->setWindowIcon(windowIcon());
    watchEditorWindow(editor);
    return editor;
}

EditorWindow* MainWindow::newDocument()
{
    EditorWindow* editor = createEditorWindow();
    editor->openDocument(QString());
    return editor;
}

bool MainWindow::requireExistingFile(const QString& path)
{
    if (isOpenableFile(path))
        return true;
    userPrompts().showError(this, displayPath(path) + QStringLiteral(" 不存在，请检查！"));
    return false;
}

EditorWindow* MainWindow::openLrm(const QString& path)
{
    if (!requireExistingFile(path)) {
        settings::removeRecentFile(path);
        return nullptr;
    }
    if (EditorWindow* recovered = openLeftEntryOf(path))
        return recovered;
    EditorWindow* editor = createEditorWindow();
    editor->openDocument(path);
    if (heldRecentFiles_)
        heldRecentFiles_->append(path);
    else
        settings::addRecentFile(path);
    return editor;
}

void MainWindow::openForm()
{
    // Each chosen form in a window of its own; one that fails to open does
    // not keep the others from opening.
    for (const QString& path : userPrompts().chooseFiles(this, dialogs::OpenDialog, QString()))
        runGuarded(this, [&] { openLrm(path); });
}

void MainWindow::zoomTo()
{
    PageView* view = activePageView();
    const auto [minimum, maximum] = view->zoomLimits();
    const std::optional<int> percent =
        userPrompts().askNumber(this, QStringLiteral("缩放比例（%1%～%2%）：").arg(minimum).arg(maximum),
                                view->zoomPercent(), minimum, maximum);
    if (percent)
        view->zoomTo(*percent);
}

void MainWindow::goToPage()
{
    PageView* view = activePageView();
    const std::optional<int> page =
        userPrompts().askNumber(this, QStringLiteral("转到第几页（1～%1）：").arg(view->pageCount()),
                                view->currentPage() + 1, 1, view->pageCount());
    if (page)
        view->showPage(*page - 1);
}

void MainWindow::showAbout()
{
    AboutBox about(this);
    about.exec();
}

void MainWindow::runAction(ActionId id)
{
    switch (actionSpec(id).kind) {
    case ActionKind::Command:
        if (const std::function<void()>& handler = handlers_[std::size_t(id)])
            runGuarded(this, handler);
        break;
    case ActionKind::CloseWindow:
        if (QMdiSubWindow* window = mdiArea_->currentSubWindow())
            window->close();
        break;
    case ActionKind::CascadeWindows:
        cascadeSubWindows(*mdiArea_);
        break;
    case ActionKind::TileHorizontal:
        tileSubWindows(*mdiArea_, Qt::Vertical);
        break;
    case ActionKind::TileVertical:
        tileSubWindows(*mdiArea_, Qt::Horizontal);
        break;
    case ActionKind::MinimizeAll:
        for (QMdiSubWindow* window : mdiArea_->subWindowList())
            window->showMinimized();
        break;
    case ActionKind::ArrangeIcons:
        arrangeIcons(*mdiArea_);
        break;
    }
    updateActions();
}

namespace {

// The one LRM file a drag carries, or empty.
QString droppedLrmFile(const QMimeData* data)
{
    const QString path = droppedLocalFile(data);
    return QFileInfo(path).suffix().compare(QStringLiteral("lrm"), Qt::CaseInsensitive) == 0 ? path
                                                                                             : QString();
}

} // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Expose && watched == windowHandle() && shown_ && !started_ &&
        windowHandle()->isExposed()) {
        started_ = true;
        // The forms are laid out before the window's first frame is drawn.
        // A missing one is told of once the window stands where the window
        // manager put it, so that the message stands in its middle: as if
        // chosen in the open dialog.
        if (std::ranges::all_of(startupFiles_, isOpenableFile)) {
            heldRecentFiles_.emplace();
            openForms(startupFiles_);
            const QStringList opened = *std::exchange(heldRecentFiles_, std::nullopt);
            // Queued behind the frame's paint and what the paint queues.
            QTimer::singleShot(0, this, [this, opened] {
                QTimer::singleShot(0, this, [opened] {
                    for (const QString& path : opened)
                        settings::addRecentFile(path);
                });
                offerLeftRecoveryEntries();
            });
        } else {
            QTimer::singleShot(0, this, [this] { openStartupForm(); });
        }
    }
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = droppedLrmFile(drop->mimeData());
    if (!widget || widget->window() != this || path.isEmpty())
        return QMainWindow::eventFilter(watched, event);
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        runGuarded(this, [&] { openLrm(path); });
    return true;
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    shown_ = true;
}

void MainWindow::openStartupForm()
{
    openForms(startupFiles_);
    offerLeftRecoveryEntries();
}

void MainWindow::openForms(const QStringList& paths)
{
    for (const QString& path : paths)
        runGuarded(this, [&] { openLrm(path); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Each editor window asks about its own unsaved changes; "取消" keeps
    // it, and the program with it.
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        // A question about unsaved changes stands over the form it names.
        mdiArea_->setActiveSubWindow(window);
        if (!window->close()) {
            event->ignore();
            return;
        }
    }
    settings::setMainWindowGeometry(saveGeometry());
    event->accept();
}

} // namespace velmora
