/*
 * Shows the findings of one form's review in a dialog and leads from each line to the field it
 * concerns; a second dialog switches review rules on and off. List rows are added in the order of
 * findings_ and neither is reordered, so a row number doubles as the index of its finding. A click
 * goes from row to finding, to the finding's first field, then to that field's page and box in the
 * editor. The rule dialog starts from the stored ids of disabled rules and stores a new list only
 * when accepted with a difference.
 */
#include "app/editor/review_report.h"

#include "app/editor/editor_window.h"
#include "app/prompts/program_settings.h"
#include "document/field_table.h"
#include "review/form_review.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {
namespace {

QString fromUtf8(std::string_view text)
{
    // The size is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<Page> pageOf(std::string_view control)
{
    for (const FieldSpec& field : fieldTable())
        if (field.control == control)
            return field.page;
    return std::nullopt;
}

} // namespace

ReviewReport::ReviewReport(EditorWindow& editor, std::vector<review::Finding> findings)
    : QDialog(&editor), editor_(editor), findings_(std::move(findings))
{
    setObjectName(QStringLiteral("ReviewReport"));
    setWindowTitle(QStringLiteral("审核结果"));
    // Closing deletes the dialog, so it must be created with new, and a pointer to it is not valid
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    // Reads the member: the parameter of nearly the same name has already been moved from.
    auto* summary = new QLabel(review::reviewSummary(review::countFindings(findings_)), this);
    summary->setObjectName(QStringLiteral("ReviewSummary"));
    layout->addWidget(summary);
    lines_ = new QListWidget(this);
    lines_->setObjectName(QStringLiteral("ReviewLines"));
    lines_->setWordWrap(true);
    for (const review::Finding& finding : findings_) {
        auto* item = new QListWidgetItem(review::findingLine(finding), lines_);
        item->setToolTip(fromUtf8(finding.rule->why));
        if (finding.severity() == review::Severity::Error)
            item->setForeground(Qt::red);
    }
    layout->addWidget(lines_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(lines_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { goToFinding(lines_->row(item)); });
    // Activation adds the keyboard, such as Enter. Where one click raises both signals, the second
    // run ends in the same place.
    connect(lines_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { goToFinding(lines_->row(item)); });
    resize(560, 360);
}

void ReviewReport::goToFinding(int row)
{
    // Tested before the reference below is bound; a finding without fields has nowhere to go.
    if (row < 0 || row >= int(findings_.size()) || findings_[std::size_t(row)].fields.empty())
        return;
    const review::Finding& finding = findings_[std::size_t(row)];
    const std::string_view control = finding.fields.front();
    QWidget* box = editor_.control(control);
    const auto page = pageOf(control);
    if (!box || !page)
        return;
    // The page comes to the front first, since a box on a hidden tab can neither be scrolled into
    // view reliably nor take the focus at once.
    editor_.pages()->setCurrentIndex(*page == Page::Front ? 0 : 1);
    editor_.scrollBox(*page)->ensureWidgetVisible(box);
    if (box == editor_.resumeBox() && !finding.resumeLines.empty()) {
        // Block numbers count from 0: resumeLines of {3, 7} puts the cursor at the start of the
        // fourth paragraph. The text may have been shortened since the review, and then the block
        // is invalid and the cursor stays.
        const QTextBlock line =
            editor_.resumeBox()->document()->findBlockByNumber(finding.resumeLines.front());
        if (line.isValid()) {
            QTextCursor cursor(line);
            editor_.resumeBox()->setTextCursor(cursor);
            editor_.resumeBox()->ensureCursorVisible();
        }
    }
    // The report is a window of its own, so the editor must become active for the box to receive
    // typing.
    editor_.activateWindow();
    box->setFocus(Qt::OtherFocusReason);
}

bool chooseReviewRules(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ReviewRules"));
    dialog.setWindowTitle(QStringLiteral("审核规则"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QStringLiteral("审核全表时检查的规则（取消勾选的规则不再检查）："), &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("ReviewRuleList"));
    const QStringList off = settings::disabledReviewRules();
    for (const review::Rule& rule : review::reviewRules()) {
        // One arg call with three texts fills them in a single pass, so a "%1" inside a rule's
        // text stays as written.
        auto* item = new QListWidgetItem(
            QStringLiteral("%1（%2）%3")
                .arg(fromUtf8(rule.area), review::severityName(rule.severity), fromUtf8(rule.why)),
            list);
        // The id travels with the item, as the visible text does not contain it.
        item->setData(Qt::UserRole, fromUtf8(rule.id));
        item->setToolTip(fromUtf8(rule.message));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(off.contains(fromUtf8(rule.id)) ? Qt::Unchecked : Qt::Checked);
    }
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(560, 480);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Unticked means disabled: of rules a, b and c with only b unticked, the list is {b}.
    QStringList chosen;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() == Qt::Unchecked)
            chosen << list->item(row)->data(Qt::UserRole).toString();
    // Compared item by item, order included; equal lists leave the settings untouched.
    if (chosen == off)
        return false;
    settings::setDisabledReviewRules(chosen);
    return true;
}

} // namespace velmora
