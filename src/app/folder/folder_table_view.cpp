/*
 * Turns mouse and key input on the folder's table into signals, and changes no form or order
 * itself. A drag starts only while it is allowed, and its drop is passed on as form names, so the
 * receiver needs no row numbers of a sorted or filtered view.
 */
#include "app/folder/folder_table_view.h"

#include "app/folder/folder_forms_model.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

namespace velmora {

FolderTableView::FolderTableView(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
    setDropIndicatorShown(true);
    setSortingEnabled(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void FolderTableView::startDrag(Qt::DropActions actions)
{
    if (dragAllowed_)
        QTableView::startDrag(actions);
    else
        emit dragRefused();
}

void FolderTableView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QModelIndexList selected = selectionModel()->selectedRows();
    // Enter on a single row, and every other key, keeps the base class's handling; only two or
    // more rows are opened together here.
    if (!enter || selected.size() < 2 || state() == EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    QList<int> rows;
    for (const QModelIndex& index : selected)
        rows << index.row();
    // The selection model lists rows in the order of its ranges, not from top to bottom.
    std::ranges::sort(rows);
    emit rowsOpened(rows);
    event->accept();
}

// The rows are moved by whoever owns the model, in its own terms: a drop
// on the lower half of a row goes after it. The model removes no rows, so
// the end of the drag as a move removes nothing either.
void FolderTableView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data->hasFormat(FolderFormsModel::kRowsMimeType)) {
        event->ignore();
        return;
    }
    const QStringList moved = QString::fromUtf8(data->data(FolderFormsModel::kRowsMimeType)).split(u'\n');
    const QPoint position = event->position().toPoint();
    const QModelIndex target = indexAt(position);
    int row = target.isValid() ? target.row() : model()->rowCount();
    // With five rows, a drop on the lower half of row 2 gives 3, so the forms go before row 3. On
    // the lower half of row 4, or below the rows, it gives 5, and `before` stays empty.
    if (target.isValid() && position.y() > visualRect(target).center().y())
        ++row;
    const int fileColumn = int(SummaryColumn::File);
    const QString before =
        row < model()->rowCount() ? model()->index(row, fileColumn).data().toString() : QString();
    event->acceptProposedAction();
    // The base class's dropEvent, which would end the dragging state and clear the drop indicator,
    // is not called. Both are done here, before the receivers of the signal run.
    setState(NoState);
    viewport()->update();
    emit formsDropped(moved, before);
}

} // namespace velmora
