#pragma once

#include <QStringList>
#include <QTableView>

namespace velmora {

/// The folder view's table. Its rows are dragged within it to put the
/// forms in agenda order; a drop names the dragged forms and the form they
/// go before, and moves nothing itself.
class FolderTableView : public QTableView {
    Q_OBJECT

public:
    explicit FolderTableView(QWidget* parent = nullptr);

signals:
    /// The forms named `moved` were dropped before the form named `before`
    /// (empty: after the last row).
    void formsDropped(const QStringList& moved, const QString& before);

protected:
    void dropEvent(QDropEvent* event) override;
};

} // namespace velmora
