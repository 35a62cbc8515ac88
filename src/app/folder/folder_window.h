#pragma once

#include "app/shared/forms_view.h"
#include "batch/form_record.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace velmora {

class FolderFormsModel;
class FolderSortModel;
class FolderTableView;
class MainWindow;

/// The folder view (表册): a child window of the main window's client area
/// that lists the forms of one folder, one row each, and runs the commands
/// of many forms on the rows chosen in it.
class FolderWindow : public QWidget, public FormsView {
    Q_OBJECT

public:
    /// Lists `folder`; throws velmora::Error when it cannot be read.
    FolderWindow(MainWindow& main, const QString& folder, QWidget* parent = nullptr);
    ~FolderWindow() override;

    QString folder() const;
    FolderFormsModel* forms() const { return forms_; }
    FolderSortModel* sortModel() const { return sorted_; }
    FolderTableView* table() const { return table_; }

    /// The forms the commands work on, in the order of the table: the
    /// selected rows, or every row the filter keeps when none is selected.
    std::vector<FormRecord> chosenForms() const;

    /// Opens the form of a row of the table in an editor window, or
    /// activates its window when it is open already.
    void openForm(int tableRow);
    /// Opens the forms of these rows; above kManyForms asks first.
    void openForms(const QList<int>& tableRows);
    static constexpr int kManyForms = 20;

    // FormsView: the commands on the chosen forms.
    void checkResumes() override;
    void exportToWord() override;
    void reviewForms() override;
    std::optional<report::Report> preparePrint() override;
    QString printCaption() const override { return windowTitle(); }

    /// "打印" of the folder's own toolbar: the chosen forms' print preview.
    void printForms();
    void writeRoster();

private:
    void showReadProgress(int read, int total);
    void updateDragging();
    /// "12 / 200 份" while filtered, "200 份" otherwise.
    void updateCount();
    /// A drag while sorted otherwise than in agenda order: offers that order.
    void offerAgendaOrder();

    MainWindow& main_;
    FolderFormsModel* forms_ = nullptr;
    FolderSortModel* sorted_ = nullptr;
    FolderTableView* table_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QCheckBox* subfolders_ = nullptr;
    QCheckBox* rosterWithReview_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* count_ = nullptr;
};

/// The folder view of `folder` in the client area of `main`: the one open
/// already, activated, or a new one. Throws velmora::Error when the folder
/// cannot be read.
FolderWindow* showFolderView(MainWindow& main, const QString& folder);

} // namespace velmora
