/*
 * Shows the forms of one folder in a window and runs the batch commands on them. Rows pass from
 * forms_ through sorted_ to table_, so a row number from the table counts rows of sorted_ and is
 * mapped back before a record is looked up. The toolbar commands work on the records that
 * chosenForms gathers, while a drop goes straight to forms_ by form names. Changes come back as
 * signals of the models and the header, which keep the progress bar, the count and the permission
 * to drag up to date.
 */
#include "app/folder/folder_window.h"

#include "app/editor/editor_window.h"
#include "app/folder/folder_commands.h"
#include "app/folder/folder_forms_model.h"
#include "app/folder/folder_sort_model.h"
#include "app/folder/folder_table_view.h"
#include "app/main/main_window.h"
#include "app/preview/print_preview_window.h"
#include "app/prompts/user_prompts.h"
#include "app/shared/palette_icon.h"
#include "document/form_document.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <set>

namespace velmora {

FolderWindow::FolderWindow(MainWindow& main, const QString& folder, QWidget* parent)
    : QWidget(parent), main_(main), forms_(new FolderFormsModel(folder, this)),
      sorted_(new FolderSortModel(forms_, this)), table_(new FolderTableView(this))
{
    setObjectName(QStringLiteral("FolderWindow"));
    setWindowTitle(QDir(forms_->folder()).dirName());

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("FolderToolBar"));
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Adds one toolbar button that runs a member function. The outer lambda may capture by
    // reference since it is used only within the constructor; the connected one outlives it, and
    // so holds `this` and `run` by value.
    const auto command = [&](const QString& name, const QString& caption, const QString& icon,
                             void (FolderWindow::*run)()) {
        QAction* action = bar->addAction(icon.isEmpty() ? QIcon() : paletteIcon(icon), caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, run] { runGuarded(this, [&] { (this->*run)(); }); });
    };
    command(QStringLiteral("FolderCheckJL"), QStringLiteral("检查简历"), QStringLiteral(":/icons/12.svg"),
            &FolderWindow::checkResumes);
    command(QStringLiteral("FolderReview"), QStringLiteral("审核全表"), QString(),
            &FolderWindow::reviewForms);
    command(QStringLiteral("FolderExportToWord"), QStringLiteral("导出Word"), QStringLiteral(":/icons/1.svg"),
            &FolderWindow::exportToWord);
    command(QStringLiteral("FolderPrint"), QStringLiteral("打印"), QStringLiteral(":/icons/31.svg"),
            &FolderWindow::printForms);
    command(QStringLiteral("FolderRoster"), QStringLiteral("导出花名册"), QStringLiteral(":/icons/36.svg"),
            &FolderWindow::writeRoster);
    rosterWithReview_ = new QCheckBox(QStringLiteral("花名册包括审核"), bar);
    rosterWithReview_->setObjectName(QStringLiteral("RosterWithReview"));
    bar->addWidget(rosterWithReview_);
    bar->addSeparator();
    subfolders_ = new QCheckBox(QStringLiteral("包括子文件夹"), bar);
    subfolders_->setObjectName(QStringLiteral("IncludeSubfolders"));
    bar->addWidget(subfolders_);
    bar->addSeparator();
    filter_ = new QLineEdit(bar);
    filter_->setObjectName(QStringLiteral("FolderFilter"));
    filter_->setPlaceholderText(QStringLiteral("筛选"));
    filter_->setClearButtonEnabled(true);
    filter_->setMaximumWidth(240);
    filter_->setAccessibleName(QStringLiteral("筛选"));
    bar->addWidget(filter_);
    count_ = new QLabel(bar);
    count_->setObjectName(QStringLiteral("FormCount"));
    count_->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(count_);

    table_->setObjectName(QStringLiteral("FolderTable"));
    table_->setModel(sorted_);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Widths in characters of the texts a column holds most often.
    const int character = table_->fontMetrics().horizontalAdvance(u'中');
    // A column of 4 typical characters, at 14 pixels each, becomes 4 * 14 + 8 = 64 pixels wide.
    // Columns without a typical length keep the header's default width.
    for (const SummaryColumnSpec& column : summaryColumns())
        if (column.typicalCharacters > 0)
            table_->setColumnWidth(int(column.column), column.typicalCharacters * character + 8);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ReadProgress"));
    progress_->setTextVisible(true);
    progress_->setFormat(QStringLiteral("正在读取 %v / %m"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(table_, 1);
    layout->addWidget(progress_);

    connect(forms_, &FolderFormsModel::readProgress, this, &FolderWindow::showReadProgress);
    connect(subfolders_, &QCheckBox::toggled, this,
            [this](bool on) { runGuarded(this, [&] { forms_->setRecursive(on); }); });
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The typed text is matched literally, so characters such as * or ( have no special
        // meaning.
        sorted_->setFilterFixedString(text);
        table_->scrollToTop(); // a filtered view starts at its first row
        // Needed even when the new text hides or shows no row, because the label changes its form
        // as soon as there is a filter.
        updateCount();
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(sorted_, signal, this, &FolderWindow::updateCount);
    connect(sorted_, &QAbstractItemModel::modelReset, this, &FolderWindow::updateCount);
    connect(sorted_, &QAbstractItemModel::layoutChanged, this, &FolderWindow::updateCount);
    // A double click, or Enter, as the platform activates an item.
    connect(table_, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { runGuarded(this, [&] { openForm(index.row()); }); });
    connect(table_, &FolderTableView::rowsOpened, this,
            [this](const QList<int>& rows) { runGuarded(this, [&] { openForms(rows); }); });
    connect(table_, &FolderTableView::dragRefused, this, &FolderWindow::offerAgendaOrder);
    connect(table_, &FolderTableView::formsDropped, this,
            [this](const QStringList& moved, const QString& before) {
                // moveForms throws when the agenda order file cannot be written; the rows have
                // their new order even then.
                runGuarded(this, [&] { forms_->moveForms(moved, before); });
            });
    // The table connected its own sorting to this signal when it was constructed, ahead of this
    // connection, so sorted_ already has the new sort column when updateDragging asks for it.
    connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &FolderWindow::updateDragging);
    // The connections above tell only of later changes, so the starting state is shown once by
    // hand.
    showReadProgress(forms_->readCount(), forms_->rowCount());
    updateDragging();
    updateCount();
}

FolderWindow::~FolderWindow() = default;

QString FolderWindow::folder() const
{
    return forms_->folder();
}

void FolderWindow::showReadProgress(int read, int total)
{
    // With no rows the range is 0 to 0, which a progress bar would show as endlessly busy; the
    // last line hides it then, as 0 < 0 is false.
    progress_->setRange(0, total);
    progress_->setValue(read);
    progress_->setVisible(read < total);
}

// Rows are dragged into agenda order only while the table shows it.
void FolderWindow::updateDragging()
{
    table_->setDragAllowed(sorted_->showsAgendaOrder());
}

void FolderWindow::offerAgendaOrder()
{
    // The answer is the position of the chosen button, 0 being the first. Sorting by number moves
    // the header's sort indicator, which leads to updateDragging and allows dragging again. The
    // refused drag itself is not resumed; the user drags once more.
    const int answer = userPrompts().ask(
        this,
        QStringLiteral(
            "表中的行现在按其他列排序，拖动不会改变次序。\n任免表的次序只在按表册顺序（序号）显示时拖动调整。"
            "要改为按表册顺序显示吗？"),
        {QStringLiteral("按表册顺序显示(&O)"), QStringLiteral("取消(&C)")});
    if (answer == 0)
        table_->sortByColumn(int(SummaryColumn::Number), Qt::AscendingOrder);
}

void FolderWindow::updateCount()
{
    const int total = forms_->rowCount();
    const int shown = sorted_->rowCount();
    // Twelve forms read "12 份" without a filter, and "3 / 12 份" when the filter leaves three of
    // them.
    count_->setText(filter_->text().isEmpty() ? QStringLiteral("%1 份").arg(total)
                                              : QStringLiteral("%1 / %2 份").arg(shown).arg(total));
}

// The records the batch commands work on, in the order the table shows them: the selected rows, or
// every shown row when none is selected. With a filter that leaves 3 of 12 forms and no selection,
// these are the 3. They are copies, so later changes to the model's rows do not reach them. A form
// not read yet comes with only its path and label.
std::vector<FormRecord> FolderWindow::chosenForms() const
{
    std::set<int> selected;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        selected.insert(index.row());
    std::vector<FormRecord> forms;
    for (int row = 0; row < sorted_->rowCount(); ++row)
        if (selected.empty() || selected.contains(row))
            forms.push_back(forms_->record(sorted_->mapToSource(sorted_->index(row, 0)).row()));
    return forms;
}

// Brings forward the editor that already has the form's file open, or opens the file when there is
// none. `tableRow` is a row of sorted_, not of forms_.
void FolderWindow::openForm(int tableRow)
{
    // A copy, since record() returns a reference into the model's rows, which a refresh can
    // replace.
    const QString path = forms_->record(sorted_->mapToSource(sorted_->index(tableRow, 0)).row()).path;
    for (EditorWindow* editor : main_.editorWindows()) {
        const QString& file = editor->document()->state.fileName;
        // QFileInfo compares the files, not the spelling of their paths. Documents without a file
        // name are passed over.
        if (!file.isEmpty() && QFileInfo(file) == QFileInfo(path)) {
            main_.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
            return;
        }
    }
    main_.openLrm(path);
}

void FolderWindow::openForms(const QList<int>& tableRows)
{
    // Exactly kManyForms rows still open without a question; from one more on, any answer but the
    // first button opens nothing.
    if (tableRows.size() > kManyForms &&
        userPrompts().ask(this, QStringLiteral("要打开选中的 %1 份任免表吗？").arg(tableRows.size()),
                          {QStringLiteral("全部打开(&O)"), QStringLiteral("取消(&C)")}) != 0)
        return;
    // Each in a window of its own; one that cannot be read does not keep
    // the others from opening.
    for (int row : tableRows)
        runGuarded(this, [&] { openForm(row); });
}

void FolderWindow::checkResumes()
{
    checkFormResumes(this, chosenForms());
}

void FolderWindow::reviewForms()
{
    // The qualifier is needed: within the class, the plain name would find this member function
    // and not the free function.
    velmora::reviewForms(this, chosenForms());
}

void FolderWindow::exportToWord()
{
    exportFormDocuments(this, chosenForms());
}

std::optional<report::Report> FolderWindow::preparePrint()
{
    return prepareFormsPrint(this, chosenForms());
}

void FolderWindow::printForms()
{
    // An empty result means there is no report to show, and the command ends without a preview.
    std::optional<report::Report> report = preparePrint();
    if (!report)
        return;
    // The report is moved into the preview, so it must not be used here afterwards. The preview is
    // created without a parent and handed to the main window.
    auto* preview = new PrintPreviewWindow(std::move(*report), printCaption());
    main_.addMdiChild(preview)->showMaximized();
}

void FolderWindow::writeRoster()
{
    writeFormRoster(this, chosenForms(), {.withReview = rosterWithReview_->isChecked()});
}

// Keeps one view per folder: a view already open on it is activated and returned, otherwise a new
// one is made. When the folder cannot be read, the model's constructor throws, so no window is
// added and the error goes to the caller.
FolderWindow* showFolderView(MainWindow& main, const QString& folder)
{
    // Made absolute because the window title is the folder's own name, and for a relative path
    // such as "." that would be just ".".
    const QString path = QDir(folder).absolutePath();
    for (QMdiSubWindow* window : main.mdiArea()->subWindowList()) {
        // The cast gives null for editors, previews and other windows, which are skipped.
        auto* view = qobject_cast<FolderWindow*>(window->widget());
        if (view && QFileInfo(view->folder()) == QFileInfo(path)) {
            main.mdiArea()->setActiveSubWindow(window);
            return view;
        }
    }
    auto* view = new FolderWindow(main, path);
    main.addMdiChild(view, QSize(900, 480))->setWindowIcon(paletteIcon(QStringLiteral(":/icons/35.svg")));
    return view;
}

} // namespace velmora
