/*
 * Keeps a status bar button in step with one live check of whichever editor window is active.
 * Activating a sub-window picks the check through checkOf_, and that check's signal then refreshes
 * the text through summary_. Both paths end in showResult(), which alone decides whether the
 * button is seen.
 */
#include "app/commands/live_check_status.h"

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "document/live_check.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace velmora {

LiveCheckStatus::LiveCheckStatus(MainWindow& window, ActionId fullCheck, CheckOf checkOf, Summary summary)
    : QToolButton(&window), window_(window), fullCheck_(fullCheck), checkOf_(std::move(checkOf)),
      summary_(std::move(summary))
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, window.action(fullCheck), &QAction::trigger);
    connect(window.mdiArea(), &QMdiArea::subWindowActivated, this, &LiveCheckStatus::followActiveEditor);
    window.statusBar()->addPermanentWidget(this);
    // Nothing is followed yet, so this hides the button until a sub-window is activated.
    showResult();
}

void LiveCheckStatus::followActiveEditor()
{
    EditorWindow* editor = window_.activeEditor();
    LiveCheck* check = editor ? checkOf_(*editor) : nullptr;
    // The old connections go before the new ones are made, so a check in a background window no
    // longer refreshes the button.
    if (check != followed_) {
        disconnect(followedChecks_);
        disconnect(followedEnd_);
        followed_ = check;
        if (check) {
            followedChecks_ = connect(check, &LiveCheck::checked, this, &LiveCheckStatus::showResult);
            // The client area names its next window only once this one is gone.
            followedEnd_ = connect(check, &QObject::destroyed, this, &LiveCheckStatus::followActiveEditor,
                                   Qt::QueuedConnection);
        }
    }
    showResult();
}

void LiveCheckStatus::showResult()
{
    // The pointer is tested first, as it turns null when the check is destroyed; summary_ is only
    // called with a result.
    if (!followed_ || !followed_->isEnabled() || !followed_->hasResult()) {
        hide();
        return;
    }
    setText(summary_(*followed_));
    setToolTip(window_.action(fullCheck_)->toolTip());
    show();
}

} // namespace velmora
