#pragma once

#include <QStringList>
#include <QTableView>

namespace velmora {

/// The folder view's table. Its rows are dragged within it to put the
/// forms in agenda order; a drop names the dragged forms and the form they
/// go before, and moves nothing itself. Enter opens every selected row.
class FolderTableView : public QTableView {
    Q_OBJECT

public:
    explicit FolderTableView(QWidget* parent = nullptr);

    /// While the rows are shown in another order than the agenda's, a drag
    /// moves nothing and says so (dragRefused).
    void setDragAllowed(bool allowed) { dragAllowed_ = allowed; }
    bool dragAllowed() const { return dragAllowed_; }

signals:
    /// The forms named `moved` were dropped before the form named `before`
    /// (empty: after the last row).
    void formsDropped(const QStringList& moved, const QString& before);
    /// Rows were dragged while not allowed.
    void dragRefused();
    /// Enter on the selected rows, in the order of the table.
    void rowsOpened(const QList<int>& rows);

protected:
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool dragAllowed_ = true;
};

} // namespace velmora
