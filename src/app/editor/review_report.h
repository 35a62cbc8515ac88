#pragma once

#include "review/review_rules.h"

#include <QDialog>

#include <vector>

class QListWidget;

namespace velmora {

class EditorWindow;

/// The report of "审核全表" on one form: a line a finding, every 错误 first,
/// each naming its field and what to do. A click on a line puts the cursor
/// in that field of the editor window (on the resume's line). It stays
/// open beside the form while the user mends it.
class ReviewReport : public QDialog {
public:
    ReviewReport(EditorWindow& editor, std::vector<review::Finding> findings);

    QListWidget* lines() const { return lines_; }

    /// Puts the cursor in the field of the finding of line `row`.
    void goToFinding(int row);

private:
    EditorWindow& editor_;
    std::vector<review::Finding> findings_;
    QListWidget* lines_ = nullptr;
};

/// "审核规则": the rules as a list to switch each on or off; true when the
/// user changed the rules that are off (kept in the program's settings).
bool chooseReviewRules(QWidget* parent);

} // namespace velmora
