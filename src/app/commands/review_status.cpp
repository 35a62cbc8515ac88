/*
 * Mirrors the active editor's live review in a status bar button whose click starts the full
 * review. The followed review changes with the active sub-window, and each finished check of it
 * refreshes the summary. Disabled, unfinished or vanished reviews leave the button hidden.
 */
#include "app/commands/review_status.h"

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "review/review_live_check.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace velmora {

ReviewStatus::ReviewStatus(MainWindow& window) : QToolButton(&window), window_(window)
{
    setObjectName(QStringLiteral("ReviewStatus"));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, window.action(ActionId::ReviewForm), &QAction::trigger);
    connect(window.mdiArea(), &QMdiArea::subWindowActivated, this, &ReviewStatus::followActiveEditor);
    window.statusBar()->addPermanentWidget(this);
    // Called once here so the button starts hidden, since no review is followed before the first
    // activation.
    showResult();
}

void ReviewStatus::followActiveEditor()
{
    EditorWindow* editor = window_.activeEditor();
    review::ReviewLiveCheck* check = editor ? editor->reviewLiveCheck() : nullptr;
    // A destroyed review has already cleared followed_, so the queued call compares null with the
    // next window's review and connects to that one.
    if (check != followed_) {
        disconnect(followedChecks_);
        disconnect(followedEnd_);
        followed_ = check;
        if (check) {
            followedChecks_ =
                connect(check, &review::ReviewLiveCheck::checked, this, &ReviewStatus::showResult);
            // The client area names its next window only once this one is gone.
            followedEnd_ = connect(check, &QObject::destroyed, this, &ReviewStatus::followActiveEditor,
                                   Qt::QueuedConnection);
        }
    }
    // Runs even when the review is unchanged, so its current state is read again on every
    // activation.
    showResult();
}

void ReviewStatus::showResult()
{
    // Guards the dereferences below and keeps counts from being shown before a first result.
    if (!followed_ || !followed_->isEnabled() || !followed_->hasResult()) {
        hide();
        return;
    }
    setText(review::reviewSummary(followed_->counts()));
    setToolTip(window_.action(ActionId::ReviewForm)->toolTip());
    show();
}

} // namespace velmora
